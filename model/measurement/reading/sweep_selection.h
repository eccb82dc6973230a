// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// Several C–V sweeps stacked or interleaved in one table, told apart by a column that holds
// their frequency, their temperature or their cycle (or repeat) number.

enum class TSweepQuantity { Frequency, Temperature, Cycle };

// One sweep of a selector column: the rows whose value lies in [low, high]. Readings of a set
// point that drift a little (a temperature of 19.9, 20.0 and 20.1 °C) are one sweep; `value` is
// the one most rows hold.
struct TSweepValue {
    double value = 0;
    double low = 0;
    double high = 0;
    std::size_t points = 0;  // rows with a capacitance above zero
};

struct TSweepSelector {
    std::size_t column = 0;
    TSweepQuantity quantity = TSweepQuantity::Cycle;
    std::vector<TSweepValue> values;  // ascending; only sweeps with points
};

// The quantity a column's name says it holds: "Freq [Hz]", "f" and a unit of Hz are a
// frequency, "Temp. (K)" and "T[C]" a temperature, "cycle number" and "repeat" a cycle.
std::optional<TSweepQuantity> SweepQuantityOfName(const std::string& name);

// The columns that tell sweeps of the capacitance in `capacitanceColumn` apart. A column
// qualifies when its name says it holds a frequency, a temperature or a cycle; when, its
// readings of one set point taken together (within 1 % for a frequency, 0.5 K for a
// temperature), it holds at least two sweeps of three points or more; and when its sweeps
// really are sweeps of the voltage, at least half of them over a quarter of the whole range
// or more. So neither a measured voltage or current, nor a temperature that drifts by a tenth
// of a degree, nor EC-Lab's "cycle number" (one potential per cycle) is offered.
std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table,
                                           std::size_t voltageColumn,
                                           std::size_t capacitanceColumn);

// The sweeps of a column the user names (--select, --each), without the tests above: its set
// points as they are, each with at least one point. The quantity is the name's, or a cycle.
TSweepSelector SelectorOfColumn(const TMeasurementTable& table, std::size_t voltageColumn,
                                std::size_t capacitanceColumn, std::size_t column);

// The sweep of `selector` whose value lies nearest to `wanted`, when within 5 % of it (or
// within 0.5 K for a temperature); otherwise throws Exception naming the nearest values.
// EC-Lab logs 967.1673 Hz where the user asked for 1 kHz.
const TSweepValue& NearestSweep(const TMeasurementTable& table, const TSweepSelector& selector,
                                double wanted);

// "1000 (201 行), 4000 (201 行), ...", the sweeps of a selector with their points.
std::string SweepValueList(const TSweepSelector& selector);

// A sweep value in SI (Hz, K) where the column's unit says how, as written otherwise.
double SweepValueInSi(const TMeasurementTable& table, const TSweepSelector& selector, double value);

// "周波数", "温度", "サイクル".
std::string SweepQuantityName(TSweepQuantity quantity);

}  // namespace scv
