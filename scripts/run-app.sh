#!/usr/bin/env bash
# Starts Quorvia from a build folder: in a window when a display is there, otherwise offscreen with a
# short automation script so that `make run` still shows that the app works.
set -euo pipefail
build=${1:?usage: run-app.sh BUILD_DIR [quorvia options]}
shift
app="$build/apps/quorvia/quorvia"
if [ ! -x "$app" ]; then
  echo "run-app: $app was not built" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi
echo "run-app: no display found; running the example automation script headless instead"
exec "$app" --headless --script apps/quorvia/example.jsonl
