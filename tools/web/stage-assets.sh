#!/usr/bin/env bash
# Stages the assets the browser page preloads into its .data file: assets/ without the catalogue
# (the page fetches that from the site) and with every PNG picture re-encoded to at most 256
# colours with alpha by pngquant, which holds the quality at 85 or more (out of 100; pictures
# here come out at 96-100, a mean error below one level in a channel) and keeps the original
# where it cannot, or where the original is the smaller file. The pictures are most of the
# page's transfer; the desktop keeps the originals.
#   tools/web/stage-assets.sh ASSETS_DIR STAGED_DIR
set -euo pipefail
src=$1
out=$2
tmp="$out.tmp"
rm -rf "$tmp"
mkdir -p "$tmp"
cp -r "$src"/. "$tmp"/
rm -rf "$tmp/StreamingAssets"
# pngquant exits 98 for a result larger than the original and 99 below the quality floor: both
# leave the original in place, which is what is wanted. Anything else is a failure.
find "$tmp" -name '*.png' -exec sh -c '
    pngquant --quality 85-98 --speed 8 --skip-if-larger --strip --force --ext .png -- "$@"
    rc=$?
    case $rc in
      0 | 98 | 99) ;;
      *) echo "stage-assets: pngquant failed ($rc)" >&2; exit 1 ;;
    esac' sh {} +
rm -rf "$out"
mv "$tmp" "$out"
