#!/usr/bin/env bash
# Installs what is missing, builds chuchu (Release) and starts it in a window.
# Arguments are passed to the game: scripts/run.sh --lang French
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHUCHU_BENCH=OFF >/dev/null
cmake --build "$build" --target chuchu -j"$(nproc)"
exec "$build/chuchu" "$@"
