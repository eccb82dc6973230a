// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/fit_range.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/measurement/reading/sorted_sweep.h"

namespace scv {
namespace {

constexpr double kPlateauTolerance = 0.03;   // of the smallest capacitance
constexpr double kPlateauMinimumSpan = 0.2;  // of the sweep
constexpr std::size_t kPlateauGap = 2;       // stray points a plateau may hold in a row
constexpr double kSaturationBend = 0.15;     // of the capacitance's range, above the chord
constexpr double kAccumulationFrom = 0.4;    // of the way from the minimum to the maximum
constexpr double kDistinctVoltage = 1e-4;    // of the sweep: closer voltages count as one
constexpr std::size_t kPercentileSamples = 100000;

// The mean of the capacitance over a few points around k: what the shape tests look at, so
// that one noisy point does not decide them.
class SmoothedCapacitance {
public:
    explicit SmoothedCapacitance(const TSortedSweep& sweep)
        : sweep_(sweep), half_(std::min<std::size_t>(4, sweep.Size() / 40)) {}

    double At(std::size_t k) const {
        const std::size_t first = k >= half_ ? k - half_ : 0;
        const std::size_t last = std::min(sweep_.Size() - 1, k + half_);
        double sum = 0;
        for (std::size_t i = first; i <= last; ++i) {
            sum += sweep_.Capacitance(i);
        }
        return sum / static_cast<double>(last - first + 1);
    }

    // The position of the smallest smoothed capacitance, in one sliding pass.
    std::size_t Minimum() const {
        const std::size_t n = sweep_.Size();
        std::size_t best = 0;
        double bestValue = At(0);
        // The window [k − half, k + half], cut at both ends, kept as a running sum.
        long double sum = 0;
        std::size_t first = 0;
        std::size_t last = 0;  // one past
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t wantFirst = k >= half_ ? k - half_ : 0;
            const std::size_t wantLast = std::min(n, k + half_ + 1);
            for (; last < wantLast; ++last) {
                sum += sweep_.Capacitance(last);
            }
            for (; first < wantFirst; ++first) {
                sum -= sweep_.Capacitance(first);
            }
            const double value = static_cast<double>(sum / static_cast<long double>(last - first));
            if (value < bestValue) {
                best = k;
                bestValue = value;
            }
        }
        return best;
    }

private:
    const TSortedSweep& sweep_;
    std::size_t half_;
};

// The capacitance below which a twentieth of the points lie (from a sample of a large sweep).
double LowCapacitance(const TSortedSweep& sweep) {
    const std::size_t step = std::max<std::size_t>(1, sweep.Size() / kPercentileSamples);
    std::vector<double> sample;
    for (std::size_t k = 0; k < sweep.Size(); k += step) {
        sample.push_back(sweep.Capacitance(k));
    }
    const auto at = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 20);
    std::nth_element(sample.begin(), at, sample.end());
    return *at;
}

// The positions [low, high) that windows may use, and what limited them.
struct Limits {
    std::size_t low = 0;
    std::size_t high = 0;
    std::optional<double> plateauFrom;
    std::optional<double> accumulationFrom;
    std::optional<double> plateauTo;
    std::optional<double> breakdownFrom;
};

