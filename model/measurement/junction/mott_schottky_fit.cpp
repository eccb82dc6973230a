// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/mott_schottky_fit.h"

#include <gsl/gsl_fit.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/fpu_environment.h"
#include "model/junction_sweep.h"

namespace scv {
namespace {

bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

const char* const kOutOfDoubles =
    "結果が倍精度の数の範囲を外れます: ε_s と S、容量とその単位を確かめてください";

constexpr int kQuantumDecades = 9;
constexpr double kWholeMultiple = 64 * std::numeric_limits<double>::epsilon();

// The covariance a line through `y` = 1/C² at `x` has where each C is known only to the step
// it is written to: each 1/C² then to 2·q/C³, and the weighted least squares' covariance
// follows. Taken where it is larger than the scatter's.
void FloorByQuantum(std::span<const double> x, std::span<const double> y, TStraightLine& line) {
    std::vector<double> capacitance;
    capacitance.reserve(y.size());
    for (const double inverseSquare : y) {
        capacitance.push_back(1 / std::sqrt(inverseSquare));
    }
    const double quantum = ReadingQuantum(capacitance);
    if (!(quantum > 0)) {
        return;
    }
    double s = 0;
    double sx = 0;
    double sxx = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double c = capacitance[k];
        const double sigma = 2 * quantum / (c * c * c);
        const double weight = 1 / (sigma * sigma);
        s += weight;
        sx += weight * x[k];
        sxx += weight * x[k] * x[k];
    }
    const double determinant = s * sxx - sx * sx;
    if (!(determinant > 0)) {
        return;
    }
    const double slope = s / determinant;
    if (slope > line.varianceSlope || sxx / determinant > line.varianceIntercept) {
        line.varianceSlope = std::max(line.varianceSlope, slope);
        line.varianceIntercept = std::max(line.varianceIntercept, sxx / determinant);
        line.covariance = -sx / determinant;
    }
}

}  // namespace

// Only an n-type electrode in the electrochemical convention gives 1; p-type there, and both
// carriers in the device convention, give -1. GainLayer negates this to find which end of the
// sweep is least depleted.
int DepletionSlopeSign(TConvention convention, TCarrier carrier) {
    return convention == TConvention::Electrochemical && carrier == TCarrier::N ? 1 : -1;
}

// Returns q·ε_s·ε₀·S², so that the slope of 1/C² is 2/(factor·N) in size. The negated comparisons
// also reject NaN, which `permittivity <= 0` would let through.
double DopingFactor(double permittivity, double area) {
    if (!(permittivity > 0)) {
        throw Exception("比誘電率は正の数でなければなりません");
    }
    if (!(area > 0)) {
        throw Exception("電極面積は正の数でなければなりません");
    }
    return ElementaryCharge * permittivity * VacuumPermittivity * area * area;
}

TStraightLine FitStraightLine(std::span<const double> voltage, std::span<const double> capacitance,
                              std::optional<TFitRange> range) {
    const auto inRange = [&](double v) { return !range || (v >= range->from && v <= range->to); };
    // The points in range, in their order. Where they stand in one run (a sweep that goes one
    // way, as nearly all do), the voltages are used where they are; else they are gathered.
    // Only 1/C² is made.
    // A range that holds no point (one between two voltages, or with an end that is no
    // number) leaves first at the end: the search from the back would pass it.
    const auto first = std::find_if(voltage.begin(), voltage.end(), inRange);
    const auto last = first == voltage.end()
                          ? first
                          : std::find_if(voltage.rbegin(), voltage.rend(), inRange).base();
    const auto count = static_cast<std::size_t>(std::count_if(first, last, inRange));
    const auto from = static_cast<std::size_t>(first - voltage.begin());
    const bool oneRun = first == last || count == static_cast<std::size_t>(last - first);
    std::vector<double> chosen;
    std::vector<double> y;
    y.reserve(count);
    if (!oneRun) {
        chosen.reserve(count);
    }
    for (std::size_t i = from; i < from + static_cast<std::size_t>(last - first); ++i) {
        if (oneRun || inRange(voltage[i])) {
            if (!oneRun) {
                chosen.push_back(voltage[i]);
            }
            y.push_back(1.0 / (capacitance[i] * capacitance[i]));
        }
    }
    const std::span<const double> x =
        oneRun ? voltage.subspan(from, count) : std::span<const double>(chosen);
    if (x.size() < 3) {
        throw Exception("範囲内の点が " + std::to_string(x.size()) +
                        " 点しかありません（直線の当てはめには 3 点以上が要ります）");
    }
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    if (*low == *high) {
        throw Exception("範囲内の点がみな同じ電圧です: 直線を当てはめられません");
    }
    TStraightLine line;
    double sumSquares = 0;
    gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &line.intercept, &line.slope,
                   &line.varianceIntercept, &line.covariance, &line.varianceSlope, &sumSquares);
    const double meanY = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
    double total = 0;
    for (const double value : y) {
        total += (value - meanY) * (value - meanY);
    }
    line.rSquared = total > 0 ? 1 - sumSquares / total : 1;
    line.range = {*low, *high};
    line.points = x.size();
    FloorByQuantum(x, y, line);
    return line;
}

