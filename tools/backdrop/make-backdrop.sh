#!/usr/bin/env bash
# Regenerates the backdrop pictures. Run from the repository root after building quorvia-backdrop:
#   bash tools/backdrop/make-backdrop.sh [build folder]
set -euo pipefail
build="${1:-build/g++}"
sources="tools/catalogue/sources/d3-celestial/data/mw.json"
if [ ! -f "$sources" ]; then
  echo "make-backdrop: $sources is missing; run bash tools/catalogue/fetch-sources.sh first" >&2
  exit 1
fi
tool="$(find "$build" -type f -name quorvia-backdrop -perm -u+x | head -n1)"
if [ -z "$tool" ]; then
  echo "make-backdrop: no quorvia-backdrop in $build; build the target quorvia-backdrop first" >&2
  exit 1
fi
"$tool" --milkyway "$sources" --out assets/Resources/Backdrop
