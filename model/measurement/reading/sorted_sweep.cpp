// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/sorted_sweep.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "model/exceptions.h"

namespace scv {

// Chooses once, at construction, how positions map to the caller's points, and leaves the data
// where it is. The spans are only views, so both arrays must outlive the object, and capacitance
// needs a value for each voltage. Index applies the chosen order to each read, which lets
// UpperBound search any sweep as ascending.
TSortedSweep::TSortedSweep(std::span<const double> voltage, std::span<const double> capacitance)
    : voltage_(voltage), capacitance_(capacitance) {
    if (std::is_sorted(voltage.begin(), voltage.end())) {
        return;
    }
    // Strictly descending only: equal voltages must keep their given order.
    if (std::adjacent_find(voltage.begin(), voltage.end(), std::less_equal<>()) == voltage.end()) {
        order_ = Order::Descending;
        return;
    }
    if (voltage.size() > UINT32_MAX) {
        throw Exception("掃引が " + std::to_string(voltage.size()) + " 点あります: 順に並べられる" +
                        "のは一つの掃引で " + std::to_string(UINT32_MAX) + " 点までです");
    }
    order_ = Order::Permuted;
    permutation_.resize(voltage.size());
    std::iota(permutation_.begin(), permutation_.end(), std::uint32_t{0});
    std::stable_sort(permutation_.begin(), permutation_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return voltage[a] < voltage[b]; });
}

// Halves [low, high) until it closes: for 0, 1, 1, 2 and v = 1 it returns 3, and Size() where no
// voltage is above `v`.
std::size_t TSortedSweep::UpperBound(double v) const {
    std::size_t low = 0;
    std::size_t high = Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (Voltage(middle) <= v) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace scv