// `forward` is +1 when depletion narrows toward higher voltages (falling 1/C²), −1 otherwise.
Limits LimitsOf(const TSortedSweep& sweep, int forward) {
    const std::size_t n = sweep.Size();
    const double span = sweep.Voltage(n - 1) - sweep.Voltage(0);
    Limits limits{0, n, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // Position of the k-th point counted from the far (reverse) end.
    const auto fromReverse = [&](std::size_t k) { return forward > 0 ? k : n - 1 - k; };

    const SmoothedCapacitance smoothed(sweep);
    const std::size_t minimum = smoothed.Minimum();
    if (forward > 0) {
        limits.low = minimum;
    } else {
        limits.high = minimum + 1;
    }

    // The plateau: from the reverse end, points within a few per cent of the low capacitance,
    // allowing a stray point or two. A breakdown tail at the very end, where the capacitance
    // rises above the plateau again, is stepped over (a quarter of the sweep at most).
    const double plateau = LowCapacitance(sweep) * (1 + kPlateauTolerance);
    std::size_t tail = 0;
    while (tail < n / 4 && sweep.Capacitance(fromReverse(tail)) > plateau) {
        ++tail;
    }
    std::size_t last = n;  // the last plateau point, counted from the reverse end
    std::size_t count = 0;
    std::size_t gap = 0;
    for (std::size_t k = tail; k < n; ++k) {
        if (sweep.Capacitance(fromReverse(k)) <= plateau) {
            last = k;
            ++count;
            gap = 0;
        } else if (++gap > kPlateauGap) {
            break;
        }
    }
    if (last != n && count >= kAutomaticMinimumPoints &&
        std::fabs(sweep.Voltage(fromReverse(last)) - sweep.Voltage(fromReverse(tail))) >=
            kPlateauMinimumSpan * span) {
        limits.plateauFrom = sweep.Voltage(fromReverse(last));
        limits.plateauTo = sweep.Voltage(fromReverse(tail));
        if (tail > 0) {
            limits.breakdownFrom = sweep.Voltage(fromReverse(tail - 1));
        }
        if (forward > 0) {
            limits.low = std::max(limits.low, last + 1);
        } else {
            limits.high = std::min(limits.high, n - 1 - last);
        }
    }

    // Accumulation: on the forward side of the minimum, a capacitance that bends below its
    // chord saturates; the points high up toward its maximum are left out.
    const std::size_t sideLength = forward > 0 ? n - minimum : minimum + 1;
    if (sideLength >= 2 * kAutomaticMinimumPoints) {
        const auto side = [&](std::size_t k) { return forward > 0 ? minimum + k : minimum - k; };
        const double start = smoothed.At(side(0));
        const double end = smoothed.At(side(sideLength - 1));
        const double middleVoltage =
            (sweep.Voltage(side(0)) + sweep.Voltage(side(sideLength - 1))) / 2;
        std::size_t middle = 0;
        while (middle + 1 < sideLength &&
               (forward > 0 ? sweep.Voltage(side(middle)) < middleVoltage
                            : sweep.Voltage(side(middle)) > middleVoltage)) {
            ++middle;
        }
        double lowest = INFINITY;
        double highest = -INFINITY;
        for (std::size_t k = 0; k < sideLength; ++k) {
            lowest = std::min(lowest, sweep.Capacitance(side(k)));
            highest = std::max(highest, sweep.Capacitance(side(k)));
        }
        const double bend = smoothed.At(side(middle)) - (start + end) / 2;
        if (highest > lowest && bend > kSaturationBend * (highest - lowest)) {
            const double threshold = lowest + kAccumulationFrom * (highest - lowest);
            for (std::size_t k = 0; k < sideLength; ++k) {
                if (sweep.Capacitance(side(k)) > threshold) {
                    limits.accumulationFrom = sweep.Voltage(side(k));
                    if (forward > 0) {
                        limits.high = std::min(limits.high, side(k));
                    } else {
                        limits.low = std::max(limits.low, side(k) + 1);
                    }
                    break;
                }
            }
        }
    }
    limits.high = std::max(limits.high, limits.low);
    return limits;
}

// Sums of the points before a boundary, for the straight and the quadratic fit of any window
// between two boundaries; x and y are shifted and scaled to keep their digits.
struct Moments {
    std::array<long double, 9> s{};  // n, x, x², x³, x⁴, y, xy, x²y, y²
};

struct Window {
    std::size_t first = 0;
    std::size_t last = 0;  // one past
    long double a = 0;     // 1/C² = a + b·V, in real units
    long double b = 0;
    long double rSquared = 0;
    std::optional<long double> slopeChange;  // where R² ≥ kAutomaticMinimumRSquared
    bool plausible = false;
    double width = 0;
};

class WindowStatistics {
public:
    WindowStatistics(const TSortedSweep& sweep, const std::vector<std::size_t>& bounds)
        : sweep_(sweep), bounds_(bounds) {
        const std::size_t n = sweep.Size();
        x0_ = (static_cast<long double>(sweep.Voltage(0)) + sweep.Voltage(n - 1)) / 2;
        xs_ = std::max<long double>(
            (static_cast<long double>(sweep.Voltage(n - 1)) - sweep.Voltage(0)) / 2, 1e-300L);
        // The largest 1/C² is that of the smallest C²: squaring and dividing round
        // monotonically, so this is the same number without a division a point.
        double smallestSquare = INFINITY;
        for (std::size_t k = 0; k < n; ++k) {
            const double c = sweep.Capacitance(k);
            smallestSquare = std::min(smallestSquare, c * c);
        }
        const long double largest = n > 0 ? 1.0 / smallestSquare : 0.0;
        ys_ = largest > 0 ? largest : 1;
        prefix_.resize(bounds.size());
        Moments running;
        std::size_t at = 0;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            AddPowersOfX(at, bounds[i], running);
            AddTermsInY(at, bounds[i], running);
            at = bounds[i];
            prefix_[i] = running;
        }
    }

    // Fills the straight line, R² and the slope's change over the window [bounds[i], bounds[j]).
    bool Fit(std::size_t i, std::size_t j, Window& window) const {
        std::array<long double, 9> s;
        for (std::size_t t = 0; t < 9; ++t) {
            s[t] = prefix_[j].s[t] - prefix_[i].s[t];
        }
        const long double n = s[0];
        const long double sxx = s[2] - s[1] * s[1] / n;
        const long double syy = s[8] - s[5] * s[5] / n;
        const long double sxy = s[6] - s[1] * s[5] / n;
        if (!(sxx > 0)) {
            return false;
        }
        const long double slope = sxy / sxx;
        const long double intercept = (s[5] - slope * s[1]) / n;
        window.first = bounds_[i];
        window.last = bounds_[j];
        window.b = slope * ys_ / xs_;
        window.a = intercept * ys_ - window.b * x0_;
        window.rSquared = syy > 0 ? sxy * sxy / (sxx * syy) : 1;
        // Only a straight enough window is asked whether its doping is flat.
        if (window.rSquared >= kAutomaticMinimumRSquared) {
            window.slopeChange =
                SlopeChange(s, sweep_.Voltage(bounds_[i]), sweep_.Voltage(bounds_[j] - 1));
        }
        window.width = sweep_.Voltage(bounds_[j] - 1) - sweep_.Voltage(bounds_[i]);
        return true;
    }

private:
    long double X(std::size_t k) const { return (sweep_.Voltage(k) - x0_) / xs_; }

    // The sums over the points [from, to) are taken a few at a time in locals, which stay in
    // registers; each is the same additions in the same order as a running sum in memory, and
    // so the same to the last bit, at a fraction of the time on a sweep of millions of points.
    void AddPowersOfX(std::size_t from, std::size_t to, Moments& m) const {
        long double x1 = m.s[1], x2 = m.s[2], x3 = m.s[3], x4 = m.s[4];
        for (std::size_t k = from; k < to; ++k) {
            const long double x = X(k);
            const long double xx = x * x;
            const long double xxx = xx * x;
            x1 += x;
            x2 += xx;
            x3 += xxx;
            x4 += xxx * x;
        }
        m.s[0] += static_cast<long double>(to - from);  // a count, exact as a sum of ones
        m.s[1] = x1;
        m.s[2] = x2;
        m.s[3] = x3;
        m.s[4] = x4;
    }
    void AddTermsInY(std::size_t from, std::size_t to, Moments& m) const {
        long double y1 = m.s[5], xy = m.s[6], xxy = m.s[7], yy = m.s[8];
        for (std::size_t k = from; k < to; ++k) {
            const long double x = X(k);
            const long double y = sweep_.InverseSquare(k) / ys_;
            y1 += y;
            xy += x * y;
            xxy += x * x * y;
            yy += y * y;
        }
        m.s[5] = y1;
        m.s[6] = xy;
        m.s[7] = xxy;
        m.s[8] = yy;
    }

    // |Δb / b| across the window from the quadratic y = c0 + c1·x + c2·x² through its points.
    long double SlopeChange(const std::array<long double, 9>& s, double from, double to) const {
        // Normal equations [n x x²; x x² x³; x² x³ x⁴]·c = [y xy x²y], by Cramer's rule.
        const long double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
        const long double r[3] = {s[5], s[6], s[7]};
        const auto det = [](const long double k[3][3]) {
            return k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) -
                   k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
                   k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
        };
        const long double d = det(m);
        if (d == 0) {
            return 0;
        }
        // c1 and c2: the matrix with its second, then its third column replaced by r.
        const long double withR1[3][3] = {
            {m[0][0], r[0], m[0][2]}, {m[1][0], r[1], m[1][2]}, {m[2][0], r[2], m[2][2]}};
        const long double withR2[3][3] = {
            {m[0][0], m[0][1], r[0]}, {m[1][0], m[1][1], r[1]}, {m[2][0], m[2][1], r[2]}};
        const long double c1 = det(withR1) / d;
        const long double c2 = det(withR2) / d;
        const long double x1 = (from - x0_) / xs_;
        const long double x2 = (to - x0_) / xs_;
        const long double middleSlope = c1 + c2 * (x1 + x2);
        if (middleSlope == 0) {
            return INFINITY;
        }
        return std::fabs(2 * c2 * (x2 - x1) / middleSlope);
    }

    const TSortedSweep& sweep_;
    const std::vector<std::size_t>& bounds_;
    std::vector<Moments> prefix_;
    long double x0_ = 0;
    long double xs_ = 1;
    long double ys_ = 1;
};

