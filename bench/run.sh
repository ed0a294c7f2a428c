#!/usr/bin/env bash
# Times the tool against cp of the same input, and against the floor (the
# least any converter must do: bench/floor.c), and counts the system calls of
# each, on the largest object file whose body fits and on one of 1 MB; on the
# largest, it also counts the instructions of the tool and of the floor.
#
#   bash bench/run.sh [TOOL]      (TOOL defaults to build-ci/vez3k)
#
# VEZ3K_BENCH_RUNS sets the number of timed runs of each command (200). The
# run fails when the tool makes more system calls than cp, or, on the largest
# input, more than 52 system calls or more than 455,000 instructions; the
# times are only printed.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$VEZ3K_ROOT"
# The most system calls and instructions the tool may take on the largest
# input. Most of the instructions are the start-up's: the hardened build binds
# the C library's names before main.
most_calls=52
most_instructions=455000

need_packages "${benchmark_packages[@]}"

tool=$(realpath "${1:-build-ci/vez3k}")
if [ ! -x "$tool" ]; then
    echo "no tool at $tool: build it first (cmake --preset ci && cmake --build --preset ci)" >&2
    exit 2
fi
runs=${VEZ3K_BENCH_RUNS:-200}
# The C locale for both: cp then loads no message catalogues, which makes it
# faster and leaner than in a user's locale, so the comparison is strict.
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 -o "$work/floor" bench/floor.c
cd "$work"

# The largest well-formed object file that fits: 11,998 bytes of machine code
# in records of 32.
head -c 11998 /dev/urandom > code.bin
srec_cat code.bin -binary -offset 0x9D95 -o largest.obj -intel -address-length=2 -line-termination=crlf
# 1 MB of well-formed records, one after the other: far more than a program
# holds, so the tool stops reading early and reports it (status 4), with
# nothing to warn about.
{ awk 'BEGIN {
    data = ""
    for (i = 0; i < 32; ++i) data = data "C9"
    for (address = 0; address < 14000 * 32; address += 32) {
        a = address % 65536
        sum = 32 + int(a / 256) + a % 256 + 32 * 201
        printf ":20%04X00%s%02X\r\n", a, data, (256 - sum % 256) % 256
    }
}' || true; } | head -c 1048576 > megabyte.obj

# median_seconds CSV ROW: the median column of hyperfine's CSV export.
median_seconds() {
    awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"
}

# instructions COMMAND...: how many instructions it runs in user space, as
# callgrind counts them, loading included.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" 2> callgrind.log > /dev/null || true
    awk '/Collected :/ { print $NF }' callgrind.log
}

# system_calls COMMAND...: how many system calls it makes, child processes included.
system_calls() {
    strace -f -c -U calls,name -o calls.txt "$@" > /dev/null || true
    awk '$2 == "total" { print $1 }' calls.txt
}

for input in largest megabyte; do
    size=$(stat -c %s "$input.obj")
    hyperfine -N -i --style basic --warmup 20 --runs "$runs" --export-csv "$input.csv" \
        "$tool $input.obj $input.8xp BENCH" "cp $input.obj $input.copy" "./floor $input.obj $input.floor" \
        > /dev/null 2> "$input.log" || { cat "$input.log" >&2; exit 1; }
    tool_median=$(median_seconds "$input.csv" 1)
    cp_median=$(median_seconds "$input.csv" 2)
    floor_median=$(median_seconds "$input.csv" 3)
    tool_calls=$(system_calls "$tool" "$input.obj" "$input.8xp" BENCH)
    cp_calls=$(system_calls cp "$input.obj" "$input.copy")
    floor_calls=$(system_calls ./floor "$input.obj" "$input.floor")
    awk -v name="$input" -v size="$size" -v t="$tool_median" -v c="$cp_median" -v f="$floor_median" \
        -v tc="$tool_calls" -v cc="$cp_calls" -v fc="$floor_calls" 'BEGIN {
        printf "%s.obj (%d bytes): median vez3k %.3f ms, cp %.3f ms, floor %.3f ms; ", name, size,
            t * 1000, c * 1000, f * 1000
        printf "ratio to cp %.2f, to the floor %.2f; ", t / c, t / f
        printf "system calls vez3k %d, cp %d, floor %d\n", tc, cc, fc
    }'
    if [ "$input" = largest ]; then
        tool_instructions=$(instructions "$tool" "$input.obj" "$input.8xp" BENCH)
        floor_instructions=$(instructions ./floor "$input.obj" "$input.floor")
        awk -v t="$tool_instructions" -v f="$floor_instructions" 'BEGIN {
            printf "largest.obj: instructions vez3k %d, floor %d; ratio to the floor %.2f\n", t, f, t / f
        }'
        if [ "$tool_instructions" -gt "$most_instructions" ]; then
            echo "vez3k runs more than $most_instructions instructions on $input.obj" >&2
            failed=1
        fi
        # The compiled program: the same reading, and the digits decoded.
        compiled_instructions=$(instructions "$tool" --compiled "$input.obj" "$input.8xp" BENCH)
        compiled_calls=$(system_calls "$tool" --compiled "$input.obj" "$input.8xp" BENCH)
        echo "largest.obj with --compiled: instructions vez3k $compiled_instructions, system calls $compiled_calls"
        if [ "$compiled_calls" -gt "$most_calls" ]; then
            echo "vez3k --compiled makes more than $most_calls system calls on $input.obj" >&2
            failed=1
        fi
    fi
    # The counts do not depend on the machine's load, the times do: only the
    # counts can fail the run.
    if [ "$tool_calls" -gt "$cp_calls" ]; then
        echo "vez3k makes more system calls than cp on $input.obj" >&2
        failed=1
    fi
    # 29 of them load the program and the C library before main.
    if [ "$input" = largest ] && [ "$tool_calls" -gt "$most_calls" ]; then
        echo "vez3k makes more than $most_calls system calls on $input.obj" >&2
        failed=1
    fi
done
exit "${failed:-0}"
