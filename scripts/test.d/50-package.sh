#!/usr/bin/env bash
# The Debian package: built, its contents listed, checked by lintian, unpacked
# and its binary run on the example; the manual page rendered without
# warnings; and the .zips of the Windows build and of the browser page, which
# the stages 40-windows and 48-web build. Run alone, the stage checks the
# .zips whose builds are there and says which it left out; in a run of every
# stage (scripts/test.sh, CI) a build that is not there fails it.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${package_packages[@]}"

scratch=$(mktemp -d)
cleanup() {
    rm -rf "$scratch"
    if [ -n "${WINEPREFIX:-}" ]; then stop_wine; fi
}
trap cleanup EXIT

not_checked=()
# left_out WHAT WHY: something this stage cannot check here.
left_out() {
    if [ -n "${VEZ3K_EVERY_STAGE:-}${CI:-}" ]; then
        echo "$1 cannot be checked: $2" >&2
        exit 1
    fi
    not_checked+=("$1: $2")
}

cmake --preset ci-package
# The manual page, as the build writes it with the version in it, as groff
# checks it and as man shows it: not one warning.
manual=build-ci-package/vez3k.1
groff -man -ww -z "$manual" 2>"$scratch/man.log"
MANWIDTH=80 man -l --warnings "$manual" 2>>"$scratch/man.log" >"$scratch/man.txt"
if [ -s "$scratch/man.log" ]; then
    cat "$scratch/man.log" >&2
    echo "the manual page renders with warnings" >&2
    exit 1
fi
grep -q '^EXIT STATUS' "$scratch/man.txt"

