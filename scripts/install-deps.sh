#!/usr/bin/env bash
# Installs the Debian packages Vellomar builds, tests and runs with. Idempotent: it
# asks apt only for what is missing, and refreshes the package lists only then.
# Works as root, or as a user with sudo. `install-deps.sh --list` prints the list.
# `--fuzz` adds what only the fuzz step (scripts/fuzz.sh) needs.
set -euo pipefail

packages=(
  # tools
  build-essential cmake ninja-build ccache pkg-config zip unzip
  # window, events, audio, images; GLES 3 through libepoxy
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgles-dev
  # Mesa's EGL and llvmpipe: the GL driver headless runs (SDL_VIDEODRIVER=offscreen) use
  libegl-mesa0 libgl1-mesa-dri
  # text: fonts found through fontconfig, a CJK font for Chinese texts
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-wqy-microhei
  # JSON, zip archives, digests and ciphers, downloads, tool scripts
  nlohmann-json3-dev libzip-dev libssl-dev libcurl4-openssl-dev liblua5.1-0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the end-to-end check of a published game's signature runs the openssl command
  openssl
  # one end-to-end run drives a real X11 window: a virtual X server, and input
  # sent through it as a person's mouse and keyboard would
  xvfb xdotool
)

# The fuzz step only: libFuzzer comes with clang's runtime libraries (GCC has
# no coverage-guided fuzzer), so the fuzz targets are built with clang.
fuzz_packages=(clang-14 libclang-rt-14-dev)

if [ "${1:-}" = "--fuzz" ]; then
  packages+=("${fuzz_packages[@]}")
  shift
fi
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "install-deps.sh: run this script as root, or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
# Through env, so the setting survives sudo's cleaned environment: no package may
# stop the install with a question.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
