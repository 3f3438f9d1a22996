#!/usr/bin/env bash
# The grown-up corner's settings survive a restart: tests/play/corner/*.play run in
# order, headless, on one preferences folder.
#   corner-runs.sh CHUCHU PLAY_DIR
set -u
chuchu="$1"
dir="$2"
prefs="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-corner.XXXXXX")"
trap 'rm -rf "$prefs"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
. "$(dirname "${BASH_SOURCE[0]}")/play-args.sh"
for play in "$dir"/*.play; do
  play_args "$play"
  if ! "$chuchu" --headless --prefs "$prefs" "${seed[@]}" "${extra[@]}" --play "$play"; then
    echo "corner-runs.sh: $play failed" >&2
    exit 1
  fi
done
exit 0
