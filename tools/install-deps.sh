#!/usr/bin/env bash
# Installs the Debian packages VANTREL builds, runs and tests with, when they are missing.
# Safe to run again: a machine that already has everything starts at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache mold
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libassimp-dev libstb-dev libfreetype-dev libbullet-dev
  libopenal-dev libsndfile1-dev libboost1.74-dev libssl-dev openssl ca-certificates nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-kaushanscript
  libgl1-mesa-dri libegl-mesa0 libegl1 xvfb xauth xdotool
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
