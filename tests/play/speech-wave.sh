#!/usr/bin/env bash
# Speech in the game's real sound output: level 1 opens and its task is said aloud.
# OpenAL Soft's wave back end records what the game plays; sox measures the seconds
# with speech on and off (--pref voz=0): the spoken task adds seconds of sound.
#   speech-wave.sh CHUCHU        (exit 0: heard; 77: no sox here)
set -u
chuchu="$1"
command -v sox >/dev/null || exit 77
work="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-speech-wave.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cat > "$work/abre.play" <<'PLAY'
until scene == "menu" timeout 60
until active(GUInivel01) == 1 timeout 5
press GUInivel01
until scene == "escena01" timeout 10
wait 8
PLAY
# Seconds of the recording louder than an RMS of 0.01 (the run is in real time, so
# where the level starts in it depends on the machine; the intro sounds in both runs).
record() {
  mkdir -p "$work/$1"
  printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$work/$1/out.wav" > "$work/$1/alsoftrc"
  ALSOFT_CONF="$work/$1/alsoftrc" ALSOFT_DRIVERS=wave SDL_VIDEODRIVER=offscreen \
    "$chuchu" --prefs "$work/$1" --pref nivelMax=1 --lang English "${@:2}" --play "$work/abre.play" >/dev/null 2>&1 || {
    echo "speech-wave.sh: the game failed ($1)" >&2
    exit 1
  }
  local len loud=0 i rms
  len="$(sox "$work/$1/out.wav" -n stat 2>&1 | awk '/^Length/ {printf "%d", $3}')"
  for ((i = 0; i < len; i++)); do
    rms="$(sox "$work/$1/out.wav" -n trim "$i" 1 stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')"
    awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' && loud=$((loud + 1))
  done
  echo "$loud"
}
on="$(record on)"
off="$(record off --pref voz=0)"
echo "speech-wave.sh: loud seconds with speech $on, without $off"
# The task of level 1 is three lines, about seven seconds of speech.
[ "$on" -ge $((off + 4)) ] || {
  echo "speech-wave.sh: the spoken task is not in the recorded sound" >&2
  exit 1
}
