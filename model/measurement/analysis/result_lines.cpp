// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/result_lines.h"

#include <algorithm>

#include "model/format_number.h"
#include "model/measurement/analysis/mos_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/value_text.h"

namespace scv {
namespace {

// Words the analysis of one sweep as an ordered list of lines, converting and rounding the figures
// it is handed rather than fitting anything. ResultLines is the way in: a sweep with a MOS
// analysis goes to MosLines and is finished there, while the others get the line fit first, then
// DeviceLines for what a temperature adds and DetectorLines for the gain layer and full depletion.
// The helpers append to one vector that ResultLines owns, so the order of the calls is the order
// of reading. LineText then joins the parts of one line into text.
constexpr double kCubicCentimetresPerCubicMetre = 1e-6;
// A square metre holds 1E4 cm^2, so a count per m^2 shrinks by 1E-4: 2E15 m^-2 is 2E11 cm^-2.
constexpr double kSquareCentimetresPerSquareMetre = 1e-4;

std::string Text(double value) {
    return FormatNumber(value);
}

std::string ConventionText(const TAnalysisSettings& settings) {
    return std::string(settings.convention == TConvention::Device ? "device" : "electrochemical") +
           ", " + (settings.carrier == TCarrier::N ? "n-type" : "p-type");
}

// Says who chose the fit's range. An absent `automatic` means the range was given; otherwise the
// tier tells whether the search found a straight region or had to fall back, so that a reader can
// weigh the density that follows.
std::string RangeSource(const TSweepAnalysis& analysis) {
    if (!analysis.automatic) {
        return "as given";
    }
    switch (analysis.automatic->tier) {
        case TRangeTier::Expert:
        case TRangeTier::FlatDoping:
            return "automatic";
        case TRangeTier::Fallback:
            return "automatic, fallback: no straight depletion region";
        case TRangeTier::WholeSweep:
            return "automatic, fallback: every point";
    }
    // Reached by a tier without a case above; without it such a value would run off the end of the
    // function, which is undefined.
    return "automatic";
}

// Both outcomes are phrases that fit after "at" or "against" in a note, so the callers need no
// check of their own for a file that states no frequency.
std::string Hertz(const std::optional<double>& frequency) {
    return frequency ? FormatSignificant(*frequency, 7) + " Hz"
                     : std::string("an unknown frequency");
}

// For -3 to -1 with 21 points this reads "-3 V to -1 V, 21 points". The callers pass the range in
// the file's voltages, so that it can be found again in the data.
std::string RangeText(const TFitRange& range, std::size_t points) {
    return Text(range.from) + " V to " + Text(range.to) + " V, " + std::to_string(points) +
           " points";
}

// A density in m⁻³ and in cm⁻³, with its σ.
TResultLine Density(const std::string& symbol, double value, double error,
                    const std::string& note = {}) {
    // Value and σ are scaled by the same factor, so their ratio holds and both units show the same
    // digits: (1.7404 ± 0.0097)E22 m^-3 becomes (1.7404 ± 0.0097)E16 cm^-3.
    return {symbol, FormatWithError(value, error), "m^-3",
            FormatWithError(value * kCubicCentimetresPerCubicMetre,
                            error * kCubicCentimetresPerCubicMetre) +
                " cm^-3",
            note};
}

// A trap density in m⁻²·eV⁻¹ and in cm⁻²·eV⁻¹.
TResultLine TrapDensity(const std::string& symbol, double density, const std::string& note) {
    return {symbol, FormatValue(density, 4), "m^-2 eV^-1",
            FormatValue(density * kSquareCentimetresPerSquareMetre, 4) + " cm^-2 eV^-1", note};
}

// The text goes into `value` and the symbol stays empty, which marks the line as belonging to the
// one above it.
TResultLine Explained(const std::string& text) {
    return {"", text, "", "", ""};
}

// A MOS capacitor's lines. V_FB, V_T and D_it get a line even when they could not be found, with
// the reason in place of the value; R_s, N(C_min), phi_ms, N_eff, the high-low density and the
// hysteresis are left out when absent. `analysis.mos` must be set, as it is dereferenced without a
// check; ResultLines tests it first.
void MosLines(const TMeasurement& m, const TAnalysisSettings& settings,
              const TSweepAnalysis& analysis, std::vector<TResultLine>& lines) {
    const TMosAnalysis& mos = *analysis.mos;
    const TMottSchottkyFit& fit = analysis.fit;
    // The analysis may have worked on voltages of turned sign, so each single voltage goes through
    // this on its way out to match the file the reader has.
    const auto volts = [&](double v) { return analysis.FileVoltage(v); };
    for (const std::string& note : analysis.notes) {
        lines.push_back({"note", note, "", "", ""});
    }
    if (mos.seriesResistance) {
        lines.push_back({"R_s", FormatValue(*mos.seriesResistance, 4), "ohm", "",
                         "(accumulation C and G at " + Hertz(m.conditions.frequency) + ")"});
    }
    // Turning the sign of a range also swaps its ends: -3 to -2 becomes 2 to 3. Adding 0.0 turns a
    // negative zero into a plain one, which would otherwise print with a minus sign.
    const TFitRange plateau =
        analysis.flipped ? TFitRange{-mos.accumulation.to + 0.0, -mos.accumulation.from + 0.0}
                         : mos.accumulation;
    // The plateau's ends are put in rising order here, so the note reads from low to high
    // whichever way the range was stored.
    lines.push_back({"C_ox", FormatWithError(mos.oxideCapacitance, mos.oxideCapacitanceError), "F",
                     "",
                     "(accumulation, " + Text(std::min(plateau.from, plateau.to)) + " to " +
                         Text(std::max(plateau.from, plateau.to)) +
                         " V, corrected for the accumulation layer)"});
    // The thickness is inversely proportional to C_ox and proportional to the permittivity, so the
    // note states the permittivity taken, the default where the settings give none.
    lines.push_back(
        {"t_ox", FormatWithError(mos.oxideThickness, mos.oxideThicknessError), "m", "",
         "(eps_ox " + FormatNumber(settings.oxidePermittivity.value_or(kDefaultOxidePermittivity)) +
             ": eps_ox eps0 S / C_ox)"});
    lines.push_back({"range", RangeText(analysis.fileRange, fit.points), "", "",
                     settings.range ? "(as given)" : "(depletion region, automatic)"});
    // The symbol follows the substrate type held by the analysis, not the carrier in the settings,
    // which a junction's line uses.
    lines.push_back(Density(DensitySymbol(mos.substrate), fit.density, fit.densityError,
                            "(slope of 1/C^2 in depletion)"));
    lines.push_back({"R^2", FormatSignificant(fit.rSquared, 6), "", "", ""});
    if (mos.dopingFromMinimum) {
        lines.push_back({"N(C_min)", FormatValue(*mos.dopingFromMinimum, 4), "m^-3", "",
                         "(C_min = " + FormatValue(mos.minimumCapacitance, 5) +
                             " F: the widest depletion, strong inversion)"});
    }
    lines.push_back({"C_FB", FormatValue(mos.flatBandCapacitance, 5), "F", "",
                     "(L_D = " + FormatValue(mos.debyeLength, 4) + " m)"});
    if (mos.flatBandVoltage) {
        lines.push_back({"V_FB",
                         FormatWithError(volts(*mos.flatBandVoltage), mos.flatBandVoltageError),
                         "V", "", "(where C = C_FB)"});
    } else {
        lines.push_back({"V_FB", "none: " + mos.flatBandFailure, "", "", ""});
    }
    if (mos.thresholdVoltage) {
        lines.push_back({"V_T",
                         FormatWithError(volts(*mos.thresholdVoltage), mos.thresholdVoltageError),
                         "V", "", "(2 psi_B and the widest depletion's charge past V_FB)"});
    } else {
        lines.push_back({"V_T", "none: " + mos.thresholdFailure, "", "", ""});
    }
    // With a gate in the settings the difference depends on the fitted doping; without one the
    // number is the user's own, and the note keeps the two apart.
    if (mos.workFunctionDifference) {
        lines.push_back(
            {"phi_ms", FormatValue(*mos.workFunctionDifference, 4), "V", "",
             settings.gate != nullptr ? "(of the gate, at this doping)" : "(as given)"});
    }
    // The sign follows the formula in the note: a flat-band voltage below phi_ms gives a positive
    // charge. With C_ox/S = 3.45E-3 F/m^2 and a difference of 0.1 V, N_eff is about 2.15E15 m^-2,
    // or 2.15E11 cm^-2.
    if (mos.effectiveOxideCharge) {
        lines.push_back(
            {"N_eff", FormatWithError(*mos.effectiveOxideCharge, mos.effectiveOxideChargeError),
             "m^-2",
             FormatWithError(*mos.effectiveOxideCharge * kSquareCentimetresPerSquareMetre,
                             mos.effectiveOxideChargeError * kSquareCentimetresPerSquareMetre) +
                 " cm^-2",
             "(C_ox (phi_ms - V_FB) / (q S))"});
    }
    if (mos.traps) {
        lines.push_back(TrapDensity("D_it", mos.traps->density,
                                    "(conductance peak at " +
                                        FormatValue(volts(mos.traps->voltage), 4) + " V, " +
                                        Hertz(m.conditions.frequency) + ")"));
    } else {
        lines.push_back({"D_it", "none: " + mos.trapsFailure, "", "", ""});
    }
    if (mos.highLow) {
        lines.push_back(TrapDensity("D_it (HL)", mos.highLow->density,
                                    "(high-low against " + Hertz(mos.highLow->highFrequency) +
                                        ", at " + FormatValue(volts(mos.highLow->voltage), 4) +
                                        " V)"));
    }
    if (mos.hysteresis) {
        // A difference of two voltages changes sign when both do: a shift of 0.12 V on the turned
        // axis is -0.12 V in the file. The error is a size and stays as it is.
        const double shift = analysis.flipped ? -*mos.hysteresis : *mos.hysteresis;
        lines.push_back({"dV_FB", FormatWithError(shift, mos.hysteresisError), "V", "",
                         "(hysteresis: V_FB of the way back minus the first)"});
    }
    lines.push_back(Explained("(± is one standard error)"));
}

// Adds what a known temperature allows. The intercept differs from the wanted potential by kT/q,
// added in the device convention and for p-type, taken off for n-type in the electrochemical one.
// At 300 K kT/q is 0.025852 V, so an n-type V0 of -0.5 V gives a V_fb of -0.525852 V.
void DeviceLines(const TAnalysisSettings& settings, const TSweepAnalysis& analysis,
                 std::vector<TResultLine>& lines) {
    const bool device = settings.convention == TConvention::Device;
    if (const auto& d = analysis.device) {
        lines.push_back({device ? "V_bi" : "V_fb",
                         FormatWithError(d->correctedVoltage, d->correctedVoltageError), "V", "",
                         std::string("(") +
                             (device                            ? "V_d + kT/q"
                              : settings.carrier == TCarrier::N ? "V0 - kT/q"
                                                                : "V0 + kT/q") +
                             " at " + FormatSignificant(d->temperature, 6) +
                             " K, kT/q = " + FormatSignificant(d->thermalVoltage, 6) + " V)"});
        // A barrier height must come with its error and with `statesAt300` in the settings, as
        // both are dereferenced here unchecked. The density of states is recalculated for the
        // sweep's temperature, so the note shows the number that belongs in the logarithm and not
        // the one at 300 K.
        if (d->barrierHeight) {
            const std::string states = settings.carrier == TCarrier::N ? "N_C" : "N_V";
            lines.push_back({"Phi_B", FormatWithError(*d->barrierHeight, *d->barrierHeightError),
                             "V", "",
                             "(V_bi + (kT/q) ln(" + states + "/" + DensitySymbol(settings.carrier) +
                                 "), " + states + " = " +
                                 FormatSignificant(
                                     EffectiveStatesAt(*settings.statesAt300, d->temperature), 4) +
                                 " m^-3 at " + FormatSignificant(d->temperature, 6) + " K)"});
        }
    } else if (!device) {
        lines.push_back(
            Explained("(no temperature: kT/q not taken off; a temperature gives V_fb)"));
    }
}

// Adds a gain layer's lines and the full depletion's, two separate questions: a detector with a
// gain layer may get both, and a failure of the first does not keep the second from being
// answered.
void DetectorLines(const TAnalysisSettings& settings, const TSweepAnalysis& analysis,
                   std::vector<TResultLine>& lines) {
    if (settings.device == TDeviceKind::Lgad) {
        if (const auto& g = analysis.gainLayer) {
            lines.push_back({"V_gl", FormatWithError(g->fileVoltage, g->voltageError), "V", "",
                             "(the gain layer depleted: its line meets the bulk's steep rise)"});
            // The depletion voltage of the gain layer can be known while its peak is not, so the
            // peak has a failure text of its own; the depth is read at the peak and falls away
            // with it.
            if (g->peakFailure.empty()) {
                lines.push_back(Density("N_peak", g->peakDensity, g->peakDensityError,
                                        "(the gain layer's peak doping)"));
                lines.push_back({"depth", FormatWithError(g->depth, g->depthError), "m", "",
                                 "(W at the peak)"});
            } else {
                lines.push_back({"N_peak", "none: " + g->peakFailure, "", "", ""});
            }
        } else {
            lines.push_back({"V_gl", "none: " + analysis.gainLayerFailure, "", "", ""});
        }
    }
    // Settings that do not ask for full depletion end here without a line. A "none: why" below is
    // therefore the answer to a question that was asked.
    if (!SeeksFullDepletion(settings)) {
        return;
    }
    const auto& d = analysis.depletion;
    if (!d) {
        lines.push_back({"V_fd", "none: " + analysis.depletionFailure, "", "", ""});
        return;
    }
    lines.push_back({"V_fd", FormatWithError(d->fileVoltage, d->voltageError), "V", "",
                     "(where 1/C^2 stops rising: the line over " + Text(d->fileRising.from) +
                         " to " + Text(d->fileRising.to) + " V meets the plateau's over " +
                         Text(d->filePlateau.from) + " to " + Text(d->filePlateau.to) + " V)"});
    // A spread over one choice would be a range of no width and look like perfect certainty, so it
    // is worded as having none to give. With no spread at all nothing is said.
    if (d->spread && d->spreadChoices <= 1) {
        lines.push_back(Explained("(no other defensible choice of ranges: no spread to give)"));
    } else if (d->spread) {
        lines.push_back(Explained("(" + FormatSignificant(d->spread->from, 4) + " to " +
                                  FormatSignificant(d->spread->to, 4) + " V over " +
                                  std::to_string(d->spreadChoices) +
                                  " defensible choices of ranges)"));
    }
    lines.push_back({"C_plateau",
                     FormatWithError(d->plateauCapacitance, d->plateauCapacitanceError), "F", "",
                     ""});
    lines.push_back({"d", FormatWithError(d->thickness, d->thicknessError), "m", "",
                     "(eps_s eps0 S / C_plateau)"});
}

}  // namespace

// Joins the parts that are there, each with its own separator, so an empty one leaves no stray "="
// or space. An explaining line has a value alone and comes out unchanged.
std::string LineText(const TResultLine& line) {
    std::string text = line.value;
    if (!line.unit.empty()) {
        text += " " + line.unit;
    }
    if (!line.lab.empty()) {
        text += " = " + line.lab;
    }
    if (!line.note.empty()) {
        text += " " + line.note;
    }
    return text;
}

// The settings must be the resolved ones the analysis was made with: the symbols, the notes and
// the choice of lines come from them while the numbers come from `analysis`, and a mismatch would
// label a value wrongly.
std::vector<TResultLine> ResultLines(const TMeasurement& m, const TAnalysisSettings& settings,
                                     const TSweepAnalysis& analysis) {
    std::vector<TResultLine> lines;
    // The MOS lines close with their own word on ±, so this path returns before the junction's
    // lines.
    if (analysis.mos) {
        MosLines(m, settings, analysis, lines);
        return lines;
    }
    const TMottSchottkyFit& fit = analysis.fit;
    lines.push_back({"convention",
                     ConventionText(settings) + (m.flipped ? ", voltages flipped" : ""), "", "",
                     ""});
    lines.push_back({"range", RangeText(analysis.fileRange, fit.points), "", "",
                     "(" + RangeSource(analysis) + ")"});
    lines.push_back(Density(DensitySymbol(settings.carrier), fit.density, fit.densityError));
    const bool device = settings.convention == TConvention::Device;
    const bool lgad = device && settings.device == TDeviceKind::Lgad;
    // The same fitted number means three things: the gain layer's line meeting the axis, the
    // device's intercept, or V0, which still holds kT/q. The last is positive in the n-type note
    // and negative in the p-type one, the reverse of the correction in DeviceLines.
    lines.push_back({device ? InterceptSymbol(settings) : "V0",
                     FormatWithError(fit.voltageIntercept, fit.voltageInterceptError), "V", "",
                     lgad     ? "(the intercept of the gain layer's line: no built-in voltage)"
                     : device ? ""
                     : settings.carrier == TCarrier::N ? "(the intercept: V_fb + kT/q)"
                                                       : "(the intercept: V_fb - kT/q)"});
    lines.push_back({"R^2", FormatSignificant(fit.rSquared, 6), "", "", ""});
    // The resistance here is the one given, not a result; the note says so because the fit already
    // rests on the corrected points.
    if (analysis.seriesResistance) {
        lines.push_back({"R_s", FormatValue(*analysis.seriesResistance, 4), "ohm", "",
                         "(given: taken out of every point before the fit)"});
    }
    if (const auto& loss = analysis.loss) {
        lines.push_back({"D", FormatValue(loss->lowest, 3) + " to " + FormatValue(loss->highest, 3),
                         "", "",
                         "(dissipation G/(omega C) over the range, " +
                             std::to_string(loss->points) + " points)"});
    }
    DeviceLines(settings, analysis, lines);
    DetectorLines(settings, analysis, lines);
    lines.push_back(Explained("(± is one standard error of the fit)"));
    return lines;
}

}  // namespace scv
