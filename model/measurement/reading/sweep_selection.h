// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// Several C–V sweeps stacked or interleaved in one table, told apart by the columns that key
// them: a frequency, a temperature, an electrode area, a cycle or repeat number, or a code
// (a process flag of 0 and 1, a wafer number) that stays the same over a run of rows. A sweep
// is the rows that hold the same value in every key column.

// One value of a key column: the rows whose value lies in [low, high]. Readings of a set point
// that wander a little (a temperature of 19.9, 20.0 and 20.1 °C, a frequency an instrument logs
// as 967.1673 and 967.1675 Hz) are one value; `value` is the one most rows hold.
struct TSweepValue {
    double value = 0;
    double low = 0;
    double high = 0;
    std::size_t points = 0;  // rows with a capacitance above zero
};

struct TSweepSelector {
    std::size_t column = 0;
    TSweepQuantity quantity = TSweepQuantity::Cycle;
    std::vector<TSweepValue> values;  // ascending; only values with points
};

// The quantity a column's name says it holds: "Freq [Hz]", "f" and a unit of Hz are a
// frequency, "Temp. (K)" and "T[C]" a temperature, "cycle number" and "repeat" a cycle,
// "area(mm2)" and "S [cm²]" an area ("S" and "A" only with a unit of area).
std::optional<TSweepQuantity> SweepQuantityOfName(const std::string& name);

// How the readings of one set point are told from those of the next:
//  - a temperature's readings within kTemperatureJitter of the lowest are one set point;
//  - a frequency's within kFrequencyJitter (relative), unless a value holds a sweep of its own
//    (kSweepMinimumPoints points or more) at the voltages the others already hold: 1000 and
//    1010 Hz measured over the same voltages are two sweeps, a logged frequency that wanders
//    from row to row within one sweep is one;
//  - any other key's values are set points as they are written.
inline constexpr std::size_t kSweepMinimumPoints = 3;
inline constexpr double kFrequencyJitter = 0.01;
inline constexpr double kTemperatureJitter = 0.5;  // K or °C

// The key columns of the table for the capacitance in `capacitanceColumn`. A column qualifies
// when its values, taken together as above, make at least two sweeps of kSweepMinimumPoints
// points or more, and at least half of them really are sweeps of the voltage, each over a
// quarter of the whole range or more; and either its name says it holds a frequency, a
// temperature, an area or a cycle, or it is a code: a few values (at most kMostCodeValues),
// each held over runs of rows. So neither a measured voltage or current, nor a temperature
// that drifts by a tenth of a degree, nor EC-Lab's "cycle number" (one potential per cycle)
// is offered. Rows whose key or voltage is no finite number are left out of these tests, and
// their key is no value of a selector. In column order.
inline constexpr std::size_t kMostCodeValues = 64;
std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table,
                                           std::size_t voltageColumn,
                                           std::size_t capacitanceColumn);

// The values of a column the user names (--select, --each), without the tests above: its set
// points as they are, each with at least one point. The quantity is the name's, or a cycle.
TSweepSelector SelectorOfColumn(const TMeasurementTable& table, std::size_t voltageColumn,
                                std::size_t capacitanceColumn, std::size_t column);

// The value of `selector` that lies nearest to `wanted`, when within 5 % of it (or within 0.5 K
// for a temperature); otherwise throws Exception naming the nearest values. EC-Lab logs
// 967.1673 Hz where the user asked for 1 kHz.
const TSweepValue& NearestSweep(const TMeasurementTable& table, const TSweepSelector& selector,
                                double wanted);

// "1000 (201 点), 4000 (201 点), ...", the values of a selector with their points.
std::string SweepValueList(const TSweepSelector& selector);

// A key's value in SI (Hz, K, m²) where the column's unit says how, as written otherwise.
double SweepValueInSi(const TMeasurementTable& table, const TSweepSelector& selector, double value);

// "周波数", "温度", "サイクル", "面積", "区分".
std::string SweepQuantityName(TSweepQuantity quantity);

// One key of a sweep: the rows whose value in `column` lies in [low, high].
struct TKeyValue {
    std::size_t column = 0;
    double value = 0;  // the sweep's set point, as the column writes it
    double low = 0;
    double high = 0;
};

// The sweeps of a table keyed by several columns at once: every combination of the keys' values
// that some rows hold, with those rows, in file order. Only rows that hold every value of
// `within` count; a row whose value in a key column is none of the key's values (one that is
// no finite number among them) belongs to no sweep. One pass over the rows, whatever their number,
// and a sort of them by their sweep only where the combinations are too many to count: 60,000
// sweeps cost their rows, not a search among the sweeps for each row.
//   keys cycle (values 1, 2) over rows 1,1,2,2,1 → sweep 0 {0}: rows 0, 1, 4; sweep 1 {1}: 2, 3
class TKeyedSweeps {
public:
    std::size_t Count() const { return points_.size(); }
    // For each key, the index of the sweep's value among the key's values.
    std::span<const std::size_t> Values(std::size_t sweep) const {
        return std::span(values_).subspan(sweep * keys_, keys_);
    }
    std::span<const std::uint32_t> Rows(std::size_t sweep) const {
        return std::span(*rows_).subspan(starts_[sweep], starts_[sweep + 1] - starts_[sweep]);
    }
    std::size_t Points(std::size_t sweep) const { return points_[sweep]; }  // rows with C > 0
    // Every sweep's rows, one sweep after another: the store the sweeps' row lists share.
    const std::shared_ptr<const std::vector<std::uint32_t>>& RowStore() const { return rows_; }
    std::size_t RowsFrom(std::size_t sweep) const { return starts_[sweep]; }

private:
    friend TKeyedSweeps KeyedSweeps(const TMeasurementTable&, std::size_t,
                                    const std::vector<TSweepSelector>&,
                                    const std::vector<TKeyValue>&);
    std::size_t keys_ = 0;
    std::vector<std::size_t> values_;
    std::vector<std::size_t> starts_ = {0};
    std::vector<std::size_t> points_;
    std::shared_ptr<const std::vector<std::uint32_t>> rows_ =
        std::make_shared<const std::vector<std::uint32_t>>();
};
// In ascending values of the first key, then of the second, and so on.
TKeyedSweeps KeyedSweeps(const TMeasurementTable& table, std::size_t capacitanceColumn,
                         const std::vector<TSweepSelector>& keys,
                         const std::vector<TKeyValue>& within = {});

}  // namespace scv
