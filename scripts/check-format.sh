#!/usr/bin/env bash
# Fails when a C++ file of the repository deviates from .clang-format, or when
# a folder whose bodies are all braced gets one without (tools/checks/check_braces.py:
# the installed clang-format has no InsertBraces).
#   bash scripts/check-format.sh        check
#   bash scripts/check-format.sh --fix  rewrite the deviating files (braces stay a hand's work)
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders whose every if, else, for, while and do body is braced: one a line; a folder joins once its
# braces are in.
braced_folders=(
  platform/x11
  plugin/vst
  tools/vsthost
)

mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/clang-format.$$; then
  grep -E '^[^ ].*: error: code should be clang-formatted' /tmp/clang-format.$$ | cut -d: -f1 | sort -u
  rm -f /tmp/clang-format.$$
  echo "check-format: the files above deviate from .clang-format (bash scripts/check-format.sh --fix)"
  exit 1
fi
rm -f /tmp/clang-format.$$
if ! python3 tools/checks/check_braces.py "${braced_folders[@]}"; then
  echo "check-format: the bodies above need braces (${braced_folders[*]} keep them)"
  exit 1
fi
echo "check-format: ${#files[@]} files formatted, bodies braced in ${braced_folders[*]}"
