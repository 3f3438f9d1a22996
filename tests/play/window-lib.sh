# Shared by the window tests: a display of their own, and reading the game's --trace while
# it runs in a real window. The functions below window_start read: trace (the trace file),
# game (the game's pid), name (for messages).

# window_start TAG SCRIPT ARGS...: runs SCRIPT again under a free Xvfb display (exit 77
# when xvfb-run or xdotool is missing), unless it already runs on one; then makes its
# work folder ($work), removed at exit together with the game.
window_start() {
  local tag="$1"
  shift
  if [ -z "${CHUCHU_WINDOW_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
    CHUCHU_WINDOW_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$@"
  fi
  work="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-$tag.XXXXXX")"
  trap 'window_cleanup' EXIT
  # A real window on that display, whatever driver the test suite chose for its other tests.
  unset SDL_VIDEODRIVER
}

# find_window: sets wid to the game's window and defines focus, which gives it the keyboard
# (with no window manager, by hand) and puts the pointer in it.
find_window() {
  for _ in $(seq 50); do
    wid="$(xdotool search --name '^chuchu$' 2>/dev/null | head -n 1)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "$name: no game window" >&2; return 1; }
}
focus() { xdotool windowfocus "$wid" 2>/dev/null; xdotool mousemove --window "$wid" 5 5 2>/dev/null; true; }

window_cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  rm -rf "$work"
}

# The last frame's value of a field of the trace.
field() { tail -n 1 "$trace" 2>/dev/null | grep -o "\"$1\":[^,}]*" | head -n 1 | cut -d: -f2 | tr -d '"'; }

wait_for() {  # wait_for FIELD VALUE SECONDS
  for _ in $(seq $(( $3 * 10 ))); do
    [ "$(field "$1")" = "$2" ] && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  echo "$name: $1 never became $2" >&2
  return 1
}

# act_until FIELD VALUE COMMAND...: does COMMAND until the game shows it took it (a loaded
# machine may drop the first one while the window is still settling, or it came before
# the control was on screen).
act_until() {
  local f="$1" v="$2"
  shift 2
  for _ in 1 2 3 4 5; do
    "$@"
    wait_for "$f" "$v" 8 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || return 1
  done
  echo "$name: $f never became $v" >&2
  return 1
}

# Metres the locomotive has run since the level started, from the trace's speeds and times;
# only the lines written since the last look are read.
done_lines=0; run=0; last_t=""
run_so_far() {
  local total
  total=$(wc -l < "$trace")
  [ "$total" -gt "$done_lines" ] || { echo "${run%.*}"; return; }
  read -r run last_t < <(sed -n "$((done_lines + 1)),${total}p" "$trace" | awk -F'[,:]' -v s="$run" -v pt="$last_t" '
      { t = ""; v = ""; j = "";
        for (i = 1; i < NF; i++) { if ($i == "\"time\"") t = $(i+1); if ($i == "\"g.moveSpeed\"") v = $(i+1); if ($i == "\"g.juego\"") j = $(i+1) }
        if (j == 1 && pt != "") s += v * (t - pt); pt = t }
      END { printf "%f %s", s, pt }')
  done_lines=$total
  echo "${run%.*}"
}

# wait_run METRES: until the locomotive has run that far in this level.
wait_run() {
  for _ in $(seq 6000); do
    run_so_far >/dev/null; [ "${run%.*}" -ge "$1" ] && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.05
  done
  echo "$name: the train never ran $1 m" >&2
  return 1
}
