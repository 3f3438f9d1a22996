#!/usr/bin/env bash
# The .deb that CPack makes: lintian finds no error in it, it depends on the runtime
# libraries and fonts (never a -dev package), and unpacked with dpkg -x into a temporary
# folder the game from it (in /usr/games, as Debian keeps games) plays level 1.
#   check-deb.sh BUILD_DIR APP_ID
set -u
build="$1"
app="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
play="$here/../play"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/chuchu-deb.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "check-deb.sh: $*" >&2
  failed=1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
deb="$(ls "$tmp"/out/chuchu_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "check-deb.sh: cpack made no .deb" >&2; exit 1; }

# Errors fail; warnings are shown so that they get seen.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

depends="$(dpkg-deb -f "$deb" Depends)"
for p in libsdl2-2.0-0 libbullet libopenal1 libfreetype6 libharfbuzz0b libfontconfig1 librsvg2-2 \
         libpng16-16 libgles2 libegl1 libgl1-mesa-dri fonts-noto-core fonts-noto-cjk; do
  grep -qE "(^|[ ,|])$p" <<<"$depends" || fail "Depends lacks $p: $depends"
done
grep -q -- '-dev' <<<"$depends" && fail "Depends names a -dev package: $depends"

dpkg -x "$deb" "$tmp/root"
for f in usr/games/chuchu usr/share/chuchu/scenes/startup.json "usr/share/applications/$app.desktop" \
         "usr/share/metainfo/$app.metainfo.xml" usr/share/doc/chuchu/copyright; do
  [ -e "$tmp/root/$f" ] || fail "not in the package: $f"
done
"$play/run-play.sh" "$tmp/root/usr/games/chuchu" "$play/level1.play" || fail "the unpacked game did not win level 1"
exit $failed
