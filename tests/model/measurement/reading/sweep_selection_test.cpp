// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/sweep_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "model/measurement/reading/measurement.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

// Checks how a table holding several sweeps is divided by a key column. Tables are built as text
// and read by the real reader, SweepSelectors finds the columns that separate sweeps, NearestSweep
// picks one of their values, and ExtractMeasurement then takes the rows between that sweep's low
// and high bounds.
class SweepSelectionTest : public NumericMarkTest {};

std::string Number(double value) {
    char buffer[32];
    // Seventeen significant digits bring a double back unchanged when it is read, so the tests can
    // compare keys such as 967.1673 exactly.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Rows of "key<TAB>V<TAB>C" for every key and every voltage from -4 to 0.
std::string Interleaved(const std::string& header, const std::vector<double>& keys) {
    std::string text = header + "\n";
    for (int v = -4; v <= 0; ++v) {
        // Keys vary fastest, so the rows of one sweep are not adjacent and must be gathered by key
        // value, not by position.
        for (const double key : keys) {
            text += Number(key) + "\t" + Number(v) + "\t" + Number(1e-12 * (10 - v)) + "\n";
        }
    }
    return text;
}

std::vector<scv::TSweepSelector> Selectors(const scv::TMeasurementTable& table) {
    // Matches the layout of Interleaved: the key in column 0, voltage in 1, capacitance in 2.
    return scv::SweepSelectors(table, 1, 2);
}

TEST_F(SweepSelectionTest, OnlyColumnsThatTellSweepsApartAreOffered) {
    const struct {
        std::string text;
        std::size_t sweeps;  // 0: not offered
    } cases[] = {
        {Interleaved("Freq [Hz]\tV\tC", {1000, 10000, 100000}), 3},
        {Interleaved("Temp. (K)\tV\tC", {6.025, 7.989, 10.011}), 3},
        {Interleaved("cycle\tV\tC", {1, 2}), 2},
        // Not named for a sweep: a measured current, whatever its values.
        {Interleaved("I [A]\tV\tC", {1, 2}), 0},
        // A temperature reading that drifts by a tenth of a degree is one sweep.
        {Interleaved("T[C]\tV\tC", {19.9, 20.0, 20.1}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12));
        const auto selectors = Selectors(scv::ReadMeasurementTable(c.text, "f"));
        if (c.sweeps == 0) {
            EXPECT_TRUE(selectors.empty());
        } else {
            ASSERT_EQ(selectors.size(), 1u);
            EXPECT_EQ(selectors[0].column, 0u);
            EXPECT_EQ(selectors[0].values.size(), c.sweeps);
            // One point for each voltage from -4 to 0.
            EXPECT_EQ(selectors[0].values[0].points, 5u);
        }
    }
    // EC-Lab's cycle number counts potential steps: each "sweep" sits at one voltage.
    std::string steps = "cycle number\tV\tC\n";
    for (int cycle = 1; cycle <= 5; ++cycle) {
        for (int f = 0; f < 6; ++f) {
            // Within a cycle the voltage moves by only 5 µV in total: cycle 1 runs from -0.8 V to
            // -0.799995 V.
            steps += Number(cycle) + "\t" + Number(-1 + 0.2 * cycle + 1e-6 * f) + "\t" +
                     Number(1e-6 * (1 + f)) + "\n";
        }
    }
    EXPECT_TRUE(Selectors(scv::ReadMeasurementTable(steps, "mpt")).empty());
}

TEST_F(SweepSelectionTest, TheNearestSweepWithinFivePercentIsTaken) {
    const scv::TMeasurementTable table =
        scv::ReadMeasurementTable(Interleaved("freq/Hz\tV\tC", {967.1673, 9779.543}), "f");
    const auto selector = Selectors(table).at(0);
    // 967.1673 is about 3.3 % below 1000, inside the limit; 3000 is far outside it for both
    // values.
    EXPECT_EQ(scv::NearestSweep(table, selector, 1000).value, 967.1673);
    EXPECT_EQ(scv::NearestSweep(table, selector, 9779.543).value, 9779.543);
    EXPECT_EQ(
        FailureOf([&] { scv::NearestSweep(table, selector, 3000); }),
        "列 'freq/Hz' に 3000 に近い値（5 % 以内）がありません。近い値は 967.1673 と 9779.543");
    EXPECT_EQ(scv::SweepValueList(selector), "967.1673 (5 点), 9779.543 (5 点)");
    // The column is already in hertz, so the SI value is the same number.
    EXPECT_EQ(scv::SweepValueInSi(table, selector, 967.1673), 967.1673);
}

TEST_F(SweepSelectionTest, ASweepOfDriftingReadingsIsTakenWhole) {
    const scv::TMeasurementTable table =
        scv::ReadMeasurementTable(Interleaved("Temp (K)\tV\tC", {100.0, 100.2, 150.0, 150.3}), "f");
    const auto selector = Selectors(table).at(0);
    // 100.0 and 100.2 join into one sweep, 150.0 and 150.3 into another; two readings at five
    // voltages make ten points.
    ASSERT_EQ(selector.values.size(), 2u);
    EXPECT_EQ(selector.values[1].low, 150.0);
    EXPECT_EQ(selector.values[1].high, 150.3);
    EXPECT_EQ(selector.values[1].points, 10u);
    scv::TSweepChoice choice;
    const scv::TSweepValue& sweep = scv::NearestSweep(table, selector, 150.1);
    // The bounds go along with the value because a match on one reading alone would lose the rows
    // logged at the other.
    choice.sweep = scv::TSweepRows{0, sweep.value, sweep.low, sweep.high};
    const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
    EXPECT_EQ(m.voltage.size(), 10u);
    // The table states no temperature in its header; the measurement gets it from the chosen
    // sweep.
    EXPECT_EQ(m.conditions.temperature, sweep.value);
}

// A key value that is no number (an empty workbook cell) equals nothing, itself included, and
// an infinite one is no set point: such rows belong to no sweep, and the grouping ends whatever
// the values. A voltage that is no number is no sweep's point either; taken out, its sweep is
// refused at its row.
TEST_F(SweepSelectionTest, KeyValuesThatAreNoNumberBelongToNoSweep) {
    const double nan = std::nan("");
    for (const char* name : {"Freq [Hz]", "cycle", "k"}) {
        SCOPED_TRACE(name);
        std::vector<std::vector<double>> values{{}, {}, {}};
        const auto add = [&](double key, double v) {
            values[0].push_back(key);
            values[1].push_back(v);
            values[2].push_back(1e-12 * (10 - v));
        };
        for (const double key : {1000.0, 10000.0}) {
            for (int v = -4; v <= 0; ++v) {
                add(key, v);
            }
        }
        add(nan, -2);
        add(nan, -1);
        add(INFINITY, -3);
        add(1000, nan);  // row 13
        scv::TMeasurementTable table;
        table.fileName = "book.xlsx";
        table.SetColumns({scv::ColumnOfName(name), scv::ColumnOfName("V"), scv::ColumnOfName("C")},
                         values);
        const std::vector<scv::TSweepSelector> selectors = Selectors(table);
        ASSERT_EQ(selectors.size(), 1u);
        for (const scv::TSweepSelector& key :
             {selectors[0], scv::SelectorOfColumn(table, 1, 2, 0)}) {
            ASSERT_EQ(key.values.size(), 2u);
            EXPECT_EQ(key.values[0].value, 1000);
            EXPECT_EQ(key.values[0].points, 5u);
            EXPECT_EQ(key.values[1].value, 10000);
            EXPECT_EQ(key.values[1].points, 5u);
        }
        const scv::TKeyedSweeps found = scv::KeyedSweeps(table, 2, selectors);
        ASSERT_EQ(found.Count(), 2u);
        EXPECT_EQ(std::vector<std::uint32_t>(found.Rows(0).begin(), found.Rows(0).end()),
                  (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 13}));
        EXPECT_EQ(std::vector<std::uint32_t>(found.Rows(1).begin(), found.Rows(1).end()),
                  (std::vector<std::uint32_t>{5, 6, 7, 8, 9}));
        scv::TSweepChoice choice;
        choice.sweep = scv::TSweepRows({{0, 1000, 1000, 1000}});
        EXPECT_EQ(FailureOf([&] { scv::ExtractMeasurement(table, choice); }),
                  "'book.xlsx' のデータの 14 行目、列 'V': 有限の数値ではありません（NAN）");
    }
}

}  // namespace

