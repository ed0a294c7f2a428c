#!/usr/bin/env bash
# The Windows console program: cross-built with MinGW-w64, its unit tests run
# under wine, and the Linux build's tests of the tool run against the .exe
# under wine, its program files compared byte for byte with the Linux build's.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${windows_packages[@]}"

cmake --preset ci-windows
cmake --build --preset ci-windows -j "$VEZ3K_JOBS"

# Built without exceptions and RTTI, and linked with nothing copied in, the
# .exe needs none of the C++ runtime: its imports are Windows' own DLLs, not
# MinGW's (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll).
imports=$(x86_64-w64-mingw32-objdump -p build-ci-windows/vez3k.exe | sed -n 's/^\s*DLL Name: //p')
echo "vez3k.exe imports: $(echo "$imports" | tr '\n' ' ')"
if [ -z "$imports" ] || echo "$imports" | grep -qviE '^(kernel32|msvcrt|user32|advapi32)\.dll$'; then
    echo "vez3k.exe needs a DLL that Windows does not have" >&2
    exit 1
fi

# The tests of the tool are POSIX programs: a Linux build of them drives the .exe.
host=build-ci-windows-host
cmake --preset ci-windows-host
cmake --build --preset ci-windows-host -j "$VEZ3K_JOBS" --target vez3k tool_tests

start_wine
trap stop_wine EXIT

ctest --preset ci-windows -j "$VEZ3K_JOBS" </dev/null

# Every non-interactive test of the tool, its warnings included. The terminal
# tests need a POSIX terminal. An argument of bytes that are no text in the
# locale cannot reach a Windows program unchanged: wine turns them into Unicode
# first. Of the file safety tests, those that need no POSIX links, modes,
# namespaces or strace: the replacement whole or not at all, and the refusal of
# standard output.
safety='file_safety.replaces_*:file_safety.file_size_limit_*'
safety+=':file_safety.refuses_its_own_*:file_safety.refuses_an_output_*'
filter="command_line*:options*:strict*:binary_input*:file_faults*:$safety:*warnings*:*no_program_inputs*"
filter+=":-*bytes_taken_as_given"
written="$host/tests/written-files"
rm -rf "$written" "$written-linux"
"$host/tool_tests" --gtest_filter="$filter" </dev/null >"$host/tool-tests-linux.log" ||
    { cat "$host/tool-tests-linux.log"; exit 1; }
mv "$written" "$written-linux"
VEZ3K_TEST_TOOL="$VEZ3K_ROOT/build-ci-windows/vez3k.exe" VEZ3K_TEST_LAUNCHER=wine VEZ3K_TEST_CRLF=1 \
    "$host/tool_tests" --gtest_filter="$filter" </dev/null

# The same runs must have written the same program files, byte for byte.
diff -r "$written-linux" "$written"
echo "program files written by vez3k.exe: $(find "$written" -name '*.8xp' | wc -l), equal to the Linux build's"

# Bytes that a text stream would change (0x1A, CR LF) pass unchanged, in the
# object file and in redirected keys: the .exe writes what the Linux build does.
# The record after DOS's end-of-file mark (after the end record, where the
# mark is no sign of a binary) still reaches the program.
bytes_check="$VEZ3K_ROOT/build-ci-windows/bytes-check"
rm -rf "$bytes_check" && mkdir -p "$bytes_check"
printf ':03000000C9C9C9A2\r\n:00000001FF\r\n\x1A\r\n:03000300C9C9C99F\r\n' >"$bytes_check/in.obj"
printf 'A\x1AB\r\nC\r' >"$bytes_check/keys"
# Both builds warn alike about them, on standard error.
(cd "$bytes_check" &&
    "$VEZ3K_ROOT/$host/vez3k" in.obj linux.8xp <keys >linux.out 2>linux.err &&
    wine "$VEZ3K_ROOT/build-ci-windows/vez3k.exe" in.obj windows.8xp <keys >windows.out 2>windows.err)
cmp "$bytes_check/linux.8xp" "$bytes_check/windows.8xp"
perl -pe 's/\n/\r\n/' "$bytes_check/linux.out" | cmp - "$bytes_check/windows.out"
perl -pe 's/\n/\r\n/' "$bytes_check/linux.err" | cmp - "$bytes_check/windows.err"
echo "0x1A and CR LF pass unchanged through vez3k.exe's files and redirected keys"
