#!/usr/bin/env bash
# Runs one play script headless with a fresh preferences folder.
#   run-play.sh [--expect STATUS] CHUCHU FILE.play
# A first line "# args: ..." in the script adds command-line arguments (--scene,
# --pref, --lang, --seed, ...); without --seed there the script runs with --seed 1. --expect checks for another exit status than 0 (1 for a
# script whose expectation must fail, 2 for a bad one).
set -u
expect=0
if [ "${1:-}" = "--expect" ]; then
  expect="$2"
  shift 2
fi
if [ $# -ne 2 ]; then
  echo "usage: run-play.sh [--expect STATUS] CHUCHU FILE.play" >&2
  exit 2
fi
chuchu="$1"
play="$2"

prefs="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-play.XXXXXX")"
trap 'rm -rf "$prefs"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/play-args.sh"
play_args "$play"

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
"$chuchu" --headless --prefs "$prefs" "${seed[@]}" "${extra[@]}" --play "$play"
status=$?
if [ "$status" -ne "$expect" ]; then
  echo "run-play.sh: $play: exit status $status, expected $expect" >&2
  exit 1
fi
exit 0
