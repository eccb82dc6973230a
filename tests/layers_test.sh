#!/bin/bash
# Dependence runs one way, model <- ui <- app, and every include says so: the model includes
# nothing of the window, the application or Qt; the window includes nothing of the
# application.   layers_test.sh SOURCE_DIR
set -u
source_dir="$1"
source "$(dirname "$0")/support/check.sh"
cd "$source_dir" || exit 1

# includes PATTERN FOLDER...: the include lines of the folders' sources that match PATTERN.
includes() {
    local pattern=$1
    shift
    grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" -r "$@" \
        --include='*.h' --include='*.cpp' --include='*.inc' || true
}

check "model includes nothing of ui or app" "" "$(includes 'ui/|app/' model)"
check "model includes nothing of Qt" "" "$(includes 'Q|q[a-z]' model)"
check "ui includes nothing of app" "" "$(includes 'app/' ui)"
check "project includes name their layer" "" \
    "$(includes '[^/<>"]+\.(h|inc)"' model ui app tools)"

finish
