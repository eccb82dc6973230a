// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/sweep_analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/measurement/analysis/mos_sweep.h"
#include "model/measurement/analysis/physical_bounds.h"
#include "model/measurement/analysis/series_resistance_out.h"
#include "model/measurement/junction/usable_sweep.h"
#include "model/measurement/mos/mos_shape.h"
#include "model/measurement/reading/sorted_sweep.h"

namespace scv {
namespace {

constexpr double kCapacitanceCeiling = 1;  // F: nothing measured by C–V comes near it
constexpr double kRepeatedVoltages = 0.2;  // of the points: several sweeps in one
constexpr int kShortDigits = 3;

TWarning LooksLikeMosWarning() {
    return {
        TWarningKind::LooksLikeMos,
        TRemediedText(
            "曲線は MOS キャパシタの形です（一方の端に蓄積の平坦部、反対側に最小値）: デバイスを")
            .Then({TSetting::Device, "mos"})
            .Then("にすると酸化膜・フラットバンド・界面準位を求めます。接合としての値は意味を"
                  "持ちません")};
}

TFitRange OrderedRange(TFitRange range) {
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

std::string Short(double value) {
    return FormatSignificant(value, kShortDigits);
}

// How many points share their voltage with the point before them, in ascending voltage.
std::size_t RepeatedVoltages(const TMeasurement& measurement) {
    const TSortedSweep sweep(measurement.voltage, measurement.capacitance);
    std::size_t repeated = 0;
    for (std::size_t k = 1; k < sweep.Size(); ++k) {
        repeated += sweep.Voltage(k) == sweep.Voltage(k - 1) ? 1U : 0U;
    }
    return repeated;
}

// Whether the capacitance of a sweep falls as the voltage rises, to its smallest values at the
// positive end (the plateau after full depletion counts): reverse bias toward positive
// voltages, against the device convention. The whole sweep tells it where a fit range need
// not: the automatic range may find a short stretch of the plateau with the expected slope.
constexpr double kClearFall = 1.2;      // C at the negative end over C at the positive end
constexpr double kNearSmallest = 1.03;  // C at the positive end over the smallest C

bool CapacitanceFallsTowardPositiveVoltage(const TMeasurement& measurement) {
    const TSortedSweep sweep(measurement.voltage, measurement.capacitance);
    if (sweep.Size() < 3) {
        return false;
    }
    double smallest = sweep.Capacitance(0);
    for (std::size_t k = 1; k < sweep.Size(); ++k) {
        smallest = std::min(smallest, sweep.Capacitance(k));
    }
    const double negativeEnd = sweep.Capacitance(0);
    const double positiveEnd = sweep.Capacitance(sweep.Size() - 1);
    return negativeEnd >= kClearFall * positiveEnd && positiveEnd <= kNearSmallest * smallest;
}

const TRemedy kFlip{TSetting::FlipVoltage, ""};
const TRemedy kElectrochemical{TSetting::Convention, "electrochemical"};

TWarning ReverseBiasTowardPositive(const TMeasurement& measurement) {
    if (measurement.flipped) {
        return {TWarningKind::ReverseBiasTowardPositive,
                TRemediedText("V の符号を反転した掃引で、容量が電圧とともに減り正の端で最小です: "
                              "逆バイアスはもとのファイルで負の電圧です。")
                    .Then(kFlip)
                    .Then("を外してください。このままの結果は空乏層のものではありません")};
    }
    return {TWarningKind::ReverseBiasTowardPositive,
            TRemediedText("容量が電圧とともに減り正の端で最小です: 逆バイアスが正の電圧で記録"
                          "されているなら")
                .Then(kFlip)
                .Then("を、電極の電位なら")
                .Then(kElectrochemical)
                .Then("を選んでください。このままの結果は空乏層のものではありません")};
}

TWarning SlopeAgainstConvention(const TAnalysisSettings& settings) {
    if (settings.convention == TConvention::Device) {
        return {TWarningKind::SlopeAgainstConvention,
                TRemediedText("1/C² が V とともに増えています（傾きが正）: 逆バイアスが正の電圧で"
                              "記録されているなら")
                    .Then(kFlip)
                    .Then("を、電極の電位なら")
                    .Then(kElectrochemical)
                    .Then("を選んでください。密度は傾きの絶対値から求めました")};
    }
    const bool n = settings.carrier == TCarrier::N;
    return {TWarningKind::SlopeAgainstConvention,
            TRemediedText(n ? "n 型の電極なのに 1/C² が電位とともに減っています（傾きが負）: p "
                              "型なら"
                            : "p 型の電極なのに 1/C² が電位とともに増えています（傾きが正）: n "
                              "型なら")
                .Then({TSetting::Carrier, n ? "p" : "n"})
                .Then("を選んでください。密度は傾きの絶対値から求めました")};
}

// Every point's voltage and capacitance a finite number, whoever made the sweep: one that is
// none has no place among the others (sorted, it would end the sweep, and a range that ends
// there holds nothing). Points are counted from 1 in the sweep's order.
void CheckFinitePoints(const TMeasurement& measurement) {
    const auto refuse = [&](std::size_t k, const char* what, double value) {
        throw Exception("'" + measurement.fileName + "': 掃引の " + std::to_string(k + 1) +
                        " 点目の" + what + "が有限の数ではありません（" + FormatNumber(value) +
                        "）");
    };
    for (std::size_t k = 0; k < measurement.voltage.size(); ++k) {
        if (!std::isfinite(measurement.voltage[k])) {
            refuse(k, "電圧", measurement.voltage[k]);
        }
        if (!std::isfinite(measurement.capacitance[k])) {
            refuse(k, "容量", measurement.capacitance[k]);
        }
    }
}

}  // namespace

std::optional<TWarning> DensityWarning(const TAnalysisSettings& settings,
                                       const TMottSchottkyFit& fit) {
    if (fit.density >= kLowestPlausibleDensity && fit.density <= kHighestPlausibleDensity) {
        return std::nullopt;
    }
    return TWarning{TWarningKind::DensityImplausible,
                    DensitySymbol(settings.carrier) + " = " + Short(fit.density) +
                        " m⁻³ は 1E16〜1E28 m⁻³ の外です: ε_s（" + Short(settings.permittivity) +
                        "）と S（" + Short(settings.area) + " m²）を確かめてください"};
}

std::optional<TWarning> FewPointsWarning(const TMottSchottkyFit& fit) {
    if (fit.points >= kFewestFittedPoints) {
        return std::nullopt;
    }
    return TWarning{TWarningKind::FewPoints,
                    "当てはめた点が " + std::to_string(fit.points) + " 点しかありません（" +
                        std::to_string(kFewestFittedPoints) +
                        " 点以上で当てはめてください）: 標準誤差も当てになりません"};
}

// `value` in as few digits as show it below `bound` (3 at least): R² = 0.98955 is "0.9896",
// never a "0.990" that reads as the bound itself.
std::string ShownBelow(double value, double bound) {
    for (int digits = 3; digits < 12; ++digits) {
        const std::string text = FormatSignificant(value, digits);
        double shown = 0;
        std::from_chars(text.data(), text.data() + text.size(), shown);  // whatever the locale
        if (shown < bound) {
            return text;
        }
    }
    return FormatSignificant(value, 12);
}

std::optional<TWarning> RSquaredWarning(const TMottSchottkyFit& fit) {
    if (!(fit.rSquared < kLowestPlausibleRSquared)) {
        return std::nullopt;
    }
    return TWarning{TWarningKind::LowRSquared,
                    "R² = " + ShownBelow(fit.rSquared, kLowestPlausibleRSquared) +
                        " は 0.99 未満です: 範囲の 1/C² は直線ではありません"};
}

std::optional<TWarning> CeilingWarning(const TMeasurement& measurement,
                                       const TMottSchottkyFit& fit) {
    double largest = 0;
    for (std::size_t i = 0; i < measurement.voltage.size(); ++i) {
        if (measurement.voltage[i] >= fit.range.from && measurement.voltage[i] <= fit.range.to) {
            largest = std::max(largest, measurement.capacitance[i]);
        }
    }
    if (largest < kCapacitanceCeiling) {
        return std::nullopt;
    }
    return TWarning{TWarningKind::CapacitanceCeiling,
                    "容量が 1 F 以上の点を当てはめています（最大 " + Short(largest) +
                        " F）: 容量の列とその単位を確かめてください"};
}

std::vector<TWarning> WarningsAbout(const TMeasurement& measurement,
                                    const TAnalysisSettings& settings,
                                    const TSweepAnalysis& analysis) {
    const TMottSchottkyFit& fit = analysis.fit;
    const std::optional<TAutomaticRange>& automatic = analysis.automatic;
    std::vector<TWarning> warnings;
    const std::string density = DensitySymbol(settings.carrier);
    const std::string intercept = InterceptSymbol(settings);
    if (automatic && automatic->tier == TRangeTier::Fallback) {
        warnings.push_back(
            {TWarningKind::RangeFallback,
             "自動範囲: R² ≥ 0.99 で N(W) の平らな空乏側の範囲がないため、R² の最もよい範囲を使い"
             "ました。範囲を確かめてください"});
    } else if (automatic && automatic->tier == TRangeTier::WholeSweep) {
        warnings.push_back({TWarningKind::RangeWholeSweep,
                            "自動範囲: 空乏側の傾きをもつ範囲がないため、全点を当てはめました。"
                            "範囲を指定してください"});
    }
    if (settings.convention == TConvention::Device &&
        CapacitanceFallsTowardPositiveVoltage(measurement)) {
        warnings.push_back(ReverseBiasTowardPositive(measurement));
    } else if ((fit.slope > 0 ? 1 : -1) !=
               DepletionSlopeSign(settings.convention, settings.carrier)) {
        warnings.push_back(SlopeAgainstConvention(settings));
    }
    if (auto warning = DensityWarning(settings, fit)) {
        warnings.push_back(std::move(*warning));
    }
    if (settings.convention == TConvention::Device && fit.voltageIntercept <= 0) {
        warnings.push_back(
            {TWarningKind::InterceptNotPositive,
             intercept + " = " + Short(fit.voltageIntercept) +
                 " V: 拡散電位が正になりません（範囲か電圧の向きを確かめてください）"});
    } else if (settings.bandGap && settings.convention == TConvention::Device &&
               fit.voltageIntercept > *settings.bandGap + kBandGapMargin) {
        // A diffusion potential stays below the band gap of its semiconductor.
        warnings.push_back({TWarningKind::InterceptAboveBandGap,
                            intercept + " = " + Short(fit.voltageIntercept) +
                                " V: 材料のバンドギャップ " + Short(*settings.bandGap) + " eV に " +
                                FormatNumber(kBandGapMargin) +
                                " V を足した値を超えます。拡散電位ではありえません"});
    } else if (std::fabs(fit.voltageIntercept) > kPlausibleInterceptVoltage) {
        warnings.push_back({TWarningKind::InterceptImplausible,
                            intercept + " = " + Short(fit.voltageIntercept) +
                                " V: " + FormatNumber(kPlausibleInterceptVoltage) +
                                " V を超える切片は空乏層の直線のものではありません"});
    }
    if (auto warning = FewPointsWarning(fit)) {
        warnings.push_back(std::move(*warning));
    }
    const TFitRange fitted = fit.range;
    if (settings.convention == TConvention::Device && fitted.from > 0 &&
        !analysis.shape.accumulationFrom) {
        warnings.push_back(
            {TWarningKind::AllForwardBias, "当てはめた点がすべて順バイアス（V > 0）です"});
    }
    for (auto warning : {RSquaredWarning(fit), CeilingWarning(measurement, fit)}) {
        if (warning) {
            warnings.push_back(std::move(*warning));
        }
    }
    const std::size_t repeated = RepeatedVoltages(measurement);
    if (static_cast<double>(repeated) >
        kRepeatedVoltages * static_cast<double>(measurement.voltage.size())) {
        warnings.push_back(
            {TWarningKind::RepeatedVoltages,
             std::to_string(repeated) +
                 " 点が他の点と同じ電圧です: 複数の掃引を一つとして当てはめていないか"
                 "確かめてください"});
    }
    return warnings;
}

std::optional<double> AnalysisTemperature(const TMeasurement& measurement,
                                          const TAnalysisSettings& settings,
                                          std::vector<TWarning>& warnings) {
    if (settings.temperature) {
        return settings.temperature;
    }
    const std::optional<double>& file = measurement.conditions.temperature;
    if (file && !PlausibleTemperature(*file)) {
        // A header's odd temperature costs the quantities that need it, not the fit.
        warnings.push_back(
            {TWarningKind::TemperatureUnusable, TRemediedText("ファイルの温度 " + Short(*file) +
                                                              " K は使えません: V_bi "
                                                              "などには")
                                                    .Then({TSetting::Temperature, ""})
                                                    .Then("を指定してください")});
        return std::nullopt;
    }
    return file;
}

namespace {
TSweepAnalysis AnalyseJunction(const TMeasurement& measurement, const TAnalysisSettings& settings);
}  // namespace

TSweepAnalysis AnalyseSweep(const TMeasurement& measurement, const TAnalysisSettings& settings) {
    CheckFinitePoints(measurement);
    if (settings.device == TDeviceKind::Mos) {
        return AnalyseMosSweep(measurement, settings);
    }
    if (settings.seriesResistance) {
        TAnalysisSettings measured = settings;
        measured.seriesResistance.reset();
        TMeasurement corrected = WithoutSeriesResistance(measurement, *settings.seriesResistance);
        TSweepAnalysis analysis = AnalyseSweep(corrected, measured);
        analysis.seriesResistance = settings.seriesResistance;
        analysis.correctedCapacitance = std::move(corrected.capacitance);
        analysis.notes.insert(analysis.notes.begin(),
                              "直列抵抗 R_s = " + FormatNumber(*settings.seriesResistance) +
                                  " Ω（指定）を各点から除いてから解析しました");
        return analysis;
    }
    // A breakdown or junk tail is no depletion region's: the rest is analysed, and it is said.
    const TUsableSweep usable = UsableSweep(measurement, settings.convention, settings.carrier);
    TSweepAnalysis analysis = usable.tailFrom
                                  ? AnalyseJunction(WithoutTail(measurement, usable), settings)
                                  : AnalyseJunction(measurement, settings);
    if (usable.tailFrom) {
        analysis.warnings.insert(analysis.warnings.begin(), {TWarningKind::Tail, TailLine(usable)});
    }
    WithholdTheUnphysical(analysis);
    return analysis;
}

namespace {

TSweepAnalysis AnalyseJunction(const TMeasurement& measurement, const TAnalysisSettings& settings) {
    TSweepAnalysis analysis;
    analysis.flipped = measurement.flipped;
    TFitRange range;
    if (settings.range) {
        range = OrderedRange(AnalysedRange(measurement, *settings.range));
    } else {
        analysis.automatic = AutomaticFitRange(measurement.voltage, measurement.capacitance,
                                               settings.convention, settings.carrier);
        range = analysis.automatic->range;
    }
    analysis.shape = analysis.automatic ? analysis.automatic->shape
                                        : ShapeOf(measurement.voltage, measurement.capacitance,
                                                  settings.convention, settings.carrier);
    analysis.fit = FitMottSchottky(measurement.voltage, measurement.capacitance,
                                   settings.permittivity, settings.area, range);
    analysis.fileRange = OrderedRange(FileRange(measurement, analysis.fit.range));
    for (const TRemediedText& warning : measurement.readingWarnings) {
        analysis.warnings.push_back({TWarningKind::Reading, warning});
    }
    for (TWarning& warning : WarningsAbout(measurement, settings, analysis)) {
        analysis.warnings.push_back(std::move(warning));
    }
    analysis.loss = LossOverRange(measurement, analysis.fit.range);
    if (analysis.loss) {
        if (std::optional<TWarning> warning = LossWarning(*analysis.loss)) {
            analysis.warnings.push_back(std::move(*warning));
        }
    }
    if (!settings.device && LooksLikeMos(measurement.voltage, measurement.capacitance)) {
        analysis.warnings.push_back(LooksLikeMosWarning());
    }
    const double kelvin = AnalysisTemperature(measurement, settings, analysis.warnings).value_or(0);
    // A barrier height from an intercept that is no diffusion potential would look right and
    // mean nothing.
    const bool interceptFlagged = std::ranges::any_of(analysis.warnings, FlagsTheIntercept);
    const bool barrier = ReportsBarrierHeight(settings) && settings.statesAt300.has_value();
    // A gain-layer detector's intercept is its gain layer's line's: no built-in voltage and no
    // barrier come of it.
    if (kelvin > 0 && settings.device != TDeviceKind::Mos && settings.device != TDeviceKind::Lgad) {
        analysis.device =
            DeviceQuantities(analysis.fit, settings.convention, settings.carrier, kelvin,
                             barrier && !interceptFlagged ? settings.statesAt300 : std::nullopt);
        if (barrier && interceptFlagged) {
            analysis.warnings.push_back({TWarningKind::BarrierWithheld,
                                         "障壁高さ Φ_B は求めません: " + InterceptSymbol(settings) +
                                             " が拡散電位としてありえない値です"});
        } else if (barrier && !settings.device) {
            // Printed as it always was, but a p–n or PIN diode's Φ_B would look right and mean
            // nothing: the reader is told what it assumes.
            analysis.warnings.push_back(
                {TWarningKind::BarrierNeedsSchottky,
                 TRemediedText("障壁高さ Φ_B は金属–半導体（ショットキー）接合のときだけ意味を"
                               "持ちます。デバイスの種類が指定されていません（p–n/PIN 接合なら")
                     .Then({TSetting::Device, "pn"})
                     .Then("を選んでください）")});
        }
    }
    if (settings.device == TDeviceKind::Lgad) {
        try {
            analysis.gainLayer = GainLayer(
                measurement.voltage, measurement.capacitance, settings.permittivity, settings.area,
                settings.convention, settings.carrier, analysis.fit, settings.profileWindow);
            analysis.gainLayer->fileVoltage = measurement.flipped
                                                  ? -analysis.gainLayer->voltage + 0.0
                                                  : analysis.gainLayer->voltage;
        } catch (const Exception& error) {
            analysis.gainLayerFailure = error.Message();
        }
    }
    if (SeeksFullDepletion(settings)) {
        TDepletionRanges ranges;
        for (const auto& [given, analysed] :
             {std::pair{&settings.depletionRanges.rising, &ranges.rising},
              std::pair{&settings.depletionRanges.plateau, &ranges.plateau}}) {
            if (*given) {
                *analysed = OrderedRange(AnalysedRange(measurement, **given));
            }
        }
        try {
            if (analysis.gainLayer && !ranges.rising && !ranges.plateau) {
                // A gain-layer detector depletes fully where its bulk does.
                if (!analysis.gainLayer->bulk) {
                    throw Exception(analysis.gainLayer->bulkFailure);
                }
                analysis.depletion = analysis.gainLayer->bulk;
            } else {
                // The fit's range is the rise where the fit is a depletion region's.
                const bool plausible =
                    !interceptFlagged && std::ranges::none_of(analysis.warnings, FlagsTheRange);
                analysis.depletion = FullDepletion(
                    measurement.voltage, measurement.capacitance, settings.permittivity,
                    settings.area, settings.convention, settings.carrier, ranges,
                    plausible ? std::optional(analysis.fit.range) : std::nullopt);
            }
            TFullDepletion& d = *analysis.depletion;
            d.fileVoltage = measurement.flipped ? -d.voltage + 0.0 : d.voltage;
            d.fileRising = OrderedRange(FileRange(measurement, d.rising.range));
            d.filePlateau = OrderedRange(FileRange(measurement, d.plateau.range));
            if (d.spread) {
                d.spread = OrderedRange(FileRange(measurement, *d.spread));
                const double width = d.spread->to - d.spread->from;
                if (width > std::max(3 * d.voltageError, kKneeSpread * std::fabs(d.voltage))) {
                    d.warnings.push_back("V_fd は範囲の選び方で " + Short(d.spread->from) +
                                         " V から " + Short(d.spread->to) +
                                         " V まで変わります（幅 " + Short(width) +
                                         " V）: 二本の直線の範囲を確かめてください");
                }
            }
            for (const std::string& warning : d.warnings) {
                analysis.warnings.push_back({TWarningKind::Knee, "完全空乏: " + warning});
            }
        } catch (const Exception& error) {
            analysis.depletionFailure = error.Message();
        }
    }
    return analysis;
}

}  // namespace

std::vector<TWarning> RowWarnings(const TSweepAnalysis& analysis) {
    std::vector<TWarning> warnings = analysis.warnings;
    if (!analysis.gainLayerFailure.empty()) {
        warnings.push_back({TWarningKind::NotFound, "利得層: " + analysis.gainLayerFailure});
    }
    if (!analysis.depletionFailure.empty()) {
        warnings.push_back({TWarningKind::NotFound, "完全空乏: " + analysis.depletionFailure});
    }
    return warnings;
}

namespace {

// Where the knee of full depletion lies, as analysed: the one found; or where the plateau starts
// (TSweepShape); or where the profile's doping, going from the fit range toward the reverse
// end, first rises above 1/kKneeSlopeShare of the fit's (the slope of 1/C² below that share of
// the fit's).
std::optional<double> KneeOfProfile(const TDopingProfile& profile, const TSweepAnalysis& analysis,
                                    int forward) {
    if (analysis.depletion) {
        return analysis.depletion->voltage;
    }
    if (analysis.shape.plateauFrom) {
        return analysis.shape.plateauFrom;
    }
    const double limit = analysis.fit.density / kKneeSlopeShare;
    const double edge = forward > 0 ? analysis.fit.range.from : analysis.fit.range.to;
    std::optional<double> knee;
    const auto consider = [&](const TProfilePoint& point) {
        const bool beyond = forward > 0 ? point.voltage < edge : point.voltage > edge;
        if (beyond && point.doping > limit) {
            knee = point.voltage;
            return true;
        }
        return false;
    };
    if (forward > 0) {
        for (auto p = profile.points.rbegin(); p != profile.points.rend(); ++p) {
            if (consider(*p)) {
                break;
            }
        }
    } else {
        for (const TProfilePoint& point : profile.points) {
            if (consider(point)) {
                break;
            }
        }
    }
    return knee;
}

// Where the capacitance rises again toward the reverse end (a breakdown tail): the voltage of
// its smallest capacitance, when the reverse end lies more than kBreakdownRise above it.
std::optional<double> BreakdownFrom(const TMeasurement& measurement, int forward) {
    const TSortedSweep sweep(measurement.voltage, measurement.capacitance);
    if (sweep.Size() < 3) {
        return std::nullopt;
    }
    std::size_t smallest = 0;
    for (std::size_t k = 1; k < sweep.Size(); ++k) {
        smallest = sweep.Capacitance(k) < sweep.Capacitance(smallest) ? k : smallest;
    }
    const std::size_t reverseEnd = forward > 0 ? 0 : sweep.Size() - 1;
    if (smallest == reverseEnd ||
        sweep.Capacitance(reverseEnd) <= (1 + kBreakdownRise) * sweep.Capacitance(smallest)) {
        return std::nullopt;
    }
    return sweep.Voltage(smallest);
}

}  // namespace

namespace {

// A MOS capacitor's profile is doping only within its depletion (between flat band and the
// threshold where both are known), on the curve with the series
// resistance taken out, and the depletion lies below the oxide: W = ε_s·ε₀·S·(1/C − 1/C_ox).
TDopingProfile MosProfileOf(const TMeasurement& measurement, const TAnalysisSettings& settings,
                            const TMosAnalysis& mos) {
    std::optional<TFitRange> range;
    if (settings.range) {
        range = OrderedRange(AnalysedRange(measurement, *settings.range));
    }
    // A positive gate depletes a p-type substrate: 1/C² rises with V; an n-type one falls.
    const int sign = mos.substrate == TCarrier::P ? 1 : -1;
    TDopingProfile profile =
        DopingProfile(mos.curve.voltage, mos.curve.capacitance, settings.permittivity,
                      settings.area, sign, settings.profileWindow, range);
    profile.leftOut.nonPositive = measurement.skippedRows;
    const double oxideWidth =
        settings.permittivity * VacuumPermittivity * settings.area / mos.oxideCapacitance;
    // Past the threshold the inversion layer screens the depletion: the profile ends there.
    TFitRange depletion = mos.depletion;
    if (mos.flatBandVoltage && mos.thresholdVoltage) {
        depletion = OrderedRange({*mos.flatBandVoltage, *mos.thresholdVoltage});
    }
    const auto outside = [&](double v) {
        const bool left = v < depletion.from || v > depletion.to;
        profile.leftOut.outsideDepletion += left ? 1U : 0U;
        return left;
    };
    std::erase_if(profile.points,
                  [&](const TProfilePoint& point) { return outside(point.voltage); });
    std::erase_if(profile.wrongSign, outside);
    for (TProfilePoint& point : profile.points) {
        point.depth -= oxideWidth;
    }
    return profile;
}

}  // namespace

TDopingProfile ProfileOf(const TMeasurement& measured, const TAnalysisSettings& settings,
                         const std::optional<TSweepAnalysis>& analysis) {
    CheckFinitePoints(measured);
    // Of the points the analysis fitted: a series resistance taken out as there.
    std::optional<TMeasurement> corrected;
    if (settings.seriesResistance && !(analysis && analysis->mos)) {
        corrected = WithoutSeriesResistance(measured, *settings.seriesResistance);
    }
    const TMeasurement& whole = corrected ? *corrected : measured;
    if (analysis && analysis->mos) {
        return MosProfileOf(whole, settings, *analysis->mos);
    }
    // Over the usable sweep, as the analysis: a breakdown tail holds no doping.
    const TUsableSweep usable = UsableSweep(whole, settings.convention, settings.carrier);
    const TMeasurement measurement = WithoutTail(whole, usable);
    std::optional<TFitRange> range;
    if (settings.range) {
        range = OrderedRange(AnalysedRange(measurement, *settings.range));
    }
    const int sign = DepletionSlopeSign(settings.convention, settings.carrier);
    TDopingProfile profile =
        DopingProfile(measurement.voltage, measurement.capacitance, settings.permittivity,
                      settings.area, sign, settings.profileWindow, range);
    profile.leftOut.nonPositive = measurement.skippedRows - usable.tailNonPositive;
    profile.leftOut.breakdown = usable.tailPoints + usable.tailNonPositive;
    if (!analysis) {
        return profile;
    }
    const int forward = -sign;
    const auto beyond = [&](double v, double limit) {
        return forward > 0 ? v < limit : v > limit;  // on the reverse side of the limit
    };
    const std::optional<double> knee = KneeOfProfile(profile, *analysis, forward);
    const std::optional<double> breakdown = BreakdownFrom(measurement, forward);
    const bool junction = settings.convention == TConvention::Device &&
                          !analysis->shape.accumulationFrom && analysis->fit.voltageIntercept > 0;
    const double forwardLimit = analysis->fit.voltageIntercept / 2;
    // The count a point beyond a limit is left out under; none where it is doping. A point
    // whose slope has the wrong sign beyond the knee is counted as beyond the knee: the
    // plateau's noise, not a fault of the depletion region.
    const auto reasonFor = [&](double v) -> std::size_t* {
        if (knee && beyond(v, *knee)) {
            return &profile.leftOut.beyondKnee;
        }
        if (breakdown && beyond(v, *breakdown)) {
            return &profile.leftOut.breakdown;
        }
        if (junction && v > forwardLimit) {
            return &profile.leftOut.forwardBias;
        }
        return nullptr;
    };
    const auto leaveOut = [&](double v) {
        std::size_t* count = reasonFor(v);
        if (count != nullptr) {
            ++*count;
        }
        return count != nullptr;
    };
    std::erase_if(profile.points,
                  [&](const TProfilePoint& point) { return leaveOut(point.voltage); });
    std::erase_if(profile.wrongSign, leaveOut);
    return profile;
}

}  // namespace scv
