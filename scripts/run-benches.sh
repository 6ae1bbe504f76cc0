#!/usr/bin/env bash
# Runs every benchmark program of a build folder and ends with the budget summary of all of them.
set -euo pipefail
build=${1:?usage: run-benches.sh BUILD_DIR}
# Figures of an unoptimised build read several times over their budgets. CMake forgets the options
# given beside a changed compiler when it starts the folder's cache anew, so a folder first made
# with another compiler name can end up without a build type: say so instead of measuring it.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$build_type" != Release ]; then
  echo "run-benches: $build is configured as \"$build_type\", not Release; remove the folder (or run" \
       "cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release) and run make bench again" >&2
  exit 1
fi
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  if ! "$program" --benchmark_min_time=0.2 --benchmark_color=false | tee -a "$summary"; then
    echo "run-benches: $(basename "$program") failed" >&2
    status=1
  fi
done
echo "== windowed app (scripts/bench-window.py)"
if ! python3 scripts/bench-window.py "$build" | tee -a "$summary"; then
  echo "run-benches: the windowed run failed" >&2
  status=1
fi
# The browser page's sizes and timings, when `make web` has built its site.
site=${WEB_SITE:-build/web/site}
if [ -f "$site/quorvia-web.wasm" ] && [ -d "$(dirname "$0")/../tests/web/node_modules/playwright-core" ]; then
  echo "== web page"
  if ! node "$(dirname "$0")/../bench/web/page.bench.mjs" "$site" | tee -a "$summary"; then
    echo "run-benches: the web page benchmark failed" >&2
    status=1
  fi
fi
echo
echo "== budget summary"
sed 's/\x1b\[[0-9;]*m//g' "$summary" | grep '^budget ' || echo "(no budgets declared yet)"
exit $status
