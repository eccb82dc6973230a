// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// A MOS capacitor's sweep analysed through the one entry every front end uses (AnalyseSweep):
// the settings' ε_s, S, oxide (SiO₂ where none is given, said among the notes), temperature
// (the file's, else 300 K, said), substrate type (stated or the header's; else the curve's),
// gate and φ_ms; the doping fit over the settings' range or the depletion region; the warnings
// of any fit of 1/C² with the MOS analysis's own.
inline constexpr double kDefaultOxidePermittivity = 3.9;  // SiO₂
inline constexpr double kRoomTemperature = 300;
TSweepAnalysis AnalyseMosSweep(const TMeasurement& measurement, const TAnalysisSettings& settings);

// The sweeps of a MOS capacitor measured at several frequencies say more together. Among the
// sweeps that differ by their frequency alone (every other key alike):
//  - the substrate type is the highest frequency's, where the curves decided it: a
//    low-frequency curve climbs back toward C_ox in inversion and can look like accumulation,
//    so a sweep whose own curve said otherwise is analysed again under it;
//  - each lower frequency's D_it by the high–low method against the highest (HighLowTraps);
//  - a C_ox that moves with the frequency by more than kOxideDispersion is warned of: series
//    resistance or traps that answer in accumulation.
// A sweep's `analysis` is replaced where it is analysed again, and a sweep that could not be
// analysed alone (a low-frequency curve does not say which side accumulates) is tried under
// the highest frequency's type, its `failure` cleared where that succeeds; sweeps of another
// device or of no known frequency are left as they are.
inline constexpr double kOxideDispersion = 0.05;
struct TMosSeriesSweep {
    std::vector<std::optional<double>> otherKeys;  // the sweep's keys but its frequency
    const TMeasurement* measurement = nullptr;
    std::optional<TSweepAnalysis>* analysis = nullptr;
    std::string* failure = nullptr;  // why it has no analysis
    TAnalysisSettings settings;      // to analyse it under, with the file's constants
};
void CompareMosSweeps(std::vector<TMosSeriesSweep>& sweeps);

// A sweep's key values without those of frequency: what groups it with the sweeps it is
// compared with.
std::vector<std::optional<double>> KeysBesideFrequency(
    const std::vector<TSeriesKey>& keys, const std::vector<std::optional<double>>& values);

}  // namespace scv
