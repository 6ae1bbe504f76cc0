#!/usr/bin/env bash
# Runs every benchmark program of a build folder and ends with the budget summary of all of them.
set -euo pipefail
build=${1:?usage: run-benches.sh BUILD_DIR}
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
echo
echo "== budget summary"
sed 's/\x1b\[[0-9;]*m//g' "$summary" | grep '^budget ' || echo "(no budgets declared yet)"
exit $status
