#!/usr/bin/env bash
# Installs every Debian package Belzora needs to build, run and test.
# Safe to run again: apt skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build python3
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgles-dev libglm-dev
  libbullet-dev librecast-dev
  libopenal-dev
  nlohmann-json3-dev libssl-dev
  libstb-dev fonts-dejavu-core libtinygltf-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils-bin
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
