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
#include "model/measurement/junction/gain_layer.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/mos/mos_capacitor.h"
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
    bool carrierStated = true;       // false: the file's header decides where it says, else n-type
    std::optional<TFitRange> range;  // in the file's own voltages; none: automatic
    std::size_t profileWindow = kDefaultProfileWindow;
    std::optional<double> temperature;  // K; none: the file's own, where it states one
    std::optional<double> statesAt300;  // N_C (n-type) or N_V (p-type) at 300 K, m⁻³
    bool fullDepletion = false;         // look for the knee of full depletion
    TDepletionRanges depletionRanges;   // in the file's own voltages; none: automatic
    // The kind of device, which decides what is reported; none: what the program always did.
    std::optional<TDeviceKind> device;
    bool deviceStated = true;  // false: a word of the file's header suggests it, where one does
    std::optional<double> bandGap;  // eV, of the material: what bounds a diffusion potential
    // The substrate's material, where one is chosen: a MOS capacitor's n_i and χ.
    const TMaterial* material = nullptr;
    // A MOS capacitor's gate insulator and gate; none: SiO₂ (said), and no oxide charge.
    std::optional<double> oxidePermittivity;  // ε_ox
    std::string oxideName;                    // "SiO2", or empty where typed as a number
    const TGate* gate = nullptr;
    std::optional<double> workFunctionDifference;  // φ_ms, V, typed
};

// Whether the analysis looks for the knee of full depletion: where asked, and for a p–n or
// PIN junction and a gain-layer detector, which deplete fully.
bool SeeksFullDepletion(const TAnalysisSettings& settings);
// Whether the barrier height Φ_B means something: for a metal–semiconductor contact, and,
// as the program always did, where no kind is stated.
bool ReportsBarrierHeight(const TAnalysisSettings& settings);

struct TSweepAnalysis {
    TMottSchottkyFit fit;                      // in the voltages as analysed (after a flip)
    TFitRange fileRange;                       // the fitted range in the file's own voltages
    std::optional<TAutomaticRange> automatic;  // how an automatic range was found
    TSweepShape shape;                         // the sweep's plateau and accumulation
    std::vector<std::string> warnings;         // what makes the result doubtful, in Japanese
    std::optional<TDeviceQuantities> device;   // at the settings' or the file's temperature
    std::optional<TFullDepletion> depletion;   // when asked for and found
    std::string depletionFailure;              // why not, when asked for and not found
    std::optional<TGainLayer> gainLayer;       // of a gain-layer detector, where found
    std::string gainLayerFailure;              // why not
    std::optional<TMosAnalysis> mos;           // of a MOS capacitor: in place of the junction's
    std::vector<std::string> notes;            // what the analysis chose on its own
    bool flipped = false;                      // the sweep's voltages were turned around

    // A voltage as analysed in the file's own voltages.
    double FileVoltage(double v) const { return flipped ? -v + 0.0 : v; }
};

// The settings with ε_s and S, where they are zero, taken from what the measurement's file
// states, and the carrier type and the device kind the header says where the user stated
// none (an electrochemical cell's voltages are the electrode's potential). A MOS capacitor's
// substrate type neither states is left to its curve (carrierStated stays false). Throws Exception
// naming the quantities the user must give where neither says them: both at once, where both
// are missing.
TAnalysisSettings WithFileConstants(const TAnalysisSettings& settings,
                                    const TMeasurement& measurement);

// A range in the file's own voltages as the analysis sees it, and back: the same, or turned
// around for a flipped sweep (never "-0").
TFitRange AnalysedRange(const TMeasurement& measurement, const TFitRange& fileRange);
TFitRange FileRange(const TMeasurement& measurement, const TFitRange& analysedRange);

// The temperature the device quantities are computed at: the settings', else the file's where
// it is plausible (an odd one is warned of in `warnings`); none where neither is known.
std::optional<double> AnalysisTemperature(const TMeasurement& measurement,
                                          const TAnalysisSettings& settings,
                                          std::vector<std::string>& warnings);

// Fits the sweep over the settings' range or the automatic one and says what is implausible
// about the result; at a known temperature it adds V_bi or V_fb and, with a density of states,
// the barrier height where the kind of device gives it one; the full depletion where it is
// sought, and for a gain-layer detector its gain layer; a MOS capacitor is analysed as one
// (AnalyseMosSweep). Throws Exception where the fit fails.
TSweepAnalysis AnalyseSweep(const TMeasurement& measurement, const TAnalysisSettings& settings);

// The doping profile of the sweep, over the settings' range when one is given, only where it
// is doping: without the points beyond the knee of full depletion (the knee found, the start of
// the plateau, or where the slope of 1/C² falls below kKneeSlopeShare of the fit's), in forward
// bias beyond V_d/2, in a breakdown tail (where C rises again toward the reverse end by more than
// kBreakdownRise), each counted (TDopingProfile::leftOut), with the rows of C ≤ 0.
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
std::vector<std::string> WarningsAbout(const TMeasurement& measurement,
                                       const TAnalysisSettings& settings,
                                       const TSweepAnalysis& analysis);

// A sweep's warnings and why a quantity sought was not found ("完全空乏: …", "利得層: …"),
// for the one cell a table gives them.
std::vector<std::string> RowWarnings(const TSweepAnalysis& analysis);

// The warnings about any fit of 1/C², each where it applies: a density outside 1e16–1e28 m⁻³,
// fewer than kFewestFittedPoints points, R² below 0.99, capacitances of 1 F or more.
std::optional<std::string> DensityWarning(const TAnalysisSettings& settings,
                                          const TMottSchottkyFit& fit);
std::optional<std::string> FewPointsWarning(const TMottSchottkyFit& fit);
std::optional<std::string> RSquaredWarning(const TMottSchottkyFit& fit);
std::optional<std::string> CeilingWarning(const TMeasurement& measurement,
                                          const TMottSchottkyFit& fit);

// The names of the quantities under a convention and carrier type, for labels: "N_D" or
// "N_A"; "V_d" or "V_fb".
std::string DensitySymbol(TCarrier carrier);
std::string InterceptSymbol(TConvention convention);

inline constexpr double kLowestPlausibleDensity = 1e16;   // m⁻³
inline constexpr double kHighestPlausibleDensity = 1e28;  // m⁻³
inline constexpr double kLowestPlausibleRSquared = 0.99;
inline constexpr double kBandGapMargin = 0.2;  // V
inline constexpr std::size_t kFewestFittedPoints = 5;

}  // namespace scv
