// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/junction/materials.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/mos/interface_traps.h"
#include "model/measurement/mos/mos_shape.h"

namespace scv {

// A MOS capacitor's sweep analysed as an analyst reads it (E. H. Nicollian and J. R. Brews, MOS
// Physics and Technology, Wiley 1982; D. K. Schroder, Semiconductor Material and Device
// Characterization, 3rd ed., Wiley 2006, ch. 6):
//  1. the substrate type: the side that accumulates (MosShape), unless stated;
//  2. the series resistance R_s from the accumulation plateau's C and G, taken out of every
//     point, where the conductance and the frequency are known, and where taking it out
//     leaves every capacitance positive and below kLargestCorrection times the largest measured
//     (else the accumulation's G is leakage, not a series resistance);
//  3. C_ox: the mean of the accumulation plateau, its error the spread of the plateau's points;
//     t_ox = ε_ox·ε₀·S / C_ox;
//  4. the doping N from the slope of 1/C² over the depletion region,
//       1/C² = 1/C_ox² + 2·(V − V_FB − kT/q)/(q·ε_s·ε₀·N·S²)   (p-type; −V for n-type),
//     between kDepletionFromFlatBand·kT/q of band bending, ψ = q·N·W²/(2ε_sε₀) + kT/q with
//     W = ε_sε₀S·(1/C − 1/C_ox), and kDepletionBeforeInversion·kT/q short of strong inversion
//     at 2ψ_B (where n_i is known; else the start of the inversion minimum), found anew with
//     each N until it holds;
//  5. where the inversion minimum is flat (a high-frequency curve), N also from C_min: the
//     largest depletion width W_max = ε_sε₀S·(1/C_min − 1/C_ox) = √(2ε_sε₀·(ψ_inv − kT/q)/(q·N)),
//     the surface potential of strong inversion ψ_inv = 2ψ_B + kStrongInversion·kT/q
//     (Y. Tsividis, Operation and Modeling of the MOS Transistor: about 6 kT/q past 2ψ_B);
//  6. V_FB where the curve crosses the flat-band capacitance C_FB = (1/C_ox + L_D/(ε_sε₀S))⁻¹,
//     L_D = √(ε_sε₀·kT/(q²N)), between its two nearest points;
//  7. the threshold V_T = V_FB ± (2ψ_B + √(2ε_sε₀·q·N·2ψ_B)/(C_ox/S)), where the sweep reaches it;
//  8. with φ_ms, the effective oxide charge N_eff = C_ox·(φ_ms − V_FB)/(q·S);
//  9. D_it by the conductance method at the peak over the depletion region (InterfaceTraps);
// 10. where the sweep goes up and comes back, the hysteresis ΔV_FB = V_FB(back) − V_FB(first).
// Errors propagate from the fit's σ of N and from C_ox's spread, taken as independent.
inline constexpr double kDepletionFromFlatBand = 5;     // kT/q
inline constexpr double kDepletionBeforeInversion = 3;  // kT/q
inline constexpr double kDopingAgreement = 0.3;
inline constexpr double kStrongInversion = 6;  // kT/q past 2ψ_B
inline constexpr double kLargestCorrection = 1.5;

struct TMosConditions {
    double permittivity = 0;              // ε_s
    double area = 0;                      // S, m²
    double oxidePermittivity = 0;         // ε_ox
    double temperature = 300;             // K
    std::optional<double> frequency;      // Hz
    std::optional<TCarrier> substrate;    // stated; none: the curve's
    const TMaterial* material = nullptr;  // its n_i for V_T and N(C_min), with a gate its χ
    const TGate* gate = nullptr;
    std::optional<double> workFunctionDifference;  // φ_ms, V, stated
    std::optional<TFitRange> range;                // the doping fit's, in the sweep's voltages
    // Of a series of frequencies: the highest frequency's series resistance, to take out in
    // place of the sweep's own, and where it came from; and whether `substrate` is the
    // highest frequency's curve's rather than stated.
    std::optional<double> seriesResistance;
    std::string seriesResistanceSource;
    bool substrateFromSeries = false;
};

struct TMosAnalysis {
    TCarrier substrate = TCarrier::P;
    bool substrateFromCurve = false;
    std::optional<double> seriesResistance;  // Ω, taken out of every point
    TMosCurve curve;  // the curve analysed (the first way), R_s taken out, in ascending voltage
    double oxideCapacitance = 0;  // F
    double oxideCapacitanceError = 0;
    double oxideThickness = 0;  // m
    double oxideThicknessError = 0;
    TFitRange accumulation;  // the plateau C_ox is taken from
    double minimumCapacitance = 0;
    double minimumVoltage = 0;
    TMottSchottkyFit doping;                  // N from the depletion slope
    std::optional<double> dopingFromMinimum;  // m⁻³
    double debyeLength = 0;                   // m
    double flatBandCapacitance = 0;           // F
    std::optional<double> flatBandVoltage;    // V
    double flatBandVoltageError = 0;
    std::string flatBandFailure;
    std::optional<double> thresholdVoltage;
    double thresholdVoltageError = 0;
    std::string thresholdFailure;
    std::optional<double> workFunctionDifference;  // φ_ms used, V
    std::optional<double> effectiveOxideCharge;    // N_eff, m⁻²
    double effectiveOxideChargeError = 0;
    TFitRange depletion;  // from the flat band (else the plateau's end) to where inversion begins
    std::optional<TTrapPeak> traps;  // D_it by the conductance method
    std::string trapsFailure;
    std::optional<THighLowTraps> highLow;  // against a sweep of higher frequency (a series's)
    std::optional<double> hysteresis;      // ΔV_FB, V
    double hysteresisError = 0;
    bool lowFrequency = false;
    std::vector<std::string> notes;     // what the analysis chose, in Japanese
    std::vector<std::string> warnings;  // what makes a result doubtful
};

// D_it by the high–low method of a sweep `low` against one of higher frequency `high`, both
// analysed: at the middle of the high-frequency sweep's depletion, where its C is half way
// from C_FB to C_min, with the high-frequency sweep's C_ox; nothing where the high-frequency
// sweep has no flat band, or the low one's C there is not below C_ox.
std::optional<THighLowTraps> HighLowTraps(const TMosAnalysis& low, const TMosAnalysis& high,
                                          double highFrequency, double area);

// Throws Exception where there is nothing to analyse: a side that accumulates that the curve
// does not tell and no type stated, no depletion region, no straight 1/C² in it.
TMosAnalysis AnalyseMos(std::span<const double> voltage, std::span<const double> capacitance,
                        std::span<const double> conductance, const TMosConditions& conditions);

}  // namespace scv
