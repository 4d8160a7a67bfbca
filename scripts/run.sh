#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
# Arguments are passed to the program (for example --frames 60 --screenshot out.png).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" release -DVELLOMAR_TESTS=OFF
exec "$here/build/release/src/app/vellomar" "$@"
