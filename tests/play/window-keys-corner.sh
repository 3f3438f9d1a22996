#!/usr/bin/env bash
# The grown-up corner in a real window under Xvfb, with the keyboard only (xdotool keys):
# G held opens the grown-up check, the digit keys answer it (with --seed 1 the first number
# asked is 54), the arrows frame the spoken-messages switch, Return flips it, Escape leaves,
# and the preferences file holds the change. Every step waits on the game's --trace; the
# game watches itself with a play script that only waits.
#   window-keys-corner.sh CHUCHU        (exit 0: done; 77: no xvfb-run or xdotool here)
set -u
chuchu="$1"
source "$(dirname "$0")/window-lib.sh"
window_start corner "$0" "$@"

cat > "$work/mira.play" <<PLAY
until scene == "menu" timeout 90
until rincon == 2 timeout 120
until rincon == 0 timeout 120
wait 0.5
PLAY

trace="$work/trace.jsonl"
SDL_AUDIODRIVER=dummy "$chuchu" --prefs "$work" --lang English --seed 1 --trace "$trace" --play "$work/mira.play" &
game=$!
name=window-keys-corner

wait_for scene menu 90 || exit 1
find_window || exit 1
key() { focus; xdotool key "$1"; }
hold_g() { focus; xdotool keydown g; wait_for rincon 1 4 2>/dev/null; xdotool keyup g; }
step() { echo "$name: ${SECONDS}s: $1"; }

# A short press does nothing; G held until the check shows.
key g
sleep 0.5
[ "$(field rincon)" = 0 ] || { echo "$name: a short press opened the check" >&2; exit 1; }
act_until rincon 1 hold_g || exit 1
step "check"
key 5
key 4
wait_for rincon 2 8 || exit 1
step "corner"
voice_before="$(grep -o '^voz[ =:]*[0-9]*' "$work"/*.txt 2>/dev/null | grep -o '[0-9]*$')"
# The first arrow shows the frame on "Back to the game", the next walk it to the switch.
for move in "Right GUIrinconVolver" "Down GUIrinconAbrirNiveles" "Left GUIrinconMusicaMas" \
            "Down GUIrinconEfectosMas" "Down GUIrinconVoz"; do
  set -- $move
  key "$1"
  wait_for foco "$2" 8 || exit 1
done
key Return
for _ in $(seq 80); do
  voice="$(grep -o '^voz[ =:]*[0-9]*' "$work"/*.txt 2>/dev/null | grep -o '[0-9]*$')"
  [ -n "$voice" ] && [ "$voice" != "$voice_before" ] && break
  sleep 0.1
done
[ "$voice" = 0 ] || { echo "$name: spoken messages not switched off in the preferences (voz='$voice')" >&2; exit 1; }
step "switched"
key Escape
wait_for rincon 0 8 || exit 1
wait "$game"
status=$?
game=""
exit $status
