// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/gain_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/junction/running_line.h"
#include "model/measurement/reading/sorted_sweep.h"

namespace scv {
namespace {

constexpr double kShortStep = 0.25;  // of the median step: readings held at one voltage
constexpr double kFlatTop = 1e-3;    // of the peak: the ends of a flat top are the peak's too

// The points of a sweep from its forward end (least depletion) to its reverse end.
class DepletionOrder {
public:
    DepletionOrder(const TSortedSweep& sweep, int forward) : sweep_(sweep), forward_(forward) {}

    std::size_t Size() const { return sweep_.Size(); }
    double Voltage(std::size_t k) const { return sweep_.Voltage(At(k)); }
    double InverseSquare(std::size_t k) const { return sweep_.InverseSquare(At(k)); }
    // Whether `v` lies on the forward side of `than` (less depleted).
    bool Before(double v, double than) const { return forward_ > 0 ? v > than : v < than; }

private:
    std::size_t At(std::size_t k) const { return forward_ > 0 ? sweep_.Size() - 1 - k : k; }

    const TSortedSweep& sweep_;
    int forward_;
};

// The rise of 1/C² per volt from point k to k + 1, in the depletion direction, up to the
// smallest capacitance: the bulk's rise comes before it, a plateau or a breakdown tail after.
// A step much shorter than the sweep's usual one (readings held at one voltage) counts as none.
std::vector<double> Steps(const DepletionOrder& order) {
    std::size_t smallest = 0;
    for (std::size_t k = 1; k < order.Size(); ++k) {
        smallest = order.InverseSquare(k) > order.InverseSquare(smallest) ? k : smallest;
    }
    std::vector<double> lengths;
    for (std::size_t k = 0; k + 1 < order.Size(); ++k) {
        lengths.push_back(std::fabs(order.Voltage(k + 1) - order.Voltage(k)));
    }
    std::vector<double> sorted = lengths;
    std::ranges::nth_element(sorted,
                             sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2));
    const double shortest = kShortStep * sorted[sorted.size() / 2];
    std::vector<double> steps(order.Size() - 1, 0);
    for (std::size_t k = 0; k + 1 < order.Size() && k < smallest; ++k) {
        if (lengths[k] > shortest) {
            steps[k] = (order.InverseSquare(k + 1) - order.InverseSquare(k)) / lengths[k];
        }
    }
    return steps;
}

// The widest run of points ending just before position `end` whose 1/C² is straight
// (R² ≥ kRisingMinimumRSquared), of kRisingMinimumPoints points or more.
std::optional<TFitRange> StraightRunBefore(const DepletionOrder& order, std::size_t end) {
    std::optional<TFitRange> best;
    TRunningLine line;
    for (std::size_t n = 1; n <= end; ++n) {
        line.Add(order.Voltage(end - n), order.InverseSquare(end - n));
        if (n < kRisingMinimumPoints) {
            continue;
        }
        if (const auto r2 = line.RSquared(); !r2 || *r2 < kRisingMinimumRSquared) {
            break;
        }
        const double a = order.Voltage(end - n);
        const double b = order.Voltage(end - 1);
        best = TFitRange{std::min(a, b), std::max(a, b)};
    }
    return best;
}

}  // namespace

