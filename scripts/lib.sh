# Shared by the test stages: installs what a stage needs, once, from Debian,
# and starts the private wine that the Windows stages run vez3k.exe under.
# shellcheck shell=bash

VEZ3K_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VEZ3K_ROOT
VEZ3K_JOBS=$(nproc 2>/dev/null || echo 2)
export VEZ3K_JOBS

# What each kind of work needs from Debian, named once for every stage.
# shellcheck disable=SC2034
{
    build_packages=(cmake g++ make)
    # unicode-data and python3: the table of hidden characters is checked
    # against the Unicode data it was made from.
    unit_test_packages=(libgtest-dev unicode-data python3)
    # The tests of the built tool: strace holds a write back or makes a call
    # fail, unshare mounts a small disk and an overlay, setpriv runs the tool
    # as another user, acl and attr set and read back ACLs and extended
    # attributes, readelf lists the libraries the tool needs.
    tool_test_packages=(strace util-linux acl attr binutils)
    # libz80ex-dev runs the programs in a Z80 emulator, beside a stand-in for
    # the calculator's system routines.
    read_back_packages=(pkg-config libtifiles-dev z80asm srecord pasmo libz80ex-dev)
    fuzz_packages=(cmake make clang libclang-rt-14-dev)
    benchmark_packages=(hyperfine strace srecord gcc valgrind)
    # The posix thread flavour of MinGW-w64 gives GoogleTest its threads;
    # googletest holds the sources it is built from for Windows.
    windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
    # A terminal that a script can type into and read back: tmux.
    console_packages=(tmux)
    package_packages=(dpkg-dev file groff-base man-db unzip lintian)
    format_packages=(clang-format git)
    # The core as WebAssembly for the browser page, beside the build's own
    # packages: Debian's clang and lld for the wasm32-wasi target, llvm's
    # archiver, the C library, the C++ headers and the compiler's builtins;
    # python3 puts the page into one file.
    web_packages=(clang lld llvm wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
        python3)
    # A real browser driven as a user: chromium and its driver come from the
    # same source package, so their versions match.
    browser_packages=(chromium chromium-driver python3-selenium)
}

# need_packages PACKAGE...: installs those that are missing. Another install
# running at the same time is waited for, not taken as a failure.
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ -z "${VEZ3K_APT_UPDATED:-}" ]; then
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
        VEZ3K_APT_UPDATED=1
        export VEZ3K_APT_UPDATED
    fi
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# tool_text NAME: one of the tool's texts as the tests hold it in
# tests/tool_texts.h (banner, prompt), without its line end, for the stages
# that compare what a build prints with it.
tool_text() {
    local text
    text=$(sed -n "s/^inline const std::string $1 = \"\\(.*\\)\";\$/\\1/p" "$VEZ3K_ROOT/tests/tool_texts.h")
    [ -n "$text" ] || { echo "tests/tool_texts.h holds no text named $1" >&2; return 1; }
    printf '%s' "${text%\\n}"
}

# start_wine: a private wine in the Windows build folder, with no display and
# nothing on standard input. One server kept running until stop_wine spares
# every run of a program its start-up; the caller stops it on exit.
start_wine() {
    export WINEPREFIX="$VEZ3K_ROOT/build-ci-windows/wine-prefix" WINEDEBUG=-all WINEARCH=win64
    unset DISPLAY WAYLAND_DISPLAY
    mkdir -p "$WINEPREFIX"
    # A server of an earlier run may still be going away: it must be gone
    # before the persistent one starts, or the runs would each start their own.
    stop_wine
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot.exe --init </dev/null >"$VEZ3K_ROOT/build-ci-windows/wineboot.log" 2>&1 || true
}

stop_wine() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
}
