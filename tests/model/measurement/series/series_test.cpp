// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of many sweeps: told apart by every key column at once, chosen by a value of each, and
// split into a series of their own; tables of one capacitance column per temperature or
// frequency.
#include "model/measurement/series/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "model/exceptions.h"
#include "model/measurement/series/file_questions.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

class SeriesTest : public NumericMarkTest {};

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

scv::TMeasurementTable Stacked() {
    return scv::ReadMeasurementFile(kFixtures + "/stacked_keys.csv");
}

std::vector<std::string> KeyLabels(const scv::TMeasurementTable& table,
                                   const std::vector<scv::TSweepSelector>& keys) {
    std::vector<std::string> labels;
    for (const scv::TSweepSelector& key : keys) {
        labels.push_back(table.ColumnLabel(key.column));
    }
    return labels;
}

// Frequency, area and a process code each tell the 8 sweeps apart; the question lists every
// key that still varies, and a value chosen for each leaves one sweep.
TEST_F(SeriesTest, EveryKeyColumnCountsAndASelectionOfEachLeavesOneSweep) {
    const scv::TMeasurementTable table = Stacked();
    const std::size_t voltage = scv::VoltageColumnOrFirst(table);
    const std::size_t capacitance = *scv::DefaultCapacitanceColumn(table).column;
    EXPECT_EQ(table.ColumnLabel(voltage), "Voltage(V)");
    const struct {
        std::vector<scv::TKeySelection> selections;
        std::size_t sweeps;
        std::vector<std::string> stillVarying;
    } cases[] = {
        {{}, 8, {"freqency(kHz)", "area(mm2)", "RCA/STD"}},
        {{{"freqency(kHz)", 100}}, 4, {"area(mm2)", "RCA/STD"}},
        {{{"freqency(kHz)", 100}, {"area(mm2)", 0.25}}, 2, {"RCA/STD"}},
        {{{"freqency(kHz)", 1000}, {"area(mm2)", 0.04}, {"RCA/STD", 1}}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selections.size());
        const scv::TTableSweeps found =
            scv::SweepsOfTable(table, voltage, capacitance, c.selections);
        EXPECT_EQ(found.sweeps.size(), c.sweeps);
        EXPECT_EQ(KeyLabels(table, found.keys), c.stillVarying);
        for (const scv::TSweepSelector& key : found.keys) {
            for (const scv::TSweepValue& value : key.values) {
                EXPECT_EQ(value.points, 5 * c.sweeps / key.values.size());
            }
        }
    }
    const scv::TTableSweeps all = scv::SweepsOfTable(table, voltage, capacitance, {});
    EXPECT_EQ(scv::SweepQuestion(table, {all.keys[1]}),
              "\n  area(mm2): 0.04 (20 点), 0.25 (20 点)");
}

// A sweep chosen by one key while another still varies is refused by the command line's rule:
// several sweeps left. Fitted as one, 1,000 Hz and 1,010 Hz over the same voltages were a line
// through two sweeps.
TEST_F(SeriesTest, SetPointsOnePercentApartAreTwoSweepsAndJitterIsNot) {
    std::string close = "freq [Hz]\tV\tC\n";
    std::string jitter = close;
    std::string toggling = close;
    for (int v = -10; v <= 0; ++v) {
        for (const double f : {1000.0, 1010.0}) {
            close +=
                Number(f) + "\t" + Number(v) + "\t" + Number(1e-12 * (20 - v) * f / 1000) + "\n";
        }
        // One sweep, its frequency logged with the instrument's jitter or toggling between two
        // logged values from point to point.
        jitter += Number(1000 + 0.01 * (v % 3)) + "\t" + Number(v) + "\t" +
                  Number(1e-12 * (20 - v)) + "\n";
        toggling += std::string(v % 2 == 0 ? "1000" : "1000.5") + "\t" + Number(v) + "\t" +
                    Number(1e-12 * (20 - v)) + "\n";
    }
    const scv::TMeasurementTable twoSetPoints = scv::ReadMeasurementTable(close, "close");
    const auto selectors = scv::SweepSelectors(twoSetPoints, 1, 2);
    ASSERT_EQ(selectors.size(), 1u);
    ASSERT_EQ(selectors[0].values.size(), 2u);
    EXPECT_EQ(selectors[0].values[1].value, 1010);
    const scv::TTableSweeps chosen = scv::SweepsOfTable(twoSetPoints, 1, 2, {{"freq", 1010}});
    ASSERT_EQ(chosen.sweeps.size(), 1u);
    EXPECT_EQ(chosen.sweeps[0].Rows().size(), 11u);
    for (const std::string& oneSweep : {jitter, toggling}) {
        EXPECT_TRUE(scv::SweepSelectors(scv::ReadMeasurementTable(oneSweep, "one"), 1, 2).empty());
    }
}

