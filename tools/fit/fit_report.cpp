// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/format_number.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/value_text.h"
#include "model/measurement/series/fit_csv.h"
#include "model/measurement/series/mos_series.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"

namespace scv {
namespace {

// Turns analysed sweeps into text on standard output: one sweep as labelled lines, a doping
// profile as CSV, and a series as CSV or as an aligned table. PrintReadable passes a sweep with
// MOS results to PrintMos and prints the diode lines otherwise. SeriesCsvRows builds the rows that
// PrintSeriesCsv prints, with lines for failed files added, while PrintSeriesTable collects all
// cells first because the column widths depend on every line. Headings and cells are matched by
// position only, so a column added to one must be added to the other in the same place.
constexpr double kCubicCentimetresPerCubicMetre = 1e-6;

std::string Text(double value) {
    return FormatNumber(value);
}

std::string ConventionText(const TAnalysisSettings& settings) {
    return std::string(settings.convention == TConvention::Device ? "device" : "electrochemical") +
           ", " + (settings.carrier == TCarrier::N ? "n-type" : "p-type");
}

// Without an automatic choice the range came from the user. The Expert and FlatDoping tiers read
// the same to the user; the two fallbacks are named, since their fit rests on weaker ground.
std::string RangeSource(const TSweepAnalysis& analysis) {
    if (!analysis.automatic) {
        return "as given";
    }
    // There is no default case, so a compiler that warns about switches can point out a tier added
    // later. The return after it serves a value outside the listed ones.
    switch (analysis.automatic->tier) {
        case TRangeTier::Expert:
        case TRangeTier::FlatDoping:
            return "automatic";
        case TRangeTier::Fallback:
            return "automatic, fallback: no straight depletion region";
        case TRangeTier::WholeSweep:
            return "automatic, fallback: every point";
    }
    return "automatic";
}

// Whether a character takes two columns on a terminal: the CJK ideographs, kana and hangul,
// and the full-width forms.
bool IsWide(char32_t code) {
    // The ranges are inclusive. "温" (U+6E29) falls in the second and counts as wide; "±" (U+00B1)
    // falls in none. Half-width katakana start at U+FF61, just past the range that ends at U+FF60.
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

// The width of a text of UTF-8 on a terminal: one column a character, two for the wide ones.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte tells how many bytes the character has. A stray continuation byte (0x80
        // to 0xBF) is taken as the start of two, so the loop moves on whatever the input.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Shifting 0x7F by the length leaves the payload bits of the first byte: 0x1F, 0x0F and
        // 0x07 for two, three and four bytes. "温" is E6 B8 A9: 0x6, then 0x1B8, then 0x6E29.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition stops at the end of the text when its last character is cut short.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        width += IsWide(code) ? 2U : 1U;
        i += length;
    }
    return width;
}

// Pads by columns on the terminal, not by bytes: "温度" has six bytes but takes four columns, so a
// width of 6 adds two spaces. The comparison comes first because the unsigned difference would
// wrap for a text wider than the column, which is returned as it is.
std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width > DisplayWidth(text) ? width - DisplayWidth(text) : 0, ' ');
}

// The separator goes before each part but the first, so an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i > 0 ? separator : "") + parts[i];
    }
    return text;
}

// A message of several lines (a list of columns) as one line of a table's last column.
std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        // The indentation after a line break goes with it, so "columns:\n  V" becomes "columns:
        // V".
        while (i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
        }
        line += ' ';
    }
    return line;
}

// The index must be one of a table in the list; it is not checked.
std::string FileNameOf(const std::vector<TMeasurementTable>& tables, std::size_t index) {
    return tables[index].fileName;
}

