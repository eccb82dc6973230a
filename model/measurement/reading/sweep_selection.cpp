// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/sweep_selection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_units.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

constexpr double kSelectionTolerance = 0.05;  // relative: what --select may round to
constexpr double kSweepCoverage = 0.25;       // of the whole voltage range
constexpr double kSameVoltage = 0.25;         // of a sweep's mean step: one voltage measured again

bool WithinJitter(TSweepQuantity quantity, double a, double b) {
    switch (quantity) {
        case TSweepQuantity::Frequency:
            return std::fabs(a - b) <= kFrequencyJitter * std::max(std::fabs(a), std::fabs(b));
        case TSweepQuantity::Temperature:
            return std::fabs(a - b) <= kTemperatureJitter;
        case TSweepQuantity::Cycle:
        case TSweepQuantity::Area:
        case TSweepQuantity::Code:
            break;
    }
    return a == b;
}

struct Row {
    double key;
    double voltage;
};

// Whether a row can be a point of a sweep: a capacitance above zero at a voltage that is a
// number. Others (a reading of C ≤ 0, a cell that is no number) decide nothing of how the
// sweeps are told apart; the sweep they stand in deals with them when it is taken out.
bool Usable(const TMeasurementTable& table, std::size_t r, std::size_t voltageColumn,
            std::size_t capacitanceColumn) {
    return table.Value(r, capacitanceColumn) > 0 && std::isfinite(table.Value(r, voltageColumn));
}

// The voltage range of the usable rows.
double VoltageRange(const TMeasurementTable& table, std::size_t voltageColumn,
                    std::size_t capacitanceColumn) {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (Usable(table, r, voltageColumn, capacitanceColumn)) {
            low = std::min(low, table.Value(r, voltageColumn));
            high = std::max(high, table.Value(r, voltageColumn));
        }
    }
    return high - low;
}

// The values of a column: its usable rows grouped by set point, with the voltages each spans.
struct Group {
    TSweepValue sweep;
    double lowVoltage = INFINITY;
    double highVoltage = -INFINITY;
    std::vector<double> voltages;  // kept for a frequency only, where they decide
    std::size_t checks = 0;        // of values that might have been sweeps of their own
    double Span() const { return highVoltage - lowVoltage; }
};

// A group tells so many values apart at most; beyond, the rest are its jitter, so that no
// file of wandering values costs more than a few passes over its rows.
constexpr std::size_t kMostOwnSweepChecks = 16;

// Whether the rows [first, last) of one written value are a sweep of their own beside `group`:
// enough points over a quarter of the voltage range, most of them at voltages the group holds
// already (within a quarter of the value's own mean step). Two set points measured over the
// same voltages are two sweeps; readings that toggle between two logged values within one
// sweep are at different voltages, and stay one.
bool OwnSweep(const std::vector<Row>& rows, std::size_t first, std::size_t last, Group& group,
              double range) {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t r = first; r < last; ++r) {
        low = std::min(low, rows[r].voltage);
        high = std::max(high, rows[r].voltage);
    }
    if (last - first < kSweepMinimumPoints || high - low < kSweepCoverage * range ||
        group.Span() < kSweepCoverage * range || group.checks >= kMostOwnSweepChecks) {
        return false;
    }
    ++group.checks;
    std::vector<double> held = group.voltages;
    std::sort(held.begin(), held.end());
    const double tolerance = kSameVoltage * (high - low) / static_cast<double>(last - first - 1);
    std::size_t again = 0;
    for (std::size_t r = first; r < last; ++r) {
        const auto at = std::lower_bound(held.begin(), held.end(), rows[r].voltage - tolerance);
        again += at != held.end() && *at <= rows[r].voltage + tolerance ? 1U : 0U;
    }
    return 2 * again >= last - first;
}

