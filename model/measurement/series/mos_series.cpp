// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/mos_series.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/exceptions.h"
#include "model/format_number.h"

namespace scv {
namespace {

// Analyses the capacitance–voltage sweeps of a MOS capacitor, first one at a time and then in
// groups measured at several frequencies. The settings and the measurement become conditions,
// AnalyseMos works on them, and AnalyseWith gathers its result, the range, the warnings and the
// notes into one TSweepAnalysis. CompareMosSweeps comes after the single analyses: it takes the
// highest analysed frequency of each group as reference, runs the others through AnalyseWith again
// with what the reference decided, and writes through the pointers it was given.
std::string Short(double value) {
    return FormatSignificant(value, 3);
}

std::string Hertz(double frequency) {
    return frequency >= 1e6   ? Short(frequency / 1e6) + " MHz"
           : frequency >= 1e3 ? Short(frequency / 1e3) + " kHz"
                              : Short(frequency) + " Hz";
}

// Besides returning the conditions, this writes to `analysis`: a note for each default it falls
// back on, and whatever AnalysisTemperature warns of. The caller must therefore have set the
// reading's warnings before, since assigning them later would wipe these out.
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
    // Left unset where nobody stated a carrier, so that the analysis can take the type from the
    // curve.
    if (settings.carrierStated) {
        conditions.substrate = settings.carrier;
    }
    conditions.material = settings.material;
    conditions.gate = settings.gate;
    conditions.workFunctionDifference = settings.workFunctionDifference;
    // The range is converted to the analysed voltages first. Where that reverses its ends, say to
    // from = -1 and to = -3, min and max put them back as -3 to -1.
    if (settings.range) {
        const TFitRange analysed = AnalysedRange(measurement, *settings.range);
        conditions.range =
            TFitRange{std::min(analysed.from, analysed.to), std::max(analysed.from, analysed.to)};
    }
    return conditions;
}

}  // namespace

namespace {

// What a series of frequencies decides for each sweep: the highest frequency's substrate type
// and series resistance, and a note of where they came from.
struct TSeriesChoice {
    std::optional<TCarrier> substrate;
    std::optional<double> seriesResistance;
    std::string source;  // "最高周波数 1 MHz の掃引"
};

// One analysis under what the series decided; an empty `series` gives the plain analysis of a
// single sweep. The series' substrate replaces a stated one here, so a caller that wants the
// stated type kept must clear it first.
TSweepAnalysis AnalyseWith(const TMeasurement& measurement, const TAnalysisSettings& settings,
                           const TSeriesChoice& series) {
    TSweepAnalysis analysis;
    analysis.flipped = measurement.flipped;
    analysis.warnings = measurement.readingWarnings;
    TMosConditions conditions = ConditionsOf(measurement, settings, analysis);
    if (series.substrate) {
        conditions.substrate = series.substrate;
        conditions.substrateFromSeries = true;
    }
    // The resistance is handed over only to a sweep that has conductance values of its own.
    if (series.seriesResistance && !measurement.conductance.empty()) {
        conditions.seriesResistance = series.seriesResistance;
        conditions.seriesResistanceSource = series.source + "の蓄積の C と G から";
    }
    TMosAnalysis mos = AnalyseMos(measurement.voltage, measurement.capacitance,
                                  measurement.conductance, conditions);
    if (series.substrate) {
        mos.notes.insert(mos.notes.begin(),
                         "基板は " +
                             std::string(*series.substrate == TCarrier::N ? "n 型" : "p 型") +
                             "（" + series.source + "の曲線から）");
    }
    // The fit and its range are copied out here because `mos` is moved away at the end; anything
    // more that is needed from it must be read before that move.
    analysis.fit = mos.doping;
    const TFitRange file = FileRange(measurement, mos.doping.range);
    analysis.fileRange = {std::min(file.from, file.to), std::max(file.from, file.to)};
    // The density warning is to judge the type the analysis settled on, which may differ from the
    // settings' carrier or be absent from them.
    TAnalysisSettings resolved = settings;
    resolved.carrier = mos.substrate;
    for (auto warning :
         {DensityWarning(resolved, analysis.fit), FewPointsWarning(analysis.fit),
          RSquaredWarning(analysis.fit), CeilingWarning(measurement, analysis.fit)}) {
        if (warning) {
            analysis.warnings.push_back(std::move(*warning));
        }
    }
    analysis.warnings.insert(analysis.warnings.end(), mos.warnings.begin(), mos.warnings.end());
    // Put in front, so the findings read before the notes on assumed oxide and temperature that
    // ConditionsOf left.
    analysis.notes.insert(analysis.notes.begin(), mos.notes.begin(), mos.notes.end());
    analysis.mos = std::move(mos);
    return analysis;
}

}  // namespace

TSweepAnalysis AnalyseMosSweep(const TMeasurement& measurement, const TAnalysisSettings& settings) {
    return AnalyseWith(measurement, settings, {});
}

// Values without a matching key are kept. With the keys temperature and frequency, {300, 1e6}
// becomes {300}, which then groups all frequencies taken at 300 K.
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

