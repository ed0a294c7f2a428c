#!/usr/bin/env bash
# The benchmark against cp, on the tool that stage 10 built: its figures are
# printed, and it fails only if the tool makes more system calls than cp, or
# more than 52 on the largest input.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

VEZ3K_BENCH_RUNS=100 bash bench/run.sh build-ci/vez3k
