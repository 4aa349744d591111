#!/usr/bin/env bash
# Installs what is missing, checks the layout of every C++ file (scripts/format-check.sh), builds everything
# (release preset unless FW_PRESET says otherwise; the release and portable builds stop on any warning) and
# runs every test: unit tests, scenarios and the on-screen smoke test under a virtual X server; the unit tests and
# scenarios again under the address and undefined-behaviour sanitizers (scripts/test-sanitize.sh); the
# portable build (clang, libc++, every library from its sources, as for a phone) builds and runs its unit
# tests, a ride and the Android project's check (scripts/test-portable.sh), the fuzz targets run for a few
# seconds each (scripts/fuzz.sh) and the browser build's scenarios run in headless Chromium (scripts/web.sh
# test).
# FW_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says when it starts, so a slow run shows where its time went.
start=$SECONDS
step() { echo "== test.sh: $1 ($((SECONDS - start)) s in)"; }
step "packages"
scripts/deps.sh
step "layout of the C++ files"
scripts/format-check.sh  # every C++ file laid out as .clang-format says; it prints what differs
# Compiler cache outside the clone, shared by every checkout and build folder of this machine.
source scripts/ccache-env.sh
preset=${FW_PRESET:-release}
jobs=${FW_JOBS:-$(nproc)}
step "$preset build"
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
# The unit tests and scenarios under the sanitizers (a debug build of their own; with FW_PRESET=sanitize the
# last step runs them already).
[[ $preset == sanitize ]] || { step "sanitizers"; scripts/test-sanitize.sh; }
step "portable build"
scripts/test-portable.sh  # clang, libc++, every library from its sources, as for a phone
step "fuzzing"
scripts/fuzz.sh  # every fuzz target for a few seconds under the sanitizers (its own clang build)
step "browser build"
scripts/web.sh test  # the browser build, its scenarios run inside the page in headless Chromium
step "$preset tests"
# The smoke test draws real frames; give it a virtual screen when there is none.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs" "$@"
fi
exec ctest --preset "$preset" -j "$jobs" "$@"
