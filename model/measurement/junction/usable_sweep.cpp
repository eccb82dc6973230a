// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/usable_sweep.h"

#include <algorithm>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/junction/fit_range.h"
#include "model/measurement/reading/sorted_sweep.h"

namespace scv {

// Finds where the reverse end of a sweep stops being usable and cuts it off there. The sorted
// points are counted from the forward end, and three tests (a jump, a reading of C ≤ 0, a renewed
// rise) can each only pull the tail's start nearer to that end; the test that last moved it leaves
// its reason. The voltage found is what the other two functions work from: one drops the points
// from the measurement, the other words the message.
TUsableSweep UsableSweep(const TMeasurement& measurement, TConvention convention,
                         TCarrier carrier) {
    TUsableSweep usable;
    const TSortedSweep sweep(measurement.voltage, measurement.capacitance);
    const std::size_t n = sweep.Size();
    if (n < 2 * kAutomaticMinimumPoints) {
        return usable;
    }
    // Depletion narrows toward the forward end: counted from there, k-th point.
    const int forward = -DepletionSlopeSign(convention, carrier);
    // With n = 10 and forward bias positive, k = 0 is index 9, the highest voltage; with forward
    // negative it is index 0.
    const auto at = [&](std::size_t k) { return forward > 0 ? n - 1 - k : k; };
    // Whether voltage `v` lies further toward the reverse end than `than`.
    const auto beyond = [&](double v, double than) { return forward > 0 ? v < than : v > than; };
    std::size_t tail = n;  // the first point of the tail, counted from the forward end
    // A jump by a factor of ten, in the reverse half.
    for (std::size_t k = std::max<std::size_t>(1, n / 2); k < n; ++k) {
        const double before = sweep.Capacitance(at(k - 1));
        const double now = sweep.Capacitance(at(k));
        // Multiplying instead of dividing tests a jump up and a drop alike without a quotient by a
        // tiny C.
        if (now >= kTailJump * before || now * kTailJump <= before) {
            tail = k;
            usable.why = "容量が隣の点から " + FormatNumber(kTailJump) + " 倍以上跳んでいます";
            break;
        }
    }
    // A reading of C ≤ 0 in the reverse half: the tail starts at the point after it.
    const double middle = sweep.Voltage(at(n / 2));
    for (const double v : measurement.leftOutVoltages) {
        if (!beyond(v, middle) && v != middle) {
            continue;
        }
        std::size_t k = n / 2;
        // Stops at the first point strictly past v. Where v lies past them all, k stays n and no
        // tail begins.
        while (k < n && !beyond(sweep.Voltage(at(k)), v)) {
            ++k;
        }
        // Strictly less, so on a tie the earlier test's reason stands.
        if (k < tail) {
            tail = k;
            usable.why = "C ≤ 0 の読み（" + FormatSignificant(v, 6) + " V）";
        }
    }
    // The capacitance rising again past a plateau.
    const TSweepShape shape =
        ShapeOf(measurement.voltage, measurement.capacitance, convention, carrier);
    if (shape.breakdownFrom) {
        std::size_t k = 0;
        // Unlike the walk above, this stops on a point at the breakdown voltage itself, so that
        // point belongs to the tail.
        while (k < n && beyond(*shape.breakdownFrom, sweep.Voltage(at(k)))) {
            ++k;
        }
        if (k < tail) {
            tail = k;
            usable.why = "平坦部の後で容量がまた上がっています";
        }
    }
    if (tail >= n) {
        usable.why.clear();
        return usable;
    }
    usable.tailFrom = sweep.Voltage(at(tail));
    // Keeps the direction with the result, so the cut needs neither convention nor carrier.
    usable.tailBelow = forward > 0;
    usable.tailPoints = n - tail;
    for (const double v : measurement.leftOutVoltages) {
        usable.tailNonPositive += beyond(v, *usable.tailFrom) || v == *usable.tailFrom ? 1U : 0U;
    }
    return usable;
}

TMeasurement WithoutTail(const TMeasurement& measurement, const TUsableSweep& usable) {
    if (!usable.tailFrom) {
        return measurement;
    }
    // Inclusive: the tail's first point goes too.
    const auto inTail = [&](double v) {
        return usable.tailBelow ? v <= *usable.tailFrom : v >= *usable.tailFrom;
    };
    // Copying first carries over the other fields; the four columns are then refilled in the
    // measurement's own order.
    TMeasurement kept = measurement;
    kept.voltage.clear();
    kept.capacitance.clear();
    kept.conductance.clear();
    kept.dissipation.clear();
    for (std::size_t k = 0; k < measurement.voltage.size(); ++k) {
        if (inTail(measurement.voltage[k])) {
            continue;
        }
        kept.voltage.push_back(measurement.voltage[k]);
        kept.capacitance.push_back(measurement.capacitance[k]);
        // Conductance and dissipation may be empty or shorter than the voltages.
        if (k < measurement.conductance.size()) {
            kept.conductance.push_back(measurement.conductance[k]);
        }
        if (k < measurement.dissipation.size()) {
            kept.dissipation.push_back(measurement.dissipation[k]);
        }
    }
    return kept;
}

// Empty where there is no tail.
std::string TailLine(const TUsableSweep& usable) {
    if (!usable.tailFrom) {
        return {};
    }
    std::string line = FormatSignificant(*usable.tailFrom, 6) + " V から逆バイアス側の " +
                       std::to_string(usable.tailPoints) + " 点";
    if (usable.tailNonPositive > 0) {
        line += "（と C ≤ 0 の読み " + std::to_string(usable.tailNonPositive) + " 点）";
    }
    return line + "は降伏か測定の限界の先として解析に使いません（" + usable.why + "）";
}

}  // namespace scv