// Not every column of a few values is a key: an instrument's current range follows the
// current from voltage to voltage, and cuts each sweep into bands.
TEST_F(SeriesTest, ACodeThatCutsSweepsIntoBandsOfVoltageIsNoKey) {
    std::string text = "Freq\tV\tC\tI Range\n";
    for (const int f : {1000, 2000}) {
        for (int v = -8; v <= 0; ++v) {
            text += Number(f) + "\t" + Number(v) + "\t" + Number(1e-12 * (20 - v)) + "\t" +
                    (v < -4 ? "40" : "41") + "\n";
        }
    }
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "range");
    EXPECT_EQ(KeyLabels(table, scv::SweepSelectors(table, 1, 2)), std::vector<std::string>{"Freq"});
}

// One capacitance column per temperature or frequency: the value comes from each column's
// name, bare numbers from what the first column says they are.
TEST_F(SeriesTest, ColumnsNamedByTheirTemperatureOrFrequencyAreASeries) {
    const struct {
        std::string header;
        std::optional<scv::TSweepQuantity> quantity;
        std::vector<double> values;
        std::string keyUnit = {};  // what the user says bare numbers are in
    } cases[] = {
        {"Bias/Temp,6,10,300", scv::TSweepQuantity::Temperature, {6, 10, 300}},
        {"V,6,10,300", scv::TSweepQuantity::Temperature, {6, 10, 300}, "K"},
        {"V,6,10,300", scv::TSweepQuantity::Temperature, {279.15, 283.15, 573.15}, "°C"},
        {"V,1,10,100", scv::TSweepQuantity::Frequency, {1e3, 1e4, 1e5}, "kHz"},
        // The user's unit over what the first column's name says.
        {"Bias/Temp,1,10,100", scv::TSweepQuantity::Frequency, {1e6, 1e7, 1e8}, "MHz"},
        {"V,C 300 K [F],C 310 K [F],C 320 K [F]",
         scv::TSweepQuantity::Temperature,
         {300, 310, 320}},
        {"V,C_1kHz,C_10kHz,C_1MHz", scv::TSweepQuantity::Frequency, {1e3, 1e4, 1e6}},
        {"V,1 kHz,10 kHz,100 kHz", scv::TSweepQuantity::Frequency, {1e3, 1e4, 1e5}},
        // Bare numbers that nothing names: values of their own, in no unit.
        {"V,6,10,300", std::nullopt, {6, 10, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::string rows = c.header + "\n";
        for (int v = -6; v <= 0; ++v) {
            const double c1 = 1e-12 / std::sqrt(1 - 0.1 * v);
            rows += std::to_string(v) + "," + std::to_string(c1 * 1e12) + "e-12," +
                    std::to_string(2 * c1 * 1e12) + "e-12," + std::to_string(3 * c1 * 1e12) +
                    "e-12\n";
        }
        std::vector<scv::TMeasurementTable> tables = {
            scv::ReadMeasurementTable(rows, "columns.csv")};
        tables.front().namedValuesUnit = c.keyUnit;
        const scv::TSeries series = scv::SeriesOf(tables, {});
        ASSERT_TRUE(series.failures.empty())
            << series.failures.front().reason.Worded(scv::RemedyName);
        ASSERT_EQ(series.sweeps.size(), 3u);
        EXPECT_EQ(series.quantity, c.quantity);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(*series.sweeps[k].value, c.values[k]);
            EXPECT_EQ(*series.sweeps[k].choice.capacitanceColumn, k + 1);
        }
        // A temperature so given is each sweep's, for V_bi.
        if (c.quantity == scv::TSweepQuantity::Temperature) {
            EXPECT_DOUBLE_EQ(*scv::SweepTemperature(tables.front(), series.sweeps[2].choice),
                             c.values[2]);
        }
    }
}

// What a file must be asked is decided once, for every front end: the kind of each question,
// what it offers, and the setting that answers it (the command line names its option, the
// window opens its dialog).
TEST_F(SeriesTest, TheQuestionsAFileRaisesAreDecidedOnce) {
    const auto kinds = [](const std::vector<scv::TFileQuestion>& questions) {
        std::vector<scv::TQuestionKind> found;
        for (const scv::TFileQuestion& question : questions) {
            found.push_back(question.kind);
        }
        return found;
    };
    using Kind = scv::TQuestionKind;
    // Two capacitance columns: which one. Once answered, its unit: values of 138–317 are pF.
    const scv::TMeasurementTable two =
        scv::ReadMeasurementTable("V,Cp,Cs\n-1,138,140\n-2,200,210\n-3,317,320\n", "two.csv");
    const std::vector<scv::TFileQuestion> column = scv::FileQuestions(two, {});
    ASSERT_EQ(kinds(column), std::vector<Kind>{Kind::CapacitanceColumn});
    EXPECT_EQ(column.front().columns, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(column.front().text.Remedies().front().setting, scv::TSetting::CapacitanceColumn);
    scv::TSeriesRequest answered;
    answered.capacitanceName = "Cp";
    const std::vector<scv::TFileQuestion> unit = scv::FileQuestions(two, answered);
    ASSERT_EQ(kinds(unit), std::vector<Kind>{Kind::CapacitanceUnit});
    EXPECT_EQ(unit.front().unit->suggestion.name, "pF");
    EXPECT_EQ(unit.front().unit->text, "138〜317 の値は pF のようです");
    answered.capacitanceUnit = scv::CapacitanceUnitNamed("pF");
    EXPECT_TRUE(scv::FileQuestions(two, answered).empty());
    // The same question the series refuses the file with, in the same words.
    const scv::TSeries refused = scv::SeriesOfTable(two, {});
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures.front().reason.Worded(scv::RemedyName),
              column.front().text.Worded(scv::RemedyName));
    // Sweeps: asked where one is wanted, not where every sweep is fitted.
    const scv::TMeasurementTable stacked = Stacked();
    const std::vector<scv::TFileQuestion> sweeps = scv::FileQuestions(stacked, {});
    ASSERT_EQ(kinds(sweeps), std::vector<Kind>{Kind::Sweeps});
    EXPECT_EQ(sweeps.front().keys.size(), 3u);
    EXPECT_TRUE(scv::FileQuestions(stacked, {}, {false, false}).empty());
    // Two voltage columns the names cannot tell apart: the window asks, the command line does not.
    const scv::TMeasurementTable volts =
        scv::ReadMeasurementTable("Bias,V,C\n-1,-1,1e-12\n-2,-2,2e-12\n-3,-3,3e-12\n", "v.csv");
    EXPECT_TRUE(scv::FileQuestions(volts, {}, {true, false}).empty());
    EXPECT_EQ(kinds(scv::FileQuestions(volts, {}, {true, true})),
              std::vector<Kind>{Kind::VoltageColumn});
}

}  // namespace
