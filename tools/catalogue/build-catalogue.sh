#!/usr/bin/env bash
# Rebuilds assets/StreamingAssets/csv.byte, assets/Resources/Nebula/*.png and the search's alias asset
# assets/Resources/Search/aliases.txt and the constellation pictures assets/Resources/SerchIcon/<name>.png
# from the public sources.
#   bash tools/catalogue/build-catalogue.sh BUILD_DIR      (what `make catalogue` runs)
# Fetches the sources (fetch-sources.sh), builds the tool in BUILD_DIR if needed and runs it. The same
# sources give the same bytes. On any failure nothing in assets/ is replaced.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bash tools/catalogue/build-catalogue.sh BUILD_DIR" >&2
  exit 2
fi
build_dir="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

bash tools/catalogue/fetch-sources.sh

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" --target quorvia-catalogue

tool="$build_dir/tools/catalogue/quorvia-catalogue"
if [ ! -x "$tool" ]; then
  echo "build-catalogue: $tool was not built (are libstb-dev and nlohmann-json3-dev installed?)" >&2
  exit 1
fi

# The font the app shows the names with; every character of a name must be in it.
font="$(dpkg -L fonts-wqy-microhei 2>/dev/null | grep -m1 'wqy-microhei\.ttc$' || true)"
if [ -z "$font" ] || [ ! -f "$font" ]; then
  echo "build-catalogue: the font of fonts-wqy-microhei is not installed (run scripts/install-deps.sh)" >&2
  exit 1
fi
kstars="$(dirname "$(dpkg -L kstars-data 2>/dev/null | grep -m1 '/stars\.dat$' || true)")"
if [ ! -f "$kstars/stars.dat" ]; then
  echo "build-catalogue: kstars-data's stars.dat not found" >&2
  exit 1
fi

# The code point -> pinyin table of the search's pinyin aliases.
pinyin="$(dpkg -L golang-github-mozillazg-go-pinyin-dev 2>/dev/null | grep -m1 '/pinyin_dict\.go$' || true)"
if [ -z "$pinyin" ] || [ ! -f "$pinyin" ]; then
  echo "build-catalogue: pinyin_dict.go of golang-github-mozillazg-go-pinyin-dev not found" >&2
  exit 1
fi

sources="tools/catalogue/sources"
mkdir -p assets/StreamingAssets assets/Resources/Nebula assets/Resources/Search "$build_dir/catalogue-work"
"$tool" --d3 "$sources/d3-celestial/data" --kstars "$kstars" --deep-sky "$sources/openngc.tsv" \
  --pinyin "$pinyin" --font "$font" --work "$build_dir/catalogue-work" \
  --container assets/StreamingAssets/csv.byte --pictures assets/Resources/Nebula \
  --search assets/Resources/Search/aliases.txt --icons assets/Resources/SerchIcon \
  --proper-motion astro/ProperMotionTable.cpp
