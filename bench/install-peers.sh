#!/usr/bin/env bash
# Installs the peers the comparisons run beside ours, Debian's lsp-plugins-vst and dpf-plugins-vst, when they
# are missing (with sudo unless root). CI never runs it.
set -euo pipefail

missing=()
[ -e /usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so ] || missing+=(lsp-plugins-vst)
[ -e /usr/lib/vst/3BandEQ-vst.so ] || missing+=(dpf-plugins-vst)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y "${missing[@]}"
fi
