#!/usr/bin/env bash
# The browser build's benchmark (web-bench.mjs): download size against its budget, load
# time, frames per second in two levels next to the native game. Builds nothing: run
# bash scripts/web.sh (and a Release build for the native figures) first.
#   bash bench/web/run.sh [--runs N] [--seconds S] [--no-native]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
CHUCHU_NODE_MODULES="$(bash "$root/tests/web/setup-node.sh")"
export CHUCHU_NODE_MODULES
exec node "$root/bench/web/web-bench.mjs" "$@"
