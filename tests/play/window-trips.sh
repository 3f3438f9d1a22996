#!/usr/bin/env bash
# Twenty trips menu -> level -> menu in a real window (Xvfb), the tutorial layout and the
# big one in turn, and the game's resident memory back in the menu after each: a trip
# must leave nothing behind. The figures are printed; the test fails when the menu over the
# last five trips holds more than limit_mb more than over trips 4 to 8 (the first trips
# fill caches and the allocator's pools once). The leak this guards against kept 14 MB a
# trip; on a loaded machine the allocator's pools alone swing by up to 8 MB between runs,
# so the limit is set between the two: a leak of 1.5 MB a trip still fails.
#   window-trips.sh CHUCHU [TRIPS]        (exit 0: flat; 1: grew or failed; 77: no xvfb-run)
# The play script takes a screenshot into a pipe in the menu after each trip: the game
# stands still at that line until this script has read its memory and emptied the pipe.
set -u
limit_mb=16
if [ "${1:-}" != "--inside" ]; then
  command -v xvfb-run >/dev/null || exit 77
  exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" bash "$0" --inside "$@"
fi
shift
chuchu="$1"
trips="${2:-20}"
# Trip 6, or 5 for an odd number of trips: the same layout as the last trip.
first=$(( trips % 2 ? 5 : 6 ))
work="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-trips.XXXXXX")"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A real window on Xvfb's display, whatever driver the test suite chose for its other tests.
unset SDL_VIDEODRIVER
# Under AddressSanitizer freed memory waits in a quarantine, which would read as growth.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=0"
mkfifo "$work/shot.png"

# Levels 4 (the tutorial layout) and 5 (the big layout) sit on the same page of the menu.
{
  echo 'until scene == "menu" timeout 90'
  for trip in $(seq "$trips"); do
    if [ $((trip % 2)) -eq 1 ]; then level=4 scene=escena01; else level=5 scene=escena02; fi
    cat <<PLAY
until active(GUInivel0$level) == 1 timeout 20
press GUInivel0$level
until scene == "$scene" timeout 60
wait 1
tap GUIjugar
tap GUImenu
until scene == "menu" timeout 60
wait 0.5
screenshot $work/shot.png
PLAY
  done
} > "$work/trips.play"

# Big blocks straight from the system and freed memory handed back soon: what is resident
# is then what is held, not what the allocator happened to keep (swings of 15 MB otherwise).
MALLOC_MMAP_THRESHOLD_=262144 MALLOC_TRIM_THRESHOLD_=1048576 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$chuchu" --prefs "$work" --pref nivelMax=5 --lang English --play "$work/trips.play" &
game=$!

figures=()  # resident kB
for trip in $(seq "$trips"); do
  # Opening the pipe waits for the game to write its picture; a game that has ended
  # never does, so the wait is bounded.
  if ! kb="$(timeout 180 bash -c 'exec 3<"$1"; awk "/^VmRSS:/ { print \$2 }" "/proc/$2/status"; cat <&3 >/dev/null' \
               _ "$work/shot.png" "$game")" || [ -z "$kb" ]; then
    echo "window-trips: no picture from the menu after trip $trip" >&2
    exit 1
  fi
  figures+=("$kb")
done
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || { echo "window-trips: the play script ended with status $status" >&2; exit 1; }

line="window-trips: resident MB in the menu after each trip:"
for kb in "${figures[@]}"; do line="$line $((kb / 1024))"; done
echo "$line"
[ "$trips" -ge $((first + 4)) ] || exit 0
# median FROM TO: the middle figure of trips FROM..TO (kB). A median over five trips holds
# against the single swings of the allocator (the sanitizer's quarantine swings by 20 MB)
# while memory kept by every trip moves all five figures.
median() { printf '%s\n' "${figures[@]:$(( $1 - 1 )):$(( $2 - $1 + 1 ))}" | sort -n | sed -n "$(( ($2 - $1) / 2 + 1 ))p"; }
early=$(median $((first - 2)) $((first + 2)))
late=$(median $((trips - 4)) "$trips")
grown=$(( (late - early) / 1024 ))
echo "window-trips: median of trips $((first - 2))-$((first + 2)) to median of trips $((trips - 4))-$trips: ${grown} MB"
if [ "$grown" -gt "$limit_mb" ]; then
  echo "window-trips: the game kept ${grown} MB over $((trips - first)) trips (limit ${limit_mb} MB)" >&2
  exit 1
fi
exit 0
