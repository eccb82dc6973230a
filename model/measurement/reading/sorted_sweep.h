// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace scv {

// The points of a sweep in ascending voltage, ties in their given order, without copying them:
// a sweep measured upward is read as it is, one measured downward backward, and only a sweep in
// no order at all costs a permutation (four bytes a point), and is refused with an Exception
// beyond UINT32_MAX points.
class TSortedSweep {
public:
    TSortedSweep(std::span<const double> voltage, std::span<const double> capacitance);

    std::size_t Size() const { return voltage_.size(); }
    double Voltage(std::size_t k) const { return voltage_[Index(k)]; }
    double Capacitance(std::size_t k) const { return capacitance_[Index(k)]; }
    double InverseSquare(std::size_t k) const {
        const double c = Capacitance(k);
        return 1.0 / (c * c);
    }
    // The first position whose voltage is above `v`.
    std::size_t UpperBound(double v) const;

private:
    std::size_t Index(std::size_t k) const {
        switch (order_) {
            case Order::Ascending:
                return k;
            case Order::Descending:
                return voltage_.size() - 1 - k;
            case Order::Permuted:
                break;
        }
        return permutation_[k];
    }

    enum class Order { Ascending, Descending, Permuted };
    std::span<const double> voltage_;
    std::span<const double> capacitance_;
    Order order_ = Order::Ascending;
    std::vector<std::uint32_t> permutation_;
};

}  // namespace scv
