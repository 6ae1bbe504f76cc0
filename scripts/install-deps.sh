#!/usr/bin/env bash
# Installs the Debian packages Quorvia needs to build, test and run (the web build and its browser tests
# included) and the browser tests' npm packages, skipping what is already there.
# Safe to run again and again: when everything is present it does nothing and asks nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libc++-dev libc++abi-dev libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libcurl4-openssl-dev libssl-dev libstb-dev nlohmann-json3-dev zlib1g-dev
  fonts-wqy-microhei
  xvfb xauth
  emscripten chromium fonttools pngquant
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser tests run on node with npm (Debian's, unless a node with its own npm is there).
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' packages, exactly as the lock file pins them (Playwright's library only: it
# drives the system's Chromium and downloads no browser).
web_tests="$(dirname "$0")/../tests/web"
if [ ! -d "$web_tests/node_modules/playwright-core" ]; then
  echo "install-deps: installing the browser tests' npm packages"
  (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
