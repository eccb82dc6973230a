// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/mos/mos_capacitor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/mos/series_resistance.h"
#include "model/measurement/reading/remedied_text.h"

namespace scv {
namespace {

// Turns one capacitance–voltage sweep into a MOS capacitor's oxide, doping, flat band, threshold,
// oxide charge and interface traps. AnalyseMos splits the sweep into its ways, settles the
// substrate type and hands a way to AnalyseWay; HighLowTraps compares two finished analyses.
// AnalyseWay computes in a frame where accumulation lies at the lowest voltages, and turns
// voltages back to the sweep's own sign for the result. The order matters: series resistance comes
// out first, then doping, flat band and C_ox are refined against each other, and the later
// quantities build on them. A doping fit without enough points throws, while a missing flat band
// is recorded as text.
constexpr std::size_t kFewestDepletionPoints = 3;
constexpr std::size_t kFewestSureDepletionPoints = 5;  // fewer: the line is no sure one
// Fractions of C_ox − C_min above C_min, tried in this order, so the narrower band wins where it
// holds enough points. With C_min = 20 pF and C_ox = 100 pF they span 24 to 72 pF, then 22.4 to 80
// pF.
constexpr std::pair<double, double> kCoarseBands[] = {{0.05, 0.65}, {0.03, 0.75}};
// With C_min = 20 pF and C_ox = 100 pF the first pass takes the points from 28 to 60 pF. The low
// bound serves again in later passes when n_i is unknown.
constexpr double kFirstPassLow = 0.1;  // of C_ox − C_min above C_min
constexpr double kFirstPassHigh = 0.5;
// Bounds the refits after the first one, since a range could alternate between two choices without
// settling.
constexpr int kDopingPasses = 5;
constexpr int kOxidePasses = 4;

std::string Short(double value) {
    return FormatSignificant(value, 3);
}

std::string SubstrateName(TCarrier substrate) {
    return substrate == TCarrier::N ? "n 型" : "p 型";
}

// A voltage of the accumulation-first frame in the sweep's own, and back (the same map).
double Turned(double voltage, TCarrier substrate) {
    // Adding 0.0 turns the −0.0 that negating zero gives into +0.0, so no message shows "−0 V".
    return substrate == TCarrier::N ? -voltage + 0.0 : voltage;
}

// Negation reverses the order, so the ends change places to keep from ≤ to: −2 to −0.5 V becomes
// 0.5 to 2 V.
TFitRange Turned(const TFitRange& range, TCarrier substrate) {
    return substrate == TCarrier::N ? TFitRange{-range.to + 0.0, -range.from + 0.0} : range;
}

// The device's constants for one substrate, in the accumulation-first frame.
struct TStack {
    double epsilon = 0;  // ε_s·ε₀
    double area = 0;
    double thermal = 0;               // kT/q
    // Empty when no material is given or its table entry lacks n_i; the steps that need strong
    // inversion then fall back or are left out.
    std::optional<double> intrinsic;  // n_i at T
};

// L_D = √(ε_s·(kT/q)/(q·N)), with N in m⁻³. For silicon (ε_s = 11.7) at 300 K and N = 1e21 m⁻³
// this is about 129 nm.
double DebyeLength(const TStack& stack, double density) {
    return std::sqrt(stack.epsilon * stack.thermal / (ElementaryCharge * density));
}

// The oxide in series with a semiconductor layer one Debye length thick. The result is below C_ox
// and moves toward it as N rises, because the layer gets thinner. It is a capacitance for the
// whole area, in F.
double FlatBandCapacitance(const TStack& stack, double density, double oxide) {
    return 1 / (1 / oxide + DebyeLength(stack, density) / (stack.epsilon * stack.area));
}

// The band bending under the gate at a point of capacitance c, from the depletion width.
double BandBending(const TStack& stack, double c, double density, double oxide) {
    // Takes the oxide off in series: what is left of 1/c belongs to the depletion layer, whose
    // capacitance is ε_s·A/W.
    const double width = stack.epsilon * stack.area * (1 / c - 1 / oxide);
    // The depletion approximation gives q·N·W²/(2ε_s); the added kT/q accounts for the majority
    // carriers' tail at the layer's edge. DopingFromMinimum uses the same relation the other way
    // round, so the two must change together.
    return ElementaryCharge * density * width * width / (2 * stack.epsilon) + stack.thermal;
}

// Where the frame's curve, coming from inversion toward accumulation, first reaches `level`.
std::optional<double> CrossingOf(const TMosCurve& frame, const TMosShape& shape, double level) {
    const auto& v = frame.voltage;
    const auto& c = frame.capacitance;
    // A curve already at the level where inversion begins has no rise through it to find. This
    // check also establishes that the point behind the walk is below the level.
    if (c[shape.inversionFrom] >= level) {
        return std::nullopt;
    }
    // Walks down from the inversion side to index 0, so of several crossings the one nearest
    // inversion is taken.
    for (std::size_t k = shape.inversionFrom; k-- > 0;) {
        if (c[k] >= level) {
            // c[k + 1] is below the level and c[k] is not, so the divisor cannot be zero. For a
            // level of 80 pF between 90 pF at −1.0 V and 70 pF at −0.9 V, this gives −0.95 V.
            return v[k] + (level - c[k]) * (v[k + 1] - v[k]) / (c[k + 1] - c[k]);
        }
    }
    return std::nullopt;
}

// The longest run of points in [from, to] that `keep` keeps, where it has enough for a line.
std::optional<TFitRange> LongestRun(const TMosCurve& frame, std::size_t from, std::size_t to,
                                    const std::function<bool(std::size_t)>& keep) {
    std::size_t bestFrom = 0;
    std::size_t bestLength = 0;
    std::size_t start = from;
    // Goes one step past `to` so that a run reaching the end is closed as well; the test of k ≤ to
    // comes first, so `keep` is not asked about that extra index. With points 3 to 9 and 3, 4, 6,
    // 7, 8 kept, the run 6 to 8 is returned.
    for (std::size_t k = from; k <= to + 1; ++k) {
        if (k <= to && keep(k)) {
            continue;
        }
        // Strictly greater, so of two equally long runs the one nearer accumulation stays.
        if (k - start > bestLength) {
            bestFrom = start;
            bestLength = k - start;
        }
        start = k + 1;
    }
    if (bestLength < kFewestDepletionPoints) {
        return std::nullopt;
    }
    // Voltages rather than indices, because that is what FitMottSchottky takes as its range.
    return TFitRange{frame.voltage[bestFrom], frame.voltage[bestFrom + bestLength - 1]};
}

// The doping fit over the depletion region, in the frame: over the range given, or found anew
// with each N until it holds.
// A sweep too coarse for the first band (`coarse` is then set) takes every point between the
// accumulation's plateau and inversion.
TMottSchottkyFit DopingFit(const TMosCurve& frame, const TMosShape& shape, const TStack& stack,
                           double permittivity, double oxide, const std::optional<TFitRange>& given,
                           bool& coarse) {
    const auto fit = [&](const TFitRange& range) {
        return FitMottSchottky(frame.voltage, frame.capacitance, permittivity, stack.area, range);
    };
    // A range from the user is fitted as it stands, with no search and no refinement, and `coarse`
    // keeps its value.
    if (given) {
        return fit(*given);
    }
    // Excludes the plateau's last point but includes the first point of inversion.
    const std::size_t from = shape.plateauTo + 1;
    const std::size_t to = shape.inversionFrom;
    // Where even that leaves too few, the range the user sees on the curve decides.
    const auto tooFew = [](const std::string& what) {
        return ERemedied(TRemediedText(what + ": 空乏領域の範囲を")
                             .Then({TSetting::Range, ""})
                             .Then("で指定すれば、その点から N と V_FB を求めます"));
    };
    // Three points are the least accepted: a plateau ending at 10 with inversion from 12 leaves
    // only 11 and 12, and throws.
    if (to < from + kFewestDepletionPoints - 1) {
        throw tooFew("蓄積と反転の間に空乏領域の点が 3 点もありません");
    }
    const auto& c = frame.capacitance;
    const double smallest = shape.minimum < c.size() ? c[shape.minimum] : 0;
    // The first band cannot be set by band bending, since that needs N, so it is set by
    // capacitance between C_min and the current C_ox.
    const double span = oxide - smallest;
    std::optional<TFitRange> range = LongestRun(frame, from, to, [&](std::size_t k) {
        return c[k] >= smallest + kFirstPassLow * span && c[k] <= smallest + kFirstPassHigh * span;
    });
    // Set before the wider bands are tried, so it tells the caller that the first band failed even
    // when a later one succeeds.
    coarse = !range;
    // A coarse sweep's depletion holds too few points in that band: wider bands, still short
    // of the flat band (C_FB is commonly 0.7 to 0.9 of C_ox) and of inversion.
    for (const std::pair<double, double>& band : kCoarseBands) {
        if (range) {
            break;
        }
        range = LongestRun(frame, from, to, [&](std::size_t k) {
            return c[k] >= smallest + band.first * span && c[k] <= smallest + band.second * span;
        });
    }
    if (!range) {
        throw tooFew("空乏領域に 1/C² の直線を引く点が 3 点もありません");
    }
    TMottSchottkyFit result = fit(*range);
    for (int pass = 0; pass < kDopingPasses; ++pass) {
        const double density = result.density;
        const double flat = FlatBandCapacitance(stack, density, oxide);
        // 2ψ_B in volts, the bending at which strong inversion begins. It depends on N, so it is
        // computed again in each pass.
        const std::optional<double> strong =
            stack.intrinsic
                ? std::optional(2 * stack.thermal * std::log(density / *stack.intrinsic))
                : std::nullopt;
        // Chooses the points anew by the bending that the latest N gives them: far enough past
        // flat band, and short of strong inversion. Without n_i the inversion limit is replaced by
        // a floor 10 % of the way from C_min up to C_FB.
        const std::optional<TFitRange> next = LongestRun(frame, from, to, [&](std::size_t k) {
            const double bending = BandBending(stack, c[k], density, oxide);
            return bending >= kDepletionFromFlatBand * stack.thermal &&
                   (strong ? bending <= *strong - kDepletionBeforeInversion * stack.thermal
                           : c[k] >= smallest + kFirstPassLow * (flat - smallest));
        });
        // Comparing doubles exactly is sound here because both ranges are picked from the same
        // frame voltages. If the new N leaves too few points, the last good fit is kept instead of
        // failing.
        if (!next || (next->from == range->from && next->to == range->to)) {
            break;
        }
        range = next;
        result = fit(*range);
    }
    return result;
}

// N from the inversion minimum: the depletion width at the surface potential of strong
// inversion, ψ_inv = 2ψ_B + kStrongInversion·kT/q, W_max² = 2ε_s·(ψ_inv − kT/q)/(q·N), which
// falls with N beyond e·n_i; nothing where W_max is wider than any doping allows.
std::optional<double> DopingFromMinimum(const TStack& stack, double minimum, double oxide) {
    const double width = stack.epsilon * stack.area * (1 / minimum - 1 / oxide);
    // The negated comparison also catches NaN. A minimum at or above C_ox leaves no depletion
    // width to work from.
    if (!(width > 0) || !stack.intrinsic) {
        return std::nullopt;
    }
    const double beyond = (kStrongInversion - 1) * stack.thermal;
    // The squared width W_max² that a doping would give, as a function of ln N.
    const auto squared = [&](double logDensity) {
        const double density = std::exp(logDensity);
        const double inversion = 2 * stack.thermal * (logDensity - std::log(*stack.intrinsic));
        return 2 * stack.epsilon * (inversion + beyond) / (ElementaryCharge * density);
    };
    // Starts at N = e·n_i, from where the width falls steadily with N; the bisection relies on
    // that to have a single answer. The search runs in ln N because the doping may span many
    // decades.
    double low = std::log(*stack.intrinsic) + 1;
    double high = std::log(1e30);
    const double target = width * width;
    // The measured width has to lie between the widths at the two ends, otherwise there is no root
    // in the bracket.
    if (squared(low) < target || squared(high) > target) {
        return std::nullopt;
    }
    for (int step = 0; step < 200; ++step) {
        const double middle = (low + high) / 2;
        (squared(middle) > target ? low : high) = middle;
    }
    return std::exp((low + high) / 2);
}

// σ of f(N, C_ox) from their errors, by central differences, the two taken as independent.
double PropagatedError(const std::function<std::optional<double>(double, double)>& f,
                       double density, double densityError, double oxide, double oxideError) {
    double variance = 0;
    // Moves one quantity at a time: first N with C_ox held, then C_ox with N held.
    for (const auto& [dn, dc] : {std::pair{densityError, 0.0}, std::pair{0.0, oxideError}}) {
        if (dn == 0 && dc == 0) {
            continue;
        }
        const std::optional<double> up = f(density + dn, oxide + dc);
        const std::optional<double> down = f(density - dn, oxide - dc);
        // Half the difference between the two sides is the deviation for one σ: 1.2 and 1.0 add
        // 0.01, a σ of 0.1 on their own. Where one side has no value, for example because the
        // shifted level is not crossed, that term is left out of the sum.
        if (up && down) {
            variance += (*up - *down) * (*up - *down) / 4;
        }
    }
    return std::sqrt(variance);
}

// R_s from the accumulation plateau's points, taken out of every point; the curve as it was
// where the frequency or the conductances are unknown, or where taking it out leaves a
// capacitance that is not positive.
TMosCurve WithSeriesResistanceOut(const TMosCurve& frame, const TMosConditions& conditions,
                                  TMosAnalysis& analysis) {
    if (frame.conductance.empty()) {
        analysis.notes.push_back("直列抵抗は補正していません（G の列がありません）");
        return frame;
    }
    if (!conditions.frequency || !(*conditions.frequency > 0)) {
        analysis.notes.push_back("直列抵抗は補正していません（周波数がわかりません）");
        return frame;
    }
    const double f = *conditions.frequency;
    double resistance = 0;
    // A resistance given in the conditions takes precedence; otherwise it is the mean over the
    // plateau's points, where the measured admittance shows it best.
    if (conditions.seriesResistance) {
        resistance = *conditions.seriesResistance;
    } else {
        const TMosShape shape = MosShapeOf(frame.voltage, frame.capacitance);
        for (std::size_t k = shape.plateauFrom; k <= shape.plateauTo; ++k) {
            resistance += SeriesResistance(frame.capacitance[k], frame.conductance[k], f);
        }
        resistance /= static_cast<double>(shape.plateauTo - shape.plateauFrom + 1);
    }
    const double largest = *std::max_element(frame.capacitance.begin(), frame.capacitance.end());
    // Works on a copy so that the correction applies to the whole curve or not at all: one point
    // that fails returns the untouched frame, never a mixture.
    TMosCurve corrected = frame;
    for (std::size_t k = 0; k < frame.voltage.size(); ++k) {
        const TParallelAdmittance point =
            WithoutSeriesResistance({frame.capacitance[k], frame.conductance[k]}, f, resistance);
        // Written as a negation so that a NaN capacitance fails too. The upper bound is relative
        // to the largest measured capacitance and stops a correction that blows up near a singular
        // point.
        if (!(point.capacitance > 0 && point.capacitance < kLargestCorrection * largest) ||
            !std::isfinite(point.conductance)) {
            analysis.warnings.push_back(
                "直列抵抗 R_s = " + Short(resistance) + " Ω を除くと容量が正でなくなるか " +
                Short(kLargestCorrection) +
                " 倍を超える点があるので、補正していません: 蓄積の G は直列抵抗ではなく漏れ電流か"
                "界面準位のものです");
            return frame;
        }
        corrected.capacitance[k] = point.capacitance;
        corrected.conductance[k] = point.conductance;
    }
    // Set only once every point has passed, so its presence means that the curve was corrected.
    analysis.seriesResistance = resistance;
    analysis.notes.push_back("直列抵抗 R_s = " + Short(resistance) + " Ω（" +
                             (conditions.seriesResistance
                                  ? conditions.seriesResistanceSource
                                  : std::string("蓄積の平坦部の C と G から")) +
                             "）をすべての点から除きました");
    return corrected;
}

TFitRange OrderedPair(double a, double b) {
    return {std::min(a, b), std::max(a, b)};
}

// The value of a curve in ascending voltage at `v`, between its two nearest points.
std::optional<double> Interpolated(const std::vector<double>& voltage,
                                   const std::vector<double>& values, double v) {
    // Finds the first voltage strictly above v, so v1 − v0 is positive even where voltages repeat.
    // A v below the first point, or at or above the last, gives nothing: there is no
    // extrapolation.
    const auto above = std::upper_bound(voltage.begin(), voltage.end(), v);
    if (above == voltage.begin() || above == voltage.end()) {
        return std::nullopt;
    }
    const std::size_t k = static_cast<std::size_t>(above - voltage.begin());
    const double v0 = voltage[k - 1];
    const double v1 = voltage[k];
    return values[k - 1] + (values[k] - values[k - 1]) * (v - v0) / (v1 - v0);
}

struct TOxideCapacitance {
    double value = 0;
    double error = 0;  // the spread of the plateau's points
};

// C_ox from the accumulation plateau. In strong accumulation the majority carriers under the
// oxide add a capacitance of their own, C_acc = (q/2kT)·|Q_acc| with |Q_acc| ≈ C_ox·|V − V_FB|,
// in series with the oxide's, so that each point gives C_ox = C·(1 + 2·(kT/q)/|V − V_FB|);
// without the flat band, the plateau's capacitance as it is.
TOxideCapacitance OxideOf(const TMosCurve& frame, const TMosShape& shape, const TStack& stack,
                          const std::optional<double>& flatBand) {
    std::vector<double> values;
    for (std::size_t k = shape.plateauFrom; k <= shape.plateauTo; ++k) {
        const double c = frame.capacitance[k];
        // Only points on the accumulation side of the flat band are corrected, which also avoids
        // dividing by zero at V_FB. At 300 K a point 2 V beyond the flat band is raised by about
        // 2.6 %, one 1 V beyond by about 5.2 %.
        values.push_back(flatBand && frame.voltage[k] < *flatBand
                             ? c * (1 + 2 * stack.thermal / (*flatBand - frame.voltage[k]))
                             : c);
    }
    TOxideCapacitance oxide;
    oxide.value =
        std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    double spread = 0;
    for (const double value : values) {
        spread += (value - oxide.value) * (value - oxide.value);
    }
    // The sample standard deviation of single points, not the error of their mean; a plateau of
    // one point has no spread and reports 0.
    oxide.error =
        values.size() > 1 ? std::sqrt(spread / static_cast<double>(values.size() - 1)) : 0;
    return oxide;
}

// One way of a sweep, analysed in the frame where it accumulates first.
TMosAnalysis AnalyseWay(const TMosCurve& curve, TCarrier substrate,
                        const TMosConditions& conditions) {
    TMosAnalysis analysis;
    analysis.substrate = substrate;
    // Must come before the shape is found, since the resistance distorts the plateau and every
    // capacitance read below.
    const TMosCurve frame =
        WithSeriesResistanceOut(AccumulationFirst(curve, substrate), conditions, analysis);
    analysis.curve = AccumulationFirst(frame, substrate);  // turning twice gives the sweep back
    const TMosShape shape = MosShapeOf(frame.voltage, frame.capacitance);
    analysis.lowFrequency = shape.lowFrequency;
    const auto& v = frame.voltage;
    const auto& c = frame.capacitance;

    // The oxide: the plateau's capacitance less the accumulation layer's own, once the flat
    // band is known.
    TStack stack;
    stack.epsilon = conditions.permittivity * VacuumPermittivity;
    stack.area = conditions.area;
    stack.thermal = BoltzmannConstant * conditions.temperature / ElementaryCharge;
    if (conditions.material != nullptr && conditions.material->intrinsicDensity) {
        stack.intrinsic = IntrinsicDensityAt(*conditions.material, conditions.temperature);
    }
    // No flat band is known yet, so the first C_ox is the plain mean of the plateau.
    TOxideCapacitance oxide = OxideOf(frame, shape, stack, std::nullopt);
    analysis.accumulation = Turned(TFitRange{v[shape.plateauFrom], v[shape.plateauTo]}, substrate);
    if (shape.risingToEnd) {
        analysis.warnings.push_back(
            "蓄積の平坦部がありません（掃引の端まで容量が増えています）: C_ox は掃引の端の容量で、"
            "実際はそれより大きいかもしれません。t_ox と V_FB も確かではありません");
    } else if (!shape.plateauFlat) {
        analysis.warnings.push_back("蓄積の平坦部がありません（最大の容量 " +
                                    Short(c[shape.plateauFrom]) +
                                    " F の前後で容量が 1 % 以上変わります）: C_ox、t_ox、V_FB は"
                                    "確かではありません");
    }
    // The plateau does not begin at the end of the sweep, so the capacitance falls again toward
    // that end. With 95 pF at the end and 100 pF at the plateau's start the message says 5 %.
    if (shape.plateauFrom > 0) {
        analysis.warnings.push_back(
            "蓄積側で容量が最大値（" + Short(Turned(v[shape.plateauFrom], substrate)) +
            " V）から掃引の端へ " + Short(100 * (1 - c[0] / c[shape.plateauFrom])) +
            " % 下がります: 直列抵抗か漏れ電流です。C_ox は最大値の付近から取りました");
    }
    analysis.minimumCapacitance = c[shape.minimum];
    analysis.minimumVoltage = Turned(v[shape.minimum], substrate);

    // The doping, and with it the flat band and the oxide again until they agree.
    const std::optional<TFitRange> given =
        conditions.range ? std::optional(Turned(*conditions.range, substrate)) : std::nullopt;
    TMottSchottkyFit inFrame;
    std::optional<double> flat;
    bool coarse = false;
    // The three depend on each other in a circle: C_ox sets the depletion width and so N, both set
    // C_FB and so V_FB, and V_FB corrects C_ox. A pass without a crossing ends the loop with the
    // C_ox it used.
    for (int pass = 0; pass < kOxidePasses; ++pass) {
        inFrame =
            DopingFit(frame, shape, stack, conditions.permittivity, oxide.value, given, coarse);
        flat = CrossingOf(frame, shape, FlatBandCapacitance(stack, inFrame.density, oxide.value));
        if (!flat) {
            break;
        }
        oxide = OxideOf(frame, shape, stack, flat);
    }
    // The last pass changed C_ox after finding V_FB, so the crossing is taken once more to make
    // the two agree.
    if (flat) {
        flat = CrossingOf(frame, shape, FlatBandCapacitance(stack, inFrame.density, oxide.value));
    }
    analysis.oxideCapacitance = oxide.value;
    analysis.oxideCapacitanceError = oxide.error;
    // t_ox = ε_ox·ε₀·A/C_ox: 3.9 over 1e-7 m² with 345 pF gives about 10 nm. The thickness has the
    // same relative error as C_ox.
    const double oxideFactor = conditions.oxidePermittivity * VacuumPermittivity * conditions.area;
    analysis.oxideThickness = oxideFactor / oxide.value;
    analysis.oxideThicknessError = analysis.oxideThickness * oxide.error / oxide.value;
    // Fits the same range again on the curve in its own voltages, so that the reported line and
    // range carry the sign that was measured.
    analysis.doping =
        FitMottSchottky(analysis.curve.voltage, analysis.curve.capacitance, conditions.permittivity,
                        conditions.area, Turned(inFrame.range, substrate));
    const double density = analysis.doping.density;
    const double densityError = analysis.doping.densityError;
    if (coarse) {
        analysis.notes.push_back("粗い掃引: 空乏の直線は蓄積と反転の間の広い帯の " +
                                 std::to_string(analysis.doping.points) + " 点から引きました");
        if (analysis.doping.points < kFewestSureDepletionPoints) {
            analysis.warnings.push_back("空乏の直線は " + std::to_string(analysis.doping.points) +
                                        " 点だけから引いています: N と V_FB は確かではありません");
        }
    }
    if (shape.lowFrequency && shape.inversionEnd >= oxide.value) {
        analysis.warnings.push_back(
            "反転側の容量 " + Short(shape.inversionEnd) + " F が C_ox = " + Short(oxide.value) +
            " F を超えます: 低周波の曲線で少数キャリアが信号に追従しているか、基板の型が逆です。"
            "N と V_FB は高周波の掃引から求めてください");
    } else if (shape.lowFrequency) {
        // The share of the way back from C_min to C_ox: with 20 and 100 pF, a curve ending at 60
        // pF has returned 50 %.
        const double rise =
            (shape.inversionEnd - c[shape.minimum]) / (oxide.value - c[shape.minimum]);
        analysis.warnings.push_back(
            "低周波の曲線です（反転側で容量が C_min から C_ox までの " + Short(100 * rise) +
            " % 戻ります）: 少数キャリアが信号に追従しています。N と V_FB は高周波の掃引から求め"
            "てください");
    }
    // Only a flat inversion shows the depletion layer at its widest. The value is a cross-check:
    // it can raise a warning but does not replace the N from the slope.
    if (shape.flatInversion) {
        analysis.dopingFromMinimum = DopingFromMinimum(stack, c[shape.minimum], oxide.value);
        if (analysis.dopingFromMinimum) {
            const double disagreement = std::fabs(*analysis.dopingFromMinimum / density - 1);
            if (disagreement > kDopingAgreement) {
                analysis.warnings.push_back(
                    "C_min から求めた N = " + Short(*analysis.dopingFromMinimum) +
                    " m⁻³ は空乏の傾きからの N = " + Short(density) + " m⁻³ と " +
                    Short(100 * disagreement) +
                    " % 違います: 反転層の応答、界面準位、深い空乏、または C_ox "
                    "を確かめてください");
            }
        }
    }

    // The flat band and the threshold.
    analysis.debyeLength = DebyeLength(stack, density);
    analysis.flatBandCapacitance = FlatBandCapacitance(stack, density, oxide.value);
    const auto flatBand = [&](double n, double cox) {
        return CrossingOf(frame, shape, FlatBandCapacitance(stack, n, cox));
    };
    // A provisional range from the plateau's end, so that a return without a flat band still
    // leaves a depletion range; with one, it is narrowed below.
    analysis.depletion = Turned(OrderedPair(v[shape.plateauTo], v[shape.inversionFrom]), substrate);
    // Threshold, oxide charge and traps all start from V_FB, so the analysis ends here, keeping
    // the oxide and doping already found.
    if (!flat) {
        analysis.flatBandFailure =
            "曲線がフラットバンド容量 C_FB = " + Short(analysis.flatBandCapacitance) +
            " F に届きません（蓄積側の点が足りません）";
        analysis.thresholdFailure = "V_FB がないので求めません";
        analysis.trapsFailure = "V_FB がないので求めません";
        return analysis;
    }
    analysis.depletion = Turned(OrderedPair(*flat, v[shape.inversionFrom]), substrate);
    const double flatError = PropagatedError(flatBand, density, densityError, oxide.value,
                                             analysis.oxideCapacitanceError);
    analysis.flatBandVoltage = Turned(*flat, substrate);
    analysis.flatBandVoltageError = flatError;
    if (stack.intrinsic) {
        // V_T − V_FB = 2ψ_B + √(2ε_s·q·N·2ψ_B)·A/C_ox. Silicon with N = 1e21 and n_i = 1e16 m⁻³ at
        // 300 K under 10 nm of SiO₂ gives 0.595 + 0.041, about 0.64 V. It returns an optional only
        // to fit PropagatedError.
        const auto beyondFlatBand = [&](double n, double cox) -> std::optional<double> {
            const double fermi = stack.thermal * std::log(n / *stack.intrinsic);
            const double charge = std::sqrt(2 * stack.epsilon * ElementaryCharge * n * 2 * fermi);
            return 2 * fermi + charge * stack.area / cox;
        };
        const double threshold = *flat + *beyondFlatBand(density, oxide.value);
        // In the frame inversion lies at the high end, so the last voltage tells whether the
        // threshold was reached. Beyond it the computed V_T goes into the message, not into the
        // result.
        if (v.back() >= threshold) {
            analysis.thresholdVoltage = Turned(threshold, substrate);
            const double own = PropagatedError(beyondFlatBand, density, densityError, oxide.value,
                                               analysis.oxideCapacitanceError);
            analysis.thresholdVoltageError = std::hypot(flatError, own);
        } else {
            analysis.thresholdFailure =
                "掃引が強反転に届きません（計算した V_T = " + Short(Turned(threshold, substrate)) +
                " V）";
        }
    } else {
        analysis.thresholdFailure = "材料の真性キャリア密度 n_i がわからないので求めません";
    }

    // The oxide's charge.
    analysis.workFunctionDifference = conditions.workFunctionDifference;
    // A difference stated in the conditions wins; the gate's is computed only in its absence.
    if (!analysis.workFunctionDifference && conditions.gate != nullptr) {
        if (conditions.material == nullptr) {
            analysis.warnings.push_back(
                "ゲート " + std::string(conditions.gate->name) +
                " の仕事関数差には基板の材料が要ります: N_eff は求めません");
        } else {
            // Only N_eff needs the work function difference, so a failure becomes a warning and
            // the results so far survive.
            try {
                analysis.workFunctionDifference =
                    WorkFunctionDifference(*conditions.gate, *conditions.material, substrate,
                                           density, conditions.temperature);
            } catch (const Exception& error) {
                analysis.warnings.push_back(error.Message() + ": N_eff は求めません");
            }
        }
    }
    if (analysis.workFunctionDifference) {
        // Uses the flat band in the sweep's own sign, not the frame's `flat`, because φ_ms is not
        // turned. A V_FB below φ_ms gives a positive charge: 0.1 V at 3.45e-3 F/m² is about 2.2e15
        // charges per m².
        const double shift = *analysis.workFunctionDifference - *analysis.flatBandVoltage;
        const double perCharge = 1 / (ElementaryCharge * conditions.area);
        analysis.effectiveOxideCharge = oxide.value * shift * perCharge;
        analysis.effectiveOxideChargeError =
            std::hypot(oxide.value * flatError, shift * analysis.oxideCapacitanceError) * perCharge;
    }

    // The interface traps, over the depletion region from the flat band to inversion.
    if (frame.conductance.empty() || !conditions.frequency) {
        analysis.trapsFailure = frame.conductance.empty() ? "G の列がないので求めません"
                                                          : "周波数がわからないので求めません";
        return analysis;
    }
    const std::size_t from =
        static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), *flat) - v.begin());
    // Asks for at least three points from the first one past V_FB up to inversion, which a peak
    // with two neighbours needs: from 10, inversion must begin at 12 or later.
    if (from + 2 > shape.inversionFrom) {
        analysis.trapsFailure = "フラットバンドと反転の間に点が足りません";
        return analysis;
    }
    // Runs on the frame, whose voltages ascend and whose C and G already have R_s taken out; only
    // the peak's voltage has to be turned back.
    TTrapPeak peak = ConductancePeak(v, c, frame.conductance, *conditions.frequency, oxide.value,
                                     conditions.area, from, shape.inversionFrom);
    peak.voltage = Turned(peak.voltage, substrate);
    if (peak.atEdge) {
        analysis.warnings.push_back(
            "界面準位: G_p/ω のピークが空乏領域の端（" + Short(peak.voltage) +
            " V）にあり、この周波数ではピークが掃引の中にありません: D_it は下限です");
    }
    analysis.traps = peak;
    return analysis;
}

}  // namespace