std::vector<Group> GroupsOf(std::vector<Row>& rows, TSweepQuantity quantity, double range) {
    // What follows looks at each value's rows as a set: rows in order already (a cycle counted
    // up) need no sort.
    if (!std::ranges::is_sorted(rows, {}, &Row::key)) {
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.key < b.key; });
    }
    std::vector<Group> groups;
    std::size_t commonest = 0;  // rows of the current group's most held value
    for (std::size_t first = 0; first < rows.size();) {
        // Each value's run holds its first row at least, whatever the values: one pass.
        std::size_t last = first + 1;
        while (last < rows.size() && rows[last].key == rows[first].key) {
            ++last;
        }
        const bool joins = !groups.empty() &&
                           WithinJitter(quantity, rows[first].key, groups.back().sweep.low) &&
                           !(quantity == TSweepQuantity::Frequency &&
                             OwnSweep(rows, first, last, groups.back(), range));
        if (!joins) {
            groups.emplace_back();
            groups.back().sweep.low = rows[first].key;
            commonest = 0;
        }
        Group& group = groups.back();
        group.sweep.high = rows[first].key;
        group.sweep.points += last - first;
        if (last - first > commonest) {
            commonest = last - first;
            group.sweep.value = rows[first].key;
        }
        for (std::size_t r = first; r < last; ++r) {
            group.lowVoltage = std::min(group.lowVoltage, rows[r].voltage);
            group.highVoltage = std::max(group.highVoltage, rows[r].voltage);
            if (quantity == TSweepQuantity::Frequency) {
                group.voltages.push_back(rows[r].voltage);
            }
        }
        first = last;
    }
    return groups;
}

// The usable rows of a column as (value, voltage) pairs, where the value is a set point: a
// value that is no number equals nothing, itself included, and would neither sort nor ever
// end a run of equal values; an infinite one is no setting of an instrument.
std::vector<Row> RowsOf(const TMeasurementTable& table, std::size_t voltageColumn,
                        std::size_t capacitanceColumn, std::size_t column) {
    std::vector<Row> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (Usable(table, r, voltageColumn, capacitanceColumn) &&
            std::isfinite(table.Value(r, column))) {
            rows.push_back({table.Value(r, column), table.Value(r, voltageColumn)});
        }
    }
    return rows;
}

// Whether a column with no name of a key holds a code: few values, each held over runs of
// rows rather than changing from row to row. One pass that stops early: a column of measured
// values is told at once. Values that are no finite number are in no run, as in no sweep.
bool LooksLikeACode(const std::vector<double>& values) {
    std::vector<double> seen;
    std::size_t changes = 0;
    std::optional<double> previous;
    for (std::size_t r = 0; r < values.size(); ++r) {
        if (!std::isfinite(values[r])) {
            continue;
        }
        if (previous && values[r] != *previous) {
            if (++changes * kSweepMinimumPoints > values.size()) {
                return false;
            }
        }
        previous = values[r];
        const auto at = std::lower_bound(seen.begin(), seen.end(), values[r]);
        if (at == seen.end() || *at != values[r]) {
            if (seen.size() == kMostCodeValues) {
                return false;
            }
            seen.insert(at, values[r]);
        }
    }
    return true;
}

// The value of `selector` that `key` belongs to, or none (always for a key that is no number,
// which lies in no range).
std::optional<std::size_t> ValueIndex(const TSweepSelector& selector, double key) {
    if (std::isnan(key)) {
        return std::nullopt;
    }
    const auto above =
        std::upper_bound(selector.values.begin(), selector.values.end(), key,
                         [](double k, const TSweepValue& value) { return k < value.low; });
    if (above == selector.values.begin() || key > std::prev(above)->high) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::prev(above) - selector.values.begin());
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
    const bool areaUnit = !unit.empty() && ToSi(1, unit, TQuantityKind::Area).has_value();
    if (base == "area" || base.ends_with(" area") || base.starts_with("area ") ||
        base.starts_with("area_") || ((base == "s" || base == "a") && areaUnit)) {
        return TSweepQuantity::Area;
    }
    return std::nullopt;
}

