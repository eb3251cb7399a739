#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Quiet and quick when everything is already there; refreshes the package
# lists only when something is missing.
set -euo pipefail

packages=(
  cmake make ninja-build ccache g++ pkg-config binutils lld locales python3 clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxerces-c-dev libtinyxml-dev libsndfile1-dev
  dpf-plugins-vst espeak-ng sox libfftw3-dev
  libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core imagemagick
  libx11-dev libxext-dev libxrender-dev libxtst-dev libxfixes-dev xvfb
)

source "$(dirname "$0")/install-packages.sh"
install_missing setup "${packages[@]}"