TGainLayer GainLayer(std::span<const double> voltage, std::span<const double> capacitance,
                     double permittivity, double area, TConvention convention, TCarrier carrier,
                     const TMottSchottkyFit& gainLine, std::size_t profileWindow) {
    DopingFactor(permittivity, area);  // checks both
    const TSortedSweep sweep(voltage, capacitance);
    if (sweep.Size() < 2 * kRisingMinimumPoints) {
        throw Exception("利得層を調べるには点が足りません");
    }
    const int forward = -DepletionSlopeSign(convention, carrier);
    const DepletionOrder order(sweep, forward);
    const std::vector<double> steps = Steps(order);
    const std::size_t steepest =
        static_cast<std::size_t>(std::max_element(steps.begin(), steps.end()) - steps.begin());
    if (!(steps[steepest] > 0)) {
        throw Exception("利得層の空乏の後の急な立ち上がりがありません");
    }
    std::size_t first = steepest;  // the steep run's steps
    std::size_t last = steepest;
    while (first > 0 && steps[first - 1] >= kSteepShare * steps[steepest]) {
        --first;
    }
    while (last + 1 < steps.size() && steps[last + 1] >= kSteepShare * steps[steepest]) {
        ++last;
    }
    // Its points: from the one the first steep step leaves to the one the last reaches; of a
    // long run, not the two at its ends, which stand on the bends to the lines beside it.
    std::size_t firstPoint = first;
    std::size_t lastPoint = last + 1;
    if (lastPoint - firstPoint + 1 >= kRisingMinimumPoints + 2) {
        ++firstPoint;
        --lastPoint;
    }
    const double steepFrom = order.Voltage(firstPoint);
    const double steepTo = order.Voltage(lastPoint);
    // The gain layer's line: the fit's, where it lies before the steep rise; else the widest
    // straight run of points that ends where the steep rise begins.
    TStraightLine gain = LineOf(gainLine);
    if (!order.Before(gainLine.range.from, steepFrom) ||
        !order.Before(gainLine.range.to, steepFrom)) {
        // Nearest the steep rise: a layer whose doping falls off smoothly bends there first.
        std::optional<TFitRange> run;
        for (std::size_t end = firstPoint;
             !run && end >= kRisingMinimumPoints && 2 * end >= firstPoint; --end) {
            run = StraightRunBefore(order, end);
        }
        if (!run) {
            throw Exception("急な立ち上がりの手前に利得層の直線がありません");
        }
        gain = FitStraightLine(voltage, capacitance, *run);
    }
    TGainLayer layer;
    layer.gain = gain;
    const TFitRange steepRange{std::min(steepFrom, steepTo), std::max(steepFrom, steepTo)};
    std::optional<TFitRange> bulkRise;
    if (lastPoint + 1 - firstPoint >= kRisingMinimumPoints) {
        layer.steep = FitStraightLine(voltage, capacitance, steepRange);
        const TIntersection meet = Intersection(gain, layer.steep);
        layer.voltage = meet.voltage;
        layer.voltageError = meet.error;
        bulkRise = steepRange;
    } else {
        // Too few points to draw the steep line: the middle of the steepest step.
        layer.voltage = (order.Voltage(steepest) + order.Voltage(steepest + 1)) / 2;
        layer.voltageError = std::fabs(order.Voltage(steepest + 1) - order.Voltage(steepest)) / 2;
    }
    if (!std::isfinite(layer.voltage) || !std::isfinite(layer.voltageError)) {
        throw Exception("利得層の空乏電圧が有限の数になりません");
    }
    try {
        layer.bulk = FullDepletion(voltage, capacitance, permittivity, area, convention, carrier,
                                   {bulkRise, std::nullopt});
    } catch (const Exception& error) {
        layer.bulkFailure = error.Message();
    }
    // The peak of the gain layer's doping, on its side of V_gl.
    const TDopingProfile profile =
        DopingProfile(voltage, capacitance, permittivity, area,
                      DepletionSlopeSign(convention, carrier), profileWindow);
    std::vector<TProfilePoint> peakSide;
    // In reverse bias (forward bias holds no doping) up to V_gl.
    std::ranges::copy_if(profile.points, std::back_inserter(peakSide), [&](const TProfilePoint& p) {
        return order.Before(p.voltage, layer.voltage) &&
               !(convention == TConvention::Device && order.Before(p.voltage, 0));
    });
    std::ranges::sort(peakSide, {}, &TProfilePoint::depth);
    // Whose windows lie in reverse bias too, not across zero.
    peakSide.erase(peakSide.begin(), peakSide.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            peakSide.size(), profileWindow / 2)));
    if (peakSide.empty()) {
        throw Exception("利得層の側に N(W) の点がありません");
    }
    auto peak = std::ranges::max_element(peakSide, {}, &TProfilePoint::doping);
    if (peakSide.size() >= 3 && (peak == peakSide.begin() || std::next(peak) == peakSide.end())) {
        // Largest at an end: a peak only where the inside reaches it within its error (a flat
        // top); else the profile was still rising where the side ends.
        const auto inside = std::ranges::max_element(
            std::next(peakSide.begin()), std::prev(peakSide.end()), {}, &TProfilePoint::doping);
        const double margin =
            std::max(peak->dopingError + inside->dopingError, kFlatTop * peak->doping);
        if (peak->doping - inside->doping > margin) {
            layer.peakFailure =
                "N(W) が利得層の側の端（W = " + FormatSignificant(peak->depth * 1e6, 4) +
                " µm）で最も大きく、ピークは測った範囲の外かもしれません";
            return layer;
        }
        peak = inside;
    }
    layer.peakDensity = peak->doping;
    layer.peakDensityError = peak->dopingError;
    layer.depth = peak->depth;
    const double before = peak == peakSide.begin() ? peak->depth : std::prev(peak)->depth;
    const double after = std::next(peak) == peakSide.end() ? peak->depth : std::next(peak)->depth;
    layer.depthError = (after - before) / 2;
    return layer;
}

}  // namespace scv
