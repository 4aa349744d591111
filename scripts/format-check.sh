#!/usr/bin/env bash
# Checks the layout of the game's C++ files against .clang-format: prints what the formatter would change in
# each file that differs and ends with status 1 if any does. With file names it checks those files; without,
# every C++ file of the checkout. Called by scripts/test.sh; `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if (($#)); then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find app bench content engine game tests tools -name '*.cpp' -o -name '*.h' | sort)
fi
bad=0
for f in "${files[@]}"; do
  if [[ ! -f $f ]]; then
    echo "format-check: $f: no such file" >&2
    exit 2
  fi
  if ! out=$("$format" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -); then
    printf '%s\n' "$out"
    bad=$((bad + 1))
  fi
done
if ((bad)); then
  echo "format-check: $bad of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files as .clang-format lays them out"
