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
(cd tools/assets && $PY contact_sheet.py)
(cd tools/assets && $PY audio_report.py)
