#!/usr/bin/env bash
# Takes the golden screenshots anew (tests/golden/*.png) from the program of a
# build with tests (Release by default), after a change that alters what the
# screens show on purpose. Look at each picture before committing it.
# Usage: scripts/update-goldens.sh [BUILD_DIR] [CASE_REGEX]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
cases=${2:-.}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cmake --build "$build" --target vellomar golden_compare
VELLOMAR_UPDATE_GOLDENS=1 ctest --test-dir "$build" -L golden -R "^golden\\..*${cases}" --output-on-failure
ls -l "$here/tests/golden"
