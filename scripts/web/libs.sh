#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten, from Debian's own source
# packages (bookworm), into the folder given: include/ and lib/, a versions.txt naming
# the source packages, and .complete written last.
#   bash scripts/web/libs.sh OUT_DIR
# Called by scripts/web.sh when its cache has no complete copy. Needs emscripten and
# dpkg-dev (scripts/install-deps.sh); fetches only from Debian's archive, through an
# APT configuration of its own (nothing under /etc changes).
set -euo pipefail

out=$1
here=$(cd "$(dirname "$0")" && pwd)
jobs=${CHUCHU_WEB_JOBS:-2}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Upstream versions the game is built against; a source package of another version
# stops the build, so that the cache key (which includes this file) stays honest.
declare -A want=(
  [libsdl2]=2.26.5 [bullet]=3.24 [freetype]=2.12.1 [harfbuzz]=6.0.0
  [libogg]=1.3.5 [libvorbis]=1.3.7 [libpng1.6]=1.6.39 [zlib]=1.2.13
)
cflags="-O2"

work=$(mktemp -d "${TMPDIR:-/tmp}/chuchu-web-libs.XXXXXX")
sdl_pid=
trap '[ -n "$sdl_pid" ] && kill "$sdl_pid" 2>/dev/null; wait; rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/include" "$out/lib"

# --- sources: deb-src of the same archive the machine's own packages come from ---
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
mirror=http://deb.debian.org/debian
if [ -r /etc/apt/sources.list.d/debian.sources ]; then
  m=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  [ -n "$m" ] && mirror=$m
fi
cat >"$apt_dir/sources.list.d/src.sources" <<EOF
Types: deb-src
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$apt_dir/apt.conf
apt-get update -qq >/dev/null
mkdir -p "$work/src"
cd "$work/src"
apt-get source --download-only -qq "${!want[@]}" >/dev/null
for dsc in *.dsc; do dpkg-source -x --skip-patches "$dsc" >/dev/null 2>&1 || { echo "web libs: cannot unpack $dsc" >&2; exit 1; }; done
ls *.dsc >"$out/versions.txt"
src() {  # the unpacked folder of a source package, after checking its version
  local d
  d=$(ls -d "$1"-[0-9]*/ | head -1)
  case "$d" in "$1-${want[$1]}"*) ;; *) echo "web libs: $1 is ${d%/}, expected ${want[$1]}" >&2; exit 1 ;; esac
  echo "$work/src/${d%/}"
}
SDL=$(src libsdl2) BULLET=$(src bullet) FT=$(src freetype) HB=$(src harfbuzz)
OGG=$(src libogg) VORBIS=$(src libvorbis) PNG=$(src libpng1.6) ZLIB=$(src zlib)

