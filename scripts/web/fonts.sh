#!/usr/bin/env bash
# Cuts the game's fonts down to the characters it writes (hb-subset), one file per
# face, named as src/platform/render/FontChain.cpp looks for them in the browser:
#   bash scripts/web/fonts.sh SOURCE_DIR OUT_DIR
# The faces and the collection indexes are those fontconfig gives the native game.
set -euo pipefail
src=$1 out=$2
mkdir -p "$out"
chars=$out/.chars.txt
python3 "$src/scripts/web/font-chars.py" "$src" >"$chars"
noto=/usr/share/fonts/truetype/noto dejavu=/usr/share/fonts/truetype/dejavu cjk=/usr/share/fonts/opentype/noto
faces=(
  "NotoSans-Regular $noto/NotoSans-Regular.ttf 0"
  "NotoSans-Bold $noto/NotoSans-Bold.ttf 0"
  "DejaVuSans-Regular $dejavu/DejaVuSans.ttf 0"
  "DejaVuSans-Bold $dejavu/DejaVuSans-Bold.ttf 0"
  "NotoSansCJKJP-Regular $cjk/NotoSansCJK-Regular.ttc 0"
  "NotoSansCJKJP-Bold $cjk/NotoSansCJK-Bold.ttc 0"
  "NotoSansCJKSC-Regular $cjk/NotoSansCJK-Regular.ttc 2"
  "NotoSansCJKSC-Bold $cjk/NotoSansCJK-Bold.ttc 2"
  "NotoSansCJKTC-Regular $cjk/NotoSansCJK-Regular.ttc 3"
  "NotoSansCJKTC-Bold $cjk/NotoSansCJK-Bold.ttc 3"
)
pids=()
for f in "${faces[@]}"; do
  read -r name file index <<<"$f"
  hb-subset --face-index="$index" --text-file="$chars" --output-file="$out/$name.ttf" "$file" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
