// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/analysis/saved_analysis.h"
#include "tools/fit/fit_options.h"

namespace scv {

// A saved analysis (.cvanalysis) as a recipe for other files: the options that give the same
// analysis on them, by name: the settings (device, material, constants, convention, carrier,
// the profile's window, the knee's ranges, a MOS capacitor's oxide and gate, a series
// resistance), and of its active sweep the range where one was typed, the capacitance and
// voltage columns by their names, the unit, the flip and the sweep's keys by name and value.
//   ε_s 11.7, S 1E-6 m², column "Cp [F]", key "Freq [Hz]" = 1000, range −5 … −1
//   → --permittivity 11.7 --area 1e-06 --column 'Cp [F]' --select 'Freq [Hz]=1000'
//     --from -5 --to -1
// Options already given stay and win; the returned lines name each one that did so.
std::vector<std::string> ApplyRecipe(const TSavedAnalysis& recipe, TFitOptions& options);

// The recipe at `path` (ReadAnalysisFile, ReadAnalysisJson) applied to the options; throws
// Exception naming the file for one that is no analysis.
std::vector<std::string> ApplyRecipeFile(const std::string& path, TFitOptions& options);

}  // namespace scv
