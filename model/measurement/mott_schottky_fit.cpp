/*
 * Turns a C–V sweep into 1/C² against voltage, then reads one doping density and diffusion
 * potential from its straight line, or a doping at each depth from its local slope. The range
 * AutomaticFitRange picks can be handed to FitMottSchottky, which also works without one;
 * DopingProfile needs neither. No state is kept between calls. The fit and the profile check the
 * constants first and divide by the same doping factor, so their densities are comparable. Voltage
 * and capacitance are parallel arrays: loops are sized by the voltages, so the capacitances must
 * be at least as many.
 */
#include "model/measurement/mott_schottky_fit.h"

#include <gsl/gsl_fit.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "model/exceptions.h"
#include "model/junction_sweep.h"

namespace scv {
namespace {

void CheckConstants(double permittivity, double area) {
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused together with zero and negative values.
    if (!(permittivity > 0)) {
        throw Exception("比誘電率は正の数でなければなりません");
    }
    if (!(area > 0)) {
        throw Exception("電極面積は正の数でなければなりません");
    }
}

// q·ε_s·ε₀·S², the factor the slope of 1/C² is divided into.
double DopingFactor(double permittivity, double area) {
    return ElementaryCharge * permittivity * VacuumPermittivity * area * area;
}

// The points sorted by voltage, as 1/C².
struct SortedSweep {
    std::vector<double> voltage;
    std::vector<double> inverseSquare;
};

SortedSweep SortedByVoltage(std::span<const double> voltage, std::span<const double> capacitance) {
    // Indices are sorted instead of values, so each capacitance stays with its voltage and the
    // caller's arrays are untouched: voltages 0, −2, −1 give the order 1, 2, 0.
    std::vector<std::size_t> order(voltage.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return voltage[a] < voltage[b]; });
    SortedSweep sorted;
    sorted.voltage.reserve(order.size());
    sorted.inverseSquare.reserve(order.size());
    for (const std::size_t i : order) {
        sorted.voltage.push_back(voltage[i]);
        sorted.inverseSquare.push_back(1.0 / (capacitance[i] * capacitance[i]));
    }
    return sorted;
}

bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Sums over a window of points, for its straight line's R²; kept relative to a centre so that
// the differences of prefix sums do not cancel away the digits that matter.
struct PrefixSums {
    std::vector<long double> x, y, xx, yy, xy;

    PrefixSums(const std::vector<double>& vx, const std::vector<double>& vy) {
        // Entry k of a sum covers the first k points, hence n + 1 entries with a zero in front: a
        // window's sum is then one subtraction, even from index 0. The means need n above zero,
        // which AutomaticFitRange ensures by returning early on short sweeps.
        const std::size_t n = vx.size();
        const long double cx = std::accumulate(vx.begin(), vx.end(), 0.0L) / n;
        const long double cy = std::accumulate(vy.begin(), vy.end(), 0.0L) / n;
        for (auto* v : {&x, &y, &xx, &yy, &xy}) {
            v->assign(n + 1, 0.0L);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const long double dx = vx[i] - cx;
            const long double dy = vy[i] - cy;
            x[i + 1] = x[i] + dx;
            y[i + 1] = y[i] + dy;
            xx[i + 1] = xx[i] + dx * dx;
            yy[i + 1] = yy[i] + dy * dy;
            xy[i + 1] = xy[i] + dx * dy;
        }
    }

    // R² of the points [first, last).
    long double RSquared(std::size_t first, std::size_t last) const {
        const long double n = static_cast<long double>(last - first);
        const long double sx = x[last] - x[first];
        const long double sy = y[last] - y[first];
        // The stored sums are about the whole sweep's mean; subtracting sx²/n moves them to the
        // window's own. Offsets 1, 2, 3 give 14 − 36/3 = 2.
        const long double sxx = (xx[last] - xx[first]) - sx * sx / n;
        const long double syy = (yy[last] - yy[first]) - sy * sy / n;
        const long double sxy = (xy[last] - xy[first]) - sx * sy / n;
        // A window of a single voltage or of constant 1/C² has no line to judge, and rounding may
        // push its spread slightly below zero. It scores 0 instead of dividing by it.
        if (sxx <= 0 || syy <= 0) {
            return 0;
        }
        return sxy * sxy / (sxx * syy);
    }
};

}  // namespace

