// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/full_depletion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "model/exceptions.h"
#include "model/junction_sweep.h"
#include "model/measurement/junction/fit_range.h"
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
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double x0 = start;
    for (std::size_t n = 1; n <= inside.size(); ++n) {
        const double x = sweep.Voltage(inside[n - 1]) - x0;
        const double y = sweep.InverseSquare(inside[n - 1]);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        if (n < kRisingMinimumPoints) {
            continue;
        }
        const double count = static_cast<double>(n);
        const double vx = sxx - sx * sx / count;
        const double vy = syy - sy * sy / count;
        const double cxy = sxy - sx * sy / count;
        if (vx > 0 && vy > 0 && cxy * cxy / (vx * vy) >= kRisingMinimumRSquared) {
            const double a = sweep.Voltage(inside.front());
            const double b = sweep.Voltage(inside[n - 1]);
            best = TFitRange{std::min(a, b), std::max(a, b)};
        }
    }
    return best;
}

}  // namespace

TFullDepletion FullDepletion(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, TConvention convention,
                             TCarrier carrier, const TDepletionRanges& ranges) {
    DopingFactor(permittivity, area);  // checks both
    const TSortedSweep sweep(voltage, capacitance);
    const int forward = -DepletionSlopeSign(convention, carrier);  // toward less depletion
    std::optional<TFitRange> plateau = ranges.plateau;
    std::optional<TFitRange> rising = ranges.rising;
    if (!plateau || !rising) {
        const TSweepShape shape = ShapeOf(voltage, capacitance, convention, carrier);
        if (!shape.plateauFrom) {
            throw Exception("完全空乏の平坦部がありません（C が一定になる範囲が見つかりません）");
        }
        const double knee = *shape.plateauFrom;
        const double farEnd = forward > 0 ? sweep.Voltage(0) : sweep.Voltage(sweep.Size() - 1);
        if (!plateau) {
            const double trimmed = knee - forward * kPlateauTrim * std::fabs(knee - farEnd);
            plateau = TFitRange{std::min(farEnd, trimmed), std::max(farEnd, trimmed)};
        }
        if (!rising) {
            // Toward zero bias, or toward the sweep's other end where it stops short of it.
            const double nearEnd = forward > 0 ? std::min(0.0, sweep.Voltage(sweep.Size() - 1))
                                               : std::max(0.0, sweep.Voltage(0));
            const double way = nearEnd - knee;
            rising = RisingRange(sweep, knee + kRisingStart * way, knee + kRisingReach * way);
            if (!rising) {
                throw Exception("完全空乏の手前に 1/C² の直線の部分がありません");
            }
        }
    }
    TFullDepletion result;
    result.rising = FitStraightLine(voltage, capacitance, *rising);
    result.plateau = FitStraightLine(voltage, capacitance, *plateau);
    const Parameters p = {result.rising.intercept, result.rising.slope, result.plateau.intercept,
                          result.plateau.slope};
    result.voltage = Knee(p);
    const double low = std::min(sweep.Voltage(0), sweep.Voltage(sweep.Size() - 1));
    const double high = std::max(sweep.Voltage(0), sweep.Voltage(sweep.Size() - 1));
    if (!std::isfinite(result.voltage) || result.voltage < low || result.voltage > high) {
        throw Exception("立ち上がりと平坦部の直線が測定の範囲で交わりません");
    }
    result.plateauCapacitance = PlateauCapacitance(p);
    const double widthFactor = permittivity * VacuumPermittivity * area;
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

}  // namespace scv
