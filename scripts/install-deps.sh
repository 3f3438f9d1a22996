#!/usr/bin/env bash
# Installs every Debian 12 package that chuchu needs to build, run and test.
# Idempotent: prints nothing and touches nothing when all packages are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libopenal-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev
  librsvg2-dev libcairo2-dev libpng-dev
  nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  xvfb xdotool xauth
  clang libclang-rt-dev
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev
  espeak-ng libespeak-ng-dev libvorbis-dev sox
  emscripten libharfbuzz-bin chromium ccache
)
# The browser tests' node and npm: Debian's, unless a node with its npm is already there
# (a node from elsewhere replaces Debian's npm package).
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
