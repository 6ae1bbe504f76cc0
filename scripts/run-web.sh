#!/usr/bin/env bash
# Serves the built site on this machine only: scripts/run-web.sh [SITE_DIR] (PORT=8765 by default).
# Phones need https for the motion sensors and the location: see docs/web.md for hosting.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/web/site}
port=${PORT:-8765}
echo "Quorvia is served at http://127.0.0.1:$port/ (Ctrl-C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
