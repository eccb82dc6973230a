// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/reading/remedied_text.h"

namespace scv {

// What makes a result doubtful, by kind, so that the analysis decides by the kind and never by
// a warning's words, and the words with their remedies for each front end to word (the command
// line names its options, the window its controls).
enum class TWarningKind {
    Reading,                    // what reading the file left out, and why
    Tail,                       // a breakdown or junk tail left out of the analysis
    RangeFallback,              // the automatic range found no straight depletion region
    RangeWholeSweep,            // nor any window of the depletion slope: every point
    ReverseBiasTowardPositive,  // C falls toward positive voltages (device convention)
    SlopeAgainstConvention,     // the slope's sign is not the depletion side's
    DensityImplausible,         // outside 1E16–1E28 m⁻³
    InterceptNotPositive,       // a diffusion potential that is not positive
    InterceptAboveBandGap,      // above the material's band gap (and a margin)
    InterceptImplausible,       // of more than a few volts
    FewPoints,                  // fewer than kFewestFittedPoints fitted
    AllForwardBias,             // a junction fitted in forward bias only
    LowRSquared,                // R² below 0.99
    CapacitanceCeiling,         // "capacitances" of 1 F or more
    RepeatedVoltages,           // several sweeps fitted as one
    LooksLikeMos,               // the curve is a MOS capacitor's
    TemperatureUnusable,        // the file's temperature is not plausible
    BarrierWithheld,            // Φ_B not computed: the intercept is no diffusion potential
    BarrierNeedsSchottky,       // Φ_B means something only for a Schottky contact
    NoisyProfile,               // noise, not the doping, decides the profile in the range
    Knee,                       // about the knee of full depletion
    GainLayer,                  // about a gain layer
    Mos,                        // about a MOS capacitor's analysis
    MosSeries,                  // about a MOS capacitor's sweeps compared
    NotFound,                   // a quantity sought and not found (the knee, a gain layer)
    Bounds,                     // a quantity withheld: outside the bounds its physics sets
    Loss,                       // the small-signal loss makes the capacitance's model matter
};

struct TWarning {
    TWarningKind kind;
    TRemediedText text;

    // The remedies the words name (the settings that help), in order.
    std::vector<TRemedy> Remedies() const { return text.Remedies(); }
};

// A kind's name for other programs, in the words of its comment: "low_r_squared",
// "range_fallback", "loss".
std::string WarningKindName(TWarningKind kind);

// Whether a warning says the fit's intercept can be no diffusion potential: then neither a
// barrier height nor a rise of the knee is taken from the fit.
bool FlagsTheIntercept(const TWarning& warning);
// Whether a warning says the automatic range is no expert's.
bool FlagsTheRange(const TWarning& warning);

// The warnings joined for one cell of a table, each worded by `wording`: "a; b".
std::string JoinedWarnings(const std::vector<TWarning>& warnings, const TRemedyWording& wording);

}  // namespace scv