cmake --build --preset ci-package -j "$VEZ3K_JOBS"
rm -f build-ci-package/*.deb
cpack --preset ci-package
deb=$(ls build-ci-package/vez3k_*.deb)

listing=$(dpkg-deb -c "$deb" | awk '{print $1, $NF}')
echo "$listing"
expected_files=(
    '-rwxr-xr-x ./usr/bin/vez3k'
    '-rw-r--r-- ./usr/share/man/man1/vez3k.1.gz'
    '-rw-r--r-- ./usr/share/doc/vez3k/copyright'
    '-rw-r--r-- ./usr/share/doc/vez3k/changelog.gz'
    '-rw-r--r-- ./usr/share/lintian/overrides/vez3k'
)
for expected in "${expected_files[@]}"; do
    grep -qxF -- "$expected" <<<"$listing" || { echo "the package lacks: $expected" >&2; exit 1; }
done
files=$(grep -c '^-' <<<"$listing")
[ "$files" -eq ${#expected_files[@]} ] ||
    { echo "the package holds $files files, not ${#expected_files[@]}" >&2; exit 1; }

# Debian's own checker: any error or warning fails the stage. The overrides
# it is given, and why, are shown with what it says.
lintian_status=0
lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$scratch/lintian.txt" || lintian_status=$?
cat "$scratch/lintian.txt"
[ "$lintian_status" -eq 0 ] || { echo "lintian finds an error or a warning" >&2; exit 1; }
echo "lintian: no error, no warning"

unpacked="$scratch"
banner=$(tool_text banner)
dpkg-deb -x "$deb" "$unpacked/root"
cp examples/hello.obj "$unpacked/HELLO.OBJ"
(cd "$unpacked" && ./root/usr/bin/vez3k HELLO.OBJ HELLO.8XP HELLO </dev/null >stdout.txt)
printf '%s\n' "$banner" | cmp - "$unpacked/stdout.txt"
cmp examples/hello.8xp "$unpacked/HELLO.8XP"
echo "the packaged vez3k converts examples/hello.obj into examples/hello.8xp"
doc="$unpacked/root/usr/share/doc/vez3k"
zcat "$unpacked/root/usr/share/man/man1/vez3k.1.gz" | cmp "$manual" -
# The changelog as dpkg reads it, of the version packed; the licence whole.
zcat "$doc/changelog.gz" >"$scratch/changelog"
# The version is the project's (CMakeLists.txt) everywhere else: in the tool's
# texts, which the tests check, in the package, and in the manual page.
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
    { echo "packaging/changelog's latest entry is not of the version $version" >&2; exit 1; }
grep -qF "\"vez3k $version\"" "$manual" || { echo "the manual page does not name the version $version" >&2; exit 1; }
sed -n 's/^ \.$//p; s/^ //p' "$doc/copyright" | cmp - <(sed -n '/^Permission is hereby granted/,$p' LICENSE)
grep -qxF 'License: Expat' "$doc/copyright"
echo "the package's manual page, changelog and copyright file hold what the sources say"

# The Maintainer field and the changelog's signature come from the author and
# contact settings.
settings="$scratch/settings"
cmake -S . -B "$settings" -DVEZ3K_BUILD_TESTS=OFF -DVEZ3K_AUTHOR="Ada Lovelace" -DVEZ3K_CONTACT=ada@example.org >/dev/null
grep -qxF 'set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ada Lovelace <ada@example.org>")' "$settings/CPackConfig.cmake"
grep -q '^ -- Ada Lovelace <ada@example.org>  ' "$settings/changelog"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "the vez3k authors <vez3k@example.org>" ]
echo "the Maintainer field and the changelog follow VEZ3K_AUTHOR and VEZ3K_CONTACT"

if [ ! -f build-ci-windows/vez3k.exe ]; then
    left_out "the Windows .zip" "build-ci-windows/vez3k.exe is not built (scripts/test.d/40-windows.sh builds it)"
else
    rm -f build-ci-windows/vez3k-*.zip
    cpack --preset ci-windows
    zip=$(ls build-ci-windows/vez3k-*-win64.zip)
    unzip -l "$zip"
    unzip -q "$zip" -d "$unpacked/windows"
    folder=$(ls -d "$unpacked"/windows/*/)
    folder=${folder%/}
    # The program, the README, the licence and the manual page as text.
    shipped=$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ')
    [ "$shipped" = "LICENSE MANUAL.txt README.md vez3k.exe " ] ||
        { echo "the .zip holds $shipped" >&2; exit 1; }
    cmp LICENSE "$folder/LICENSE"
    cmp README.md "$folder/README.md"
    # The manual page as text, its lines ended in CR LF as Windows ends them:
    # every line feed after a carriage return, and no carriage return alone.
    carriage_returns=$(tr -cd '\r' <"$folder/MANUAL.txt" | wc -c)
    line_feeds=$(tr -cd '\n' <"$folder/MANUAL.txt" | wc -c)
    if LC_ALL=C grep -qv $'\r$' "$folder/MANUAL.txt" || [ "$carriage_returns" -ne "$line_feeds" ]; then
        echo "MANUAL.txt does not end every line in CR LF" >&2
        exit 1
    fi
    manual_text="$scratch/MANUAL.txt"
    tr -d '\r' <"$folder/MANUAL.txt" >"$manual_text"
    groff -man -Tascii -P-cbou "$manual" | cmp - "$manual_text" ||
        { echo "MANUAL.txt is not the manual page as groff renders it as text" >&2; exit 1; }
    # Every section of the manual page, in order, in lines of printable ASCII
    # that fit 80 columns: no escape sequence or overstrike left in.
    diff <(sed -n 's/^\.SH //p' "$manual") <(grep -E '^[A-Z][A-Z0-9 ]+$' "$manual_text")
    if LC_ALL=C grep -q '[^ -~]' "$manual_text"; then
        echo "MANUAL.txt holds a byte that is not printable ASCII" >&2
        exit 1
    fi
    awk 'length > 80 { print "MANUAL.txt has a line wider than 80 columns: " $0; exit 1 }' "$manual_text" >&2
    exe="$folder/vez3k.exe"
    if ! command -v wine >/dev/null; then
        left_out "the zipped vez3k.exe's run" "wine is not installed"
    else
        start_wine
        (cd "$unpacked" && wine "$exe" HELLO.OBJ WINHELLO.8XP HELLO </dev/null >winstdout.txt 2>/dev/null)
        printf '%s\r\n' "$banner" | cmp - "$unpacked/winstdout.txt"
        cmp examples/hello.8xp "$unpacked/WINHELLO.8XP"
        echo "the zipped vez3k.exe converts examples/hello.obj into examples/hello.8xp"
    fi
fi

# The browser page's .zip, of the page that the web stage tested: its files
# unchanged, the single file among them, with the README and the licence.
if [ ! -f build-ci-web/page/vez3k.html ]; then
    left_out "the browser page's .zip" "build-ci-web/page/vez3k.html is not built (scripts/test.d/48-web.sh builds it)"
else
    rm -f build-ci-web/vez3k-*.zip
    cpack --preset ci-web
    zip=$(ls build-ci-web/vez3k-*-web.zip)
    unzip -l "$zip"
    unzip -q "$zip" -d "$unpacked/web"
    # Its folder is named as the .zip is.
    folder="$unpacked/web/$(basename "$zip" .zip)"
    shipped=$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ')
    [ "$shipped" = "LICENSE README.md index.html vez3k.css vez3k.html vez3k.wasm vez3k_loader.js vez3k_page.js " ] ||
        { echo "the web .zip holds $shipped" >&2; exit 1; }
    cmp LICENSE "$folder/LICENSE"
    cmp README.md "$folder/README.md"
    for file in index.html vez3k.css vez3k.html vez3k.wasm vez3k_loader.js vez3k_page.js; do
        cmp "build-ci-web/page/$file" "$folder/$file"
    done
    echo "the web .zip holds the page that the web stage tested, the README and the licence"
fi

if [ ${#not_checked[@]} -gt 0 ]; then
    echo "not checked, as this stage ran alone:"
    printf '  %s\n' "${not_checked[@]}"
fi
