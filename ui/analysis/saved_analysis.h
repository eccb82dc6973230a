// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/analysis/saved_analysis.h"

namespace scv {

// The window's side of a saved analysis (model/measurement/analysis/saved_analysis.h): its
// suffix and MIME type (application/x-schottky-cv-analysis, with the program's icon), and the
// files of a state as it names them.
inline const QString kAnalysisSuffix = QStringLiteral("cvanalysis");
inline const QString kAnalysisFilter = QStringLiteral("解析ファイル (*.cvanalysis)");

// Whether `path` names an analysis file, by its suffix.
bool IsAnalysisFile(const QString& path);

// The files of `state` by their absolute paths, with the hashes taken when they were read.
std::vector<TSavedFile> SavedFilesOf(const TAnalysisState& state);

}  // namespace scv