double ReadingQuantum(std::span<const double> values) {
    double largest = 0;
    for (const double v : values) {
        largest = std::max(largest, std::fabs(v));
    }
    if (!(largest > 0) || !std::isfinite(largest)) {
        return 0;
    }
    const std::size_t step = std::max<std::size_t>(1, values.size() / kQuantumSample);
    // No finer than a part in 1e9 of the largest value, where a double still tells a whole
    // multiple from a fraction by far more than its rounding.
    const int top = static_cast<int>(std::floor(std::log10(largest)));
    for (int exponent = top; exponent >= top - kQuantumDecades; --exponent) {
        const double quantum = std::pow(10.0, exponent);
        bool whole = true;
        for (std::size_t k = 0; k < values.size() && whole; k += step) {
            const double multiple = values[k] / quantum;
            // A whole multiple to the double's own rounding of it, and no more.
            whole = std::fabs(multiple - std::round(multiple)) <=
                    kWholeMultiple * std::max(1.0, std::fabs(multiple));
        }
        if (whole) {
            return quantum;
        }
    }
    return 0;
}

TStraightLine LineOf(const TMottSchottkyFit& fit) {
    TStraightLine line;
    line.intercept = fit.intercept;
    line.slope = fit.slope;
    line.varianceIntercept = fit.varianceIntercept;
    line.covariance = fit.covariance;
    line.varianceSlope = fit.varianceSlope;
    line.rSquared = fit.rSquared;
    line.range = fit.range;
    line.points = fit.points;
    return line;
}

TMottSchottkyFit FitMottSchottky(std::span<const double> voltage,
                                 std::span<const double> capacitance, double permittivity,
                                 double area, std::optional<TFitRange> range) {
    const double factor = DopingFactor(permittivity, area);
    const TStraightLine line = FitStraightLine(voltage, capacitance, range);
    const double a = line.intercept;
    const double b = line.slope;
    if (b == 0) {
        throw Exception("1/C² の傾きが 0 です: 不純物密度を求められません");
    }
    TMottSchottkyFit fit;
    fit.intercept = a;
    fit.slope = b;
    fit.varianceIntercept = line.varianceIntercept;
    fit.covariance = line.covariance;
    fit.varianceSlope = line.varianceSlope;
    fit.points = line.points;
    fit.range = line.range;
    // The quantities of the line with the overflow flag watched (and the caller's flags kept): a
    // step that overflowed on the way (b⁴ of a steep line) leaves an ∞ or a term lost to 0 behind
    // it, and a density that underflowed is a 0 of plausible digits. Neither is a result.
    std::fexcept_t callers;
    std::fegetexceptflag(&callers, FE_OVERFLOW);
    std::feclearexcept(FE_OVERFLOW);
    // Every step below comes after the flag was cleared.
    const double slope = Settled(b);
    const double intercept = Settled(a);
    fit.density = Settled(2 / (factor * std::fabs(slope)));
    fit.densityError = Settled(fit.density * std::sqrt(line.varianceSlope) / std::fabs(slope));
    fit.voltageIntercept = Settled(-intercept / slope);
    const double varianceV0 =
        line.varianceIntercept / (slope * slope) +
        intercept * intercept * line.varianceSlope / (slope * slope * slope * slope) -
        2 * intercept * line.covariance / (slope * slope * slope);
    fit.voltageInterceptError = Settled(std::sqrt(std::max(0.0, varianceV0)));
    const bool overflowed = std::fetestexcept(FE_OVERFLOW) != 0;
    std::fesetexceptflag(&callers, FE_OVERFLOW);
    fit.rSquared = line.rSquared;
    if (!AllFinite({fit.density, fit.densityError, fit.voltageIntercept, fit.voltageInterceptError,
                    fit.rSquared})) {
        throw Exception("当てはめの結果が有限の数になりません");
    }
    if (overflowed || !std::isnormal(fit.density)) {
        throw Exception(kOutOfDoubles);
    }
    return fit;
}

}  // namespace scv
