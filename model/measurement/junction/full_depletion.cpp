// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/full_depletion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/measurement/junction/fit_range.h"
#include "model/measurement/junction/running_line.h"
#include "model/measurement/reading/sorted_sweep.h"

namespace scv {
namespace {

constexpr double kPlateauTrim = 0.1;   // of the plateau, next to the knee
constexpr double kRisingStart = 0.05;  // of the way from the knee to zero bias
constexpr double kRisingReach = 0.5;

// The parameters of the two lines: a and b of the rising one, then of the plateau's.
using Parameters = std::array<double, 4>;

// The knee, C_p and d as functions of the parameters.
double Knee(const Parameters& p) {
    return (p[0] - p[2]) / (p[3] - p[1]);
}

double PlateauCapacitance(const Parameters& p) {
    const double v = Knee(p);
    return 1 / std::sqrt(p[0] + p[1] * v);
}

// The standard error of f(p) from the covariances of the two independent fits, by central
// differences of f.
double ErrorOf(const std::function<double(const Parameters&)>& f, const Parameters& p,
               const TStraightLine& rising, const TStraightLine& plateau) {
    std::array<double, 4> gradient{};
    for (std::size_t k = 0; k < 4; ++k) {
        const double step = 1e-6 * std::max(std::fabs(p[k]), 1e-300);
        Parameters up = p;
        Parameters down = p;
        up[k] += step;
        down[k] -= step;
        gradient[k] = (f(up) - f(down)) / (2 * step);
    }
    const auto block = [&](std::size_t first, const TStraightLine& fit) {
        const double ga = gradient[first];
        const double gb = gradient[first + 1];
        return ga * ga * fit.varianceIntercept + 2 * ga * gb * fit.covariance +
               gb * gb * fit.varianceSlope;
    };
    return std::sqrt(std::max(0.0, block(0, rising) + block(2, plateau)));
}

// The widest straight run of the rising part, from `start` toward `end` (either way).
std::optional<TFitRange> RisingRange(const TSortedSweep& sweep, double start, double end) {
    std::vector<std::size_t> inside;
    const double low = std::min(start, end);
    const double high = std::max(start, end);
    for (std::size_t k = 0; k < sweep.Size(); ++k) {
        if (sweep.Voltage(k) > low && sweep.Voltage(k) <= high) {
            inside.push_back(k);
        }
    }
    if (start > end) {
        std::reverse(inside.begin(), inside.end());  // grow away from the knee
    }
    std::optional<TFitRange> best;
    TRunningLine line;
    const double x0 = start;
    for (std::size_t n = 1; n <= inside.size(); ++n) {
        line.Add(sweep.Voltage(inside[n - 1]) - x0, sweep.InverseSquare(inside[n - 1]));
        if (n < kRisingMinimumPoints) {
            continue;
        }
        if (const auto r2 = line.RSquared(); r2 && *r2 >= kRisingMinimumRSquared) {
            const double a = sweep.Voltage(inside.front());
            const double b = sweep.Voltage(inside[n - 1]);
            best = TFitRange{std::min(a, b), std::max(a, b)};
        }
    }
    return best;
}

// The steepest straight part of log C against log |V| between `start` and `end` (on the reverse
// side of zero): windows of a quarter of its points (kRisingMinimumPoints or more), straight to
// R² ≥ kRisingMinimumRSquared; the one whose C falls fastest. Where the doping is uniform its
// slope is −1/2; where the curve creeps into its plateau, it is less steep.
std::optional<TFitRange> SteepestLogLogRange(const TSortedSweep& sweep, double start, double end) {
    const double low = std::min(start, end);
    const double high = std::max(start, end);
    std::vector<std::size_t> inside;
    for (std::size_t k = 0; k < sweep.Size(); ++k) {
        if (sweep.Voltage(k) >= low && sweep.Voltage(k) <= high && sweep.Voltage(k) != 0) {
            inside.push_back(k);
        }
    }
    const std::size_t size = std::max(kRisingMinimumPoints + 2, inside.size() / 4);
    std::optional<TFitRange> best;
    double steepest = 0;
    for (std::size_t first = 0; first + size <= inside.size(); ++first) {
        TRunningLine line;
        for (std::size_t k = first; k < first + size; ++k) {
            line.Add(std::log(std::fabs(sweep.Voltage(inside[k]))),
                     std::log(sweep.Capacitance(inside[k])));
        }
        const auto r2 = line.RSquared();
        if (!r2 || *r2 < kRisingMinimumRSquared) {
            continue;
        }
        const double slope = line.Slope();
        if (slope < steepest) {
            steepest = slope;
            const double a = sweep.Voltage(inside[first]);
            const double b = sweep.Voltage(inside[first + size - 1]);
            best = TFitRange{std::min(a, b), std::max(a, b)};
        }
    }
    return best;
}

// The two lines through `rising` and `plateau`, their knee, C_p and d with their errors; throws
// Exception where the lines do not meet within the sweep.
TFullDepletion KneeOf(std::span<const double> voltage, std::span<const double> capacitance,
                      const TSortedSweep& sweep, double widthFactor, const TFitRange& rising,
                      const TFitRange& plateau) {
    TFullDepletion result;
    result.rising = FitStraightLine(voltage, capacitance, rising);
    result.plateau = FitStraightLine(voltage, capacitance, plateau);
    const Parameters p = {result.rising.intercept, result.rising.slope, result.plateau.intercept,
                          result.plateau.slope};
    result.voltage = Knee(p);
    const double low = std::min(sweep.Voltage(0), sweep.Voltage(sweep.Size() - 1));
    const double high = std::max(sweep.Voltage(0), sweep.Voltage(sweep.Size() - 1));
    if (!std::isfinite(result.voltage) || result.voltage < low || result.voltage > high) {
        throw Exception("立ち上がりと平坦部の直線が測定の範囲で交わりません");
    }
    result.plateauCapacitance = PlateauCapacitance(p);
    const auto thickness = [&](const Parameters& q) { return widthFactor / PlateauCapacitance(q); };
    result.thickness = thickness(p);
    result.voltageError = ErrorOf(Knee, p, result.rising, result.plateau);
    result.plateauCapacitanceError = ErrorOf(PlateauCapacitance, p, result.rising, result.plateau);
    result.thicknessError = ErrorOf(thickness, p, result.rising, result.plateau);
    if (!std::isfinite(result.plateauCapacitance) || !std::isfinite(result.thickness)) {
        throw Exception("完全空乏の結果が有限の数になりません");
    }
    return result;
}

// The half of a range nearest to or farthest from `toward`, where it holds points enough.
std::optional<TFitRange> HalfOf(const TSortedSweep& sweep, const TFitRange& range, double toward,
                                bool nearest) {
    const double middle = (range.from + range.to) / 2;
    const bool upper = (std::fabs(range.to - toward) < std::fabs(range.from - toward)) == nearest;
    const TFitRange half = upper ? TFitRange{middle, range.to} : TFitRange{range.from, middle};
    const std::size_t points =
        sweep.UpperBound(half.to) - sweep.UpperBound(std::nextafter(half.from, -INFINITY));
    if (points < kRisingMinimumPoints) {
        return std::nullopt;
    }
    return half;
}

// 1/C² of the measured sweep at `v`, between the points around it.
double MeasuredInverseSquare(const TSortedSweep& sweep, double v) {
    const std::size_t above =
        std::min(std::max<std::size_t>(sweep.UpperBound(v), 1), sweep.Size() - 1);
    const double v0 = sweep.Voltage(above - 1);
    const double v1 = sweep.Voltage(above);
    const double y0 = sweep.InverseSquare(above - 1);
    const double y1 = sweep.InverseSquare(above);
    return v1 == v0 ? y1 : y0 + (y1 - y0) * (v - v0) / (v1 - v0);
}

std::string Short(double value) {
    return FormatSignificant(value, 3);
}

// What makes a knee doubtful: a plateau that is no plateau, a capacitance that creeps into it,
// a knee that moves with the choice of ranges.
void CheckKnee(std::span<const double> voltage, std::span<const double> capacitance,
               const TSortedSweep& sweep, double widthFactor,
               const std::vector<TFitRange>& otherRises, TFullDepletion& knee) {
    const auto capacitanceOf = [&](double v) {
        return 1 / std::sqrt(knee.plateau.intercept + knee.plateau.slope * v);
    };
    const TFitRange& flat = knee.plateau.range;
    const double change = std::fabs(capacitanceOf(flat.to) - capacitanceOf(flat.from)) /
                          capacitanceOf((flat.from + flat.to) / 2);
    if (!(change <= kPlateauChange)) {
        knee.warnings.push_back(
            "平坦部の範囲で容量が " + Short(100 * change) +
            " % 変わります: 平坦部ではありません。平坦部の範囲を確かめてください");
    }
    const double corner = knee.rising.intercept + knee.rising.slope * knee.voltage;
    const double deficit = (corner - MeasuredInverseSquare(sweep, knee.voltage)) / corner;
    if (deficit > kCreepDeficit) {
        knee.warnings.push_back(
            "容量が平坦部へゆっくり近づいています（クリープ）: V_fd での 1/C² "
            "は二本の直線の交点より " +
            Short(100 * deficit) +
            " % 低く、V_fd は直線の選び方によります。立ち上がりと平坦部の範囲を確かめてください");
    }
    // The knee over other defensible ranges: each half of the rise, the other ways to find a
    // rise, the far half of the plateau.
    std::vector<TFitRange> rises = {knee.rising.range};
    for (const bool nearest : {true, false}) {
        if (const auto half = HalfOf(sweep, knee.rising.range, knee.voltage, nearest)) {
            rises.push_back(*half);
        }
    }
    rises.insert(rises.end(), otherRises.begin(), otherRises.end());
    std::vector<TFitRange> plateaus = {knee.plateau.range};
    if (const auto half = HalfOf(sweep, knee.plateau.range, knee.voltage, false)) {
        plateaus.push_back(*half);
    }
    double lowest = knee.voltage;
    double highest = knee.voltage;
    knee.spreadChoices = 0;
    for (const TFitRange& rise : rises) {
        for (const TFitRange& plateau : plateaus) {
            try {
                const double v =
                    KneeOf(voltage, capacitance, sweep, widthFactor, rise, plateau).voltage;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
                ++knee.spreadChoices;
            } catch (const Exception&) {
                // A choice whose lines do not meet is no defensible one.
            }
        }
    }
    knee.spread = TFitRange{lowest, highest};
}

}  // namespace

TIntersection Intersection(const TStraightLine& first, const TStraightLine& second) {
    const Parameters p = {first.intercept, first.slope, second.intercept, second.slope};
    return {Knee(p), ErrorOf(Knee, p, first, second)};
}

TFullDepletion FullDepletion(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, TConvention convention,
                             TCarrier carrier, const TDepletionRanges& ranges,
                             const std::optional<TFitRange>& depletionFit) {
    DopingFactor(permittivity, area);  // checks both
    const TSortedSweep sweep(voltage, capacitance);
    const int forward = -DepletionSlopeSign(convention, carrier);  // toward less depletion
    std::optional<TFitRange> plateau = ranges.plateau;
    std::optional<TFitRange> rising = ranges.rising;
    std::vector<TFitRange> otherRises;  // other defensible rises, for the knee's spread
    if (!plateau || !rising) {
        const TSweepShape shape = ShapeOf(voltage, capacitance, convention, carrier);
        if (!shape.plateauFrom) {
            throw Exception("完全空乏の平坦部がありません（C が一定になる範囲が見つかりません）");
        }
        const double knee = *shape.plateauFrom;
        const double farEnd = shape.plateauTo.value_or(
            forward > 0 ? sweep.Voltage(0) : sweep.Voltage(sweep.Size() - 1));
        if (!plateau) {
            const double trimmed = knee - forward * kPlateauTrim * std::fabs(knee - farEnd);
            plateau = TFitRange{std::min(farEnd, trimmed), std::max(farEnd, trimmed)};
        }
        // The Mott–Schottky region, where it stops short of the plateau; else the steepest
        // straight part of log C against log V; else the straight run before the plateau.
        const bool fitBeforeKnee =
            depletionFit && (forward > 0 ? depletionFit->from > knee : depletionFit->to < knee);
        const double nearEnd = forward > 0 ? std::min(0.0, sweep.Voltage(sweep.Size() - 1))
                                           : std::max(0.0, sweep.Voltage(0));
        const double way = nearEnd - knee;
        const std::optional<TFitRange> logLog = SteepestLogLogRange(sweep, knee, nearEnd);
        const std::optional<TFitRange> beforeKnee =
            RisingRange(sweep, knee + kRisingStart * way, knee + kRisingReach * way);
        for (const std::optional<TFitRange>& other : {logLog, beforeKnee}) {
            if (other) {
                otherRises.push_back(*other);
            }
        }
        if (!rising) {
            rising = fitBeforeKnee ? depletionFit : logLog ? logLog : beforeKnee;
        }
        if (!rising) {
            throw Exception("完全空乏の手前に 1/C² の直線の部分がありません");
        }
    }
    const double widthFactor = permittivity * VacuumPermittivity * area;
    TFullDepletion result = KneeOf(voltage, capacitance, sweep, widthFactor, *rising, *plateau);
    CheckKnee(voltage, capacitance, sweep, widthFactor, otherRises, result);
    return result;
}

}  // namespace scv