// A key's value as the readable table shows it: "303 K", "1000 Hz", "1E-8 m²", a code as written.
std::string KeyValueText(const TSeriesKey& key, const std::optional<double>& value) {
    // The dash keeps the column in place for a sweep without this value.
    if (!value) {
        return "-";
    }
    if (key.quantity) {
        switch (*key.quantity) {
            case TSweepQuantity::Temperature:
                return FormatSignificant(*value, 6) + " K";
            case TSweepQuantity::Frequency:
                return FormatSignificant(*value, 7) + " Hz";
            case TSweepQuantity::Area:
                return FormatSignificant(*value, 6) + " m^2";
            // A cycle or a code has no unit, so it falls through to the plain number below, as
            // does a key without a quantity.
            case TSweepQuantity::Cycle:
            case TSweepQuantity::Code:
                break;
        }
    }
    return FormatNumber(*value);
}

// The readable table's heading of a key: "温度", "周波数", or a code column's own name.
std::string KeyHeading(const TSeriesKey& key) {
    if (key.quantity && *key.quantity != TSweepQuantity::Code) {
        return SweepQuantityName(*key.quantity);
    }
    return key.name;
}

// The key cells of a sweep, or its label where the series has no keys.
std::vector<std::string> KeyCells(const TSeries& series, const TSeriesSweep& sweep, bool csv) {
    std::vector<std::string> cells;
    // Exactly one cell, to stand under the single "Sweep" or "sweep" heading that the callers add
    // when there are no keys.
    if (series.keys.empty()) {
        cells.push_back(sweep.label);
        return cells;
    }
    for (std::size_t k = 0; k < series.keys.size(); ++k) {
        // A sweep may hold fewer values than the series has keys. The rest count as missing, so
        // the number of cells still equals the number of key headings.
        const std::optional<double> value =
            k < sweep.keyValues.size() ? sweep.keyValues[k] : std::nullopt;
        // The CSV gets the number without a unit, in digits that read back to the same value, and
        // an empty field where there is none; the table gets a unit and a dash.
        cells.push_back(csv ? (value ? ShortestRoundTrip(*value) : std::string())
                            : KeyValueText(series.keys[k], value));
    }
    return cells;
}

// "1.00E15 m^-2 eV^-1 = 1.00E11 cm^-2 eV^-1".
std::string TrapDensityText(double density) {
    constexpr double kSquareCentimetresPerSquareMetre = 1e-4;
    return FormatValue(density, 4) +
           " m^-2 eV^-1 = " + FormatValue(density * kSquareCentimetresPerSquareMetre, 4) +
           " cm^-2 eV^-1";
}

std::string Hertz(const std::optional<double>& frequency) {
    return frequency ? FormatSignificant(*frequency, 7) + " Hz"
                     : std::string("an unknown frequency");
}

// A MOS sweep's cells of the readable series table, from the substrate to D_it.
std::vector<std::string> MosCells(const TSweepAnalysis& analysis, bool highLow) {
    constexpr double kSquareCentimetresPerSquareMetre = 1e-4;
    // Callers must have checked analysis.mos, since it is read here without a test.
    const TMosAnalysis& mos = *analysis.mos;
    const TMottSchottkyFit& fit = analysis.fit;
    // The value goes through FileVoltage, while its standard error is a magnitude and is printed
    // as it is.
    const auto voltage = [&](const std::optional<double>& v, double error) {
        return v ? FormatWithError(analysis.FileVoltage(*v), error) : std::string("-");
    };
    // The order follows the MOS headings in PrintSeriesTable, from "substrate" to "D_it".
    std::vector<std::string> cells = {
        mos.substrate == TCarrier::N ? "n" : "p",
        FormatWithError(fit.density, fit.densityError),
        FormatWithError(mos.oxideCapacitance, mos.oxideCapacitanceError),
        FormatWithError(mos.oxideThickness, mos.oxideThicknessError),
        voltage(mos.flatBandVoltage, mos.flatBandVoltageError),
        voltage(mos.thresholdVoltage, mos.thresholdVoltageError),
        mos.traps ? FormatValue(mos.traps->density * kSquareCentimetresPerSquareMetre, 3)
                  : std::string("-")};
    // The flag says whether the table has this column, not whether this sweep has the result. A
    // sweep without one gets a dash, so that R^2 and the cells after it stay under their headings.
    if (highLow) {
        cells.push_back(
            mos.highLow ? FormatValue(mos.highLow->density * kSquareCentimetresPerSquareMetre, 3)
                        : std::string("-"));
    }
    return cells;
}

