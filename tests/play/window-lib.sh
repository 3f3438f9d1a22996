# Shared by the window tests: reading the game's --trace while it runs in a real window.
# Set before sourcing: trace (the trace file), game (the game's pid), name (for messages).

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
