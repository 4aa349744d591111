#!/usr/bin/env bash
# The unit tests and the scenarios under the address and undefined-behaviour sanitizers (sanitize preset: a
# debug build with gcc). Builds only what they run: the unit test programs and the game, which plays the
# scenarios; no benchmarks, no asset generators. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
jobs=${FW_JOBS:-$(nproc)}
# A finding ends the program with a report instead of carrying on: a test that trips a sanitizer fails.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs" --target freewheel unit_tests
# The GL unit tests open a window: give them a virtual screen when there is none.
run=()
if [[ -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
# The long rides stay in the release run (scripts/long-tests.sh).
source scripts/long-tests.sh
exec "${run[@]}" ctest --preset sanitize -j "$jobs" -L '^(unit|scenario)$' -E "$FW_LONG_TESTS"
