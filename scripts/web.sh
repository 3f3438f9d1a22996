#!/usr/bin/env bash
# Builds the browser version of chuchu into build/web/site/ (index.html, chuchu.js,
# chuchu.wasm, chuchu.data): installs what is missing, builds the libraries from
# Debian's sources with emscripten once (kept in a cache outside the tree, see below),
# makes the spoken texts with the native build, then builds the game with emcmake.
#   bash scripts/web.sh                 build
#   bash scripts/web.sh --serve [PORT]  build, then serve the site on 127.0.0.1 (default 8000)
# The libraries live in ${CHUCHU_WEB_CACHE:-~/.cache/chuchu/web-libs}/KEY/, KEY
# following their versions and build flags; build/web/libs points there. A fresh
# clone on the same machine (CI) reuses them; a missing or incomplete copy is rebuilt.
# The game's compiled files are kept by ccache in ~/.cache/chuchu/web-ccache.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
serve=0
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument \"$1\" (use --serve [PORT])" >&2; exit 2 ;;
  esac
  shift
done
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash "$root/scripts/install-deps.sh"

# The spoken texts come from the native generator (tools/voces) of the Release build.
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target chuchu_speech -j"$jobs"

# The libraries: one copy per version of their recipe and of emscripten.
key=$( { cat "$root/scripts/web/libs.sh"; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
cache=${CHUCHU_WEB_CACHE:-$HOME/.cache/chuchu/web-libs}
libs=$cache/$key
mkdir -p "$cache"
(
  # One build at a time; whoever waited finds the copy complete.
  flock 9
  if [ ! -f "$libs/.complete" ]; then
    echo "web: building the libraries from Debian's sources into $libs"
    rm -rf "$libs" "$libs.part"
    CHUCHU_WEB_JOBS=$jobs bash "$root/scripts/web/libs.sh" "$libs.part"
    mv "$libs.part" "$libs"
  fi
) 9>"$cache/.lock"
mkdir -p "$root/build/web"
ln -sfn "$libs" "$root/build/web/libs"

# Compiled objects are kept between clones too (ccache, paths taken relative to the clone).
ccache_dir=${CHUCHU_WEB_CCACHE:-$HOME/.cache/chuchu/web-ccache}
launcher="env;CCACHE_DIR=$ccache_dir;CCACHE_BASEDIR=$root;CCACHE_MAXSIZE=1G;ccache"
emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release -DCHUCHU_WERROR=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
  -DCHUCHU_TESTS=OFF -DCHUCHU_BENCH=OFF -DCHUCHU_WEB_LIBS="$root/build/web/libs" \
  -DCHUCHU_WEB_SPEECH="$root/build/release/generated-data/speech" >/dev/null
cmake --build "$root/build/web" -j"$jobs"
echo "web: the site is in build/web/site/"

if [ "$serve" -eq 1 ]; then
  echo "web: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build/web/site" "$port"
fi
