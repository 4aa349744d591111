#!/usr/bin/env bash
# The frame-rate benchmark: rides each map with the test rider in a real window (under a virtual X server
# when there is no display), drawing as fast as it can (--vsync 0), and prints a table of frames per second
# (median frame, and the slowest 5 % of frames) per map, resolution and quality level.
#
#   scripts/bench.sh [-m "mountain city stunt testground"] [-r "1280x720 1920x1080"] [-q "low medium high"]
#                    [-s SECONDS] [-b PROGRAM] [-p]
#
# -s is the length of each ride in seconds (default 12; the first 2 s are not counted), -b another build of
# the program to measure (for before/after runs side by side), -p adds a second ride per row that times each
# render pass. "processor ms a frame" is the processor time of every thread of the program (the software
# renderer's included) per frame: on a busy machine it moves much less than the frame rate. Not part of
# scripts/test.sh: the figures depend on the machine and its load, which the table's header states.
set -euo pipefail
cd "$(dirname "$0")/.."
maps="mountain city stunt testground"
sizes="1280x720 1920x1080"
qualities="low medium high"
seconds=12
program=""
passes=""
while getopts "m:r:q:s:b:ph" opt; do
  case $opt in
    m) maps=$OPTARG ;;
    r) sizes=$OPTARG ;;
    q) qualities=$OPTARG ;;
    s) seconds=$OPTARG ;;
    b) program=$OPTARG ;;
    p) passes=1 ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
if [[ -z "$program" ]]; then
  source scripts/ccache-env.sh
  cmake --preset release >/dev/null
  cmake --build build/release -j 6 --target freewheel >/dev/null
  program=build/release/freewheel
fi
for m in $maps; do
  [[ -f bench/rides/$m.scn ]] || { echo "bench.sh: no ride bench/rides/$m.scn" >&2; exit 2; }
done

# The largest size asked for decides the virtual screen.
maxw=0 maxh=0
for s in $sizes; do
  w=${s%x*} h=${s#*x}
  (( w > maxw )) && maxw=$w
  (( h > maxh )) && maxh=$h
done
run() {  # map width height quality -> the program's "bench:" line
  local args=(--vsync 0 --bench --seconds "$seconds" --width "$2" --height "$3" --scenario "bench/rides/$1.scn")
  [[ -n "${PASS_TIMES:-}" ]] && args+=(--pass-times)
  [[ "$4" != "-" ]] && args+=(--quality "$4")
  if [[ -n "${DISPLAY:-}" ]]; then
    "$program" "${args[@]}" 2>/dev/null | grep '^bench:' || echo "bench: failed"
  else
    xvfb-run -a -s "-screen 0 ${maxw}x${maxh}x24" "$program" "${args[@]}" 2>/dev/null | grep '^bench:' \
      || echo "bench: failed"
  fi
}

echo "# $(date -u '+%F %R UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
     "LP_NUM_THREADS=${LP_NUM_THREADS:-unset: one llvmpipe thread per core}, $program, ${seconds}s rides"
echo
echo "| map | size | quality | median fps | slowest 5 % fps | median ms | slowest 5 % ms | processor ms a frame | draw calls | peak MB |${passes:+ pass ms (finished one by one) |}"
echo "|---|---|---|---|---|---|---|---|---|---|${passes:+---|}"
pattern='median ([0-9.]+) ms \(([0-9.]+) fps\), slowest 5 % ([0-9.]+) ms \(([0-9.]+) fps\), processor ([0-9.]+) ms a frame, peak memory ([0-9]+)'
for m in $maps; do
  for s in $sizes; do
    for q in $qualities; do
      out=$(run "$m" "${s%x*}" "${s#*x}" "$q")
      draws=$(sed -n 's/^bench: draw calls \([0-9]*\).*/\1/p' <<<"$out")
      if [[ $out =~ $pattern ]]; then
        row="| $m | $s | $q | ${BASH_REMATCH[2]} | ${BASH_REMATCH[4]} | ${BASH_REMATCH[1]} | ${BASH_REMATCH[3]} | ${BASH_REMATCH[5]} | $draws | ${BASH_REMATCH[6]} |"
      else
        row="| $m | $s | $q | failed: $(head -1 <<<"$out") | | | | | | |"
      fi
      if [[ -n "$passes" ]]; then
        timed=$(PASS_TIMES=1 run "$m" "${s%x*}" "${s#*x}" "$q" | sed -n 's/.*passes (median ms): //p')
        row+=" ${timed:-failed} |"
      fi
      echo "$row"
    done
  done
done
echo
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
