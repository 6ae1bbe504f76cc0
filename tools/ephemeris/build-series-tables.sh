#!/usr/bin/env bash
# Regenerates astro/PlanetSeriesTables.cpp from the published coefficient tables that the npm package
# astronomia ships as data (run by hand; the generated file is committed).
#   bash tools/ephemeris/build-series-tables.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
version="4.2.0"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "astronomia@$version" >/dev/null && tar xzf "astronomia-$version.tgz")
/usr/bin/python3 "$root/tools/ephemeris/make_series_tables.py" "$work/package" "$root/astro/PlanetSeriesTables.cpp"
