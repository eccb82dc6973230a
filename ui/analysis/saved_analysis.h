// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

#include "model/measurement/analysis/analysis_state.h"

namespace scv {

// An analysis saved as one small JSON file (suffix .cvanalysis, MIME type
// application/x-schottky-cv-analysis), to be opened again with the same numbers:
//   {"format": "schottky-cv-analysis", "version": 1,
//    "files": [{"path": "/data/cv.dat", "sha256": "…"}],
//    "settings": {ε_s, S, convention, carrier, device, material, T, N_C/N_V, …},
//    "sweeps": [{"table": 0, "choice": {column, voltage column, unit, rows or keys, flip},
//                "range": [from, to] or null, "label", "value", "keys",
//                "result": {"density", "densityError", "intercept", "interceptError",
//                           "rSquared", "points"} or {"failure"}}],
//    "keys": [...], "quantity": ..., "active": 0}
// Numbers are written as the shortest text that reads back the same, so that the analysis
// opened again is computed from the very same inputs; the results are there for a reader,
// and to check that it was.
inline constexpr int kSavedAnalysisVersion = 1;
inline const QString kAnalysisSuffix = QStringLiteral("cvanalysis");
inline const QString kAnalysisFilter = QStringLiteral("解析ファイル (*.cvanalysis)");

struct TSavedFile {
    QString path;
    QByteArray sha256;  // hex
};

struct TSavedAnalysis {
    std::vector<TSavedFile> files;
    TSeries series;                                // its sweeps' tables index `files`
    std::vector<std::optional<TFitRange>> ranges;  // each sweep's own; none: automatic
    std::size_t active = 0;
    TAnalysisSettings settings;
    // The densities and intercepts shown when it was saved; none where a sweep had no fit.
    std::vector<std::optional<std::pair<double, double>>> results;
};

// The SHA-256 of a file's bytes, in hex. Throws Exception naming the file it cannot read.
QByteArray FileHash(const QString& path);

// The JSON of `state`, its files' hashes given in table order.
QByteArray AnalysisJson(const TAnalysisState& state, const std::vector<TSavedFile>& files);

// Reads an analysis file's JSON. Throws Exception with a sentence for what is not one: another
// format, a later version, a field missing or of the wrong kind.
TSavedAnalysis ReadAnalysisJson(const QByteArray& json);

// Whether `path` names an analysis file, by its suffix.
bool IsAnalysisFile(const QString& path);

// The state an analysis file describes, opened from `tables` (its files, read again): the
// same series, settings and ranges. Throws Exception where a result differs from the one saved.
TAnalysisState ReopenedState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                             const TSavedAnalysis& saved, const TAnalysisProgress& progress = {});

}  // namespace scv
