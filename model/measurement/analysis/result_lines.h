// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// The results of one sweep as lines to read, each a quantity with its value ± σ in the digits
// it is read to, its unit, the same in the lab's unit and how it was found: what the command
// line prints and the report tabulates, one text for both.
//   a junction at 300 K → "convention device, n-type", "range -3 V to -1 V, 21 points
//     (automatic)", "N_D (1.7404 ± 0.0097)E22 m^-3 = (1.7404 ± 0.0097)E16 cm^-3",
//     "V_d 0.4480 ± 0.0055 V", "R^2 0.999871", "V_bi … V (V_d + kT/q at 300 K, …)", …
struct TResultLine {
    std::string symbol;  // "N_D", "V_d", "R^2"; empty for a line that explains the one above
    std::string value;   // "(1.7404 ± 0.0097)E22", "0.999871", "none: why"
    std::string unit;    // "m^-3"; empty for none
    std::string lab;     // "(1.7404 ± 0.0097)E16 cm^-3": the same in the lab's unit, or empty
    std::string note;    // "(V_d + kT/q at 300 K, kT/q = 0.0258520 V)", or empty
};

// "(1.7404 ± 0.0097)E22 m^-3 = (1.7404 ± 0.0097)E16 cm^-3 (note)": what follows the symbol.
std::string LineText(const TResultLine& line);

// The lines of `analysis` of `measurement` under the resolved `settings`, a junction's or a
// MOS capacitor's, ending with what ± means.
std::vector<TResultLine> ResultLines(const TMeasurement& measurement,
                                     const TAnalysisSettings& settings,
                                     const TSweepAnalysis& analysis);

}  // namespace scv
