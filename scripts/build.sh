#!/usr/bin/env bash
# Configures and builds one build type into build/<type>. Usage: build.sh debug|release [cmake args...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-debug}; shift || true
case "$kind" in
  debug) type=Debug ;;
  release) type=Release ;;
  *) echo "build.sh: unknown build kind '$kind' (debug or release)" >&2; exit 2 ;;
esac
dir="$here/build/$kind"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