namespace {

// The sweeps of every combination of key values, found the plain way: what KeyedSweeps must
// give, however many combinations there are.
std::map<std::vector<std::size_t>, std::vector<std::uint32_t>> PlainSweeps(
    const scv::TMeasurementTable& table, const std::vector<scv::TSweepSelector>& keys) {
    std::map<std::vector<std::size_t>, std::vector<std::uint32_t>> sweeps;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        std::vector<std::size_t> values;
        for (const scv::TSweepSelector& key : keys) {
            const double v = table.Value(r, key.column);
            for (std::size_t i = 0; i < key.values.size(); ++i) {
                if (v >= key.values[i].low && v <= key.values[i].high) {
                    values.push_back(i);
                }
            }
        }
        if (values.size() == keys.size()) {
            sweeps[values].push_back(static_cast<std::uint32_t>(r));
        }
    }
    return sweeps;
}

scv::TSweepSelector Key(std::size_t column, std::size_t values) {
    scv::TSweepSelector key{column, scv::TSweepQuantity::Code, {}};
    for (std::size_t i = 0; i < values; ++i) {
        const double v = static_cast<double>(i);
        key.values.push_back({v, v, v, 0});
    }
    return key;
}

// Few combinations beside the rows are counted into place; many are sorted; more than a 64-bit
// number can count are numbered one by one: each way gives the combinations in order, each
// with its rows in file order, and no row of a value that is none of its key's.
TEST(KeyedSweeps, EveryWayOfGroupingGivesTheSameSweeps) {
    std::string text = "a\tb\tc\tV\tC\n";
    const double rows[][3] = {{1, 0, 2}, {0, 1, 2}, {1, 0, 2}, {7, 9, 9},   {0, 1, 2},
                              {0, 0, 0}, {1, 0, 2}, {0, 1, 5}, {0.5, 0, 0}, {0, 0, 0}};
    for (const auto& row : rows) {
        text += Number(row[0]) + "\t" + Number(row[1]) + "\t" + Number(row[2]) + "\t-1\t1e-12\n";
    }
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "keys.txt");
    const struct {
        const char* way;
        std::vector<scv::TSweepSelector> keys;
    } cases[] = {
        {"counted", {Key(0, 2), Key(1, 2)}},
        {"sorted", {Key(0, 100), Key(1, 100), Key(2, 10)}},
        {"numbered", {Key(0, 100000), Key(1, 100000), Key(2, 100000), Key(4, 100000)}},
        {"one key", {Key(2, 6)}},
        {"no key", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const scv::TKeyedSweeps found = scv::KeyedSweeps(table, 4, c.keys);
        const auto plain = PlainSweeps(table, c.keys);
        ASSERT_EQ(found.Count(), plain.size());
        std::size_t k = 0;
        for (const auto& [values, sweepRows] : plain) {
            const auto foundValues = found.Values(k);
            EXPECT_EQ(std::vector<std::size_t>(foundValues.begin(), foundValues.end()), values);
            const auto foundRows = found.Rows(k);
            EXPECT_EQ(std::vector<std::uint32_t>(foundRows.begin(), foundRows.end()), sweepRows);
            EXPECT_EQ(found.Points(k), sweepRows.size());
            ++k;
        }
    }
}

}  // namespace
