#!/usr/bin/env bash
# Level 1 in a real window under Xvfb, played with the keyboard only (xdotool keys), as on
# a computer without a touch screen: Return chooses the level shown and starts it, the Up
# arrow held gives power, the space bar held brakes onto the star, Return goes back to the
# menu. Every step waits on the game's state read from its --trace. The game watches
# itself with a play script that only waits and checks.
#   window-keys-level1.sh CHUCHU        (exit 0: won; 77: no xvfb-run or xdotool here)
set -u
chuchu="$1"
source "$(dirname "$0")/window-lib.sh"
window_start keys "$0" "$@"

cat > "$work/mira.play" <<PLAY
until scene == "menu" timeout 90
until scene == "escena01" timeout 90
expect d.nivel == 1
until g.juego == 1 timeout 90
until g.moveSpeed > 3 timeout 90
until g.miError != 0 timeout 300
expect g.miError == 99
until d.nivelMax == 2 timeout 20
until scene == "menu" timeout 90
PLAY

trace="$work/trace.jsonl"
SDL_AUDIODRIVER=dummy "$chuchu" --prefs "$work" --pref nivelMax=1 --lang English --seed 1 --trace "$trace" \
  --play "$work/mira.play" &
game=$!
name=window-keys-level1

wait_for scene menu 90 || exit 1
find_window || exit 1
focus
key() { focus; xdotool key "$1"; }
step() { echo "$name: ${SECONDS}s: $1"; }

step "menu"
act_until scene escena01 key Return || exit 1   # the level in the middle of the menu: level 1
step "level 1"
act_until g.juego 1 key Return || exit 1        # the start button, once its panel is on screen
step "started"
focus
xdotool keydown Up                              # power, held
sleep 2
xdotool keyup Up
# From x -167 along line A and line B to 3.8 m before the star at x 40: about 206.8 m,
# where the brake stops the train on the star.
wait_run 206 || exit 1
step "braking"
xdotool keydown space                           # the brake, held until the train stands
wait_for g.juego 9 60 || exit 1
xdotool keyup space
wait_for d.nivelMax 2 20 || exit 1
step "won"
# The won panel's button: back to the menu, where the watching script ends the game.
for _ in 1 2 3 4 5; do
  key Return
  wait_for scene menu 8 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || break
done
wait "$game"
status=$?
game=""
exit $status
