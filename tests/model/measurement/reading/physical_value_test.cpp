// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/physical_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/measurement/reading/measurement_table.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TPhysicalValue;

// Every kind of value against the edges of its rule: a value just inside passes, one on or
// beyond the edge is refused in the words an option's refusal uses.
TEST(PhysicalValue, EachKindHasItsEdge) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    const std::string area = "電極面積は正の数でなければなりません";
    const std::string frequency = "周波数は正の数でなければなりません";
    const std::string permittivity = "比誘電率は正の数でなければなりません";
    const struct {
        double si;
        TPhysicalValue what;
        std::string why;  // empty: it passes
    } cases[] = {
        {-1e308, TPhysicalValue::Any, ""},
        {0, TPhysicalValue::Any, ""},
        {kInf, TPhysicalValue::Any, "有限の数値ではありません"},
        {-kInf, TPhysicalValue::Any, "有限の数値ではありません"},
        {kNan, TPhysicalValue::Any, "有限の数値ではありません"},
        {0.01, TPhysicalValue::Temperature, ""},
        {0, TPhysicalValue::Temperature, "温度は 0 K より高くなければなりません（0 K）"},
        {-26.85, TPhysicalValue::Temperature, "温度は 0 K より高くなければなりません（-26.85 K）"},
        {kInf, TPhysicalValue::Temperature, "温度が有限の数ではありません"},
        {kNan, TPhysicalValue::Temperature, "温度が有限の数ではありません"},
        {kTiny, TPhysicalValue::Frequency, ""},
        {0, TPhysicalValue::Frequency, frequency},
        {-1e3, TPhysicalValue::Frequency, frequency},
        {kInf, TPhysicalValue::Frequency, frequency},
        {1.5e-9, TPhysicalValue::Area, ""},
        {0, TPhysicalValue::Area, area},
        {-1e-6, TPhysicalValue::Area, area},
        {kInf, TPhysicalValue::Area, area},
        {kNan, TPhysicalValue::Area, area},
        {11.7, TPhysicalValue::Permittivity, ""},
        {0, TPhysicalValue::Permittivity, permittivity},
        {kInf, TPhysicalValue::Permittivity, permittivity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.si) + " as " + std::to_string(static_cast<int>(c.what)));
        EXPECT_EQ(scv::WhyNotPhysical(c.si, c.what).value_or(""), c.why);
        const std::string failure = FailureOf([&] {
            scv::PhysicalValue(c.si, c.what, {"f.mdm", 9, 0, "  AD \"x\"  "});
        });
        EXPECT_EQ(failure,
                  c.why.empty() ? "(no failure)" : "'f.mdm' の 9 行（'AD \"x\"'）: " + c.why);
    }
    EXPECT_EQ(scv::PhysicalValue(300, TPhysicalValue::Temperature, {"f", 1, 0, ""}), 300);
}

// A refusal names a header line by its text, a cell by its line and column and the field.
TEST(PhysicalValue, ARefusalNamesTheLineOrTheCell) {
    EXPECT_EQ(FailureOf([] {
                  scv::RefuseValue({"a.csv", 3, 2, "1e305 MOhm"}, "有限の数値ではありません");
              }),
              "'a.csv' の 3 行 2 列目: 有限の数値ではありません: '1e305 MOhm'");
    EXPECT_EQ(FailureOf([] {
                  scv::RefuseValue({"a.DTA", 7, 0, "AREA\tQUANT\t0\t"},
                                   "電極面積は正の数でなければなりません");
              }),
              "'a.DTA' の 7 行（'AREA\tQUANT\t0'）: 電極面積は正の数でなければなりません");
}

// Only a unit that multiplies by more than 1 can take a finite value beyond a double: a
// resistance in kΩ or MΩ, a frequency key in kHz or GHz. A capacitance, a voltage in volts or
// less, a temperature in °C (an offset) cannot.
TEST(PhysicalValue, OnlyAUnitAboveOneMakesAValueGrow) {
    const struct {
        const char* name;
        double growth;
    } cases[] = {
        {"R [MOhm]", 1e6}, {"Rp (kohm)", 1e3}, {"f [GHz]", 1e9},   {"Freq/kHz", 1e3},
        {"V [kV]", 1e3},   {"C [pF]", 1},      {"Cp [F]", 1},      {"Vbias (mV)", 1},
        {"T [°C]", 1},     {"f [Hz]", 1},      {"Theta (deg)", 1}, {"3", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::UnitGrowth(scv::ColumnOfName(c.name)), c.growth) << c.name;
    }
}

}  // namespace
