// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scv {

struct TMeasurementColumn;

// The one rule every reader holds a value it takes from a file to, whatever the format: the
// value in SI, after its unit or its SPICE suffix has scaled it, must be a number the program
// can compute with and, for the quantities a measurement is made at, a physical one. A value
// that is finite as written may not be once scaled ("1e308meg", "1e305" under "R [MOhm]"); the
// rule is held where the value is in SI, so that no reader lets one through by reading it
// before its unit. A header value that cannot be read at all (no number, no unit) is the
// reader's to warn of; one that is read and fails the rule is refused, naming its line.

// What a value read from a file stands for, as far as the rule tells them apart.
enum class TPhysicalValue {
    Any,           // a cell, a key, any number: finite
    Temperature,   // K: finite, above 0 K
    Frequency,     // Hz: finite, above zero
    Area,          // m²: finite, above zero
    Permittivity,  // relative: finite, above zero
};

// Why `si` is no such value, in the words an option's refusal uses; nothing where it is one.
//   WhyNotPhysical(1.5e-9, TPhysicalValue::Area)       → nothing
//   WhyNotPhysical(INFINITY, TPhysicalValue::Area)     → "電極面積は正の数でなければなりません"
//   WhyNotPhysical(0, TPhysicalValue::Frequency)       → "周波数は正の数でなければなりません"
//   WhyNotPhysical(-26.85, TPhysicalValue::Temperature)
//       → "温度は 0 K より高くなければなりません（-26.85 K）"
//   WhyNotPhysical(NAN, TPhysicalValue::Temperature)   → "温度が有限の数ではありません"
//   WhyNotPhysical(-INFINITY, TPhysicalValue::Any)     → "有限の数値ではありません"
std::optional<std::string> WhyNotPhysical(double si, TPhysicalValue what);

// Where a value stands in a file, for a refusal to name: a header line (`column` 0, `text` the
// whole line) or a cell (`column` from 1, `text` the field as written, with its unit where the
// unit scaled it).
struct TValuePlace {
    std::string_view fileName;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string_view text;
};

// Throws Exception with `why` at `place`:
//   a header line  "'a.mdm' の 9 行（'AD \"1e308meg\"'）: 電極面積は正の数でなければなりません"
//   a cell         "'a.csv' の 3 行 2 列目: 有限の数値ではありません: '1e305 MOhm'"
[[noreturn]] void RefuseValue(const TValuePlace& place, const std::string& why);

// `si` where it holds to the rule; otherwise throws, naming `place` (RefuseValue).
double PhysicalValue(double si, TPhysicalValue what, const TValuePlace& place);

// The factor a column's unit multiplies its values by on their way to SI, where it is above 1:
// "R [MOhm]" 1e6, "f [kHz]" 1e3 (a column that keys sweeps by frequency); 1 for every other
// column ("C [pF]", "V", "T [°C]"). Only such a column's values can overflow once scaled: a
// reader holds `value * UnitGrowth(column)` to the rule where the growth is above 1.
double UnitGrowth(const TMeasurementColumn& column);

// A cell as written, held to the rule once `scale` has scaled it (the factor its unit takes it
// to SI by, where above 1: its column's UnitGrowth, found once a column): the value as written
// where it holds; else throws naming the cell, with `unit` after the field where the unit took
// a value finite as written beyond a double:
//   "'a.csv' の 3 行 2 列目: 有限の数値ではありません: '1e305 MOhm'"
double PhysicalCell(double value, double scale, std::string_view unit, const TValuePlace& place);

}  // namespace scv
