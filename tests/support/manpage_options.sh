#!/usr/bin/env bash
# The manual page lists every option the program's --help lists (the page is written from it at build time).
#   manpage_options.sh PROGRAM MANPAGE
set -euo pipefail
program=$1 page=$2
# The page as man shows it (plain text), so any troff markup of the names counts.
text=$(LC_ALL=C MANWIDTH=200 man -P cat -l "$page" 2>/dev/null | sed 's/.\x08//g')
missing=()
count=0
while read -r name; do
  count=$((count + 1))
  grep -qE "^ +$name( |,|$)|, $name( |$)" <<<"$text" || missing+=("$name")
done < <("$program" --help | grep -oE '^  --[a-z-]+|, --[a-z-]+' | sed 's/^[ ,]*//')
((count >= 10)) || { echo "FAIL: $program --help lists only $count options" >&2; exit 1; }
if ((${#missing[@]})); then
  echo "FAIL: $page lacks ${missing[*]}" >&2
  exit 1
fi
echo "$page lists all $count options of --help"
