#!/usr/bin/env bash
# The reader and the writer under libFuzzer for a minute (and 20 seconds more
# without the core's SSE2 steps), from the seeds in
# fuzz/corpus; a crash or a failed check ends the fuzzer with an error.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${fuzz_packages[@]}"

# fuzz PRESET SECONDS: builds the preset and fuzzes its target that long.
fuzz() {
    local preset=$1 seconds=$2 build="build-$1"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$VEZ3K_JOBS"
    # New inputs and any crashing one stay in the build folder, never among the seeds.
    local work=$build/run
    rm -rf "$work"
    mkdir -p "$work/corpus"
    # The fuzzer's running log is long: kept in a file, shown in full on a crash.
    if ! "$build/object_text_fuzzer" -max_total_time="$seconds" -max_len=30000 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" fuzz/corpus > "$work/fuzz.log" 2>&1; then
        cat "$work/fuzz.log"
        echo "the fuzzer found a fault; the input that shows it is in $work/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/fuzz.log"
}

fuzz ci-fuzz "${VEZ3K_FUZZ_SECONDS:-60}"
# Briefly, the digit steps of processors without SSE2, as the browser takes them.
fuzz ci-fuzz-without-sse2 "${VEZ3K_FUZZ_WITHOUT_SSE2_SECONDS:-20}"
