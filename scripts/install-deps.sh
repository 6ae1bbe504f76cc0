#!/usr/bin/env bash
# Installs the Debian packages Quorvia needs to build, test and run, skipping what is already there.
# Safe to run again and again: when everything is present it does nothing and asks nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libc++-dev libc++abi-dev libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libcurl4-openssl-dev libssl-dev libstb-dev nlohmann-json3-dev
  fonts-wqy-microhei
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
