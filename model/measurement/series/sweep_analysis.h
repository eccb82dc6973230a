// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/fit_range.h"
#include "model/measurement/junction/full_depletion.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// The series room (model/measurement/series/): the one entry every front end analyses a sweep
// through, many sweeps of one or several files, and the window's state; it builds on reading/
// and junction/.
//
// One sweep analysed as the user states it: the constants, the convention and carrier type,
// the range (or the automatic one), and what about the result is implausible. The window, the
// command line and a series all analyse through AnalyseSweep, so their numbers agree to the
// last bit.

struct TAnalysisSettings {
    double permittivity = 0;  // ε_s
    double area = 0;          // S, m²
    TConvention convention = TConvention::Device;
    TCarrier carrier = TCarrier::N;
    bool carrierStated = true;  // false: the file's header decides where it says, else n-type
    std::optional<TFitRange> range;  // in the file's own voltages; none: automatic
    std::size_t profileWindow = kDefaultProfileWindow;
    std::optional<double> temperature;  // K; none: the file's own, where it states one
    std::optional<double> statesAt300;  // N_C (n-type) or N_V (p-type) at 300 K, m⁻³
    bool fullDepletion = false;         // look for the knee of full depletion
    TDepletionRanges depletionRanges;   // in the file's own voltages; none: automatic
};

struct TSweepAnalysis {
    TMottSchottkyFit fit;                      // in the voltages as analysed (after a flip)
    TFitRange fileRange;                       // the fitted range in the file's own voltages
    std::optional<TAutomaticRange> automatic;  // how an automatic range was found
    TSweepShape shape;                         // the sweep's plateau and accumulation
    std::vector<std::string> warnings;         // what makes the result doubtful, in Japanese
    std::optional<TDeviceQuantities> device;   // at the settings' or the file's temperature
    std::optional<TFullDepletion> depletion;   // when asked for and found
    std::string depletionFailure;              // why not, when asked for and not found
};

// The settings with ε_s and S, where they are zero, taken from what the measurement's file
// states, and the carrier type the header says where the user stated none. Throws Exception
// naming the quantities the user must give where neither says them: both at once, where both
// are missing.
TAnalysisSettings WithFileConstants(const TAnalysisSettings& settings,
                                    const TMeasurement& measurement);

// A range in the file's own voltages as the analysis sees it, and back: the same, or turned
// around for a flipped sweep (never "-0").
TFitRange AnalysedRange(const TMeasurement& measurement, const TFitRange& fileRange);
TFitRange FileRange(const TMeasurement& measurement, const TFitRange& analysedRange);

// Fits the sweep over the settings' range or the automatic one and says what is implausible
// about the result; at a known temperature it adds V_bi or V_fb and, with a density of states,
// the barrier height; asked for, the full depletion. Throws Exception where the fit fails.
TSweepAnalysis AnalyseSweep(const TMeasurement& measurement, const TAnalysisSettings& settings);

// The doping profile of the sweep, over the settings' range when one is given.
TDopingProfile ProfileOf(const TMeasurement& measurement, const TAnalysisSettings& settings);

// Warnings about a finished fit: a density outside 1e16–1e28 m⁻³, an intercept of more than a
// few volts or of the wrong sign, a junction's range all in forward bias (a capacitor, whose
// capacitance saturates, has no forward bias), R² below 0.99, "capacitances" of 1 F or more, a
// slope of the sign against the convention, or under the device convention a whole sweep whose
// capacitance falls toward positive voltages (reverse bias written as positive magnitudes, or
// a wrong flip), an automatic range that is no expert's, and voltages that repeat (several
// sweeps fitted as one).
std::vector<std::string> WarningsAbout(const TMeasurement& measurement,
                                       const TAnalysisSettings& settings,
                                       const TSweepAnalysis& analysis);

// The names of the quantities under a convention and carrier type, for labels: "N_D" or
// "N_A"; "V_d" or "V_fb".
std::string DensitySymbol(TCarrier carrier);
std::string InterceptSymbol(TConvention convention);

inline constexpr double kLowestPlausibleDensity = 1e16;   // m⁻³
inline constexpr double kHighestPlausibleDensity = 1e28;  // m⁻³
inline constexpr double kLowestPlausibleRSquared = 0.99;

}  // namespace scv