// Compares the two curves at one voltage, chosen from the high-frequency one, in the sweeps' own
// voltages. Nothing comes back where that voltage or the low curve's value there cannot be had.
// C_ox comes from the high-frequency analysis for both.
std::optional<THighLowTraps> HighLowTraps(const TMosAnalysis& low, const TMosAnalysis& high,
                                          double highFrequency, double area) {
    if (!high.flatBandVoltage) {
        return std::nullopt;
    }
    // Where the high-frequency curve is half way between C_FB and C_min, within its depletion.
    const double level = (high.flatBandCapacitance + high.minimumCapacitance) / 2;
    const std::vector<double>& v = high.curve.voltage;
    const std::vector<double>& c = high.curve.capacitance;
    std::optional<double> middle;
    for (std::size_t k = 0; k + 1 < v.size() && !middle; ++k) {
        const bool within = v[k] >= high.depletion.from && v[k + 1] <= high.depletion.to;
        // The product is zero or negative where the two points lie on either side of the level,
        // whichever way the curve runs. Unequal capacitances are required because the
        // interpolation divides by their difference.
        if (within && (c[k] - level) * (c[k + 1] - level) <= 0 && c[k] != c[k + 1]) {
            middle = v[k] + (level - c[k]) * (v[k + 1] - v[k]) / (c[k + 1] - c[k]);
        }
    }
    if (!middle) {
        return std::nullopt;
    }
    const std::optional<double> lowC =
        Interpolated(low.curve.voltage, low.curve.capacitance, *middle);
    // The method takes the oxide off in series, and 1/C_LF − 1/C_ox must be positive for that.
    if (!lowC || !(*lowC < high.oxideCapacitance)) {
        return std::nullopt;
    }
    // The high-frequency capacitance at this voltage is `level` itself, since the voltage was
    // found by interpolating to it.
    return THighLowTraps{HighLowDensity(*lowC, level, high.oxideCapacitance, area), *middle,
                         highFrequency};
}

