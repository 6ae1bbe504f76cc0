#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten into a static site folder:
#   scripts/build-web.sh [BUILD_DIR [SITE_DIR]]    (defaults build/web and build/web/site)
# The site holds index.html, quorvia-web.js, .wasm and .data, and assets/StreamingAssets/ (the catalogue,
# fetched by the page); any static server can host it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web}
site=${2:-$build/site}
# Debian's emcc runs its JavaScript tools on node with the modules Debian packages for it.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The toolchain's cache is Debian's read-only one: nothing is fetched or built into it.
export EM_FROZEN_CACHE=1
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quorvia-web
mkdir -p "$site"
cp web/index.html "$site/"
for f in quorvia-web.js quorvia-web.wasm quorvia-web.data; do
  cp "$build/apps/quorvia-web/$f" "$site/"
done
rm -rf "$site/assets"
mkdir -p "$site/assets"
cp -r assets/StreamingAssets "$site/assets/"
echo "web: the site is in $site"
