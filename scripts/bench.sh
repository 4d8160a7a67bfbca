#!/usr/bin/env bash
# Builds the Release benchmarks and runs them all headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" release -DVELLOMAR_BENCH=ON -DVELLOMAR_TESTS=OFF
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for b in "$here"/build/release/bench/*_bench; do "$b" "$@"; done
