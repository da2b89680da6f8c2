#!/usr/bin/env bash
# Rebuilds every committed asset under assets/ from the generators beside this script (`make assets`).
# Deterministic: the same generators write the same files. Never run by CI or `make run`.
set -euo pipefail
cd "$(dirname "$0")/../.."

# What the generators need (asset work only, so these stay out of tools/install-deps.sh).
TOOLS=(python3-numpy python3-pil python3-fonttools sox vorbis-tools imagemagick
       fonts-dejavu-core fonts-dejavu-extra fonts-kaushanscript)
missing=()
for p in "${TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

PY=/usr/bin/python3
for gen in gen_ink gen_world gen_ui gen_portraits gen_sfx gen_music gen_fonts; do
  if [ -f "tools/assets/$gen.py" ]; then
    echo "== $gen"
    (cd tools/assets && $PY "$gen.py")
  fi
done
# The fighters' bodies, their clips and the weapons come from Blender scripts (tools/assets/blender/),
# read back with Assimp's command-line tool. Both are asset tools only: never in tools/install-deps.sh.
MODEL_TOOLS=(blender assimp-utils)
missing=()
for p in "${MODEL_TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== the models need ${missing[*]} (Blender 3.4 and Assimp's tools, about 620 MB): installing"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" || {
    echo "make assets: could not install ${missing[*]}; install them with apt-get and run it again" >&2
    exit 1
  }
fi
case "$(blender --version 2>/dev/null | head -1)" in
  "Blender 3.4"*) ;;
  *) echo "make assets: the model scripts are written for Blender 3.4; found: $(blender --version 2>/dev/null | head -1)" >&2
     exit 1 ;;
esac
BLENDER=(blender -b --factory-startup --python-exit-code 1)
# The FBX exporter draws object ids from Python's string hash: a fixed seed keeps them, and so the
# files, the same from run to run.
export PYTHONHASHSEED=0
mkdir -p build
echo "== gen_models (bodies, textures, weapons)"
"${BLENDER[@]}" --python tools/assets/blender/gen_models.py -- "$PWD" > build/assets-blender.log 2>&1 ||
  { tail -30 build/assets-blender.log >&2; exit 1; }
echo "== gen_clips (29 motion clips)"
"${BLENDER[@]}" --python tools/assets/blender/gen_clips.py -- "$PWD" >> build/assets-blender.log 2>&1 ||
  { tail -30 build/assets-blender.log >&2; exit 1; }
rm -f build/assets-blender.log
echo "== check_models"
$PY tools/assets/check_models.py
# Contact sheets of the bodies, weapons and clips (SHEETS=1; Blender needs a display, so give one,
# e.g. DISPLAY=:1 with Xvfb running). They land in build/assets/ and are not committed.
if [ "${SHEETS:-0}" = "1" ]; then
  out=build/assets/models
  rm -rf "$out" && mkdir -p "$out"
  "${BLENDER[@]}" --python tools/assets/blender/render_sheets.py -- "$PWD" "$out" all > /dev/null
  (cd "$out" &&
   montage model_*_front.png model_*_side.png model_*_three.png model_*_pose*.png -tile 8x -geometry 200x267+2+2 ../sheet_bodies.png &&
   montage model_*_face.png -tile 4x -geometry 250x333+2+2 ../sheet_faces.png &&
   montage weapon_*.png -tile 4x -geometry 300x180+2+2 ../sheet_weapons.png &&
   for f in $(ls clip_*_00.png | sed 's/_00.png//'); do montage "$f"_*.png -tile 8x1 -geometry 150x188+1+1 "row_${f#clip_}.png"; done &&
   montage row_*.png -tile 1x -geometry +0+2 ../sheet_clips.png)
  echo "== sheets in build/assets/sheet_{bodies,faces,weapons,clips}.png"
fi
(cd tools/assets && $PY contact_sheet.py)
(cd tools/assets && $PY audio_report.py)
