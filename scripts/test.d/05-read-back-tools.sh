#!/usr/bin/env bash
# The outside tools that the tests read the tool's files back with, and make
# real assembler output with: installed before the first build needs them.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

need_packages "${read_back_packages[@]}"
