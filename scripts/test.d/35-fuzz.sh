#!/usr/bin/env bash
# The reader and the writer under libFuzzer for a minute, from the seeds in
# fuzz/corpus; a crash or a failed check ends the fuzzer with an error.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${fuzz_packages[@]}"
cmake --preset ci-fuzz
cmake --build --preset ci-fuzz -j "$VEZ3K_JOBS"

# New inputs and any crashing one stay in the build folder, never among the seeds.
work=build-ci-fuzz/run
rm -rf "$work"
mkdir -p "$work/corpus"
# The fuzzer's running log is long: kept in a file, shown in full on a crash.
if ! build-ci-fuzz/object_text_fuzzer -max_total_time="${VEZ3K_FUZZ_SECONDS:-60}" -max_len=30000 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" fuzz/corpus > "$work/fuzz.log" 2>&1; then
    cat "$work/fuzz.log"
    echo "the fuzzer found a fault; the input that shows it is in $work/" >&2
    exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/fuzz.log"
