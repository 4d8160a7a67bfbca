#!/usr/bin/env bash
# Installs what is missing, builds the Debug build (ASan + UBSan) and runs every test headless.
# The benchmarks are built too (not run: scripts/bench.sh does that in Release), so a
# change that breaks one is seen at once.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" debug -DVELLOMAR_BENCH=ON
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$here/build/debug"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