// A MOS capacitor's results, after the choices.
void PrintMos(const TMeasurement& m, const TAnalysisSettings& settings,
              const TSweepAnalysis& analysis) {
    constexpr double kSquareCentimetresPerSquareMetre = 1e-4;
    const TMosAnalysis& mos = *analysis.mos;
    const TMottSchottkyFit& fit = analysis.fit;
    const auto volts = [&](double v) { return analysis.FileVoltage(v); };
    // The notes come first, ahead of the numbers they may bear on.
    for (const std::string& note : analysis.notes) {
        std::printf("note       %s\n", note.c_str());
    }
    if (mos.seriesResistance) {
        std::printf("R_s        %s ohm (accumulation C and G at %s)\n",
                    FormatValue(*mos.seriesResistance, 4).c_str(),
                    Hertz(m.conditions.frequency).c_str());
    }
    // Negating a range swaps its ends: 2 to 3 V becomes -3 to -2 V. Adding 0.0 turns a negative
    // zero into a plain zero, so no "-0" is printed.
    const TFitRange plateau =
        analysis.flipped ? TFitRange{-mos.accumulation.to + 0.0, -mos.accumulation.from + 0.0}
                         : mos.accumulation;
    // The smaller voltage is printed first whichever way round the accumulation range was stored.
    std::printf(
        "C_ox       %s F (accumulation, %s to %s V, corrected for the accumulation layer)\n",
        FormatWithError(mos.oxideCapacitance, mos.oxideCapacitanceError).c_str(),
        Text(std::min(plateau.from, plateau.to)).c_str(),
        Text(std::max(plateau.from, plateau.to)).c_str());
    // The permittivity is shown beside the thickness because the thickness is proportional to it;
    // the default is shown where none was set.
    std::printf(
        "t_ox       %s m (eps_ox %s: eps_ox eps0 S / C_ox)\n",
        FormatWithError(mos.oxideThickness, mos.oxideThicknessError).c_str(),
        FormatNumber(settings.oxidePermittivity.value_or(kDefaultOxidePermittivity)).c_str());
    // The source of the range is read from the settings here, not from RangeSource, whose tiers
    // are those of the diode fit.
    std::printf("range      %s V to %s V, %zu points (%s)\n", Text(analysis.fileRange.from).c_str(),
                Text(analysis.fileRange.to).c_str(), fit.points,
                settings.range ? "as given" : "depletion region, automatic");
    // The value and its error take the same factor: 1e21 m^-3 is 1e15 cm^-3.
    std::printf("%-10s %s m^-3 = %s cm^-3 (slope of 1/C^2 in depletion)\n",
                DensitySymbol(mos.substrate).c_str(),
                FormatWithError(fit.density, fit.densityError).c_str(),
                FormatWithError(fit.density * kCubicCentimetresPerCubicMetre,
                                fit.densityError * kCubicCentimetresPerCubicMetre)
                    .c_str());
    std::printf("R^2        %s\n", FormatSignificant(fit.rSquared, 6).c_str());
    if (mos.dopingFromMinimum) {
        std::printf("N(C_min)   %s m^-3 (C_min = %s F: the widest depletion, strong inversion)\n",
                    FormatValue(*mos.dopingFromMinimum, 4).c_str(),
                    FormatValue(mos.minimumCapacitance, 5).c_str());
    }
    std::printf("C_FB       %s F (L_D = %s m)\n", FormatValue(mos.flatBandCapacitance, 5).c_str(),
                FormatValue(mos.debyeLength, 4).c_str());
    // Where a result is absent, the line stays and gives the reason, so the reader sees that it
    // was looked for. The threshold voltage and the traps below are treated likewise.
    if (mos.flatBandVoltage) {
        std::printf("V_FB       %s V (where C = C_FB)\n",
                    FormatWithError(volts(*mos.flatBandVoltage), mos.flatBandVoltageError).c_str());
    } else {
        std::printf("V_FB       none: %s\n", mos.flatBandFailure.c_str());
    }
    if (mos.thresholdVoltage) {
        std::printf(
            "V_T        %s V (2 psi_B and the widest depletion's charge past V_FB)\n",
            FormatWithError(volts(*mos.thresholdVoltage), mos.thresholdVoltageError).c_str());
    } else {
        std::printf("V_T        none: %s\n", mos.thresholdFailure.c_str());
    }
    // A gate in the settings means that the value was worked out for it; otherwise it is shown as
    // given.
    if (mos.workFunctionDifference) {
        std::printf("phi_ms     %s V (%s)\n", FormatValue(*mos.workFunctionDifference, 4).c_str(),
                    settings.gate != nullptr ? "of the gate, at this doping" : "as given");
    }
    // By the printed formula the charge is positive when V_FB lies below phi_ms. A value of 1e15
    // m^-2 is 1e11 cm^-2.
    if (mos.effectiveOxideCharge) {
        std::printf(
            "N_eff      %s m^-2 = %s cm^-2 (C_ox (phi_ms - V_FB) / (q S))\n",
            FormatWithError(*mos.effectiveOxideCharge, mos.effectiveOxideChargeError).c_str(),
            FormatWithError(*mos.effectiveOxideCharge * kSquareCentimetresPerSquareMetre,
                            mos.effectiveOxideChargeError * kSquareCentimetresPerSquareMetre)
                .c_str());
    }
    if (mos.traps) {
        std::printf("D_it       %s (conductance peak at %s V, %s)\n",
                    TrapDensityText(mos.traps->density).c_str(),
                    FormatValue(volts(mos.traps->voltage), 4).c_str(),
                    Hertz(m.conditions.frequency).c_str());
    } else {
        std::printf("D_it       none: %s\n", mos.trapsFailure.c_str());
    }
    // The frequency here is that of the high-frequency curve used in the comparison, not the one
    // of this measurement's conditions.
    if (mos.highLow) {
        std::printf("D_it (HL)  %s (high-low against %s, at %s V)\n",
                    TrapDensityText(mos.highLow->density).c_str(),
                    Hertz(mos.highLow->highFrequency).c_str(),
                    FormatValue(volts(mos.highLow->voltage), 4).c_str());
    }
    if (mos.hysteresis) {
        // A difference of two voltages changes sign when the axis is flipped: a shift of 0.05 V is
        // -0.05 V on the file's axis. The error keeps its value.
        const double shift = analysis.flipped ? -*mos.hysteresis : *mos.hysteresis;
        std::printf("dV_FB      %s V (hysteresis: V_FB of the way back minus the first)\n",
                    FormatWithError(shift, mos.hysteresisError).c_str());
    }
    std::printf("           (± is one standard error)\n");
}

}  // namespace

