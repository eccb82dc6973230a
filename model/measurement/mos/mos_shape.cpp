// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/mos/mos_shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace scv {
namespace {

constexpr std::size_t kFewestEndPoints = 3;
constexpr double kEndShare = 0.1;
// A plateau a MOS capacitor's accumulation plainly is: five points at least, within 2 % of the
// largest C; a junction's forward rise of a few points within 3 % is none.
constexpr std::size_t kFewestPlateauPoints = 5;
constexpr double kPlateauSpread = 0.02;
constexpr double kDeepestMinimum = 0.8;  // of the plateau's C: a depletion below it

// How many points make an end of a curve of `n`: a tenth, at least three.
std::size_t EndPoints(std::size_t n) {
    return std::min(n, std::max(kFewestEndPoints,
                                static_cast<std::size_t>(kEndShare * static_cast<double>(n))));
}

double MeanOf(std::span<const double> values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The points [from, to) of a sweep as a curve in ascending voltage.
TMosCurve CurveOf(std::span<const double> voltage, std::span<const double> capacitance,
                  std::span<const double> conductance, std::size_t from, std::size_t to) {
    std::vector<std::size_t> order(to - from);
    std::iota(order.begin(), order.end(), from);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return voltage[a] < voltage[b]; });
    TMosCurve curve;
    for (const std::size_t k : order) {
        curve.voltage.push_back(voltage[k]);
        curve.capacitance.push_back(capacitance[k]);
        if (!conductance.empty()) {
            curve.conductance.push_back(conductance[k]);
        }
    }
    return curve;
}