namespace {

// Whether a code splits the sweeps the other keys tell apart into sweeps still: each piece of
// some points spans most of the voltages of the sweep it is cut from, and the pieces too small
// to be sweeps hold few points. An instrument's range setting, which follows the current from
// voltage to voltage, cuts each sweep into bands of voltage and is no key.
constexpr double kWholeSweep = 0.75;  // of the voltages of the sweep a piece is cut from

bool KeepsSweepsWhole(const TMeasurementTable& table, std::size_t voltageColumn,
                      std::size_t capacitanceColumn, std::vector<TSweepSelector> keys,
                      TSweepSelector code) {
    keys.push_back(std::move(code));
    struct Piece {
        std::vector<std::size_t> sweep;  // the values of the other keys
        double low = INFINITY;
        double high = -INFINITY;
        std::size_t points = 0;
    };
    std::vector<Piece> pieces;
    std::map<std::vector<std::size_t>, std::pair<double, double>> sweeps;  // low, high
    const TKeyedSweeps found = KeyedSweeps(table, capacitanceColumn, keys);
    for (std::size_t k = 0; k < found.Count(); ++k) {
        const std::span<const std::size_t> values = found.Values(k);
        Piece piece{{values.begin(), values.end() - 1}};
        for (const std::uint32_t r : found.Rows(k)) {
            if (table.Value(r, capacitanceColumn) > 0) {
                piece.low = std::min(piece.low, table.Value(r, voltageColumn));
                piece.high = std::max(piece.high, table.Value(r, voltageColumn));
            }
        }
        piece.points = found.Points(k);
        auto& [low, high] = sweeps.try_emplace(piece.sweep, INFINITY, -INFINITY).first->second;
        low = std::min(low, piece.low);
        high = std::max(high, piece.high);
        pieces.push_back(std::move(piece));
    }
    std::size_t points = 0;
    std::size_t stray = 0;
    for (const Piece& piece : pieces) {
        points += piece.points;
        if (piece.points < kSweepMinimumPoints) {
            stray += piece.points;
            continue;
        }
        const auto& [low, high] = sweeps.at(piece.sweep);
        if (piece.high - piece.low < kWholeSweep * (high - low)) {
            return false;
        }
    }
    return stray * 20 <= points;
}

}  // namespace

std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table,
                                           std::size_t voltageColumn,
                                           std::size_t capacitanceColumn) {
    std::vector<TSweepSelector> selectors;
    std::vector<TSweepSelector> codes;
    std::optional<double> voltageRange;  // a pass over the rows, taken where a column may key
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c == voltageColumn || c == capacitanceColumn ||
            table.columns[c].source != TColumnSource::File) {
            continue;
        }
        const std::optional<TSweepQuantity> named = table.columns[c].quantity;
        if (!named && !LooksLikeACode(table.ColumnValues(c))) {
            continue;
        }
        if (!voltageRange) {
            voltageRange = VoltageRange(table, voltageColumn, capacitanceColumn);
        }
        const double range = *voltageRange;
        std::vector<Row> rows = RowsOf(table, voltageColumn, capacitanceColumn, c);
        std::vector<Group> groups = GroupsOf(rows, named.value_or(TSweepQuantity::Code), range);
        std::erase_if(groups, [](const Group& g) { return g.sweep.points < kSweepMinimumPoints; });
        const auto covering = std::count_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.Span() >= kSweepCoverage * range;
        });
        if (groups.size() < 2 || static_cast<std::size_t>(covering) * 2 < groups.size()) {
            continue;
        }
        TSweepSelector selector{c, named.value_or(TSweepQuantity::Code), {}};
        for (const Group& group : groups) {
            selector.values.push_back(group.sweep);
        }
        (named ? selectors : codes).push_back(std::move(selector));
    }
    const std::vector<TSweepSelector> namedKeys = selectors;
    for (TSweepSelector& code : codes) {
        if (KeepsSweepsWhole(table, voltageColumn, capacitanceColumn, namedKeys, code)) {
            selectors.push_back(std::move(code));
        }
    }
    std::ranges::sort(selectors, {}, &TSweepSelector::column);
    return selectors;
}

