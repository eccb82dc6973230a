// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/sweep_selection.h"

#include <algorithm>
#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_units.h"

namespace scv {
namespace {

constexpr std::size_t kSweepMinimumPoints = 3;
constexpr double kFrequencyTolerance = 0.01;   // relative: one set point
constexpr double kTemperatureTolerance = 0.5;  // K or °C
constexpr double kSelectionTolerance = 0.05;   // relative: what --select may round to
constexpr double kSweepCoverage = 0.25;        // of the whole voltage range

// The unit in a column's name: "Freq [Hz]" gives "Hz", "Temp. (K)" "K".
std::string UnitOfName(const std::string& name) {
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t at = name.rfind(open);
        const std::size_t end = name.rfind(close);
        if (at != std::string::npos && end != std::string::npos && end > at) {
            return name.substr(at + 1, end - at - 1);
        }
    }
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        return name.substr(slash + 1);
    }
    return {};
}

bool SameSetPoint(TSweepQuantity quantity, double a, double b) {
    switch (quantity) {
        case TSweepQuantity::Frequency:
            return std::fabs(a - b) <= kFrequencyTolerance * std::max(std::fabs(a), std::fabs(b));
        case TSweepQuantity::Temperature:
            return std::fabs(a - b) <= kTemperatureTolerance;
        case TSweepQuantity::Cycle:
            break;
    }
    return a == b;
}

struct Row {
    double key;
    double voltage;
};

// The sweeps of a column: its usable rows grouped by set point, each with the voltages it
// spans.
struct Group {
    TSweepValue sweep;
    double lowVoltage = INFINITY;
    double highVoltage = -INFINITY;
};

std::vector<Group> GroupsOf(std::vector<Row>& rows, TSweepQuantity quantity) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    std::vector<Group> groups;
    for (std::size_t i = 0; i < rows.size();) {
        Group group;
        group.sweep.low = rows[i].key;
        group.sweep.value = rows[i].key;
        std::size_t commonest = 0;
        std::size_t run = 0;
        std::size_t j = i;
        while (j < rows.size() && SameSetPoint(quantity, rows[j].key, group.sweep.low)) {
            run = (j > i && rows[j].key == rows[j - 1].key) ? run + 1 : 1;
            if (run > commonest) {
                commonest = run;
                group.sweep.value = rows[j].key;
            }
            group.lowVoltage = std::min(group.lowVoltage, rows[j].voltage);
            group.highVoltage = std::max(group.highVoltage, rows[j].voltage);
            ++j;
        }
        group.sweep.high = rows[j - 1].key;
        group.sweep.points = j - i;
        groups.push_back(group);
        i = j;
    }
    return groups;
}

// The usable rows of a column as (value, voltage) pairs.
std::vector<Row> RowsOf(const TMeasurementTable& table, std::size_t voltageColumn,
                        std::size_t capacitanceColumn, std::size_t column) {
    std::vector<Row> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (table.Value(r, capacitanceColumn) > 0) {
            rows.push_back({table.Value(r, column), table.Value(r, voltageColumn)});
        }
    }
    return rows;
}

}  // namespace

std::optional<TSweepQuantity> SweepQuantityOfName(const std::string& name) {
    const std::string base = BaseName(name);
    const std::string unit = UnitOfName(name);
    const bool hertz = unit.ends_with("Hz") || unit.ends_with("hz") || unit.ends_with("HZ");
    if (base.find("freq") != std::string::npos || base == "f" || hertz) {
        return TSweepQuantity::Frequency;
    }
    if (base.find("temp") != std::string::npos || base == "t") {
        return TSweepQuantity::Temperature;
    }
    if (base.find("cycle") != std::string::npos || base.find("repeat") != std::string::npos ||
        base.find("repetition") != std::string::npos) {
        return TSweepQuantity::Cycle;
    }
    return std::nullopt;
}

