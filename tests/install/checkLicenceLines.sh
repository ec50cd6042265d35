#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Every source file of the repository names its licence in an SPDX line near its top.
# Usage: checkLicenceLines.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files)
else
  files=$(find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||')
fi
status=0
while read -r file; do
  case "$file" in
    *.cpp|*.h|*.c|*.cmake|*.sh|*.py|*/CMakeLists.txt|CMakeLists.txt|.ci/run|*.js|*.html|*.css) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: Apache-2.0'; then
    echo "no SPDX line: $file"
    status=1
  fi
done <<<"$files"
exit $status