// The positions windows may start and end at: evenly spaced, moved forward past runs of equal
// voltages, within the limits.
std::vector<std::size_t> Boundaries(const TSortedSweep& sweep, const Limits& limits) {
    const std::size_t n = sweep.Size();
    const std::size_t steps = std::min(n, kAutomaticBoundaries);
    std::vector<std::size_t> bounds;
    for (std::size_t k = 0; k <= steps; ++k) {
        bounds.push_back(k * n / steps);
    }
    bounds.push_back(limits.low);
    bounds.push_back(limits.high);
    for (std::size_t& b : bounds) {
        while (b > 0 && b < n && sweep.Voltage(b) == sweep.Voltage(b - 1)) {
            ++b;
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::erase_if(bounds, [&](std::size_t b) { return b < limits.low || b > limits.high; });
    return bounds;
}

// The number of distinct voltages before each position, voltages closer than
// kDistinctVoltage of the sweep counting as one.
std::vector<std::size_t> DistinctCounts(const TSortedSweep& sweep,
                                        const std::vector<std::size_t>& bounds) {
    const std::size_t n = sweep.Size();
    const double tolerance = kDistinctVoltage * (sweep.Voltage(n - 1) - sweep.Voltage(0));
    std::vector<std::size_t> counts;
    std::size_t distinct = 0;
    std::size_t at = 0;
    double last = -INFINITY;
    for (const std::size_t bound : bounds) {
        for (; at < bound; ++at) {
            if (sweep.Voltage(at) - last > tolerance) {
                ++distinct;
                last = sweep.Voltage(at);
            }
        }
        counts.push_back(distinct);
    }
    return counts;
}

}  // namespace

TSweepShape ShapeOf(std::span<const double> voltage, std::span<const double> capacitance,
                    TConvention convention, TCarrier carrier) {
    const TSortedSweep sweep(voltage, capacitance);
    if (sweep.Size() < kAutomaticMinimumPoints) {
        return {};
    }
    const Limits limits = LimitsOf(sweep, -DepletionSlopeSign(convention, carrier));
    return {limits.plateauFrom, limits.accumulationFrom, limits.plateauTo, limits.breakdownFrom};
}

TAutomaticRange AutomaticFitRange(std::span<const double> voltage,
                                  std::span<const double> capacitance, TConvention convention,
                                  TCarrier carrier) {
    const TSortedSweep sweep(voltage, capacitance);
    const std::size_t n = sweep.Size();
    TAutomaticRange result;
    if (n == 0) {
        return result;
    }
    result.range = {sweep.Voltage(0), sweep.Voltage(n - 1)};
    const double span = sweep.Voltage(n - 1) - sweep.Voltage(0);
    if (n < kAutomaticMinimumPoints || !(span > 0)) {
        return result;
    }
    const int sign = DepletionSlopeSign(convention, carrier);
    const Limits limits = LimitsOf(sweep, -sign);
    result.shape = {limits.plateauFrom, limits.accumulationFrom, limits.plateauTo,
                    limits.breakdownFrom};
    const bool junction = convention == TConvention::Device && !limits.accumulationFrom;

    const std::vector<std::size_t> bounds = Boundaries(sweep, limits);
    const std::vector<std::size_t> distinct = DistinctCounts(sweep, bounds);
    const WindowStatistics statistics(sweep, bounds);
    // The index of the last boundary at or below `position` (0 when there is none).
    const auto boundAtOrBelow = [&](std::size_t position) {
        const auto above = std::upper_bound(bounds.begin(), bounds.end(), position);
        return above == bounds.begin() ? std::size_t{0}
                                       : static_cast<std::size_t>(above - bounds.begin() - 1);
    };
    const auto large = [&](std::size_t i, std::size_t j) {
        return j > i && bounds[j] - bounds[i] >= kAutomaticMinimumPoints &&
               distinct[j] - distinct[i] >= kAutomaticMinimumPoints &&
               sweep.Voltage(bounds[j] - 1) - sweep.Voltage(bounds[i]) >=
                   kAutomaticMinimumSpan * span;
    };

    std::vector<Window> windows;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        for (std::size_t j0 = i + 1; j0 < bounds.size(); ++j0) {
            std::size_t j = j0;
            if (!large(i, j)) {
                continue;
            }
            Window window;
            bool accepted = false;
            for (int round = 0; round < 4; ++round) {
                if (!statistics.Fit(i, j, window) || (window.b > 0 ? 1 : -1) != sign ||
                    window.b == 0) {
                    break;
                }
                if (!junction) {
                    accepted = true;
                    break;
                }
                // Forward bias no further than V_d/2: drop the points beyond and refit.
                const double limit = static_cast<double>(std::max(0.0L, -window.a / window.b / 2));
                if (sweep.Voltage(bounds[j] - 1) <= limit) {
                    accepted = true;
                    break;
                }
                j = boundAtOrBelow(sweep.UpperBound(limit));
                if (!large(i, j)) {
                    break;
                }
            }
            if (!accepted) {
                continue;
            }
            const long double intercept = -window.a / window.b;
            window.plausible = convention == TConvention::Device
                                   ? intercept > 0 && intercept <= kPlausibleInterceptVoltage
                                   : std::fabs(intercept) <= kPlausibleInterceptVoltage;
            windows.push_back(window);
        }
    }

    const auto widest = [](const Window& a, const Window& b) {
        return a.width < b.width || (a.width == b.width && a.slopeChange.value_or(INFINITY) >
                                                               b.slopeChange.value_or(INFINITY));
    };
    const auto choose = [&](auto&& accept) -> const Window* {
        const Window* best = nullptr;
        for (const Window& w : windows) {
            if (accept(w) && (best == nullptr || widest(*best, w))) {
                best = &w;
            }
        }
        return best;
    };
    const auto flat = [](const Window& w) {
        return w.rSquared >= kAutomaticMinimumRSquared &&
               *w.slopeChange <= kAutomaticMaximumSlopeChange;
    };
    const Window* chosen = choose([&](const Window& w) { return flat(w) && w.plausible; });
    result.tier = TRangeTier::Expert;
    if (chosen == nullptr) {
        chosen = choose(flat);
        result.tier = TRangeTier::FlatDoping;
    }
    if (chosen == nullptr && !windows.empty()) {
        const std::size_t third = (limits.high - limits.low) / 3;
        for (const Window& w : windows) {
            if (w.last - w.first >= third && (chosen == nullptr || w.rSquared > chosen->rSquared)) {
                chosen = &w;
            }
        }
        if (chosen == nullptr) {
            for (const Window& w : windows) {
                if (chosen == nullptr || w.rSquared > chosen->rSquared) {
                    chosen = &w;
                }
            }
        }
        result.tier = TRangeTier::Fallback;
    }
    if (chosen == nullptr) {
        result.tier = TRangeTier::WholeSweep;
        return result;
    }
    result.range = {sweep.Voltage(chosen->first), sweep.Voltage(chosen->last - 1)};
    return result;
}

}  // namespace scv
