#!/usr/bin/env bash
# The one-way layers of the code, and the check that every #include follows them.
#
# The order, listed here once (a folder may include itself and every folder left of it on a chain,
# on this chain or on another that reaches it; never one to its right or beside it):
CHAINS=(
  "engine core data astro scene view startup apps"
  "scene panels startup"
  "engine platform apps"
  "data tools"
)
# tests/ and bench/ stand outside the order: they may include anything.
#
# Usage:
#   scripts/check-include-order.sh [FILE...]     checks the files (default: every tracked or new
#                                                source file of the ordered folders); each wrong-way
#                                                include is named by file and line, and the exit is 1
#   scripts/check-include-order.sh --may-include FOLDER
#                                                prints the folders FOLDER may include, one a line
#                                                (the build limits each library's include roots to them)
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A below=()   # folder -> space-separated folders it may include (itself included)
declare -A known=()
for chain in "${CHAINS[@]}"; do
  read -ra folders <<<"$chain"
  prev=""
  for f in "${folders[@]}"; do
    known[$f]=1
    below[$f]="${below[$f]:-$f}"
    [ -n "$prev" ] && below[$f]+=" $prev"
    prev=$f
  done
done
# Close over the chains: what a folder may include, it may include of what those include.
changed=1
while [ "$changed" -eq 1 ]; do
  changed=0
  for f in "${!known[@]}"; do
    for g in ${below[$f]}; do
      for h in ${below[$g]}; do
        case " ${below[$f]} " in *" $h "*) ;; *) below[$f]+=" $h"; changed=1 ;; esac
      done
    done
  done
done

order_text() { local IFS=';'; echo "${CHAINS[*]}" | sed 's/ / < /g; s/;/; /g'; }

if [ "${1:-}" = "--may-include" ]; then
  folder=${2:?"--may-include needs a folder"}
  [ -n "${known[$folder]:-}" ] || { echo "check-include-order: \"$folder\" is not in the order ($(order_text))" >&2; exit 2; }
  tr ' ' '\n' <<<"${below[$folder]}" | sort
  exit 0
fi

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${!known[@]}" | grep -E '\.(h|hpp|cpp|cc)$' | sort -u)
fi

status=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  own=${file%%/*}
  [ -n "${known[$own]:-}" ] || continue
  allowed=" ${below[$own]} "
  while IFS=: read -r line target; do
    top=${target%%/*}
    [ "$top" = "$target" ] && continue          # a bare name: not one of our folders
    [ -n "${known[$top]:-}" ] || continue        # a folder outside the order (tests/support ...)
    case "$allowed" in *" $top "*) continue ;; esac
    echo "$file:$line: $own/ may not include \"$target\": $top/ is not below $own/ (the order: $(order_text))"
    status=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
done
exit $status
