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
# renderer's included) per frame: on a busy machine it moves much less than the frame rate; "main thread
# ms" is the main thread's share (the game and the software renderer's serial triangle set-up). Not part of
# scripts/test.sh: the figures depend on the machine and its load, which the table's header states.
#
# Pin it to cores and threads for figures that compare: FW_CORES=4-7 (taskset) and LP_NUM_THREADS=4.
# FW_PEER_CMD="COMMAND" also times another SDL2 game side by side: after each row the peer runs for the same
# seconds on the same cores and threads (the two alternate), timed at each buffer swap by the shared tools'
# swapstamp.c (FW_SWAPSTAMP=path/to/swapstamp.so, built from it), and the row gets the peer's median fps and
# processor ms a frame, and the ratios (Freewheel / peer). The peer's window size and settings are its own
# command's business.
set -euo pipefail
cd "$(dirname "$0")/.."
maps="mountain city stunt testground"
sizes="1280x720 1920x1080"
qualities="low medium high"
seconds=12
program=""
passes=""
cores=${FW_CORES:-}
peer=${FW_PEER_CMD:-}
if [[ -n "$peer" ]]; then
  stamp=${FW_SWAPSTAMP:-}
  [[ -f "$stamp" ]] || { echo "bench.sh: FW_PEER_CMD needs FW_SWAPSTAMP, the swapstamp.so shim" >&2; exit 2; }
fi
pin=()
[[ -n "$cores" ]] && pin=(taskset -c "$cores")
while getopts "m:r:q:s:b:ph" opt; do
  case $opt in
    m) maps=$OPTARG ;;
    r) sizes=$OPTARG ;;
    q) qualities=$OPTARG ;;
    s) seconds=$OPTARG ;;
    b) program=$OPTARG ;;
    p) passes=1 ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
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

# The largest size asked for decides the virtual screen; with a peer, both run on one (the whole script
# runs again under it).
maxw=0 maxh=0
for s in $sizes; do
  w=${s%x*} h=${s#*x}
  (( w > maxw )) && maxw=$w
  (( h > maxh )) && maxh=$h
done
if [[ -n "$peer" && -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 ${maxw}x${maxh}x24" "$0" "$@"
fi
run() {  # map width height quality -> the program's "bench:" line
  local args=(--vsync 0 --bench --seconds "$seconds" --width "$2" --height "$3" --scenario "bench/rides/$1.scn")
  [[ -n "${PASS_TIMES:-}" ]] && args+=(--pass-times)
  [[ "$4" != "-" ]] && args+=(--quality "$4")
  if [[ -n "${DISPLAY:-}" ]]; then
    "${pin[@]}" "$program" "${args[@]}" 2>/dev/null | grep '^bench:' || echo "bench: failed"
  else
    xvfb-run -a -s "-screen 0 ${maxw}x${maxh}x24" "${pin[@]}" "$program" "${args[@]}" 2>/dev/null \
      | grep '^bench:' || echo "bench: failed"
  fi
}
peer_run() {  # -> "fps ms": the peer's median fps and processor ms a frame, its first 2 s not counted
  local log cpu0 cpu1 n0 n1 pid
  log=$(mktemp)
  LD_PRELOAD=$stamp SWAPSTAMP_FILE=$log "${pin[@]}" sh -c "exec $peer" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  cpu0=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  n0=$(grep -c '^swap' "$log" || true)
  sleep "$((seconds - 2))"
  cpu1=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  n1=$(grep -c '^swap' "$log" || true)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  local med frames
  # Frame lengths (ms) of the swaps counted, sorted: the middle one is the median.
  awk -v n0="$n0" -v n1="$n1" '$1 == "swap" { n++; if (n > n0 + 1 && n <= n1) print ($2 - last) / 1e6; last = $2 }' \
    "$log" | sort -n >"$log.d"
  frames=$(wc -l <"$log.d")
  if (( frames < 2 )); then
    echo failed
  else
    med=$(sed -n "$(( (frames + 1) / 2 ))p" "$log.d")
    awk -v m="$med" -v hz="$(getconf CLK_TCK)" -v cpu=$((cpu1 - cpu0)) -v k="$frames" \
      'BEGIN { printf "%.1f %.2f\n", 1000 / m, cpu / hz * 1000 / k }'
  fi
  rm -f "$log.d"
  rm -f "$log"
}
ncores=$(nproc)
[[ -n "$cores" ]] && ncores="$(taskset -c "$cores" nproc) pinned ($cores) of $(nproc)"
echo "# $(date -u '+%F %R UTC'), $ncores cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
     "LP_NUM_THREADS=${LP_NUM_THREADS:-unset: one llvmpipe thread per core}, $program, ${seconds}s rides" \
     "${peer:+, against the peer: $peer}"
echo
echo "| map | size | quality | median fps | slowest 5 % fps | median ms | slowest 5 % ms | processor ms a frame | main thread ms | draw calls | peak MB |${passes:+ pass ms (finished one by one) |}${peer:+ peer fps | peer processor ms | fps ratio | processor ratio |}"
echo "|---|---|---|---|---|---|---|---|---|---|---|${passes:+---|}${peer:+---|---|---|---|}"
pattern='median ([0-9.]+) ms \(([0-9.]+) fps\), slowest 5 % ([0-9.]+) ms \(([0-9.]+) fps\), processor ([0-9.]+) ms a frame(, main thread ([0-9.]+) ms a frame)?, peak memory ([0-9]+)'
for m in $maps; do
  for s in $sizes; do
    for q in $qualities; do
      out=$(run "$m" "${s%x*}" "${s#*x}" "$q")
      draws=$(sed -n 's/^bench: draw calls \([0-9]*\).*/\1/p' <<<"$out")
      if [[ $out =~ $pattern ]]; then
        fps=${BASH_REMATCH[2]} cpu=${BASH_REMATCH[5]}
        row="| $m | $s | $q | $fps | ${BASH_REMATCH[4]} | ${BASH_REMATCH[1]} | ${BASH_REMATCH[3]} | $cpu | ${BASH_REMATCH[7]:-?} | $draws | ${BASH_REMATCH[8]} |"
      else
        fps="" cpu=""
        row="| $m | $s | $q | failed: $(head -1 <<<"$out") | | | | | | | |"
      fi
      if [[ -n "$passes" ]]; then
        timed=$(PASS_TIMES=1 run "$m" "${s%x*}" "${s#*x}" "$q" | sed -n 's/.*passes (median ms): //p')
        row+=" ${timed:-failed} |"
      fi
      if [[ -n "$peer" ]]; then
        read -r pfps pcpu <<<"$(peer_run)"
        if [[ -n "$fps" && -n "$pcpu" && "$pfps" != failed ]]; then
          row+=" $pfps | $pcpu | $(awk -v a="$fps" -v b="$pfps" 'BEGIN{printf "%.2f", a/b}') |"
          row+=" $(awk -v a="$cpu" -v b="$pcpu" 'BEGIN{printf "%.2f", a/b}') |"
        else
          row+=" failed | | | |"
        fi
      fi
      echo "$row"
    done
  done
done
echo
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
