#!/usr/bin/env bash
# Every test of the project: installs what the tests need, then runs each
# stage in scripts/test.d in order. Stops at the first stage that fails.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$VEZ3K_ROOT"

# Every stage runs: a later one may count on what an earlier one built.
export VEZ3K_EVERY_STAGE=1
passed=0
for stage in scripts/test.d/*.sh; do
    echo "=== $(basename "$stage" .sh)"
    bash "$stage"
    passed=$((passed + 1))
done
echo "=== all $passed test stages passed"