// Whether voltage[from..to] runs one way, strictly: up (direction 1) or down (−1).
bool Runs(std::span<const double> voltage, std::size_t from, std::size_t to, int direction) {
    for (std::size_t k = from; k < to; ++k) {
        if ((voltage[k + 1] - voltage[k]) * direction <= 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TMosBranches BranchesOf(std::span<const double> voltage, std::span<const double> capacitance,
                        std::span<const double> conductance) {
    const std::size_t n = voltage.size();
    TMosBranches branches;
    if (n >= 2 * kFewestBranchPoints) {
        // The turning point is the voltage farthest from the first.
        std::size_t turn = 0;
        for (std::size_t k = 1; k < n; ++k) {
            if (std::fabs(voltage[k] - voltage[0]) > std::fabs(voltage[turn] - voltage[0])) {
                turn = k;
            }
        }
        const int direction = voltage[turn] > voltage[0] ? 1 : -1;
        const auto [low, high] = std::minmax_element(voltage.begin(), voltage.end());
        const double span = *high - *low;
        const bool twoWays = turn + 1 >= kFewestBranchPoints && n - turn >= kFewestBranchPoints &&
                             Runs(voltage, 0, turn, direction) &&
                             Runs(voltage, turn, n - 1, -direction) &&
                             std::fabs(voltage[turn] - voltage[0]) >= span / 2 &&
                             std::fabs(voltage[turn] - voltage[n - 1]) >= span / 2;
        if (twoWays) {
            branches.first = CurveOf(voltage, capacitance, conductance, 0, turn + 1);
            branches.back = CurveOf(voltage, capacitance, conductance, turn, n);
            return branches;
        }
    }
    branches.first = CurveOf(voltage, capacitance, conductance, 0, n);
    return branches;
}

std::optional<TCarrier> AccumulatingSubstrate(const TMosCurve& curve) {
    const std::span<const double> c = curve.capacitance;
    const std::size_t end = EndPoints(c.size());
    const double low = MeanOf(c.first(end));  // at the negative end
    const double high = MeanOf(c.last(end));  // at the positive end
    if (std::max(low, high) <= (1 + kEndContrast) * std::min(low, high)) {
        return std::nullopt;
    }
    return high > low ? TCarrier::N : TCarrier::P;
}

TMosCurve AccumulationFirst(const TMosCurve& curve, TCarrier substrate) {
    if (substrate == TCarrier::P) {
        return curve;
    }
    TMosCurve turned;
    turned.voltage.assign(curve.voltage.rbegin(), curve.voltage.rend());
    for (double& v : turned.voltage) {
        v = -v + 0.0;  // never −0
    }
    turned.capacitance.assign(curve.capacitance.rbegin(), curve.capacitance.rend());
    turned.conductance.assign(curve.conductance.rbegin(), curve.conductance.rend());
    return turned;
}

TMosShape MosShapeOf(std::span<const double> voltage, std::span<const double> capacitance) {
    const std::size_t n = capacitance.size();
    TMosShape shape;
    shape.minimum = static_cast<std::size_t>(
        std::min_element(capacitance.begin(), capacitance.end()) - capacitance.begin());
    const double smallest = capacitance[shape.minimum];
    const auto top = std::max_element(
        capacitance.begin(), capacitance.begin() + static_cast<std::ptrdiff_t>(shape.minimum + 1));
    const double largest = *top;
    const double floor = (1 - kOxidePlateau) * largest;
    shape.plateauFrom = static_cast<std::size_t>(top - capacitance.begin());
    shape.plateauTo = shape.plateauFrom;
    while (shape.plateauFrom > 0 && capacitance[shape.plateauFrom - 1] >= floor) {
        --shape.plateauFrom;
    }
    while (shape.plateauTo + 1 < shape.minimum && capacitance[shape.plateauTo + 1] >= floor) {
        ++shape.plateauTo;
    }
    shape.plateauFlat =
        shape.plateauTo - shape.plateauFrom + 1 >= kFewestEndPoints &&
        voltage[shape.plateauTo] - voltage[shape.plateauFrom] > (voltage[n - 1] - voltage[0]) / 20;
    shape.risingToEnd = !shape.plateauFlat && top == capacitance.begin();
    shape.inversionFrom = shape.minimum;
    for (std::size_t k = shape.plateauTo; k < shape.minimum; ++k) {
        if (capacitance[k] <= (1 + kInversionBand) * smallest) {
            shape.inversionFrom = k;
            break;
        }
    }
    shape.inversionEnd = MeanOf(capacitance.last(EndPoints(n)));
    shape.lowFrequency = shape.inversionEnd > smallest + kLowFrequencyRise * (largest - smallest);
    shape.flatInversion = !shape.lowFrequency &&
                          shape.inversionEnd <= (1 + kFlatInversion) * smallest &&
                          n - shape.inversionFrom >= kFewestEndPoints;
    return shape;
}

bool LooksLikeMos(std::span<const double> voltage, std::span<const double> capacitance) {
    const std::size_t n = capacitance.size();
    if (n < 4 * kFewestPlateauPoints) {
        return false;
    }
    // Asked of every sweep analysed as a junction, large ones too: a sweep that runs one way
    // (as nearly all do) is read in place; only one that turns is sorted into a copy.
    std::vector<double> sorted;
    std::span<const double> c = capacitance;
    bool reversed = false;
    if (!std::is_sorted(voltage.begin(), voltage.end())) {
        if (std::is_sorted(voltage.rbegin(), voltage.rend())) {
            reversed = true;
        } else {
            sorted = CurveOf(voltage, capacitance, {}, 0, n).capacitance;
            c = sorted;
        }
    }
    // In ascending voltage: the end at the negative side, and the other.
    const std::size_t end = EndPoints(n);
    const auto mean = [&](std::size_t from) { return MeanOf(c.subspan(from, end)); };
    const double negative = reversed ? mean(n - end) : mean(0);
    const double positive = reversed ? mean(0) : mean(n - end);
    if (std::max(negative, positive) <= (1 + kEndContrast) * std::min(negative, positive)) {
        return false;
    }
    // The accumulating end is the larger one; `at(k)` counts from it.
    const bool fromStart = (positive > negative) == reversed;
    const auto at = [&](std::size_t k) { return fromStart ? c[k] : c[n - 1 - k]; };
    const std::size_t plateau = std::max(kFewestPlateauPoints, end);
    const double largest = *std::max_element(c.begin(), c.end());
    // The first smallest C counted from the accumulating end.
    const std::size_t minimum =
        fromStart ? static_cast<std::size_t>(std::min_element(c.begin(), c.end()) - c.begin())
                  : static_cast<std::size_t>(std::min_element(c.rbegin(), c.rend()) - c.rbegin());
    for (std::size_t k = 0; k < plateau; ++k) {
        if (at(k) < (1 - kPlateauSpread) * largest) {
            return false;
        }
    }
    return at(minimum) < kDeepestMinimum * largest && minimum >= plateau;
}

}  // namespace scv
