#!/usr/bin/env bash
# Every C++ file as .clang-format describes it: a file that differs fails the
# stage, so the settings keep describing the code as written.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${format_packages[@]}"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} C++ files formatted as .clang-format says"