void CompareMosSweeps(std::vector<TMosSeriesSweep>& sweeps) {
    // The sweeps that differ by their frequency alone, each group by its other keys.
    std::map<std::vector<std::optional<double>>, std::vector<TMosSeriesSweep*>> groups;
    for (TMosSeriesSweep& sweep : sweeps) {
        // A sweep without an analysis is let in so that it can be tried again; one with an
        // analysis must hold a MOS result, because the code below dereferences it unchecked.
        const bool mos = sweep.settings.device == TDeviceKind::Mos &&
                         (!*sweep.analysis || (*sweep.analysis)->mos);
        if (mos && sweep.measurement != nullptr && sweep.measurement->conditions.frequency) {
            groups[sweep.otherKeys].push_back(&sweep);
        }
    }
    for (auto& [keys, group] : groups) {
        if (group.size() < 2) {
            continue;
        }
        const auto frequencyOf = [](const TMosSeriesSweep* sweep) {
            return *sweep->measurement->conditions.frequency;
        };
        // The highest frequency analysed: a sweep that could not be says nothing of the others.
        std::erase_if(group, [](const TMosSeriesSweep* sweep) {
            // A failed sweep stays in the group only if it has a failure text to clear should the
            // second try succeed.
            return !*sweep->analysis && sweep->failure == nullptr;
        });
        const auto analysed = [](const TMosSeriesSweep* sweep) {
            return sweep->analysis->has_value();
        };
        if (std::ranges::count_if(group, analysed) == 0) {
            continue;
        }
        // With 1 kHz and 100 kHz analysed and 1 MHz failed, the reference is 100 kHz. Of equal
        // frequencies the first one found stays.
        TMosSeriesSweep* high = nullptr;
        for (TMosSeriesSweep* sweep : group) {
            if (analysed(sweep) && (high == nullptr || frequencyOf(sweep) > frequencyOf(high))) {
                high = sweep;
            }
        }
        const double highFrequency = frequencyOf(high);
        // This reference points into the reference sweep's own result, and holds through the loop
        // because that sweep is skipped and so not replaced.
        const TMosAnalysis& highMos = *(*high->analysis)->mos;
        TSeriesChoice choice;
        choice.source = "最高周波数 " + Hertz(highFrequency) + " の掃引";
        if (highMos.substrateFromCurve) {
            choice.substrate = highMos.substrate;
        }
        choice.seriesResistance = highMos.seriesResistance;
        for (TMosSeriesSweep* sweep : group) {
            if (sweep == high) {
                continue;
            }
            // A substrate type the user or the header stated stays; the curve's gives way.
            TSeriesChoice own = choice;
            if (*sweep->analysis && !(*sweep->analysis)->mos->substrateFromCurve) {
                own.substrate.reset();
            }
            // Worked out before the new analysis overwrites the type that the sweep's own curve
            // gave.
            const bool otherType = own.substrate && *sweep->analysis &&
                                   *own.substrate != (*sweep->analysis)->mos->substrate;
            if (own.substrate || own.seriesResistance) {
                // The assignment happens after AnalyseWith has returned, so an exception leaves
                // the earlier result in place, with a warning added. A sweep that had none keeps
                // its failure text.
                try {
                    *sweep->analysis = AnalyseWith(*sweep->measurement, sweep->settings, own);
                    if (sweep->failure != nullptr) {
                        sweep->failure->clear();
                    }
                    if (otherType) {
                        (*sweep->analysis)
                            ->notes.push_back(
                                "この周波数の曲線だけでは基板が反対の型に見えます（反転層の応答）");
                    }
                } catch (const Exception& error) {
                    if (*sweep->analysis) {
                        (*sweep->analysis)
                            ->warnings.push_back(
                                choice.source +
                                "の基板の型と直列抵抗では解析できません: " + error.Message());
                    }
                    // Without a result under the reference's conditions, the comparison of the two
                    // frequencies below is left out.
                    continue;
                }
            }
            if (!*sweep->analysis) {
                continue;
            }
            TSweepAnalysis* analysis = &**sweep->analysis;
            TMosAnalysis& mos = *analysis->mos;
            mos.highLow = HighLowTraps(mos, highMos, highFrequency, sweep->settings.area);
            // Relative to the reference: 106 pF against 100 pF gives 0.06, which is above the
            // limit of 0.05 and is reported as 6 %.
            const double dispersion =
                std::fabs(mos.oxideCapacitance / highMos.oxideCapacitance - 1);
            if (dispersion > kOxideDispersion) {
                analysis->warnings.push_back(
                    "蓄積の容量が周波数で変わります（C_ox は " + Hertz(frequencyOf(sweep)) +
                    " で " + Short(mos.oxideCapacitance) + " F、" + Hertz(highFrequency) + " で " +
                    Short(highMos.oxideCapacitance) + " F、" + Short(100 * dispersion) +
                    " % の差）: 直列抵抗か、蓄積で応答する界面準位です");
            }
        }
    }
}

}  // namespace scv
