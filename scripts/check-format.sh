#!/usr/bin/env bash
# Fails when a C++ file of the repository deviates from .clang-format.
#   bash scripts/check-format.sh        check
#   bash scripts/check-format.sh --fix  rewrite the deviating files
set -euo pipefail
cd "$(dirname "$0")/.."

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
echo "check-format: ${#files[@]} files formatted"
