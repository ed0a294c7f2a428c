#!/usr/bin/env bash
# The tool and its tests, built with warnings as errors, every test run
# (among them the check that the tool needs the C library alone).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${tool_test_packages[@]}"
cmake --preset ci
cmake --build --preset ci -j "$VEZ3K_JOBS"

ctest --preset ci -j "$VEZ3K_JOBS"

# Again with the core's digit steps as processors without SSE2 take them,
# which only the browser's build runs otherwise.
cmake --preset ci-without-sse2
cmake --build --preset ci-without-sse2 -j "$VEZ3K_JOBS"
ctest --preset ci-without-sse2 -j "$VEZ3K_JOBS"
