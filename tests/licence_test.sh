#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program is GPL-3.0-or-later, and every source file says so in its SPDX line.
#   licence_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
source tests/support/check.sh

missing=$(git ls-files -- '*.h' '*.cpp' '*.inc' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' \
    scripts/dev .ci/run 2>/dev/null | while read -r file; do
    head -3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$file"
done)
check "every source file carries the SPDX line" "" "$missing"
check "the licence's text is in the sources" 1 "$(grep -c 'GNU GENERAL PUBLIC LICENSE' COPYING)"
check "the README states the licence" 1 "$(grep -c 'GPL-3.0-or-later' README.md)"

finish