# Compiles the C or C++ files given into lib/LIB.a, a few at a time.
archive() {
  local lib=$1; shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local objs=$work/obj/$lib
  mkdir -p "$objs"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f={}; o="$0/$(echo "$f" | tr / _).o"; case "$f" in *.c) c=emcc;; *) c=em++;; esac; $c "$@" -c "$f" -o "$o"' \
    "$objs" "${flags[@]}"
  emar rcs "$out/lib/lib$lib.a" "$objs"/*.o
}

# --- SDL2: its own CMake build (the configure step is most of the time) ---
sdl() {
  emcmake cmake -S "$SDL" -B "$work/sdl" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$out" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    >"$work/sdl.log" 2>&1
  cmake --build "$work/sdl" -j"$jobs" >>"$work/sdl.log" 2>&1
  cmake --install "$work/sdl" >>"$work/sdl.log" 2>&1
} 
sdl &
sdl_pid=$!

# --- the others are a list of sources each ---
cp "$ZLIB"/zlib.h "$ZLIB"/zconf.h "$out/include/"
archive z $cflags -DHAVE_UNISTD_H -- "$ZLIB"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c

cp "$PNG/scripts/pnglibconf.h.prebuilt" "$out/include/pnglibconf.h"
cp "$PNG"/png.h "$PNG"/pngconf.h "$out/include/"
archive png $cflags -I"$out/include" -DPNG_ARM_NEON_OPT=0 -- \
  "$PNG"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c

mkdir -p "$out/include/ogg" "$out/include/vorbis"
cp "$OGG"/include/ogg/{ogg.h,os_types.h} "$out/include/ogg/"
cat >"$out/include/ogg/config_types.h" <<'EOF'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
EOF
archive ogg $cflags -I"$out/include" -- "$OGG"/src/{bitwise,framing}.c
cp "$VORBIS"/include/vorbis/{codec.h,vorbisfile.h} "$out/include/vorbis/"
archive vorbis $cflags -I"$out/include" -I"$VORBIS/lib" -- \
  "$VORBIS"/lib/{analysis,bitrate,block,codebook,envelope,floor0,floor1,info,lookup,lpc,lsp,mapping0,mdct,psy,registry,res0,sharedbook,smallft,synthesis,window}.c
archive vorbisfile $cflags -I"$out/include" -- "$VORBIS"/lib/vorbisfile.c

# Bullet: its unity sources, single precision as Debian's bullet.pc.
archive bullet $cflags -I"$BULLET/src" -- "$BULLET"/src/{btLinearMathAll,btBulletCollisionAll,btBulletDynamicsAll}.cpp
mkdir -p "$out/include/bullet"
(cd "$BULLET/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)

# FreeType: the modules of its default build, without zlib, bzip2, png, brotli, harfbuzz.
ftsrc=(base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbbox base/ftglyph base/ftbdf base/ftbitmap base/ftcid
       base/ftfstype base/ftgasp base/ftgxval base/ftmm base/ftotval base/ftpatent base/ftpfr base/ftstroke base/ftsynth
       base/fttype1 base/ftwinfnt
       truetype/truetype type1/type1 cff/cff cid/type1cid pfr/pfr type42/type42 winfonts/winfnt pcf/pcf bdf/bdf
       sfnt/sfnt autofit/autofit pshinter/pshinter raster/raster smooth/smooth cache/ftcache psaux/psaux
       psnames/psnames gzip/ftgzip lzw/ftlzw sdf/sdf svg/svg)
mkdir -p "$work/ftconf/freetype/config"
cp "$FT/include/freetype/config/ftoption.h" "$work/ftconf/freetype/config/"
sed -i -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib */|' \
  -e 's|^#define FT_CONFIG_OPTION_USE_BZIP2|/* no bzip2 */|' \
  -e 's|^#define FT_CONFIG_OPTION_USE_PNG|/* no png */|' \
  -e 's|^#define FT_CONFIG_OPTION_USE_BROTLI|/* no brotli */|' \
  -e 's|^#define FT_CONFIG_OPTION_USE_HARFBUZZ|/* no harfbuzz */|' "$work/ftconf/freetype/config/ftoption.h"
archive freetype $cflags -DFT2_BUILD_LIBRARY -I"$work/ftconf" -I"$FT/include" -- \
  $(for s in "${ftsrc[@]}"; do echo "$FT/src/$s.c"; done)
mkdir -p "$out/include/freetype2"
cp -r "$FT/include/freetype" "$FT/include/ft2build.h" "$out/include/freetype2/"
cp "$work/ftconf/freetype/config/ftoption.h" "$out/include/freetype2/freetype/config/"

# HarfBuzz: its one-file build, with the FreeType functions.
archive harfbuzz $cflags -DHAVE_FREETYPE -DHB_NO_MT -I"$out/include/freetype2" -- "$HB/src/harfbuzz.cc"
mkdir -p "$out/include/harfbuzz"
cp "$HB"/src/hb*.h "$out/include/harfbuzz/"

# Header-only libraries: Debian's own headers, copied so that nothing else of /usr/include is seen.
cp -r /usr/include/nlohmann /usr/include/glm "$out/include/"

wait "$sdl_pid" || { tail -30 "$work/sdl.log" >&2; exit 1; }
touch "$out/.complete"