TMosAnalysis AnalyseMos(std::span<const double> voltage, std::span<const double> capacitance,
                        std::span<const double> conductance, const TMosConditions& conditions) {
    const TMosBranches branches = BranchesOf(voltage, capacitance, conductance);
    const std::optional<TCarrier> curveSays = AccumulatingSubstrate(branches.first);
    if (!conditions.substrate && !curveSays) {
        throw ERemedied(
            TRemediedText(
                "どちらの側で蓄積するか曲線から決められません（両端の容量の差が 10 % 以内: 低周波の"
                "曲線かもしれません）。")
                .Then({TSetting::Carrier, ""})
                .Then("で基板の型を指定してください"));
    }
    // The stated type wins over the curve's. The final P is never used, because having neither has
    // already thrown.
    const TCarrier substrate = conditions.substrate.value_or(curveSays.value_or(TCarrier::P));
    const auto side = [](TCarrier type) {
        return type == TCarrier::N ? std::string("正") : std::string("負");
    };
    // Stays empty unless a stated type contradicts the curve; below, being non-empty is the sign
    // of that conflict.
    const std::string against = curveSays && *curveSays != substrate
                                    ? "基板は " + SubstrateName(substrate) +
                                          " とされていますが、曲線は" + side(*curveSays) +
                                          "のゲート電圧で蓄積しています（" +
                                          SubstrateName(*curveSays) + "の形）"
                                    : std::string();
    TMosAnalysis analysis;
    try {
        analysis = AnalyseWay(branches.first, substrate, conditions);
    } catch (const ERemedied& error) {
        // A wrong substrate type is a likely cause of the failure, so the conflict is put before
        // the message. Where the type came from a series, the error goes on unchanged.
        if (against.empty() || conditions.substrateFromSeries) {
            throw;
        }
        // Built from Text() rather than Message(), so the remedies stay attached to the new error.
        throw ERemedied(TRemediedText(against + ": ").Then(error.Text()));
    } catch (const Exception& error) {
        if (against.empty() || conditions.substrateFromSeries) {
            throw;
        }
        throw Exception(against + ": " + error.Message());
    }
    analysis.substrateFromCurve = !conditions.substrate;
    // Put at the front because AnalyseWay has already added its own notes, and the substrate type
    // should be read first.
    if (analysis.substrateFromCurve) {
        analysis.notes.insert(analysis.notes.begin(), "基板は " + SubstrateName(substrate) +
                                                          "（曲線が" + side(substrate) +
                                                          "のゲート電圧で蓄積しています）");
    } else if (conditions.substrateFromSeries) {
        analysis.substrateFromCurve = true;
    } else if (!against.empty()) {
        analysis.warnings.push_back(against + ": 基板の型を確かめてください");
    }
    if (branches.back) {
        analysis.notes.push_back("行きと戻りの掃引: 行きを解析し、戻りとの V_FB の差を求めました");
        try {
            // Analysed with the same substrate type as the first way, so that the two flat bands
            // compare. Its own notes and warnings are not carried over, and its failure leaves the
            // first way's results in place.
            const TMosAnalysis back = AnalyseWay(*branches.back, substrate, conditions);
            if (analysis.flatBandVoltage && back.flatBandVoltage) {
                // Way back minus way out, in the sweep's own sign: −0.65 V after −0.80 V is +0.15
                // V.
                analysis.hysteresis = *back.flatBandVoltage - *analysis.flatBandVoltage;
                analysis.hysteresisError =
                    std::hypot(analysis.flatBandVoltageError, back.flatBandVoltageError);
            }
        } catch (const Exception& error) {
            analysis.warnings.push_back("戻りの掃引は解析できません: " + error.Message());
        }
    }
    return analysis;
}

}  // namespace scv