// Prints the file and the choices first, since they hold for either kind of sample, then the
// results. Lines for optional results are printed only where the analysis holds them or a reason
// for their absence.
void PrintReadable(const std::vector<TChoiceLine>& choices, const TMeasurement& m,
                   const TAnalysisSettings& settings, const TSweepAnalysis& analysis) {
    const TMottSchottkyFit& fit = analysis.fit;
    std::printf("file       %s (%zu points, %zu rows with C <= 0 left out)\n",
                Printable(m.fileName).c_str(), m.voltage.size(), m.skippedRows);
    // The text of a choice goes through Printable, like the file name above, before it reaches the
    // terminal.
    for (const TChoiceLine& choice : choices) {
        std::printf("%-10s %s\n", choice.what.c_str(), Printable(choice.text).c_str());
    }
    // The return keeps the diode lines out of a MOS report: there the intercept is not a result of
    // its own.
    if (analysis.mos) {
        PrintMos(m, settings, analysis);
        return;
    }

    std::printf("convention %s%s\n", ConventionText(settings).c_str(),
                m.flipped ? ", voltages flipped" : "");
    std::printf("range      %s V to %s V, %zu points (%s)\n", Text(analysis.fileRange.from).c_str(),
                Text(analysis.fileRange.to).c_str(), fit.points, RangeSource(analysis).c_str());
    const std::string density = DensitySymbol(settings.carrier);
    std::printf("%-10s %s m^-3 = %s cm^-3\n", density.c_str(),
                FormatWithError(fit.density, fit.densityError).c_str(),
                FormatWithError(fit.density * kCubicCentimetresPerCubicMetre,
                                fit.densityError * kCubicCentimetresPerCubicMetre)
                    .c_str());
    const bool device = settings.convention == TConvention::Device;
    // The note gives the sign of kT/q that the intercept still contains, and the V_fb line below
    // takes it off again, so the two must stay opposite. For n-type, V0 = -0.5 V at about 298 K
    // (kT/q = 0.0257 V) gives V_fb = -0.5257 V.
    const std::string interceptNote = device ? ""
                                      : settings.carrier == TCarrier::N
                                          ? " (the intercept: V_fb + kT/q)"
                                          : " (the intercept: V_fb - kT/q)";
    std::printf("%-10s %s V%s\n", device ? "V_d" : "V0",
                FormatWithError(fit.voltageIntercept, fit.voltageInterceptError).c_str(),
                interceptNote.c_str());
    std::printf("R^2        %s\n", FormatSignificant(fit.rSquared, 6).c_str());
    // The name d refers to the optional itself, so the condition tests whether there is a
    // corrected voltage, and the block may then read it.
    if (const auto& d = analysis.device) {
        std::printf("%-10s %s V (%s at %s K, kT/q = %s V)\n", device ? "V_bi" : "V_fb",
                    FormatWithError(d->correctedVoltage, d->correctedVoltageError).c_str(),
                    device                            ? "V_d + kT/q"
                    : settings.carrier == TCarrier::N ? "V0 - kT/q"
                                                      : "V0 + kT/q",
                    FormatSignificant(d->temperature, 6).c_str(),
                    FormatSignificant(d->thermalVoltage, 6).c_str());
        // A barrier height must come with its error and with settings.statesAt300, as both are
        // read without a test. The logarithm adds little: a ratio of 100 at 300 K (kT/q = 0.02585
        // V) adds about 0.119 V to V_bi.
        if (d->barrierHeight) {
            std::printf(
                "Phi_B      %s V (V_bi + (kT/q) ln(%s/%s), %s = %s m^-3 at %s K)\n",
                FormatWithError(*d->barrierHeight, *d->barrierHeightError).c_str(),
                settings.carrier == TCarrier::N ? "N_C" : "N_V",
                DensitySymbol(settings.carrier).c_str(),
                settings.carrier == TCarrier::N ? "N_C" : "N_V",
                FormatSignificant(EffectiveStatesAt(*settings.statesAt300, d->temperature), 4)
                    .c_str(),
                FormatSignificant(d->temperature, 6).c_str());
        }
    } else if (!device) {
        std::printf("           (no temperature: kT/q not taken off; --temperature gives V_fb)\n");
    }
    // These lines depend on the device kind in the settings; when no gain layer was found, the
    // reason is printed instead.
    if (settings.device == TDeviceKind::Lgad) {
        if (const auto& g = analysis.gainLayer) {
            std::printf(
                "V_gl       %s V (the gain layer depleted: its line meets the bulk's steep "
                "rise)\n",
                FormatWithError(g->fileVoltage, g->voltageError).c_str());
            std::printf("N_peak     %s m^-3 = %s cm^-3 (the gain layer's peak doping)\n",
                        FormatWithError(g->peakDensity, g->peakDensityError).c_str(),
                        FormatWithError(g->peakDensity * kCubicCentimetresPerCubicMetre,
                                        g->peakDensityError * kCubicCentimetresPerCubicMetre)
                            .c_str());
            std::printf("depth      %s m (W at the peak)\n",
                        FormatWithError(g->depth, g->depthError).c_str());
        } else {
            std::printf("V_gl       none: %s\n", analysis.gainLayerFailure.c_str());
        }
    }
    // The same test decides the V_fd column in PrintSeriesTable, so the single report and the
    // table agree on when V_fd is wanted.
    if (SeeksFullDepletion(settings)) {
        if (const auto& d = analysis.depletion) {
            // The ranges of both lines are shown because V_fd is where they cross, so it moves
            // with either choice.
            std::printf(
                "V_fd       %s V (where 1/C^2 stops rising: the line over %s to %s V meets "
                "the plateau's over %s to %s V)\n",
                FormatWithError(d->fileVoltage, d->voltageError).c_str(),
                Text(d->fileRising.from).c_str(), Text(d->fileRising.to).c_str(),
                Text(d->filePlateau.from).c_str(), Text(d->filePlateau.to).c_str());
            // The spread shows how far V_fd moves with the choice of ranges, which the standard
            // error above does not cover.
            if (d->spread) {
                std::printf("           (%s to %s V over other defensible ranges)\n",
                            FormatSignificant(d->spread->from, 4).c_str(),
                            FormatSignificant(d->spread->to, 4).c_str());
            }
            std::printf("C_plateau  %s F\n",
                        FormatWithError(d->plateauCapacitance, d->plateauCapacitanceError).c_str());
            std::printf("d          %s m (eps_s eps0 S / C_plateau)\n",
                        FormatWithError(d->thickness, d->thicknessError).c_str());
        } else {
            std::printf("V_fd       none: %s\n", analysis.depletionFailure.c_str());
        }
    }
    std::printf("           (± is one standard error of the fit)\n");
}

