#!/usr/bin/env bash
# Installs what is missing, builds the Debug build (ASan + UBSan) and runs every test headless,
# then builds the optimised Release build (the one scripts/run.sh ships) and runs every test
# again: a fault that only timing or the optimiser brings out shows in one build or the other.
# Last, each fuzz target runs for a bounded time (scripts/fuzz.sh: clang's libFuzzer, in
# build/fuzz). The benchmarks are built in the Debug build (not run: scripts/bench.sh does that
# in Release), so a change that breaks one is seen at once.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

"$here/scripts/build.sh" debug -DVELLOMAR_BENCH=ON
(cd "$here/build/debug" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

"$here/scripts/build.sh" release -DVELLOMAR_TESTS=ON -DVELLOMAR_BENCH=OFF
(cd "$here/build/release" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

# 20 s a target, five targets: a regression of a reader's limits shows here at once.
"$here/scripts/fuzz.sh" 20
