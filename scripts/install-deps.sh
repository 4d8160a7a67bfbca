#!/usr/bin/env bash
# Installs the Debian packages Vellomar builds and tests with. Idempotent: it
# asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-wqy-microhei
  nlohmann-json3-dev libzip-dev libssl-dev libcurl4-openssl-dev
  liblua5.1-0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
