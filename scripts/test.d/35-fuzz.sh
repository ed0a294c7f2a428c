#!/usr/bin/env bash
# The reader and the writer under libFuzzer for a minute, from the seeds in
# fuzz/corpus; a crash or a failed check ends the fuzzer with an error.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages cmake make clang libclang-rt-14-dev
cmake --preset fuzz
cmake --build --preset fuzz -j "$VEZ3K_JOBS"

# New inputs and any crashing one stay in the build folder, never among the seeds.
work=build-fuzz/run
rm -rf "$work"
mkdir -p "$work/corpus"
build-fuzz/object_text_fuzzer -max_total_time="${VEZ3K_FUZZ_SECONDS:-60}" -max_len=30000 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" fuzz/corpus
