#!/usr/bin/env bash
# Checks of the command line end to end: exit statuses, the one line a bad start
# prints, preferences set from the command line and a damaged preferences file,
# writes that fail, bad play scripts and bad sound descriptions.
#   cli-checks.sh CHUCHU FIXTURES_DIR
set -u
chuchu="$1"
fixtures="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-cli.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
failures=0

# check NAME EXPECTED_STATUS EXPECTED_TEXT -- ARGS...: runs chuchu, compares the status,
# and looks for the text in what it printed on stderr.
check() {
  local name="$1" want="$2" text="$3"
  shift 4
  # A fixed seed unless the check gives one: the game alone seeds afresh in every run.
  local seed=(--seed 1) arg
  for arg in "$@"; do [ "$arg" = "--seed" ] && seed=(); done
  "$chuchu" "${seed[@]}" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/err" "$work/out"; }; then
    echo "FAIL $name: status $got (expected $want), output:" >&2
    cat "$work/out" "$work/err" >&2
    failures=$((failures + 1))
  fi
}

# once NAME TEXT: the last check printed TEXT on exactly one line of stderr (other
# parts may add their own developer lines).
once() {
  if [ "$(grep -cF -- "$2" "$work/err")" -ne 1 ]; then
    echo "FAIL $1: expected \"$2\" on one line of stderr, got:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
}

check version 0 "chuchu " -- --version
check help 0 "usage: chuchu" -- --help
check unknown-option 2 "usage: chuchu" -- --no-such-option
check bad-scene-name 2 "is not a scene name" -- --headless --scene ../secret
check missing-scene 2 "cannot read the scene file" -- --headless --prefs "$work/p" --scene nowhere
once missing-scene "nowhere.json: cannot read the scene file"
CHUCHU_DATA="$fixtures/data" check broken-scene 2 "missing object \"ghost\"" -- --headless --prefs "$work/p" --scene broken
once broken-scene "broken.json: object \"a\": key \"SampleBlinker.target\": refers to a missing object \"ghost\""
check bad-pref 2 "is not KEY=VALUE" -- --headless --pref "bad key=1"

# A player's start reads its first scene on a worker while the window opens: what it
# made is what a run reading it on the main thread (headless) shows, and a scene that
# cannot be read stops the start with its one line, as there.
CHUCHU_DATA="$fixtures/data" check window-first-scene 0 "" -- --prefs "$work/p" --scene still --frames 1 --screenshot "$work/window.png"
CHUCHU_DATA="$fixtures/data" check headless-first-scene 0 "" -- --headless --prefs "$work/p" --scene still --frames 1 --screenshot "$work/headless.png"
if ! cmp -s "$work/window.png" "$work/headless.png"; then
  echo "FAIL window-first-scene: the window's first scene is not the picture the headless run shows" >&2
  failures=$((failures + 1))
fi
CHUCHU_DATA="$fixtures/data" check window-broken-scene 2 "missing object \"ghost\"" -- --prefs "$work/p" --scene broken --frames 1
once window-broken-scene "broken.json: object \"a\": key \"SampleBlinker.target\": refers to a missing object \"ghost\""
check window-missing-scene 2 "cannot read the scene file" -- --prefs "$work/p" --scene nowhere --frames 1
once window-missing-scene "nowhere.json: cannot read the scene file"

# --pref lands in the store before the game starts, and stays.
check pref-set 0 "" -- --headless --prefs "$work/p" --scene sample --frames 1 --pref nivelMax=3 --pref rateit=1
if ! grep -q "^nivelMax=3 " "$work/p/preferences.txt" || ! grep -q "^rateit=1 " "$work/p/preferences.txt"; then
  echo "FAIL pref-set: preferences.txt does not hold the values" >&2
  failures=$((failures + 1))
fi

# A damaged preferences file: one line naming it and what was set aside, the game starts
# with what could be read, the file is kept as .bad and the readable value saved again.
mkdir -p "$work/d"
printf 'chuchu-preferences 1\nnivelMax=5\n' > "$work/d/preferences.txt"
check damaged-prefs 0 "$work/d/preferences.txt" -- --headless --prefs "$work/d" --scene sample --frames 1
once damaged-prefs "$work/d/preferences.txt: cut short (no end line); kept 1 value (nivelMax=5)"
if [ ! -f "$work/d/preferences.txt.bad" ] || ! grep -q "^nivelMax=5 " "$work/d/preferences.txt"; then
  echo "FAIL damaged-prefs: the damaged file was not kept, or its readable value was lost" >&2
  failures=$((failures + 1))
