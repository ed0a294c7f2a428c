#!/usr/bin/env bash
# The browser page: the core built as WebAssembly into the page and its
# single file, then driven in headless Chromium as a user drives it, against
# the command-line tool built from the same tree (tests/web/page_test.py).
# The package stage after it packs the page that passed here.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${read_back_packages[@]}" \
    "${web_packages[@]}" "${browser_packages[@]}"

cmake --preset ci-web
cmake --build --preset ci-web -j "$VEZ3K_JOBS"
page=build-ci-web/page
echo "vez3k.wasm: $(stat -c %s "$page/vez3k.wasm") bytes; vez3k.html: $(stat -c %s "$page/vez3k.html") bytes"

# What the page is compared with: the tool, and the object texts of the
# tool's own warning tests as files.
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$VEZ3K_JOBS" --target vez3k malformed_object_files
cases=build-ci-web/malformed-objects
rm -rf "$cases" && mkdir -p "$cases"
build-ci/malformed_object_files "$cases"

# Debian's selenium is there for Debian's own python3 only.
VEZ3K_WEB_PAGE="$VEZ3K_ROOT/$page" VEZ3K_TOOL="$VEZ3K_ROOT/build-ci/vez3k" VEZ3K_CASES="$VEZ3K_ROOT/$cases" \
    VEZ3K_WEB_WORK="$VEZ3K_ROOT/build-ci-web/page-test" /usr/bin/python3 tests/web/page_test.py
echo "screenshots of the page: build-ci-web/page-test/screenshots/"
