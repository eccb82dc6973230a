// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/mos_sweep.h"

#include <algorithm>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/analysis/physical_bounds.h"
#include "model/measurement/analysis/series_resistance_out.h"

namespace scv {
namespace {

// Three digits serve the wording of notes and warnings; the values themselves are not rounded.
std::string Short(double value) {
    return FormatSignificant(value, 3);
}

// The unit changes at exactly 1E3 and 1E6: 1E6 reads as 1 MHz, 2.5E5 as 250 kHz.
std::string Hertz(double frequency) {
    return frequency >= 1e6   ? Short(frequency / 1e6) + " MHz"
           : frequency >= 1e3 ? Short(frequency / 1e3) + " kHz"
                              : Short(frequency) + " Hz";
}

// Gathers what AnalyseMos needs from the settings and the measurement. Each default it falls back
// on is also written into `analysis.notes`, so the reader of a result can tell an assumption from
// a given value.
TMosConditions ConditionsOf(const TMeasurement& measurement, const TAnalysisSettings& settings,
                            TSweepAnalysis& analysis) {
    TMosConditions conditions;
    conditions.permittivity = settings.permittivity;
    conditions.area = settings.area;
    conditions.oxidePermittivity = settings.oxidePermittivity.value_or(kDefaultOxidePermittivity);
    if (!settings.oxidePermittivity) {
        analysis.notes.push_back("酸化膜は SiO₂（ε_ox = 3.9）としました");
    }
    const std::optional<double> temperature =
        AnalysisTemperature(measurement, settings, analysis.warnings);
    conditions.temperature = temperature.value_or(kRoomTemperature);
    if (!temperature) {
        analysis.notes.push_back("温度がわからないので 300 K としました（L_D、ψ_B に使います）");
    }
    conditions.frequency = measurement.conditions.frequency;
    // `settings.carrier` counts only when it was stated. Otherwise the substrate stays empty here,
    // to be filled by the series' choice or decided from the curve.
    if (settings.carrierStated) {
        conditions.substrate = settings.carrier;
    }
    conditions.material = settings.material;
    conditions.gate = settings.gate;
    conditions.workFunctionDifference = settings.workFunctionDifference;
    if (settings.range) {
        // The range is stated in the file's voltages and the fit works in the analysed ones. On a
        // flipped sweep −3 … −1 V turns into 3 … 1 V, so the ends are put in order again as 1 … 3.
        const TFitRange analysed = AnalysedRange(measurement, *settings.range);
        conditions.range =
            TFitRange{std::min(analysed.from, analysed.to), std::max(analysed.from, analysed.to)};
    }
    return conditions;
}

}  // namespace

// Builds the conditions, lets the series' choice fill what the settings leave open, runs
// AnalyseMos, and then collects warnings and notes around its result. With an empty choice this is
// the analysis of a sweep on its own, which is how AnalyseMosSweep calls it.
TSweepAnalysis AnalyseMosSweepWith(const TMeasurement& measured, const TAnalysisSettings& settings,
                                   const TMosSeriesChoice& choice) {
    // The conductance of any form of loss the file gives, for R_s and D_it.
    const std::optional<TMeasurement> withConductance = WithConductanceOfItsLoss(measured);
    // The reference points either into the local optional or at the caller's measurement, so
    // `withConductance` must live as long as `measurement` is used.
    const TMeasurement& measurement = withConductance ? *withConductance : measured;
    if (settings.seriesResistance && measurement.conductance.empty()) {
        // Refused in the words the junction's correction uses.
        (void)WithoutSeriesResistance(measurement, *settings.seriesResistance);
    }
    TSweepAnalysis analysis;
    analysis.flipped = measurement.flipped;
    for (const TRemediedText& warning : measurement.readingWarnings) {
        analysis.warnings.push_back({TWarningKind::Reading, warning});
    }
    TMosConditions conditions = ConditionsOf(measurement, settings, analysis);
    // A substrate type the user or the header stated stays; only the curve's gives way.
    const bool imposeSubstrate = choice.substrate && !settings.carrierStated;
    if (imposeSubstrate) {
        conditions.substrate = choice.substrate;
        conditions.substrateFromSeries = true;
    }
    // A resistance the user stated wins over the one from the highest frequency. The latter is
    // taken only where this sweep has conductances; otherwise the conditions carry none.
    if (settings.seriesResistance) {
        conditions.seriesResistance = settings.seriesResistance;
        conditions.seriesResistanceSource = "指定";
    } else if (choice.seriesResistance && !measurement.conductance.empty()) {
        conditions.seriesResistance = choice.seriesResistance;
        conditions.seriesResistanceSource = choice.source + "の蓄積の C と G から";
    }
    TMosAnalysis mos = AnalyseMos(measurement.voltage, measurement.capacitance,
                                  measurement.conductance, conditions);
    if (imposeSubstrate) {
        mos.notes.insert(mos.notes.begin(),
                         "基板は " +
                             std::string(*choice.substrate == TCarrier::N ? "n 型" : "p 型") +
                             "（" + choice.source + "の曲線から）");
    }
    // When the type is imposed, the curve's own verdict, from its first branch, is still worked
    // out. It does not change the fit and serves only the note about a contradiction further down.
    const std::optional<TCarrier> ownCurve =
        imposeSubstrate
            ? AccumulatingSubstrate(
                  BranchesOf(measurement.voltage, measurement.capacitance, measurement.conductance)
                      .first)
            : std::nullopt;
    analysis.fit = mos.doping;
    // Back to the file's voltages for display; a flip reverses the ends, so they are sorted once
    // more.
    const TFitRange file = FileRange(measurement, mos.doping.range);
    analysis.fileRange = {std::min(file.from, file.to), std::max(file.from, file.to)};
    // DensityWarning must judge by the substrate the analysis settled on, which can differ from
    // the carrier in the settings when none was stated.
    TAnalysisSettings resolved = settings;
    resolved.carrier = mos.substrate;
    // `warning` is taken by value because the elements of an initializer list are const and could
    // not be moved from.
    for (auto warning :
         {DensityWarning(resolved, analysis.fit), FewPointsWarning(analysis.fit),
          RSquaredWarning(analysis.fit), CeilingWarning(measurement, analysis.fit)}) {
        if (warning) {
            analysis.warnings.push_back(std::move(*warning));
        }
    }
    for (const std::string& warning : mos.warnings) {
        analysis.warnings.push_back({TWarningKind::Mos, warning});
    }
    // The notes of the analysis go ahead of the assumptions ConditionsOf has already written.
    analysis.notes.insert(analysis.notes.begin(), mos.notes.begin(), mos.notes.end());
    // `ownCurve` is set only when a type was imposed, so `choice.substrate` holds a value here. A
    // curve that decides nothing adds no note.
    if (ownCurve && *ownCurve != *choice.substrate) {
        analysis.notes.push_back(
            "この周波数の曲線だけでは基板が反対の型に見えます（反転層の応答）");
    }
    // `mos` is moved from here, so whatever reads it must stand above this line.
    analysis.mos = std::move(mos);
    // This looks at `analysis.mos` to pick its checks, so it must follow the assignment.
    WithholdTheUnphysical(analysis);
    return analysis;
}

TSweepAnalysis AnalyseMosSweep(const TMeasurement& measurement, const TAnalysisSettings& settings) {
    return AnalyseMosSweepWith(measurement, settings, {});
}

TMosSeriesChoice ChoiceOfHighest(const TMosAnalysis& highest, double highestFrequency) {
    TMosSeriesChoice choice;
    choice.source = "最高周波数 " + Hertz(highestFrequency) + " の掃引";
    // Only a type read from the curve is handed on. A stated one already reaches the other sweeps
    // through `carrierStated`, which overrides the choice.
    if (highest.substrateFromCurve) {
        choice.substrate = highest.substrate;
    }
    choice.seriesResistance = highest.seriesResistance;
    return choice;
}

// `analysis.mos` must be filled, as it is after AnalyseMosSweepWith.
void CompareWithHighest(TSweepAnalysis& analysis, double frequency, const TMosAnalysis& highest,
                        double highestFrequency, double area) {
    TMosAnalysis& mos = *analysis.mos;
    mos.highLow = HighLowTraps(mos, highest, highestFrequency, area);
    // A second pass is needed because `highLow` was set after the first. It repeats no earlier
    // warning, since the values that caused one have been removed.
    WithholdTheUnphysical(analysis);
    // The difference is relative to the highest frequency: 0.93E-10 F against 1.00E-10 F gives
    // 0.07, above the limit of 0.05, and is reported as 7 %.
    const double dispersion = std::fabs(mos.oxideCapacitance / highest.oxideCapacitance - 1);
    if (dispersion > kOxideDispersion) {
        analysis.warnings.push_back(
            {TWarningKind::MosSeries,
             "蓄積の容量が周波数で変わります（C_ox は " + Hertz(frequency) + " で " +
                 Short(mos.oxideCapacitance) + " F、" + Hertz(highestFrequency) + " で " +
                 Short(highest.oxideCapacitance) + " F、" + Short(100 * dispersion) +
                 " % の差）: 直列抵抗か、蓄積で応答する界面準位です"});
    }
}

// Keys of temperature and frequency with the values 300 and 1E6 leave {300}. Order is kept, an
// empty value keeps its place, and values beyond the known keys are kept too, so that sweeps
// differing there are not grouped together.
std::vector<std::optional<double>> KeysBesideFrequency(
    const std::vector<TSeriesKey>& keys, const std::vector<std::optional<double>>& values) {
    std::vector<std::optional<double>> others;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k >= keys.size() || keys[k].quantity != TSweepQuantity::Frequency) {
            others.push_back(values[k]);
        }
    }
    return others;
}

}  // namespace scv
