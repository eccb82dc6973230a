// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/small_signal_loss.h"
#include "model/measurement/analysis/warning.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/fit_range.h"
#include "model/measurement/junction/full_depletion.h"
#include "model/measurement/junction/gain_layer.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/mos/mos_capacitor.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// One sweep analysed under resolved settings (ResolveSettings): the fit over the settings' range
// or the automatic one, what about it is implausible, and what the kind of device gives beside
// it. Every front end reaches it through the run (analysis_run.h), never by itself.
//   an ideal reverse-bias sweep of 3E21 m⁻³ and V_d 0.7 V, ε_s 10, S 1E-6 m², at 300 K
//     → fit.density 3E21, fit.voltageIntercept 0.7, device->correctedVoltage 0.7259, no warning
//   the same with its capacitance falling toward positive voltages
//     → one warning of the kind ReverseBiasTowardPositive, remedied by {FlipVoltage}
struct TSweepAnalysis {
    TMottSchottkyFit fit;                      // in the voltages as analysed (after a flip)
    TFitRange fileRange;                       // the fitted range in the file's own voltages
    std::optional<TAutomaticRange> automatic;  // how an automatic range was found
    TSweepShape shape;                         // the sweep's plateau and accumulation
    std::vector<TWarning> warnings;            // what makes the result doubtful
    std::optional<TDeviceQuantities> device;   // at the settings' or the file's temperature
    std::optional<TFullDepletion> depletion;   // when asked for and found
    std::string depletionFailure;              // why not, when asked for and not found
    std::optional<TGainLayer> gainLayer;       // of a gain-layer detector, where found
    std::string gainLayerFailure;              // why not
    std::optional<TMosAnalysis> mos;           // of a MOS capacitor: in place of the junction's
    std::optional<TSmallSignalLoss> loss;      // D over the fitted range, where the file gives it
    std::optional<double> seriesResistance;    // Ω, the settings', taken out of every point
    std::vector<double> correctedCapacitance;  // then each point's capacitance without it, in
                                               // the order of the sweep's points
    std::vector<std::string> notes;            // what the analysis chose on its own
    bool flipped = false;                      // the sweep's voltages were turned around

    // A voltage as analysed in the file's own voltages.
    double FileVoltage(double v) const { return flipped ? -v + 0.0 : v; }
};

// The temperature the device quantities are computed at: the settings', else the file's where
// it is plausible (an odd one is warned of in `warnings`); none where neither is known.
std::optional<double> AnalysisTemperature(const TMeasurement& measurement,
                                          const TAnalysisSettings& settings,
                                          std::vector<TWarning>& warnings);

// Fits the sweep over the settings' range or the automatic one and says what is implausible
// about the result; at a known temperature it adds V_bi or V_fb and, with a density of states,
// the barrier height where the kind of device gives it one; the full depletion where it is
// sought, and for a gain-layer detector its gain layer; a MOS capacitor is analysed as one
// (AnalyseMosSweep). `settings` are resolved ones. Throws Exception where the fit fails, and
// for a sweep with a voltage or capacitance that is no finite number, naming the point:
//   "'f': 掃引の 3 点目の電圧が有限の数ではありません（NAN）"
TSweepAnalysis AnalyseSweep(const TMeasurement& measurement, const TAnalysisSettings& settings);

// The doping profile of the sweep, over the settings' range when one is given, only where it
// is doping: without the points beyond the knee of full depletion (the knee found, the start of
// the plateau, or where the slope of 1/C² falls below kKneeSlopeShare of the fit's), in forward
// bias beyond V_d/2, in a breakdown tail (where C rises again toward the reverse end by more than
// kBreakdownRise), each counted (TDopingProfile::leftOut), with the rows of C ≤ 0. Refuses a
// sweep with a point that is no finite number as AnalyseSweep does.
inline constexpr double kKneeSlopeShare = 0.1;
inline constexpr double kBreakdownRise = 0.03;
TDopingProfile ProfileOf(const TMeasurement& measurement, const TAnalysisSettings& settings,
                         const std::optional<TSweepAnalysis>& analysis);

// Warnings about a finished fit: a density outside 1e16–1e28 m⁻³, an intercept of more than a
// few volts or of the wrong sign, a junction's range all in forward bias (a capacitor, whose
// capacitance saturates, has no forward bias), R² below 0.99, "capacitances" of 1 F or more, a
// slope of the sign against the convention, or under the device convention a whole sweep whose
// capacitance falls toward positive voltages (reverse bias written as positive magnitudes, or
// a wrong flip), an automatic range that is no expert's, voltages that repeat (several
// sweeps fitted as one), a diffusion potential above the material's band gap (kBandGapMargin
// above it) and a fit of fewer than kFewestFittedPoints points.
std::vector<TWarning> WarningsAbout(const TMeasurement& measurement,
                                    const TAnalysisSettings& settings,
                                    const TSweepAnalysis& analysis);

// A sweep's warnings and why a quantity sought was not found ("完全空乏: …", "利得層: …"),
// for the one cell a table gives them.
std::vector<TWarning> RowWarnings(const TSweepAnalysis& analysis);

// The warnings about any fit of 1/C², each where it applies: a density outside 1e16–1e28 m⁻³,
// fewer than kFewestFittedPoints points, R² below 0.99, capacitances of 1 F or more.
std::optional<TWarning> DensityWarning(const TAnalysisSettings& settings,
                                       const TMottSchottkyFit& fit);
std::optional<TWarning> FewPointsWarning(const TMottSchottkyFit& fit);
std::optional<TWarning> RSquaredWarning(const TMottSchottkyFit& fit);
std::optional<TWarning> CeilingWarning(const TMeasurement& measurement,
                                       const TMottSchottkyFit& fit);

inline constexpr double kLowestPlausibleDensity = 1e16;   // m⁻³
inline constexpr double kHighestPlausibleDensity = 1e28;  // m⁻³
inline constexpr double kLowestPlausibleRSquared = 0.99;
inline constexpr double kBandGapMargin = 0.2;  // V
inline constexpr std::size_t kFewestFittedPoints = 5;

}  // namespace scv