// Writes numbers that read back to the same value, for use by other programs. An empty profile
// still gives the header line.
void PrintProfile(const TMeasurement& measurement, const TDopingProfile& profile) {
    std::printf("V,W,N\n");
    for (const TProfilePoint& point : profile.points) {
        // Flipped voltages are turned back to the file's sign; adding 0.0 keeps a zero from being
        // printed as "-0".
        const double voltage = measurement.flipped ? -point.voltage + 0.0 : point.voltage;
        std::printf("%s,%s,%s\n", ShortestRoundTrip(voltage).c_str(),
                    ShortestRoundTrip(point.depth).c_str(),
                    ShortestRoundTrip(point.doping).c_str());
    }
}

// Each row has the file, the key cells or the label, the fit columns and one last field for
// warnings or the reason of a failure. Rows keep the order in which they are given.
TCsvRows SeriesCsvRows(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                       const std::vector<TSeriesRow>& rows, const TAnalysisSettings& settings) {
    TCsvRows csv;
    csv.header = {"File"};
    for (const TSeriesKey& key : series.keys) {
        csv.header.push_back(key.name);
    }
    if (series.keys.empty()) {
        csv.header.push_back("Sweep");
    }
    // One entry for each row, null where the sweep has no analysis. The pointers refer into rows,
    // which must outlive them.
    std::vector<const TSweepAnalysis*> analyses;
    for (const TSeriesRow& row : rows) {
        analyses.push_back(row.analysis ? &*row.analysis : nullptr);
    }
    // The extra columns are settled once from the whole series and then used for the names and for
    // each row's values. Asking row by row could give rows of different lengths.
    const TCsvExtras extras = ExtrasOf(analyses, settings);
    const std::vector<std::string> fitNames = FitCsvNames(settings, extras);
    csv.header.insert(csv.header.end(), fitNames.begin(), fitNames.end());
    csv.header.push_back("Warning");
    for (const TSeriesRow& row : rows) {
        std::vector<std::string> fields = {FileNameOf(tables, row.sweep.table)};
        for (std::string& cell : KeyCells(series, row.sweep, true)) {
            fields.push_back(std::move(cell));
        }
        // The warnings are joined into a single field, so their number does not change the number
        // of columns.
        if (row.analysis) {
            for (const std::string& value : FitCsvValues(*row.analysis, extras)) {
                fields.push_back(value);
            }
            fields.push_back(Joined(RowWarnings(*row.analysis), "; "));
        } else {
            // An empty field for each fit column puts the reason under "Warning".
            fields.insert(fields.end(), fitNames.size(), "");
            fields.push_back(row.failure);
        }
        csv.rows.push_back(std::move(fields));
    }
    return csv;
}

