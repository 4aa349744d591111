#!/usr/bin/env bash
# How long the first ride takes to reach the screen after the tap that starts it.
#
#   FW_SWAPSTAMP=path/to/swapstamp.so scripts/first-ride.sh [-b OTHER_BUILD] [-n RUNS] [-f boot|menu|other|again]
#
# Each run starts the game in a window (Xvfb, 1280x720, uncapped) with an empty preference store and loads
# "GamePlay" by the scenario's load: -f boot (default) after the splash's first 30 frames, -f menu 30 frames
# into the menu (a free ride on the mountain, the choice of a first run), -f other the same on the city (a map
# other than the one chosen last), -f again 30 frames into the menu after a first ride of 2 s and the way back
# (the second ride of the session). The figure is the gap between the buffer swap before the load and the swap that carries the
# ride's first frame, timed by the swapstamp shim (FW_SWAPSTAMP, built from the shared tools' swapstamp.c, as
# for scripts/bench.sh); also the splash's second frame (the gap between the first two swaps), where the boot
# does its work ahead. -b runs another build the same way, alternated with this one, run by run. Cores:
# FW_CORES (default 0-3), LP_NUM_THREADS (default 4); the load average is printed before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
other="" runs=5 from=boot
while getopts "b:n:f:" opt; do
  case $opt in
    b) other=$OPTARG ;;
    n) runs=$OPTARG ;;
    f) from=$OPTARG ;;
    *) exit 2 ;;
  esac
done
stamp=${FW_SWAPSTAMP:-}
[[ -f "$stamp" ]] || { echo "first-ride.sh: FW_SWAPSTAMP must name the swapstamp.so shim" >&2; exit 2; }
cores=${FW_CORES:-0-3}
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $from in
  boot) printf 'frames 30\nload GamePlay\nframes 10\n' >"$work/ride.scn" ;;
  menu) printf 'network off\nscene MainMenu 8\nframes 30\nload GamePlay\nframes 10\n' >"$work/ride.scn" ;;
  other) printf 'network off\nscene MainMenu 8\nframes 30\npref set FreeMode 1\nload GamePlay\nframes 10\n' \
    >"$work/ride.scn" ;;
  again) printf 'network off\nscene MainMenu 8\nload GamePlay\nwait 2\nload MainMenu\nframes 30\nload GamePlay\nframes 10\n' \
    >"$work/ride.scn" ;;
  *) echo "first-ride.sh: -f boot, menu, other or again" >&2; exit 2 ;;
esac

one() {  # BUILD -> the gap in ms before the frame that follows the scenario's last load
  rm -f "$work/prefs.db" "$work/swaps.txt"
  xvfb-run -a -s "-screen 0 1280x720x24" env LD_PRELOAD="$stamp" SWAPSTAMP_FILE="$work/swaps.txt" \
    taskset -c "$cores" "$1" --vsync 0 --prefs "$work/prefs.db" --scenario "$work/ride.scn" >"$work/log.txt" 2>&1 ||
    { echo "first-ride.sh: $1 failed:" >&2; tail -n 5 "$work/log.txt" >&2; exit 1; }
  # The last load is followed by 10 frames: the ride's first is the tenth swap from the end.
  awk '$1 == "swap" { t[++n] = $2 } END { printf "%.1f %.1f", (t[n - 9] - t[n - 10]) / 1e6, (t[2] - t[1]) / 1e6 }' \
    "$work/swaps.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "first ride from $from: cores $cores, LP_NUM_THREADS=$LP_NUM_THREADS, load $(cut -d' ' -f1-3 /proc/loadavg)"
mine=() theirs=() mineSplash=() theirSplash=()
for ((i = 0; i < runs; i++)); do
  read -r ride splash <<<"$(one build/release/freewheel)"
  mine+=("$ride") mineSplash+=("$splash")
  if [[ -n "$other" ]]; then
    read -r ride splash <<<"$(one "$other")"
    theirs+=("$ride") theirSplash+=("$splash")
  fi
done
report() {  # NAME RIDES... -- SPLASHES...
  local name=$1 rides=() splashes=()
  shift
  while [[ $1 != -- ]]; do rides+=("$1"); shift; done
  shift
  splashes=("$@")
  echo "$name: first ride ${rides[*]} ms (median $(printf '%s\n' "${rides[@]}" | median));" \
    "splash's second frame ${splashes[*]} ms (median $(printf '%s\n' "${splashes[@]}" | median))"
}
report "this build" "${mine[@]}" -- "${mineSplash[@]}"
[[ -n "$other" ]] && report "$other" "${theirs[@]}" -- "${theirSplash[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
