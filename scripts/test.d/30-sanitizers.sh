#!/usr/bin/env bash
# Every test again, the tool and the tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the test it shows in.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${read_back_packages[@]}" "${tool_test_packages[@]}"
cmake --preset asan
cmake --build --preset asan -j "$VEZ3K_JOBS"
ctest --preset asan -j "$VEZ3K_JOBS"
