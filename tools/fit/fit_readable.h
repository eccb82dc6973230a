// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// What schottky-cv-fit prints of one sweep on standard output.

// One of the first lines of a readable result: a choice and where it came from,
// "column", "'Cp [F]'（9 列目）: ...".
struct TChoiceLine {
    std::string what;
    std::string text;
};

// The analysis of one sweep, for reading: the file, then the choices that made the sweep
// (column, unit, voltage, sweep, carrier, constants), then the results. `settings` are the
// resolved ones the sweep was analysed under.
void PrintReadable(const std::vector<TChoiceLine>& choices, const TMeasurement& measurement,
                   const TAnalysisSettings& settings, const TSweepAnalysis& analysis);

// "V,W,N" rows: the file's own voltage, the depletion width and the apparent doping.
void PrintProfile(const TMeasurement& measurement, const TDopingProfile& profile);

}  // namespace scv
