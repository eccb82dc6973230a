// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/physical_units.h"

#include <gtest/gtest.h>

#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TQuantityKind;

// Checks the two ways a quantity reaches SI units: ParseQuantity takes one text holding a number
// and perhaps a unit, while ToSi takes the number and the unit's spelling apart. In both, the
// quantity kind decides which units count. FailureOf turns a refusal into its message, so the
// wording is compared too.
class PhysicalUnitsTest : public NumericMarkTest {};

TEST_F(PhysicalUnitsTest, QuantitiesAreTakenWithTheirUsualUnits) {
    const struct {
        const char* text;
        TQuantityKind kind;
        // A bare number counts as SI already, so "2e-7" as an area stays 2e-7 m². An inverse unit
        // scales the other way: 1e17 cm-3 is 1e17 · 1e6 = 1e23 per m³.
        double si;
    } cases[] = {
        {"0.57 cm2", TQuantityKind::Area, 0.57e-4},    {"0.57cm²", TQuantityKind::Area, 0.57e-4},
        {"1 mm2", TQuantityKind::Area, 1e-6},          {"2e-7 m2", TQuantityKind::Area, 2e-7},
        {"2e-7", TQuantityKind::Area, 2e-7},           {"100 µm^2", TQuantityKind::Area, 100e-12},
        {"1e17 cm-3", TQuantityKind::Density, 1e23},   {"1e17 cm^-3", TQuantityKind::Density, 1e23},
        {"1e23 m-3", TQuantityKind::Density, 1e23},    {"300K", TQuantityKind::Temperature, 300},
        {"20 °C", TQuantityKind::Temperature, 293.15}, {"1 kHz", TQuantityKind::Frequency, 1e3},
        {"-500 mV", TQuantityKind::Voltage, -0.5},     {" 11.9 ", TQuantityKind::Plain, 11.9},
        {"+2.5e-1", TQuantityKind::Plain, 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(scv::ParseQuantity(c.text, c.kind), c.si) << c.text;
    }
}

TEST_F(PhysicalUnitsTest, TheLocalesOwnMarkIsTakenWhereItCannotBeConfused) {
    // Without a mark argument the comma is refused; passing ',' admits it beside the point, not
    // instead of it.
    EXPECT_EQ(FailureOf([] { scv::ParseQuantity("0,57", TQuantityKind::Plain); }),
              "'0,57' は浮動小数点数ではありません");
    EXPECT_EQ(scv::ParseQuantity("0,57", TQuantityKind::Plain, ','), 0.57);
    EXPECT_EQ(scv::ParseQuantity("0.57", TQuantityKind::Plain, ','), 0.57);
    // Both marks in one number are refused, so a point is never skipped as a thousands separator.
    EXPECT_EQ(FailureOf([] { scv::ParseQuantity("1.000,5", TQuantityKind::Plain, ','); }),
              "'1.000,5' は浮動小数点数ではありません");
}

TEST_F(PhysicalUnitsTest, AnUnknownUnitIsNamedWithTheOnesTaken) {
    EXPECT_EQ(FailureOf([] { scv::ParseQuantity("1 acre", TQuantityKind::Area); }),
              "'1 acre' の単位 'acre' は使えません（使える単位: m2, cm2, mm2, µm2）");
    EXPECT_EQ(FailureOf([] { scv::ParseQuantity("11.9 V", TQuantityKind::Plain); }),
              "'11.9 V' の単位 'V' は使えません（使える単位: なし）");
    // Empty text fails as a number, with no word about units.
    EXPECT_EQ(FailureOf([] { scv::ParseQuantity("", TQuantityKind::Area); }),
              "'' は浮動小数点数ではありません");
}

TEST_F(PhysicalUnitsTest, FileUnitsAreReadInTheirOwnEncodings) {
    // The literal is split because a hex escape takes every hex digit after it: "\xEC2" would be
    // one escape. The "F" after \xB5 is kept apart for the same reason.
    EXPECT_DOUBLE_EQ(*scv::ToSi(0.00144,
                                "\xF1\xEC"
                                "2",
                                TQuantityKind::Area),
                     0.00144e-4);                                                  // "см2"
    EXPECT_DOUBLE_EQ(*scv::ToSi(0.001, "cm\xB2", TQuantityKind::Area), 0.001e-4);  // Latin-1 "²"
    EXPECT_DOUBLE_EQ(*scv::ToSi(7.7,
                                "\xB5"
                                "F",
                                TQuantityKind::Capacitance),
                     7.7e-6);  // Latin-1 "µ"
    // The kind settles what "C" means: here degrees Celsius, an offset instead of a factor.
    EXPECT_EQ(scv::ToSi(19.95, "C", TQuantityKind::Temperature), 19.95 + 273.15);
    // An unknown unit yields an empty optional here, where ParseQuantity fails with a message.
    EXPECT_EQ(scv::ToSi(1, "fV", TQuantityKind::Voltage), std::nullopt);
}

}  // namespace

namespace {

// A value converted from a unit is the double nearest the decimal it stands for: what reading
// the text with its exponent moved gives, never the product's last-bit error.
TEST(PhysicalUnits, AConvertedValueIsTheDecimalItStandsFor) {
    const struct {
        double value;
        const char* unit;
        scv::TQuantityKind kind;
        const char* decimal;
    } cases[] = {
        {0.0026, "mm2", scv::TQuantityKind::Area, "0.0026e-6"},
        {0.57, "cm2", scv::TQuantityKind::Area, "0.57e-4"},
        {2.69, "pF", scv::TQuantityKind::Capacitance, "2.69e-12"},
        {1.5e16, "cm-3", scv::TQuantityKind::Density, "1.5e22"},
        {10.7, "kHz", scv::TQuantityKind::Frequency, "10.7e3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimal);
        // EXPECT_EQ demands the identical double; EXPECT_DOUBLE_EQ would let an error of up to
        // four last-place units pass.
        EXPECT_EQ(scv::ToSi(c.value, c.unit, c.kind), std::stod(c.decimal));
    }
}

}  // namespace
