#!/usr/bin/env bash
# Level 1 in a real window under Xvfb, driven by mouse clicks (xdotool) at the on-screen
# controls the way a child's finger would: the level button, the play button, the power
# arrow held down, and the brake at the right moment. The game watches itself with a play
# script that only waits, checks and takes screenshots.
#   window-level1.sh CHUCHU OUTDIR        (exit 0: won; 77: no Xvfb or xdotool here)
set -u
chuchu="$1"
out="$2"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
mkdir -p "$out"
prefs="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-window.XXXXXX")"
# Xvfb takes the first free display and writes its number into the file.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$prefs/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$prefs"
}
trap cleanup EXIT
for _ in $(seq 100); do grep -q '^[0-9]' "$prefs/display" 2>/dev/null && break; sleep 0.1; done
display="$(head -n 1 "$prefs/display" 2>/dev/null)"
if [ -z "$display" ]; then
  echo "window-level1: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
# A real window on that display, whatever driver the test suite chose for its other tests.
unset SDL_VIDEODRIVER
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cat > "$prefs/mira.play" <<PLAY
until scene == "menu" timeout 90
wait 1
screenshot $out/menu.png
until scene == "escena01" timeout 90
wait 2
screenshot $out/nivel.png
until g.juego == 1 timeout 90
until g.moveSpeed > 3 timeout 90
screenshot $out/conduciendo.png
until g.miError != 0 timeout 300
expect g.miError == 99
until text(mensaje1I) == "Very good!" timeout 20
wait 1
screenshot $out/ganado.png
expect d.nivelMax == 2
until scene == "menu" timeout 90
wait 1
screenshot $out/menu2.png
PLAY

trace="$prefs/trace.jsonl"
SDL_AUDIODRIVER=dummy "$chuchu" --prefs "$prefs" --pref nivelMax=1 --lang English --seed 1 --trace "$trace" \
  --play "$prefs/mira.play" &
game=$!

name=window-level1
source "$(dirname "$0")/window-lib.sh"
# wait_shot NAME: waits until the play script has taken that screenshot, so that a click
# never comes before the screen it is meant for was seen (on a loaded machine game time
# runs slower than the clock).
wait_shot() {
  for _ in $(seq 1800); do
    [ -s "$out/$1" ] && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  echo "window-level1: no $1 taken" >&2
  return 1
}
# Canvas units are pixels in a 1280x720 window: a control at canvas (x, y) is at (640+x, 360-y).
click_at() { xdotool mousemove "$1" "$2" click 1; }

# click_until X Y FIELD VALUE: clicks at a control until the game shows it took the click.
click_until() { act_until "$3" "$4" click_at "$1" "$2"; }

wait_for scene menu 90 || exit 1
wait_shot menu.png || exit 1
click_until 640 370 scene escena01 || exit 1   # "GUInivel01"
wait_shot nivel.png || exit 1
click_until 640 525 g.juego 1 || exit 1        # "GUIjugar" on the message panel
sleep 0.5
xdotool mousemove 1215 465 mousedown 1   # "GUIpotenciaMas", held
sleep 2
xdotool mouseup 1
# From x -167 along line A and line B to 3.8 m before the star at x 40: about 206.8 m,
# where the brake stops the train on the star.
wait_run 206 || exit 1
xdotool mousemove 955 645 mousedown 1    # "GUIfreno", held until the train stands
wait_for g.juego 9 60 || exit 1
xdotool mouseup 1
wait_shot ganado.png || exit 1
click_at 640 525                     # "GUIjugar" again: back to the menu
wait "$game"
status=$?
game=""
exit $status
