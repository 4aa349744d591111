#!/usr/bin/env bash
# Pictures of each map from the same views, for comparing the look of the maps before and after a change:
#   scripts/map_shots.sh OUT_FOLDER [BUILD_FOLDER]
# writes mountain.png, lake.png, city.png and stunt.png (1280x720, the follow camera at a level's start, and
# beside the village lake). Needs a display, or runs itself under xvfb-run.
set -euo pipefail
out=${1:?usage: scripts/map_shots.sh OUT_FOLDER [BUILD_FOLDER]}
build=${2:-build/release}
cd "$(dirname "$0")/.."
mkdir -p "$out"
game="$build/freewheel"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() {  # name, then the scenario's set-up lines
  local name=$1
  shift
  printf '%s\n' "$@" "wait 2.5" "screenshot $out/$name.png" >"$tmp/$name.scn"
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scenario "$tmp/$name.scn" >/dev/null 2>&1
  else
    "$game" --scenario "$tmp/$name.scn" >/dev/null 2>&1
  fi
  echo "$out/$name.png"
}

shot mountain "pref set LevelMode 1" "pref set checkpointMode 0" "pref set PointLevels 0" "load GamePlay" "frames 1"
shot lake "pref set LevelMode 0" "pref set FreeMode 0" "load GamePlay" "frames 1" "bike place 86 30 -19.5 90 0 0"
shot city "pref set LevelMode 1" "pref set checkpointMode 1" "pref set CityLevels 0" "load GamePlay" "frames 1"
shot stunt "pref set LevelMode 2" "pref set StuntLevels 0" "load GamePlay" "frames 1"