TMottSchottkyFit FitMottSchottky(std::span<const double> voltage,
                                 std::span<const double> capacitance, double permittivity,
                                 double area, std::optional<TFitRange> range) {
    CheckConstants(permittivity, area);
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t i = 0; i < voltage.size(); ++i) {
        if (!range || (voltage[i] >= range->from && voltage[i] <= range->to)) {
            x.push_back(voltage[i]);
            y.push_back(1.0 / (capacitance[i] * capacitance[i]));
        }
    }
    if (x.size() < 3) {
        throw Exception("範囲内の点が " + std::to_string(x.size()) +
                        " 点しかありません（直線の当てはめには 3 点以上が要ります）");
    }
    double a = 0;
    double b = 0;
    double covAA = 0;
    double covAB = 0;
    double covBB = 0;
    double sumSquares = 0;
    gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &a, &b, &covAA, &covAB, &covBB, &sumSquares);
    // The slope divides both the density and the potential below.
    if (b == 0) {
        throw Exception("1/C² の傾きが 0 です: ドナー密度を求められません");
    }
    const double meanY = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
    double total = 0;
    for (const double value : y) {
        total += (value - meanY) * (value - meanY);
    }

    TMottSchottkyFit fit;
    fit.intercept = a;
    fit.slope = b;
    fit.positiveSlope = b > 0;
    fit.points = x.size();
    // The points are still in the caller's order here, so the ends have to be searched for.
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    fit.range = {*low, *high};
    fit.donorDensity = 2 / (DopingFactor(permittivity, area) * std::fabs(b));
    // The density goes as 1/|b|, so its relative error is the slope's: 5 % on b is 5 % on the
    // density.
    fit.donorDensityError = fit.donorDensity * std::sqrt(covBB) / std::fabs(b);
    fit.diffusionPotential = -a / b;
    // First-order propagation through −a/b, whose derivatives are −1/b by a and a/b² by b; their
    // product gives the covariance term its minus sign.
    const double varianceVd =
        covAA / (b * b) + a * a * covBB / (b * b * b * b) - 2 * a * covAB / (b * b * b);
    // The terms can nearly cancel, and rounding below zero would make the root a NaN.
    fit.diffusionPotentialError = std::sqrt(std::max(0.0, varianceVd));
    fit.rSquared = total > 0 ? 1 - sumSquares / total : 1;
    // A capacitance of zero makes 1/C² infinite and the slope a NaN, which passes the test against
    // 0 above and is stopped here.
    if (!AllFinite({fit.donorDensity, fit.donorDensityError, fit.diffusionPotential,
                    fit.diffusionPotentialError, fit.rSquared})) {
        throw Exception("当てはめの結果が有限の数になりません");
    }
    return fit;
}

TFitRange AutomaticFitRange(std::span<const double> voltage, std::span<const double> capacitance) {
    const SortedSweep sweep = SortedByVoltage(voltage, capacitance);
    const std::size_t n = sweep.voltage.size();
    if (n < kAutomaticMinimumPoints) {
        return n == 0 ? TFitRange{} : TFitRange{sweep.voltage.front(), sweep.voltage.back()};
    }
    // The points a window may start or end on.
    std::vector<std::size_t> bounds;
    const std::size_t steps = std::min(n, kAutomaticBoundaries);
    // Bounds run from 0 to n inclusive because windows are half-open: 1000 points give 0, 5, 10,
    // …, 1000, while 200 or fewer give every index.
    for (std::size_t k = 0; k <= steps; ++k) {
        bounds.push_back(k * n / steps);
    }
    const PrefixSums sums(sweep.voltage, sweep.inverseSquare);
    std::size_t bestFirst = 0;
    std::size_t bestLast = n;
    std::size_t widest = 0;
    long double bestRSquared = -1;
    bool goodFound = false;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        for (std::size_t j = i + 1; j < bounds.size(); ++j) {
            const std::size_t first = bounds[i];
            const std::size_t last = bounds[j];
            if (last - first < kAutomaticMinimumPoints) {
                continue;
            }
            const long double r2 = sums.RSquared(first, last);
            const bool good = r2 >= kAutomaticMinimumRSquared;
            // The first good window replaces whatever led before it. From then on width decides
            // and R² only breaks ties, so 40 points at 0.9991 beat 20 at 0.9999.
            if (good && (!goodFound || last - first > widest ||
                         (last - first == widest && r2 > bestRSquared))) {
                goodFound = true;
                widest = last - first;
                bestRSquared = r2;
                bestFirst = first;
                bestLast = last;
            } else if (!goodFound && r2 > bestRSquared) {
                bestRSquared = r2;
                bestFirst = first;
                bestLast = last;
            }
        }
    }
    // bestLast is one past the window, so its last point is the one before.
    return {sweep.voltage[bestFirst], sweep.voltage[bestLast - 1]};
}

std::vector<TProfilePoint> DopingProfile(std::span<const double> voltage,
                                         std::span<const double> capacitance, double permittivity,
                                         double area) {
    CheckConstants(permittivity, area);
    std::vector<std::size_t> order(voltage.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return voltage[a] < voltage[b]; });
    const double factor = DopingFactor(permittivity, area);
    const double widthFactor = permittivity * VacuumPermittivity * area;
    const auto inverseSquare = [&](std::size_t i) {
        return 1.0 / (capacitance[i] * capacitance[i]);
    };
    std::vector<TProfilePoint> profile;
    // Adding to k instead of subtracting from the size keeps an empty sweep from wrapping the
    // unsigned bound.
    for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        const std::size_t before = order[k - 1];
        const std::size_t at = order[k];
        const std::size_t after = order[k + 1];
        const double dv = voltage[after] - voltage[before];
        const double slope = (inverseSquare(after) - inverseSquare(before)) / dv;
        // Testing after the division is enough: a zero dv only yields an infinity or a NaN, and
        // the point is skipped. The finiteness test also drops points beside a zero capacitance.
        if (dv == 0 || slope == 0 || !std::isfinite(slope)) {
            continue;
        }
        profile.push_back({widthFactor / capacitance[at], 2 / (factor * std::fabs(slope))});
    }
    return profile;
}

}  // namespace scv
