#!/usr/bin/env bash
# A program that finds no game data says so in one line and ends with status 1: the build's program copied to
# a folder with no assets beside it and none in the working folder (as a build folder whose source tree moved
# away, or a program copied without its data).
#   no_assets.sh PROGRAM
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/fw-noassets-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/freewheel"
mkdir -p "$work/home"
set +e
out=$(cd "$work" && HOME="$work/home" XDG_DATA_HOME= ./freewheel --headless --offline --seconds 5 2>&1)
status=$?
set -e
lines=$(printf '%s\n' "$out" | grep -c . || true)
if [[ $status -ne 1 || $lines -ne 1 || $out != *"no game data found"* ]]; then
  echo "FAIL: status $status and $lines lines, not 1 and one line saying no game data was found:" >&2
  printf '%s\n' "$out" >&2
  exit 1
fi
echo "$out"
