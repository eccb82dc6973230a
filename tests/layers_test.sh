#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# core FOLDER: the sources directly in FOLDER, not in its subfolders.
core() {
    find "$1" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort
}

check "model includes nothing of ui or app" "" "$(includes 'ui/|app/' model)"
check "model includes nothing of Qt" "" "$(includes 'Q|q[a-z]' model)"
check "ui includes nothing of app" "" "$(includes 'app/' ui)"
# The features beside the window and the junction model build on them, never the other way.
check "the junction model includes nothing of measurements" "" \
    "$(includes 'model/measurement/' $(core model))"
# A measurement runs one way too: reading <- junction <- mos; reading <- series; all of them <-
# analysis. A file becomes a table of sweeps without knowing how a sweep is analysed; one sweep is
# analysed without knowing series; which sweeps make a series is known without analysing them;
# the analysis, the one road every front end takes, stands above them all.
check "reading includes nothing of the analyses" "" \
    "$(includes 'model/measurement/(junction|mos|series|analysis)/' model/measurement/reading)"
check "the junction analysis includes nothing of MOS, series or the pipeline" "" \
    "$(includes 'model/measurement/(mos|series|analysis)/' model/measurement/junction)"
check "the MOS analysis includes nothing of series or the pipeline" "" \
    "$(includes 'model/measurement/(series|analysis)/' model/measurement/mos)"
check "series includes nothing of the analyses" "" \
    "$(includes 'model/measurement/(junction|mos|analysis)/' model/measurement/series)"
# The front ends take the pipeline's road: none of them analyses a sweep or resolves settings
# on its own.
check "the front ends call no sweep analysis or settings resolution of their own" "" \
    "$(grep -rnE '\b(AnalyseSweep|AnalyseMosSweep|AnalyseMosSweepWith|ResolveSettings)[[:space:]]*\(' \
        ui tools app --include='*.cpp' --include='*.h' || true)"
# The model names no option of the command line: each front end words a remedy itself.
check "the model's messages name no command-line option" "" \
    "$(grep -rnE '"[^"]*--[a-z][^"]*"' model --include='*.cpp' --include='*.h' |
        grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)"
check "every measurement source is in a capability's folder" "" "$(core model/measurement)"
check "the window includes nothing of the features beside it" "" \
    "$(includes 'ui/(analysis|export)/' $(core ui))"
check "exports include nothing of the analysis" "" "$(includes 'ui/analysis/' ui/export)"
check "project includes name their layer" "" \
    "$(includes '[^/<>"]+\.(h|inc)"' model ui app tools)"

finish