fi

# The trace: one JSON line per frame.
check trace 0 "" -- --headless --prefs "$work/p" --scene sample --frames 5 --trace "$work/trace.jsonl"
if [ "$(grep -c '^{"frame":' "$work/trace.jsonl")" -ne 5 ]; then
  echo "FAIL trace: expected 5 lines in the trace" >&2
  failures=$((failures + 1))
fi

# A screenshot at exit is a PNG picture.
check screenshot 0 "" -- --headless --prefs "$work/p" --scene sample --frames 3 --screenshot "$work/shot.png"
if [ "$(head -c 8 "$work/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "FAIL screenshot: no PNG written" >&2
  failures=$((failures + 1))
fi

# A write that fails says so and exits 1, and leaves what was at the path: a full
# disk (/dev/full) stays a device, a missing folder gets one line.
base=(--headless --prefs "$work/p" --scene sample --frames 1)
check shot-full 1 "/dev/full: cannot write: No space left" -- "${base[@]}" --screenshot /dev/full
check shot-no-folder 1 "$work/none/shot.png: cannot write" -- "${base[@]}" --screenshot "$work/none/shot.png"
check trace-full 1 "/dev/full: cannot write the trace" -- "${base[@]}" --trace /dev/full
check map-full 1 "/dev/full: cannot write: No space left" -- --map escena01 /dev/full
if [ -e /dev/full ] && [ ! -c /dev/full ]; then
  echo "FAIL full-disk: /dev/full is no longer a device" >&2
  failures=$((failures + 1))
fi
check map-missing-scene 2 "nowhere.json: cannot read the scene file" -- --map nowhere "$work/x.svg"
once map-missing-scene "chuchu: "

# Play scripts that would test nothing, or never end, are bad scripts.
: > "$work/empty.play"
printf '# only a comment\n\n' > "$work/comments.play"
check play-folder 2 "$work: is a folder" -- --headless --prefs "$work/p" --play "$work"
check play-empty 2 "empty.play: the play script has no commands" -- --headless --prefs "$work/p" --play "$work/empty.play"
check play-comments 2 "has no commands" -- --headless --prefs "$work/p" --play "$work/comments.play"
check play-endless 2 "/dev/zero: the play script is larger than" -- --headless --prefs "$work/p" --play /dev/zero

# Bad sound descriptions: one line naming the file and the key, and the game starts
# (the sounds concerned stay silent), whether one value is wrong or the whole file is.
data="$(cd "$fixtures/../../.." && pwd)/data"
while IFS='|' read -r name edit text; do
  rm -rf "$work/snd" && mkdir -p "$work/snd" && cp -r "$data/." "$work/snd/"
  sed -i "$edit" "$work/snd/audio/clips.json"
  CHUCHU_DATA="$work/snd" check "$name" 0 "$text" -- --headless --prefs "$work/p" --scene startup --frames 2
  once "$name" "clips.json: key"
done <<'EOF'
sound-overflow|0,/"freq": 587.3/s//"freq": 1e999/|clips.json: key "clips.silbato.layers.0.freq": number overflow
sound-bad-value|0,/"level": 0.5,/s//"level": 7,/|clips.json: key "clips.silbato": "level": 7 is outside 0 to 1
sound-bad-type|0,/"length": 1.2,/s//"length": "long",/|clips.json: key "clips.silbato": "length"
EOF

# The same run twice gives the same trace, bit for bit: level 5 played by its script
# from the start-up scene, with a seed, so that the physics of the cars is in it.
level5="$(dirname "${BASH_SOURCE[0]}")/level5.play"
read -r -a level5_args <<< "$(head -n 1 "$level5" | sed 's/^# args://')"
for run in 1 2; do
  rm -rf "$work/same"
  "$chuchu" --headless --prefs "$work/same" --seed 7 "${level5_args[@]}" --play "$level5" \
    --trace "$work/run$run.jsonl" >"$work/out" 2>&1 || {
    echo "FAIL same-run: level 5, run $run, did not pass:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  }
done
if ! grep -q '"scene":"escena02"' "$work/run1.jsonl" 2>/dev/null; then
  echo "FAIL same-run: the trace never reached level 5's scene" >&2
  failures=$((failures + 1))
elif ! cmp "$work/run1.jsonl" "$work/run2.jsonl" >&2; then
  echo "FAIL same-run: two runs of level 5 with the same seed and inputs differ" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "cli-checks: $failures failed" >&2
  exit 1
fi
exit 0