TSweepSelector SelectorOfColumn(const TMeasurementTable& table, std::size_t voltageColumn,
                                std::size_t capacitanceColumn, std::size_t column) {
    const TSweepQuantity quantity = table.columns[column].quantity.value_or(TSweepQuantity::Cycle);
    std::vector<Row> rows = RowsOf(table, voltageColumn, capacitanceColumn, column);
    TSweepSelector selector{column, quantity, {}};
    const double range = VoltageRange(table, voltageColumn, capacitanceColumn);
    for (const Group& group : GroupsOf(rows, quantity, range)) {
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
            ? std::max(kTemperatureJitter, kSelectionTolerance * std::fabs(wanted))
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
    throw Exception("列 " + Quoted(table.ColumnLabel(selector.column)) + " に " +
                    FormatNumber(wanted) + " に近い値（5 % 以内）がありません。近い値は " + around);
}

std::string SweepValueList(const TSweepSelector& selector) {
    std::string list;
    const std::size_t shown = std::min(selector.values.size(), kListedItems);
    for (std::size_t k = 0; k < shown; ++k) {
        const TSweepValue& sweep = selector.values[k];
        list += (list.empty() ? "" : ", ") + FormatNumber(sweep.value) + " (" +
                std::to_string(sweep.points) + " 点)";
    }
    if (selector.values.size() > shown) {
        list += ", … ほか " + std::to_string(selector.values.size() - shown) + " 値（" +
                FormatNumber(selector.values.back().value) + " まで）";
    }
    return list;
}

double SweepValueInSi(const TMeasurementTable& table, const TSweepSelector& selector,
                      double value) {
    const auto inSi = [&](TQuantityKind kind) {
        return ToSi(value, UnitOfName(table.columns[selector.column].name), kind).value_or(value);
    };
    switch (selector.quantity) {
        case TSweepQuantity::Frequency:
            return inSi(TQuantityKind::Frequency);
        case TSweepQuantity::Temperature:
            return inSi(TQuantityKind::Temperature);
        case TSweepQuantity::Area:
            return inSi(TQuantityKind::Area);
        case TSweepQuantity::Cycle:
        case TSweepQuantity::Code:
            break;
    }
    return value;  // a count or a code has no unit
}

std::string SweepQuantityName(TSweepQuantity quantity) {
    switch (quantity) {
        case TSweepQuantity::Frequency:
            return "周波数";
        case TSweepQuantity::Temperature:
            return "温度";
        case TSweepQuantity::Area:
            return "面積";
        case TSweepQuantity::Code:
            return "区分";
        case TSweepQuantity::Cycle:
            break;
    }
    return "サイクル";
}

TKeyedSweeps KeyedSweeps(const TMeasurementTable& table, std::size_t capacitanceColumn,
                         const std::vector<TSweepSelector>& keys,
                         const std::vector<TKeyValue>& within) {
    // Each row's combination as one number, the first key's index the most significant, so that
    // ascending numbers are the combinations in order.
    std::uint64_t combinations = 1;
    bool countable = true;
    for (const TSweepSelector& key : keys) {
        const auto size = static_cast<std::uint64_t>(std::max<std::size_t>(key.values.size(), 1));
        countable = countable && combinations <= UINT64_MAX / size;
        combinations = countable ? combinations * size : combinations;
    }
    const std::size_t rows = table.RowCount();
    std::vector<std::uint64_t> code(rows, UINT64_MAX);  // UINT64_MAX: in no sweep
    std::vector<std::vector<std::size_t>> spelled;      // where the numbers would overflow
    std::map<std::vector<std::size_t>, std::uint64_t> numbered;
    std::vector<std::size_t> values(keys.size());
    // A key's value is most often the one of the row before: asked first, it spares a search.
    std::vector<std::size_t> last(keys.size(), 0);
    const auto indexOf = [&](std::size_t k, double value) -> std::optional<std::size_t> {
        const std::vector<TSweepValue>& held = keys[k].values;
        const std::size_t i = last[k];
        if (i < held.size() && value >= held[i].low && value <= held[i].high &&
            (i + 1 == held.size() || value < held[i + 1].low)) {
            return i;  // what ValueIndex finds: the last value whose low is not above
        }
        const auto index = ValueIndex(keys[k], value);
        last[k] = index.value_or(last[k]);
        return index;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        bool belongs = std::ranges::all_of(within, [&](const TKeyValue& key) {
            const double value = table.Value(r, key.column);
            return value >= key.low && value <= key.high;
        });
        std::uint64_t number = 0;
        for (std::size_t k = 0; k < keys.size() && belongs; ++k) {
            const auto index = indexOf(k, table.Value(r, keys[k].column));
            belongs = index.has_value();
            values[k] = index.value_or(0);
            number = countable ? number * keys[k].values.size() + values[k] : 0;
        }
        if (!belongs) {
            continue;
        }
        if (!countable) {
            numbered.try_emplace(values, 0);  // numbered in order once all are known, below
        }
        code[r] = number;
    }
    if (!countable) {
        // As many combinations as rows at most: number them in order, then give each row its own.
        std::uint64_t next = 0;
        for (auto& [combination, number] : numbered) {
            number = next++;
        }
        for (std::size_t r = 0; r < rows; ++r) {
            if (code[r] == UINT64_MAX) {
                continue;
            }
            for (std::size_t k = 0; k < keys.size(); ++k) {
                values[k] = *ValueIndex(keys[k], table.Value(r, keys[k].column));
            }
            code[r] = numbered.at(values);
        }
        for (const auto& [combination, number] : numbered) {
            spelled.push_back(combination);
        }
    }
    // The rows of each combination in file order: counted into place where the combinations are
    // few beside the rows, else sorted by combination, keeping file order.
    std::vector<std::uint32_t> order;
    order.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        if (code[r] != UINT64_MAX) {
            order.push_back(static_cast<std::uint32_t>(r));
        }
    }
    const std::uint64_t distinct = countable ? combinations : spelled.size();
    if (distinct <= 4 * static_cast<std::uint64_t>(rows) + 64) {
        std::vector<std::uint32_t> count(static_cast<std::size_t>(distinct) + 1, 0);
        for (const std::uint32_t r : order) {
            ++count[static_cast<std::size_t>(code[r]) + 1];
        }
        std::partial_sum(count.begin(), count.end(), count.begin());
        std::vector<std::uint32_t> placed(order.size());
        for (const std::uint32_t r : order) {
            placed[count[static_cast<std::size_t>(code[r])]++] = r;
        }
        order = std::move(placed);
    } else {
        std::ranges::stable_sort(order, {}, [&](std::uint32_t r) { return code[r]; });
    }
    TKeyedSweeps result;
    result.keys_ = keys.size();
    const std::vector<double>& capacitances = table.ColumnValues(capacitanceColumn);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint64_t number = code[order[i]];
        if (i == 0 || number != code[order[i - 1]]) {
            if (i > 0) {
                result.starts_.push_back(i);
            }
            result.points_.push_back(0);
            if (countable) {
                const std::size_t at = result.values_.size();
                result.values_.resize(at + keys.size());
                std::uint64_t rest = number;
                for (std::size_t k = keys.size(); k-- > 0;) {
                    result.values_[at + k] = static_cast<std::size_t>(rest % keys[k].values.size());
                    rest /= keys[k].values.size();
                }
            } else {
                const std::vector<std::size_t>& combination =
                    spelled[static_cast<std::size_t>(number)];
                result.values_.insert(result.values_.end(), combination.begin(), combination.end());
            }
        }
        result.points_.back() += capacitances[order[i]] > 0 ? 1U : 0U;
    }
    if (!order.empty()) {
        result.starts_.push_back(order.size());
    }
    result.rows_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(order));
    return result;
}

}  // namespace scv
