#!/usr/bin/env bash
# Pictures of each map from the same views, for comparing the look of the maps before and after a change:
#   scripts/map_shots.sh OUT_FOLDER [BUILD_FOLDER | PROGRAM]
# writes mountain.png, lake.png, city.png and stunt.png (1280x720, the follow camera at a level's start, and
# beside the village lake). With QUALITIES="low medium high" it takes each view at each picture quality
# (mountain_low.png, ...). Needs a display, or runs itself under xvfb-run.
set -euo pipefail
out=${1:?usage: scripts/map_shots.sh OUT_FOLDER [BUILD_FOLDER]}
build=${2:-build/release}
cd "$(dirname "$0")/.."
mkdir -p "$out"
game="$build/freewheel"
[[ -f "$build" && -x "$build" ]] && game=$build
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() {  # name, then the scenario's set-up lines
  local name=$1 q file args
  shift
  for q in ${QUALITIES:--}; do
    file=$name args=(--prefs "$tmp/prefs.db")
    [[ $q != - ]] && file=${name}_$q args+=(--quality "$q")
    rm -f "$tmp/prefs.db"
    printf '%s\n' "$@" "wait 2.5" "screenshot $out/$file.png" >"$tmp/$file.scn"
    if [[ -z "${DISPLAY:-}" ]]; then
      xvfb-run -a -s "-screen 0 1280x720x24" "$game" "${args[@]}" --scenario "$tmp/$file.scn" >/dev/null 2>&1
    else
      "$game" "${args[@]}" --scenario "$tmp/$file.scn" >/dev/null 2>&1
    fi
    echo "$out/$file.png"
  done
}

shot mountain "pref set LevelMode 1" "pref set checkpointMode 0" "pref set PointLevels 0" "load GamePlay" "frames 1"
# The first ride's controls card holds the ride until a key is pressed: the horn lets the bicycle drop.
shot lake "pref set LevelMode 0" "pref set FreeMode 0" "load GamePlay" "frames 1" "bike place 86 30 -19.5 90 0 0" "tap H" "wait 1"
shot city "pref set LevelMode 1" "pref set checkpointMode 1" "pref set CityLevels 0" "load GamePlay" "frames 1"
shot stunt "pref set LevelMode 2" "pref set StuntLevels 0" "load GamePlay" "frames 1"
