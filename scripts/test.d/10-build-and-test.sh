#!/usr/bin/env bash
# The tool and its tests, built with warnings as errors, every test run; and
# the tool needing the C library alone.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${tool_test_packages[@]}"
cmake --preset ci
cmake --build --preset ci -j "$VEZ3K_JOBS"

# Built without exceptions and RTTI, the tool needs nothing of the C++
# runtime: the C library is the one shared library it may name.
needed=$(readelf -d build-ci/vez3k | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
echo "build-ci/vez3k needs: $(echo "$needed" | tr '\n' ' ')"
if [ "$needed" != libc.so.6 ]; then
    echo "build-ci/vez3k needs a shared library besides the C library" >&2
    exit 1
fi

ctest --preset ci -j "$VEZ3K_JOBS"
