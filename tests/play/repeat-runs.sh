#!/usr/bin/env bash
# A seeded headless run plays the same every time: the play script runs three times,
# with the renderer's worker threads and the allocator's caches as they come, with no
# rendering threads, and with no per-thread caches (where things lie in memory and when
# the workers finish differ), and its traces and screenshots must match byte for byte.
#   repeat-runs.sh CHUCHU FILE.play
# The script's screenshots name files in the folder it runs in.
set -u
chuchu="$1"
play="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-repeat.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

. "$(dirname "${BASH_SOURCE[0]}")/play-args.sh"
play_args "$play"

conditions=("" "LP_NUM_THREADS=0" "GLIBC_TUNABLES=glibc.malloc.tcache_count=0")
for i in "${!conditions[@]}"; do
  run="$work/run$i"
  mkdir -p "$run/prefs"
  # All three at once: each meets the others' load.
  (cd "$run" && env ${conditions[$i]} "$chuchu" --headless --prefs "$run/prefs" "${seed[@]}" "${extra[@]}" \
     --trace "$run/trace.jsonl" --play "$play" >"$run/log" 2>&1; echo $? >"$work/status$i") &
done
wait
for i in "${!conditions[@]}"; do
  if [ "$(cat "$work/status$i")" != 0 ]; then
    echo "repeat-runs.sh: run $i (${conditions[$i]:-as it comes}) failed:" >&2
    cat "$work/run$i/log" >&2
    exit 1
  fi
  rm -rf "$work/run$i/prefs" "$work/run$i/log"
done

failures=0
for i in 1 2; do
  for file in "$work/run0"/*; do
    name="$(basename "$file")"
    if ! cmp -s "$file" "$work/run$i/$name"; then
      echo "FAIL $name differs between a run as it comes and one with ${conditions[$i]}" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$(ls "$work/run0" | wc -l)" -gt 1 ] || { echo "repeat-runs.sh: the script pictured nothing" >&2; exit 1; }
exit $((failures > 0))
