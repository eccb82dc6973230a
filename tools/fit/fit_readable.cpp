// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_readable.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/format_number.h"
#include "model/measurement/analysis/mos_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/value_text.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"

namespace scv {
namespace {

constexpr double kCubicCentimetresPerCubicMetre = 1e-6;

std::string Text(double value) {
    return FormatNumber(value);
}

std::string ConventionText(const TAnalysisSettings& settings) {
    return std::string(settings.convention == TConvention::Device ? "device" : "electrochemical") +
           ", " + (settings.carrier == TCarrier::N ? "n-type" : "p-type");
}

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
    return "automatic";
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

// A MOS capacitor's results, after the choices.
void PrintMos(const TMeasurement& m, const TAnalysisSettings& settings,
              const TSweepAnalysis& analysis) {
    constexpr double kSquareCentimetresPerSquareMetre = 1e-4;
    const TMosAnalysis& mos = *analysis.mos;
    const TMottSchottkyFit& fit = analysis.fit;
    const auto volts = [&](double v) { return analysis.FileVoltage(v); };
    for (const std::string& note : analysis.notes) {
        std::printf("note       %s\n", note.c_str());
    }
    if (mos.seriesResistance) {
        std::printf("R_s        %s ohm (accumulation C and G at %s)\n",
                    FormatValue(*mos.seriesResistance, 4).c_str(),
                    Hertz(m.conditions.frequency).c_str());
    }
    const TFitRange plateau =
        analysis.flipped ? TFitRange{-mos.accumulation.to + 0.0, -mos.accumulation.from + 0.0}
                         : mos.accumulation;
    std::printf(
        "C_ox       %s F (accumulation, %s to %s V, corrected for the accumulation layer)\n",
        FormatWithError(mos.oxideCapacitance, mos.oxideCapacitanceError).c_str(),
        Text(std::min(plateau.from, plateau.to)).c_str(),
        Text(std::max(plateau.from, plateau.to)).c_str());
    std::printf(
        "t_ox       %s m (eps_ox %s: eps_ox eps0 S / C_ox)\n",
        FormatWithError(mos.oxideThickness, mos.oxideThicknessError).c_str(),
        FormatNumber(settings.oxidePermittivity.value_or(kDefaultOxidePermittivity)).c_str());
    std::printf("range      %s V to %s V, %zu points (%s)\n", Text(analysis.fileRange.from).c_str(),
                Text(analysis.fileRange.to).c_str(), fit.points,
                settings.range ? "as given" : "depletion region, automatic");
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
    if (mos.workFunctionDifference) {
        std::printf("phi_ms     %s V (%s)\n", FormatValue(*mos.workFunctionDifference, 4).c_str(),
                    settings.gate != nullptr ? "of the gate, at this doping" : "as given");
    }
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
    if (mos.highLow) {
        std::printf("D_it (HL)  %s (high-low against %s, at %s V)\n",
                    TrapDensityText(mos.highLow->density).c_str(),
                    Hertz(mos.highLow->highFrequency).c_str(),
                    FormatValue(volts(mos.highLow->voltage), 4).c_str());
    }
    if (mos.hysteresis) {
        const double shift = analysis.flipped ? -*mos.hysteresis : *mos.hysteresis;
        std::printf("dV_FB      %s V (hysteresis: V_FB of the way back minus the first)\n",
                    FormatWithError(shift, mos.hysteresisError).c_str());
    }
    std::printf("           (± is one standard error)\n");
}

}  // namespace

void PrintReadable(const std::vector<TChoiceLine>& choices, const TMeasurement& m,
                   const TAnalysisSettings& settings, const TSweepAnalysis& analysis) {
    const TMottSchottkyFit& fit = analysis.fit;
    std::printf("file       %s (%zu points, %zu rows with C <= 0 left out)\n",
                Printable(m.fileName).c_str(), m.voltage.size(), m.skippedRows);
    for (const TChoiceLine& choice : choices) {
        std::printf("%-10s %s\n", choice.what.c_str(), Printable(choice.text).c_str());
    }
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
    const std::string interceptNote = device ? ""
                                      : settings.carrier == TCarrier::N
                                          ? " (the intercept: V_fb + kT/q)"
                                          : " (the intercept: V_fb - kT/q)";
    std::printf("%-10s %s V%s\n", device ? "V_d" : "V0",
                FormatWithError(fit.voltageIntercept, fit.voltageInterceptError).c_str(),
                interceptNote.c_str());
    std::printf("R^2        %s\n", FormatSignificant(fit.rSquared, 6).c_str());
    if (const auto& d = analysis.device) {
        std::printf("%-10s %s V (%s at %s K, kT/q = %s V)\n", device ? "V_bi" : "V_fb",
                    FormatWithError(d->correctedVoltage, d->correctedVoltageError).c_str(),
                    device                            ? "V_d + kT/q"
                    : settings.carrier == TCarrier::N ? "V0 - kT/q"
                                                      : "V0 + kT/q",
                    FormatSignificant(d->temperature, 6).c_str(),
                    FormatSignificant(d->thermalVoltage, 6).c_str());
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
    if (SeeksFullDepletion(settings)) {
        if (const auto& d = analysis.depletion) {
            std::printf(
                "V_fd       %s V (where 1/C^2 stops rising: the line over %s to %s V meets "
                "the plateau's over %s to %s V)\n",
                FormatWithError(d->fileVoltage, d->voltageError).c_str(),
                Text(d->fileRising.from).c_str(), Text(d->fileRising.to).c_str(),
                Text(d->filePlateau.from).c_str(), Text(d->filePlateau.to).c_str());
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

void PrintProfile(const TMeasurement& measurement, const TDopingProfile& profile) {
    std::printf("V,W,N\n");
    for (const TProfilePoint& point : profile.points) {
        const double voltage = measurement.flipped ? -point.voltage + 0.0 : point.voltage;
        std::printf("%s,%s,%s\n", ShortestRoundTrip(voltage).c_str(),
                    ShortestRoundTrip(point.depth).c_str(),
                    ShortestRoundTrip(point.doping).c_str());
    }
}

}  // namespace scv
