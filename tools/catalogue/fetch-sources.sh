#!/usr/bin/env bash
# Fetches the public sources of the star catalogue into tools/catalogue/sources/ (git-ignored):
#   d3-celestial 0.7.35 from the npm registry (npm pack), unpacked to sources/d3-celestial/
#   kstars-data, opencc and golang-github-mozillazg-go-pinyin-dev (its code point -> pinyin table, a
#   data file; nothing of it runs) from Debian (apt-get), when they are missing
#   sources/openngc.tsv: the deep-sky table of kstars-data's OpenNGC.kscat, dumped with sqlite3
# Safe to run again: what is already there is kept.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sources="$here/sources"
mkdir -p "$sources"

need_apt=()
for p in kstars-data opencc sqlite3 golang-github-mozillazg-go-pinyin-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    need_apt+=("$p")
  fi
done
if [ ${#need_apt[@]} -gt 0 ]; then
  echo "fetch-sources: installing ${need_apt[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need_apt[@]}"
fi

d3="$sources/d3-celestial"
if [ ! -f "$d3/data/stars.8.json" ]; then
  echo "fetch-sources: npm pack d3-celestial@0.7.35"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent d3-celestial@0.7.35 >/dev/null)
  tarball="$(ls "$tmp"/d3-celestial-0.7.35.tgz)"
  rm -rf "$d3.partial"
  mkdir -p "$d3.partial"
  tar -xzf "$tarball" -C "$d3.partial" --strip-components=1
  rm -rf "$d3"
  mv "$d3.partial" "$d3"
fi

kscat="$(dpkg -L kstars-data 2>/dev/null | grep -m1 "/OpenNGC\.kscat$" || true)"
if [ -z "$kscat" ] || [ ! -f "$kscat" ]; then
  echo "fetch-sources: OpenNGC.kscat of kstars-data is missing" >&2
  exit 1
fi
if [ ! -f "$sources/openngc.tsv" ] || [ "$kscat" -nt "$sources/openngc.tsv" ]; then
  sqlite3 -readonly -separator $'\t' -header "$kscat" \
    "SELECT type, ra, dec, magnitude, name, long_name, major_axis, minor_axis, position_angle FROM cat ORDER BY rowid;" \
    > "$sources/openngc.tsv.partial"
  mv "$sources/openngc.tsv.partial" "$sources/openngc.tsv"
fi
echo "fetch-sources: sources ready in tools/catalogue/sources"
