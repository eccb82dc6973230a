// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/measurement/analysis/analysis_state.h"

namespace scv {

// An analysis saved as one small JSON file (suffix .cvanalysis), to be opened again with the
// same numbers:
//   {"format": "schottky-cv-analysis", "version": 1,
//    "files": [{"path": "/data/cv.dat", "sha256": "…"}],
//    "settings": {ε_s, S, convention, carrier, device, material, T, N_C/N_V, …},
//    "sweeps": [{"table": 0, "choice": {column, voltage column, unit, rows or keys, flip},
//                "range": [from, to] or null, "label", "value", "keyValues",
//                "result": {"density", "densityError", "intercept", "interceptError",
//                           "rSquared", "points"} or {"failure"}}],
//    "keys": [...], "quantity": ..., "active": 0}
// Numbers are written as the shortest text that reads back the same, so that the analysis
// opened again is computed from the very same inputs; the results are there for a reader, and
// to check that it was.
//
// An analysis arrives by mail, on a shared drive, by a drop on the window: it is outside input,
// and every value of it is checked before it is used, with one sentence naming the field:
//   "version": 1e300                 → "解析ファイルの 解析.version は版の番号ではありません"
//   "capacitanceColumn": 2, 2 columns → "解析ファイルの 解析.sweeps[0].choice.capacitanceColumn
//                                       （3 列目）は 'cv.csv' にありません（2 列）"
//   "temperature": -5                → "解析ファイルの 解析.settings.temperature: 温度は 1 K 以上…"
//   "rows": [4, 4]                   → "解析ファイルの 解析.sweeps[0].choice.sweep.rows[1] が前の
//                                       行より後の行ではありません（行はファイルの順に一度ずつ）"
inline constexpr int kSavedAnalysisVersion = 1;
inline constexpr std::size_t kLargestAnalysisFile = 16 << 20;  // 16 MiB
inline constexpr std::size_t kDeepestAnalysisNesting = 32;

struct TSavedFile {
    std::string path;
    std::string sha256;  // lower-case hex
};

// The names of what a sweep's choice chose, as its file names them, for applying the analysis
// to other files by name (a recipe); empty in a file saved before they were kept.
struct TSavedNames {
    std::string capacitance;
    std::string voltage;
    std::vector<std::string> keys;  // of the sweep's key columns, in its keys' order
};

struct TSavedAnalysis {
    std::vector<TSavedFile> files;
    std::vector<TSavedNames> names;                // each sweep's
    TSeries series;                                // its sweeps' tables index `files`
    std::vector<std::optional<TFitRange>> ranges;  // each sweep's own; none: automatic
    std::size_t active = 0;
    TAnalysisSettings settings;  // as the user gave them
    // The densities and intercepts shown when it was saved; none where a sweep had no fit.
    std::vector<std::optional<std::pair<double, double>>> results;
};

// The JSON of `state`, its files' paths and hashes given in table order.
std::string AnalysisJson(const TAnalysisState& state, const std::vector<TSavedFile>& files);

// Reads an analysis file's JSON. Throws Exception with one sentence for what is not one: another
// format, a later version, a field missing, of the wrong kind, or out of its bounds (the
// settings by the analysis's one check, SettingProblems), nesting deeper than
// kDeepestAnalysisNesting; never a library's own message.
TSavedAnalysis ReadAnalysisJson(std::string_view json);

// The bytes of the analysis file at `path`: a regular file only (TRegularFile), and no more than
// kLargestAnalysisFile, counted as it is read (a link to /dev/zero says its size is 0). Throws
// Exception naming the file.
std::string ReadAnalysisFile(const std::string& path);

// Checks what the analysis says of its files against the tables read from them: every column is
// one of its table's, every row one of its rows. Throws Exception naming the field.
void CheckAgainstTables(const TSavedAnalysis& saved, const std::vector<TMeasurementTable>& tables);

// The state an analysis file describes, opened from `tables` (its files, read again and checked
// by CheckAgainstTables): the same series, settings and ranges. Throws Exception where a result
// differs from the one saved.
TAnalysisState ReopenedState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                             const TSavedAnalysis& saved, const TAnalysisProgress& progress = {});

}  // namespace scv
