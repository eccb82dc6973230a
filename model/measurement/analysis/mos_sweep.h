// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/series/series.h"

namespace scv {

// A MOS capacitor's sweep analysed under resolved settings: their ε_s, S, oxide (SiO₂ where
// none is given, said among the notes), temperature (the file's, else 300 K, said), substrate
// type (stated or the header's; else the curve's), gate and φ_ms; the doping fit over the
// settings' range or the depletion region; the warnings of any fit of 1/C² with the MOS
// analysis's own.
//   an ideal p-type capacitor of 1E22 m⁻³ under 10 nm of SiO₂, ε_s 11.7, S 1E-8 m², at 1 MHz
//     → mos->substrate p (from its curve), mos->oxideThickness 1E-8 within 0.5 %, note "酸化膜は
//       SiO₂（ε_ox = 3.9）としました"
inline constexpr double kDefaultOxidePermittivity = 3.9;  // SiO₂
inline constexpr double kRoomTemperature = 300;
TSweepAnalysis AnalyseMosSweep(const TMeasurement& measurement, const TAnalysisSettings& settings);

// What the highest frequency of a MOS capacitor's sweeps decides for the others measured at
// lower ones (every other key alike): its substrate type, where its curve decided it (a
// low-frequency curve climbs back toward C_ox in inversion and can look like accumulation),
// and its series resistance; `source` names it ("最高周波数 1 MHz の掃引").
struct TMosSeriesChoice {
    std::optional<TCarrier> substrate;
    std::optional<double> seriesResistance;
    std::string source;
};
// The choice the analysis of the highest frequency gives.
TMosSeriesChoice ChoiceOfHighest(const TMosAnalysis& highest, double highestFrequency);
// A lower frequency's sweep analysed under the choice: the substrate type where its settings
// state none, the series resistance where it has conductances.
TSweepAnalysis AnalyseMosSweepWith(const TMeasurement& measurement,
                                   const TAnalysisSettings& settings,
                                   const TMosSeriesChoice& choice);
// What a lower frequency's analysis gains against the highest's: the high–low D_it
// (HighLowTraps), and a warning where C_ox moves with the frequency by more than
// kOxideDispersion (series resistance, or traps that answer in accumulation).
inline constexpr double kOxideDispersion = 0.05;
void CompareWithHighest(TSweepAnalysis& analysis, double frequency, const TMosAnalysis& highest,
                        double highestFrequency, double area);

// A sweep's key values without those of frequency: what groups it with the sweeps it is
// compared with.
std::vector<std::optional<double>> KeysBesideFrequency(
    const std::vector<TSeriesKey>& keys, const std::vector<std::optional<double>>& values);

}  // namespace scv
