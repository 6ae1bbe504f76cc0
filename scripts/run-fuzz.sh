#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build (make fuzz) for SECONDS, starting from its committed seeds in
# fuzz/corpus/<target>/ (read only: what the fuzzer finds goes to a scratch folder). Prints one line
# per target with its executions; a crash, a sanitizer report, a leak or a time-out fails the run and
# leaves the input that caused it in BUILD_DIR/fuzz-artifacts/.
set -uo pipefail
build=${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/sanitizer-env.sh"
mkdir -p "$build/fuzz-artifacts"
failed=0
for target in catalogue script preferences; do
  bin="$build/fuzz/fuzz_$target"
  if [ ! -x "$bin" ]; then
    echo "fuzz $target: $bin was not built" >&2
    failed=1
    continue
  fi
  work=$(mktemp -d)
  log="$build/fuzz-artifacts/$target.log"
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" "$work" "$here/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  rm -rf "$work"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ "$rc" -ne 0 ]; then
    echo "fuzz $target: FAILED (exit $rc) after ${runs:-?} executions; see $log" >&2
    grep -m 20 -E 'ERROR|SUMMARY|==[0-9]+==|runtime error|round trip' "$log" >&2 || tail -20 "$log" >&2
    failed=1
  else
    echo "fuzz $target: ${runs:-?} executions in $seconds s, no finding"
  fi
done
exit $failed