void PrintSeriesCsv(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                    const std::vector<TSeriesRow>& rows, const std::vector<TUnreadFile>& unread,
                    const TAnalysisSettings& settings) {
    const TCsvRows csv = SeriesCsvRows(tables, series, rows, settings);
    std::printf("%s\n", CsvLine(csv.header).c_str());
    for (const std::vector<std::string>& fields : csv.rows) {
        std::printf("%s\n", CsvLine(fields).c_str());
    }
    // Tables that gave no sweep come first, then the files that could not be read; both get the
    // same kind of line.
    std::vector<TUnreadFile> failures;
    for (const TSeriesFailure& failure : series.failures) {
        failures.push_back({FileNameOf(tables, failure.table), failure.reason});
    }
    failures.insert(failures.end(), unread.begin(), unread.end());
    for (const TUnreadFile& failure : failures) {
        std::vector<std::string> fields = {failure.file};
        // The header has at least File, a key or Sweep, and Warning, so the subtraction cannot go
        // below zero. With eight columns, six empty fields stand between the name and the reason.
        fields.insert(fields.end(), csv.header.size() - 2, "");  // all but File and Warning
        fields.push_back(failure.reason);
        std::printf("%s\n", CsvLine(fields).c_str());
    }
}

void PrintSeriesTable(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                      const std::vector<TSeriesRow>& rows, const std::vector<TUnreadFile>& unread,
                      const TAnalysisSettings& settings) {
    std::vector<std::vector<std::string>> lines;
    bool corrected = false;
    // One sweep with a corrected voltage is enough to give the whole table that column.
    for (const TSeriesRow& row : rows) {
        corrected = corrected || (row.analysis && row.analysis->device);
    }
    const bool device = settings.convention == TConvention::Device;
    std::vector<std::string> header = {"file"};
    for (const TSeriesKey& key : series.keys) {
        header.push_back(KeyHeading(key));
    }
    if (series.keys.empty()) {
        header.push_back("sweep");
    }
    // The first MOS result found settles the columns for all lines, since the table has a single
    // header.
    const bool mos = std::ranges::any_of(
        rows, [](const TSeriesRow& row) { return row.analysis && row.analysis->mos; });
    if (mos) {
        header.insert(header.end(), {"substrate", "N (m^-3)", "C_ox (F)", "t_ox (m)", "V_FB (V)",
                                     "V_T (V)", "D_it (cm^-2 eV^-1)"});
        if (std::ranges::any_of(rows, [](const TSeriesRow& row) {
                return row.analysis && row.analysis->mos && row.analysis->mos->highLow;
            })) {
            header.push_back("D_it HL (cm^-2 eV^-1)");
        }
    } else {
        header.insert(header.end(), {DensitySymbol(settings.carrier) + " (m^-3)",
                                     (device ? "V_d" : "V0") + std::string(" (V)")});
    }
    if (corrected) {
        header.push_back(device ? "V_bi (V)" : "V_fb (V)");
    }
    if (SeeksFullDepletion(settings) && !mos) {
        header.push_back("V_fd (V)");
    }
    header.insert(header.end(), {"R^2", "range (V)", "points", "warnings"});
    // The flag is read back from the header, so the text searched for must be the very one pushed
    // above. MosCells then adds its cell exactly when the heading is there.
    const bool highLow = std::ranges::find(header, "D_it HL (cm^-2 eV^-1)") != header.end();
    lines.push_back(header);
    for (const TSeriesRow& row : rows) {
        std::vector<std::string> line = {FileNameOf(tables, row.sweep.table)};
        for (std::string& cell : KeyCells(series, row.sweep, false)) {
            line.push_back(std::move(cell));
        }
        // The cells must follow the order of the header: the MOS results, then R^2, range, points
        // and warnings.
        if (row.analysis && row.analysis->mos) {
            for (std::string& cell : MosCells(*row.analysis, highLow)) {
                line.push_back(std::move(cell));
            }
            const TMottSchottkyFit& fit = row.analysis->fit;
            line.push_back(FormatSignificant(fit.rSquared, 5));
            line.push_back(Text(row.analysis->fileRange.from) + " to " +
                           Text(row.analysis->fileRange.to));
            line.push_back(std::to_string(fit.points));
            line.push_back(Joined(RowWarnings(*row.analysis), "; "));
        } else if (row.analysis) {
            const TMottSchottkyFit& fit = row.analysis->fit;
            line.push_back(FormatWithError(fit.density, fit.densityError));
            // This is the intercept before the kT/q correction; the corrected voltage gets its own
            // column next.
            line.push_back(FormatWithError(fit.voltageIntercept, fit.voltageInterceptError));
            if (corrected) {
                const auto& d = row.analysis->device;
                // A dash marks a sweep without a correction in a table where another sweep has
                // one.
                line.push_back(d ? FormatWithError(d->correctedVoltage, d->correctedVoltageError)
                                 : "-");
            }
            if (SeeksFullDepletion(settings)) {
                const auto& d = row.analysis->depletion;
                // The word "none" tells that a full depletion voltage was sought in this sweep and
                // not found.
                line.push_back(d ? FormatWithError(d->fileVoltage, d->voltageError) : "none");
            }
            line.push_back(FormatSignificant(fit.rSquared, 5));
            line.push_back(Text(row.analysis->fileRange.from) + " to " +
                           Text(row.analysis->fileRange.to));
            line.push_back(std::to_string(fit.points));
            line.push_back(Joined(RowWarnings(*row.analysis), "; "));
        } else {
            // The file and key cells are already in the line. Resizing fills dashes up to the last
            // column but one, so the reason lands under "warnings".
            line.resize(header.size() - 1, "-");
            // A line break in the reason would break the table, so it is put on one line first.
            line.push_back("not fitted: " + OneLine(row.failure));
        }
        lines.push_back(std::move(line));
    }
    // A file of which nothing was taken: its name, dashes, and why.
    const auto failureLine = [&](const std::string& file, const std::string& why) {
        std::vector<std::string> line = {file};
        line.resize(header.size() - 1, "-");
        line.push_back(OneLine(why));
        return line;
    };
    // Both kinds of failure go into the same list as the sweeps, so their file names count in the
    // column widths too.
    for (const TSeriesFailure& failure : series.failures) {
        lines.push_back(
            failureLine(FileNameOf(tables, failure.table), "not fitted: " + failure.reason));
    }
    for (const TUnreadFile& failure : unread) {
        lines.push_back(failureLine(failure.file, "not read: " + failure.reason));
    }
    // A file's name may hold any byte: every cell is shown as a terminal shows it safely.
    for (auto& line : lines) {
        for (std::string& cell : line) {
            cell = Printable(cell);
        }
    }
    // The header is always the first line, so front() exists even for a series without sweeps. No
    // line may have more cells than the header, or the index below would run past the widths.
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        // The last column is left out: nothing follows it, so a long warning need not widen
        // anything.
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            widths[k] = std::max(widths[k], DisplayWidth(line[k]));
        }
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            // Columns are parted by two spaces, and the last cell is added without padding.
            text += k + 1 < line.size() ? Padded(line[k], widths[k]) + "  " : line[k];
        }
        // With no warnings the last cell is empty, and the padding and gap before it would
        // otherwise trail at the end of the line.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        std::printf("%s\n", text.c_str());
    }
    std::printf("(± is one standard error of the fit)\n");
}

}  // namespace scv
