#!/usr/bin/env bash
# Builds the fuzz program (clang, libFuzzer, address and undefined-behaviour sanitizers) and runs every fuzz
# target on its seed corpus for a bounded time. A crash, a sanitizer report, a leak or an input slower than
# the timeout fails the run; the input that did it is kept in build/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh                        a few seconds a target (the test command runs this)
#   FW_FUZZ_SECONDS=600 FW_FUZZ_SEED=0 scripts/fuzz.sh
#                                          before a release: ten minutes a target, new random inputs each run
#   scripts/fuzz.sh level gltf             only these targets
#
# The inputs follow from FW_FUZZ_SEED (default 1), so the test command tries the same inputs on every
# machine (a slower one the first part of them) and a fault it finds can be found again; 0 draws a new
# seed each run, for the long runs that look for new faults.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
seconds=${FW_FUZZ_SECONDS:-4}
seed=${FW_FUZZ_SEED:-1}
jobs=${FW_FUZZ_JOBS:-2}
targets=("$@")
((${#targets[@]})) || targets=(font level bicycle links scenario gltf png wav ghost)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

out=build/fuzz/findings
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=()
for t in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/$t
  [[ $t == font ]] && seeds=assets/fonts  # the shipped font is the seed
  # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
  work=$(mktemp -d)
  mkdir -p "$out/$t"
  echo "fuzz $t: ${seconds}s from $seeds, seed $seed"
  if ! FW_FUZZ_TARGET=$t build/fuzz/tests/fuzz/fuzz_loaders "$work" "$seeds" -max_total_time="$seconds" -seed="$seed" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/$t/" -print_final_stats=1 \
      >"$out/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 40 "$out/$t.log"
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$out/$t.log" | tail -n 1 || true
  fi
  rm -rf "$work"
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $out)" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${seconds}s each, nothing found"
