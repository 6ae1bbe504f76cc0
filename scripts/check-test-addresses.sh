#!/usr/bin/env bash
# Fails when a test, benchmark, tool, script or example names a network address other than the
# loopback: an IPv4 literal outside 127.0.0.0/8, or an http(s):// host other than 127.0.0.1 (any
# 127.x.y.z), localhost or [::1]. Tests talk only to servers they start on this machine.
# Usage: scripts/check-test-addresses.sh [FILE...]   (default: the tracked files of the folders below)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- tests bench tools scripts apps 'docs/*.jsonl' | grep -vE '\.(png|byte|wav|ttf|ico)$')
fi

status=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  # awk reads every line once and prints "file:line: what" for each offending address.
  if ! awk -v file="$f" '
    function octets_ok(ip,   n, parts, i) {
      n = split(ip, parts, ".")
      for (i = 1; i <= n; i++) if (parts[i] + 0 > 255) return 0
      return n == 4
    }
    {
      line = $0
      # http(s):// hosts
      rest = line
      while (match(rest, /https?:\/\/(\[[^]]*\]|[^\/:"'"'"' \t<>)]*)/)) {
        url = substr(rest, RSTART, RLENGTH)
        host = url
        sub(/^https?:\/\//, "", host)
        if (host !~ /^(127\.[0-9]+\.[0-9]+\.[0-9]+|localhost|\[::1\])$/) {
          printf "%s:%d: %s is not a loopback address (tests talk only to servers they start on 127.0.0.1)\n", file, NR, url
          bad = 1
        }
        rest = substr(rest, RSTART + RLENGTH)
      }
      # bare IPv4 literals (no {m,n} intervals: mawk lacks them), not part of a longer dotted number such as a version "1.2.3.4.5"
      rest = line
      while (match(rest, /(^|[^0-9.])[0-9][0-9]?[0-9]?\.[0-9][0-9]?[0-9]?\.[0-9][0-9]?[0-9]?\.[0-9][0-9]?[0-9]?([^0-9.]|$)/)) {
        ip = substr(rest, RSTART, RLENGTH)
        gsub(/^[^0-9]|[^0-9]$/, "", ip)
        if (octets_ok(ip) && ip !~ /^127\./) {
          printf "%s:%d: %s is not a loopback address (tests talk only to servers they start on 127.0.0.1)\n", file, NR, ip
          bad = 1
        }
        rest = substr(rest, RSTART + RLENGTH - 1)
      }
    }
    END { exit bad ? 1 : 0 }
  ' "$f"; then
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "check-test-addresses: FAILED: replace each address above with a server the test starts on 127.0.0.1" >&2
fi
exit "$status"
