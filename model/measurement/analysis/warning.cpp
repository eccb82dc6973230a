// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/warning.h"

namespace scv {

// Sorts warnings by their kind and turns them into text, either as wording for a reader or as a
// fixed name per kind. The two predicates look only at `kind`, never at the wording, so rephrasing
// a warning cannot change what it flags. The functions keep no state and can be called in any
// order.
bool FlagsTheIntercept(const TWarning& warning) {
    return warning.kind == TWarningKind::InterceptNotPositive ||
           warning.kind == TWarningKind::InterceptAboveBandGap ||
           warning.kind == TWarningKind::InterceptImplausible;
}

// True for the two range kinds alone; doubts about the fit itself, such as FewPoints or
// LowRSquared, give false.
bool FlagsTheRange(const TWarning& warning) {
    return warning.kind == TWarningKind::RangeFallback ||
           warning.kind == TWarningKind::RangeWholeSweep;
}

// Keeps the order of `warnings` and words each one through `wording`; an empty list gives an empty
// string.
std::string JoinedWarnings(const std::vector<TWarning>& warnings, const TRemedyWording& wording) {
    std::string text;
    for (const TWarning& warning : warnings) {
        // The separator depends on the text gathered so far, not on the index, so none leads: "a"
        // and "b" give "a; b", and a single warning stands without one.
        text += (text.empty() ? "" : "; ") + warning.text.Worded(wording);
    }
    return text;
}

std::string WarningKindName(TWarningKind kind) {
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // added without a name.
    switch (kind) {
        case TWarningKind::Reading:
            return "reading";
        case TWarningKind::Tail:
            return "tail";
        case TWarningKind::RangeFallback:
            return "range_fallback";
        case TWarningKind::RangeWholeSweep:
            return "range_whole_sweep";
        case TWarningKind::ReverseBiasTowardPositive:
            return "reverse_bias_toward_positive";
        case TWarningKind::SlopeAgainstConvention:
            return "slope_against_convention";
        case TWarningKind::DensityImplausible:
            return "density_implausible";
        case TWarningKind::InterceptNotPositive:
            return "intercept_not_positive";
        case TWarningKind::InterceptAboveBandGap:
            return "intercept_above_band_gap";
        case TWarningKind::InterceptImplausible:
            return "intercept_implausible";
        case TWarningKind::FewPoints:
            return "few_points";
        case TWarningKind::AllForwardBias:
            return "all_forward_bias";
        case TWarningKind::LowRSquared:
            return "low_r_squared";
        case TWarningKind::CapacitanceCeiling:
            return "capacitance_ceiling";
        case TWarningKind::RepeatedVoltages:
            return "repeated_voltages";
        case TWarningKind::LooksLikeMos:
            return "looks_like_mos";
        case TWarningKind::TemperatureUnusable:
            return "temperature_unusable";
        case TWarningKind::BarrierWithheld:
            return "barrier_withheld";
        case TWarningKind::BarrierNeedsSchottky:
            return "barrier_needs_schottky";
        case TWarningKind::NoisyProfile:
            return "noisy_profile";
        case TWarningKind::Knee:
            return "knee";
        case TWarningKind::GainLayer:
            return "gain_layer";
        case TWarningKind::Mos:
            return "mos";
        case TWarningKind::MosSeries:
            return "mos_series";
        case TWarningKind::NotFound:
            return "not_found";
        case TWarningKind::Bounds:
            return "bounds";
        case TWarningKind::Loss:
            return "loss";
    }
    // Reached only by a value that no case lists, since each case returns.
    return "";
}

}  // namespace scv
