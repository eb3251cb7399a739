#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Quiet and quick when everything is already there; refreshes the package
# lists only when something is missing.
set -euo pipefail

packages=(
  cmake make ninja-build ccache g++ pkg-config binutils locales python3 clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxerces-c-dev libtinyxml-dev libsndfile1-dev
  dpf-plugins-vst espeak-ng sox libfftw3-dev
  libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core imagemagick
  libx11-dev libxrender-dev libxtst-dev libxfixes-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: run as root (apt-get is needed)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
