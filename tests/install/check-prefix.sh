#!/usr/bin/env bash
# The game installed with `cmake --install --prefix`, then moved elsewhere: every installed
# file is where the desktop looks for it and validates, and the moved game plays level 1
# from its own data (not from the source tree's).
#   check-prefix.sh BUILD_DIR APP_ID ICON_SIZE...
set -u
build="$1"
app="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
play="$here/../play"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-install.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "check-prefix.sh: $*" >&2
  failed=1
}

cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
mv "$tmp/first" "$tmp/moved"
root="$tmp/moved"

for f in bin/chuchu share/chuchu/scenes/startup.json share/chuchu/audio/clips.json share/chuchu/ui/jugar.svg \
         share/chuchu/layouts/escena01.json share/chuchu/prefabs share/man/man6/chuchu.6.gz \
         share/doc/chuchu/copyright share/icons/hicolor/scalable/apps/"$app".svg; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done

# Each icon is a PNG of its folder's size (width and height are bytes 16-23 of the file).
for size in "$@"; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$app.png"
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
    continue
  fi
  read -r -a head <<<"$(od -An -tu1 -N24 -w24 "$png")"
  sig="${head[1]}${head[2]}${head[3]}"
  w=$(( (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19] ))
  h=$(( (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23] ))
  [ "$sig" = "807871" ] && [ "$w" = "$size" ] && [ "$h" = "$size" ] ||
    fail "$png: not a ${size}x${size} PNG (${w}x${h})"
done

desktop-file-validate "$root/share/applications/$app.desktop" || fail "desktop entry does not validate"
# validate-tree also checks that the metainfo, the desktop entry and the icon match.
appstreamcli validate-tree --no-net --pedantic "$root" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log"; fail "AppStream metadata do not validate"; }

"$play/run-play.sh" "$root/bin/chuchu" "$play/level1.play" || fail "the moved game did not win level 1"

# Without its installed scenes the moved game must fail to start: it reads no other data.
rm "$root/share/chuchu/scenes/startup.json"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$root/bin/chuchu" --headless --frames 1 --prefs "$tmp/prefs" >"$tmp/nodata.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "without its installed start-up scene the game exited $status, not 2"
exit $failed
