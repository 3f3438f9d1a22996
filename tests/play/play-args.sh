# Sourced by the play-script runners. play_args FILE: the command-line arguments a play
# script's first line "# args: ..." asks for, in `extra`, and in `seed` a fixed seed
# unless those give their own, so that every script repeats exactly (the game alone
# seeds afresh in every run).
play_args() {
  extra=()
  local first
  first="$(head -n 1 "$1")"
  case "$first" in
    "# args:"*) read -r -a extra <<< "${first#\# args:}" ;;
  esac
  seed=(--seed 1)
  local arg
  for arg in "${extra[@]}"; do
    [ "$arg" = "--seed" ] && seed=()
  done
}