std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table,
                                           std::size_t voltageColumn,
                                           std::size_t capacitanceColumn) {
    std::vector<TSweepSelector> selectors;
    double lowVoltage = INFINITY;
    double highVoltage = -INFINITY;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (table.Value(r, capacitanceColumn) > 0) {
            lowVoltage = std::min(lowVoltage, table.Value(r, voltageColumn));
            highVoltage = std::max(highVoltage, table.Value(r, voltageColumn));
        }
    }
    const double range = highVoltage - lowVoltage;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const std::optional<TSweepQuantity> quantity = SweepQuantityOfName(table.columns[c].name);
        if (c == voltageColumn || c == capacitanceColumn || !quantity) {
            continue;
        }
        std::vector<Row> rows = RowsOf(table, voltageColumn, capacitanceColumn, c);
        std::vector<Group> groups = GroupsOf(rows, *quantity);
        std::erase_if(groups, [](const Group& g) { return g.sweep.points < kSweepMinimumPoints; });
        const auto covering = std::count_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.highVoltage - g.lowVoltage >= kSweepCoverage * range;
        });
        if (groups.size() < 2 || static_cast<std::size_t>(covering) * 2 < groups.size()) {
            continue;
        }
        TSweepSelector selector{c, *quantity, {}};
        for (const Group& group : groups) {
            selector.values.push_back(group.sweep);
        }
        selectors.push_back(std::move(selector));
    }
    return selectors;
}

TSweepSelector SelectorOfColumn(const TMeasurementTable& table, std::size_t voltageColumn,
                                std::size_t capacitanceColumn, std::size_t column) {
    const TSweepQuantity quantity =
        SweepQuantityOfName(table.columns[column].name).value_or(TSweepQuantity::Cycle);
    std::vector<Row> rows = RowsOf(table, voltageColumn, capacitanceColumn, column);
    TSweepSelector selector{column, quantity, {}};
    for (const Group& group : GroupsOf(rows, quantity)) {
        selector.values.push_back(group.sweep);
    }
    return selector;
}

const TSweepValue& NearestSweep(const TMeasurementTable& table, const TSweepSelector& selector,
                                double wanted) {
    const TSweepValue* nearest = nullptr;
    for (const TSweepValue& sweep : selector.values) {
        if (nearest == nullptr ||
            std::fabs(sweep.value - wanted) < std::fabs(nearest->value - wanted)) {
            nearest = &sweep;
        }
    }
    const double tolerance =
        selector.quantity == TSweepQuantity::Temperature
            ? std::max(kTemperatureTolerance, kSelectionTolerance * std::fabs(wanted))
            : kSelectionTolerance * std::fabs(wanted);
    if (nearest != nullptr && (std::fabs(nearest->value - wanted) <= tolerance ||
                               (wanted >= nearest->low && wanted <= nearest->high))) {
        return *nearest;
    }
    // The neighbours of the wanted value, for the message.
    std::string around;
    const auto above = std::find_if(selector.values.begin(), selector.values.end(),
                                    [&](const TSweepValue& s) { return s.value > wanted; });
    if (above != selector.values.begin()) {
        around += FormatNumber(std::prev(above)->value);
    }
    if (above != selector.values.end()) {
        around += (around.empty() ? "" : " と ") + FormatNumber(above->value);
    }
    throw Exception("列 '" + table.ColumnLabel(selector.column) + "' に " + FormatNumber(wanted) +
                    " に近い値（5 % 以内）がありません。近い値は " + around);
}

std::string SweepValueList(const TSweepSelector& selector) {
    std::string list;
    for (const TSweepValue& sweep : selector.values) {
        list += (list.empty() ? "" : ", ") + FormatNumber(sweep.value) + " (" +
                std::to_string(sweep.points) + " 点)";
    }
    return list;
}

double SweepValueInSi(const TMeasurementTable& table, const TSweepSelector& selector,
                      double value) {
    const std::string unit = UnitOfName(table.columns[selector.column].name);
    switch (selector.quantity) {
        case TSweepQuantity::Frequency:
            return ToSi(value, unit, TQuantityKind::Frequency).value_or(value);
        case TSweepQuantity::Temperature:
            return ToSi(value, unit, TQuantityKind::Temperature).value_or(value);
        case TSweepQuantity::Cycle:
            break;
    }
    return value;
}

std::string SweepQuantityName(TSweepQuantity quantity) {
    switch (quantity) {
        case TSweepQuantity::Frequency:
            return "周波数";
        case TSweepQuantity::Temperature:
            return "温度";
        case TSweepQuantity::Cycle:
            break;
    }
    return "サイクル";
}

}  // namespace scv
