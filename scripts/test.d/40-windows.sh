#!/usr/bin/env bash
# The Windows console program: cross-built with MinGW-w64, its unit tests run
# under wine and the DLLs it imports checked (CTest), and the Linux build's
# tests of the tool run against the .exe under wine, its program files
# compared byte for byte with the Linux build's.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${windows_packages[@]}"

cmake --preset ci-windows
cmake --build --preset ci-windows -j "$VEZ3K_JOBS"

# The tests of the tool are POSIX programs: a Linux build of them drives the .exe.
host=build-ci-windows-host
cmake --preset ci-windows-host
cmake --build --preset ci-windows-host -j "$VEZ3K_JOBS" --target vez3k tool_tests

start_wine
trap stop_wine EXIT

ctest --preset ci-windows -j "$VEZ3K_JOBS" </dev/null

# Every test of the tool that can run against the .exe, its warnings
# included. Each test says for itself when it needs the POSIX build
# (REQUIRES_POSIX_TOOL in tests/tool_runner.h) and skips: those on a POSIX
# terminal, those that need POSIX links, modes, namespaces or strace, and
# those whose arguments or file names are bytes that a Windows program cannot
# be given unchanged (wine turns them into Unicode first).
on_windows() {
    VEZ3K_TEST_TOOL="$VEZ3K_ROOT/build-ci-windows/vez3k.exe" VEZ3K_TEST_LAUNCHER=wine VEZ3K_TEST_CRLF=1 \
        "$host/tool_tests" "$@" </dev/null
}
# The full names of the tests that ran to the end, skipped ones left out, from
# GoogleTest's XML reports.
tests_that_ran() {
    perl -ne 'next unless /<testcase /; my ($n) = / name="([^"]*)"/; my ($c) = / classname="([^"]*)"/;
        print "$c.$n\n" if / result="completed"/' "$@"
}
written="$host/tests/written-files"
rm -rf "$written" "$written-linux" "$written-windows" "$host"/tool-tests-windows-*.xml
on_windows --gtest_output="xml:$host/tool-tests-windows-all.xml"
mv "$written" "$written-windows"
ran=$(tests_that_ran "$host"/tool-tests-windows-*.xml)
echo "tests of the tool run against vez3k.exe: $(wc -l <<<"$ran")"
# The same tests, of the Linux build.
"$host/tool_tests" --gtest_filter="$(tr '\n' ':' <<<"$ran")" </dev/null >"$host/tool-tests-linux.log" ||
    { cat "$host/tool-tests-linux.log"; exit 1; }
mv "$written" "$written-linux"

# The same runs must have written the same program files, byte for byte.
diff -r "$written-linux" "$written-windows"
echo "program files written by vez3k.exe: $(find "$written-windows" -name '*.8xp' | wc -l), equal to the Linux build's"

# Bytes that a text stream would change (0x1A, CR LF) pass unchanged, in the
# input and in redirected keys: the .exe writes what the Linux build does.
# Machine code holds them anywhere, and the bytes after them still reach the
# program; object text ends in CR LF lines and DOS's end-of-file mark, which
# as its last byte is no sign of a binary.
bytes_check="$VEZ3K_ROOT/build-ci-windows/bytes-check"
rm -rf "$bytes_check" && mkdir -p "$bytes_check"
printf '\xC9\x1A\r\n\x1A\xC9\r' >"$bytes_check/in.bin"
printf ':03000000C9C9C9A2\r\n:00000001FF\r\n\x1A' >"$bytes_check/in.obj"
printf 'A\x1AB\r\nC\r' >"$bytes_check/keys"
# Both builds warn alike about them, on standard error.
for input in in.bin in.obj; do
    binary=()
    [ "$input" = in.bin ] && binary=(--binary)
    (cd "$bytes_check" &&
        "$VEZ3K_ROOT/$host/vez3k" "${binary[@]}" "$input" linux.8xp <keys >linux.out 2>linux.err &&
        wine "$VEZ3K_ROOT/build-ci-windows/vez3k.exe" "${binary[@]}" "$input" windows.8xp <keys >windows.out \
            2>windows.err)
    cmp "$bytes_check/linux.8xp" "$bytes_check/windows.8xp"
    perl -pe 's/\n/\r\n/' "$bytes_check/linux.out" | cmp - "$bytes_check/windows.out"
    perl -pe 's/\n/\r\n/' "$bytes_check/linux.err" | cmp - "$bytes_check/windows.err"
done
echo "0x1A and CR LF pass unchanged through vez3k.exe's files and redirected keys"
