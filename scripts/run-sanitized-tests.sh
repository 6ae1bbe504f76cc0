#!/usr/bin/env bash
# Runs the tests of a sanitized build (make test-sanitize): every test, or only the CTest labels given
# as a regular expression ("unit|integration"). Any sanitizer report fails its test.
#
# The render tests load the system's GL driver, which the driver's loader unloads again before the
# leak check runs at exit; what the driver still held then shows as leaks from an unknown module,
# which no suppression can name. Those tests run with the driver's libraries preloaded, so they stay
# mapped and what they hold stays reachable; tests/sanitize/lsan-gl-driver.supp names the driver's
# libraries for what is still reported inside them.
set -euo pipefail
build=${1:?usage: run-sanitized-tests.sh BUILD_DIR [JOBS] [LABELS]}
jobs=${2:-2}
labels=${3:-}
source "$(dirname "$0")/sanitizer-env.sh"
args=(--output-on-failure -j "$jobs" --timeout 900)
lib=/usr/lib/x86_64-linux-gnu
driver=""
for so in "$lib/libEGL_mesa.so.0" "$lib/dri/swrast_dri.so" "$lib/libglapi.so.0"; do
  [ -e "$so" ] && driver="${driver:+$driver:}$so"
done
cd "$build"
status=0
if [ -z "$labels" ] || [[ "render" =~ ^($labels)$ ]]; then
  LD_PRELOAD="$driver" ctest "${args[@]}" -L render || status=1
fi
if [ -z "$labels" ]; then
  ctest "${args[@]}" -LE render || status=1
else
  ctest "${args[@]}" -L "$labels" -LE render || status=1
fi
exit $status
