/*
 * Follows measurement data from text to a single sweep: a table is read from a fixture, a string
 * or a temporary file, and ExtractMeasurement then picks its columns and rows by a TSweepChoice.
 * What a choice leaves unset is worked out from the table or not filtered at all. Refusals are
 * checked by their message text, so wording, line and column numbers belong to the tested
 * behaviour. The last test needs the directory of real measurements and fails without it.
 */
#include "model/measurement/measurement_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/exceptions.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;
const std::string kRealData = SCV_CV_DATA;

scv::TMeasurementTable Fixture(const std::string& name) {
    return scv::ReadMeasurementFile(kFixtures + "/" + name);
}

TEST(MeasurementFile, ReadsEveryDialectOfItsFixtures) {
    const struct {
        const char* file;
        // Counted from zero, and empty where the column is to be recognised by its header. The
        // file without names needs it: index 2 is chosen there, and its label is the one-based
        // "3".
        std::optional<std::size_t> capacitanceColumn;
        std::size_t points;
        double firstVoltage;
        double firstCapacitance;
        const char* capacitanceLabel;
        std::size_t skipped;
    } cases[] = {
        {"comma.csv", {}, 3, -1, 1e-12, "C", 0},
        {"semicolon_decimal_comma.csv", {}, 3, -1.5, 12.5e-12, "Capacitance (pF)", 0},
        {"tab_trailing_mixed_ends.txt", {}, 3, -2, 1.5e-9, "Cp [nF]", 0},
        {"spaces_commented_header.dat", {}, 3, -1, 1e-12, "C", 0},
        {"latin1_units_after_slash.mpt", {}, 2, -0.4, 7.7e-6, "Cs/\u00b5F", 1},
        {"begin_end_unnamed.cv", 2, 2, 10, 1e-10, "3", 0},
        {"interleaved_sweeps.txt", {}, 4, -2, 1e-12, "C", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const scv::TMeasurementTable table = Fixture(c.file);
        scv::TSweepChoice choice;
        choice.capacitanceColumn = c.capacitanceColumn;
        const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
        ASSERT_EQ(m.voltage.size(), c.points);
        EXPECT_EQ(m.voltage.front(), c.firstVoltage);
        // Capacitances come out in farads whatever unit the header gives, so 12.5 pF is expected
        // as 12.5e-12. The scaling may cost the last bit, hence the looser comparison than for the
        // voltage.
        EXPECT_DOUBLE_EQ(m.capacitance.front(), c.firstCapacitance);
        EXPECT_EQ(m.capacitanceLabel, c.capacitanceLabel);
        EXPECT_EQ(m.skippedRows, c.skipped);
    }
}

TEST(MeasurementFile, OneSweepIsChosenByTheValueThatTellsThemApart) {
    const scv::TMeasurementTable table = Fixture("interleaved_sweeps.txt");
    const std::vector<scv::TSweepSelector> selectors = scv::SweepSelectors(table);
    ASSERT_EQ(selectors.size(), 1u);
    EXPECT_EQ(selectors[0].column, 0u);
    EXPECT_EQ(selectors[0].values, (std::vector<double>{1000, 2000}));
    EXPECT_EQ(scv::DistinctValues(table, 0), (std::vector<double>{1000, 2000}));
    // Without a selector this file gives four points, both sweeps together; choosing 2000 keeps
    // two of them. The flip then changes only the sign of the voltage, while the rows stay in the
    // order of the file.
    scv::TSweepChoice choice;
    choice.selectorColumn = 0;
    choice.selectorValue = 2000;
    choice.flipVoltage = true;
    const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
    EXPECT_EQ(m.voltage, (std::vector<double>{2, 1}));
    EXPECT_EQ(m.capacitance, (std::vector<double>{2e-12, 2.5e-12}));
    EXPECT_EQ(scv::FindColumn(table, "freq"), std::size_t{0});
    // A number is taken as a one-based position, so "3" is index 2, and "4" lies past the last
    // column.
    EXPECT_EQ(scv::FindColumn(table, "3"), std::size_t{2});
    EXPECT_EQ(scv::FindColumn(table, "4"), std::nullopt);
    EXPECT_EQ(scv::FindColumn(table, "G"), std::nullopt);
}

TEST(MeasurementFile, BadFilesAreRefusedNamingTheLineAndColumn) {
    // Lines are counted from the top of the text, header included. A separator at the end of a row
    // adds no column, so "-2," is one column short, whereas an empty cell between two tabs is a
    // cell that is no number. 1e999 overflows and counts as no number, while inf is read and then
    // refused as not finite. Once BEGIN appears, only the rows between it and END are data: rows
    // before or after are dropped, and a header inside is an error.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "'bad.csv': データ行がありません"},
        {"# only a header\nV,C\n", "'bad.csv': データ行がありません"},
        {"V,C\n-1,1e-12\n-2\n", "'bad.csv' の 3 行 2 列目: 列が足りません（2 列のはずが 1 列）"},
        {"V,C\n-1,1e-12\n-2,abc\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: 'abc'"},
        {"V,C\n-1,1e-12\n-2,\n-3,1\n",
         "'bad.csv' の 3 行 2 列目: 列が足りません（2 列のはずが 1 列）"},
        {"V\tC\tG\n-1\t1e-12\t1\n-2\t\t1\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: ''"},
        {"V,C\n-1,1e-12\n-2,inf\n", "'bad.csv' の 3 行 2 列目: 有限の数値ではありません: 'inf'"},
        {"V,C\n-1,1e-12\n1e999,1\n", "'bad.csv' の 3 行 1 列目: 数値ではありません: '1e999'"},
        {"V,C\n-1,1.5,\n-2,1;5\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: '1;5'"},
        {"BEGIN\nV C\n1 2\nEND\n", "'bad.csv' の 2 行 1 列目: 数値ではありません: 'V C'"},
        {"V C\n1 2\nBEGIN", "'bad.csv': データ行がありません"},
        {"V,C\r\nBEGIN\r\nEND\r\n1,2\r\n", "'bad.csv': データ行がありません"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(c.text, "bad.csv"); }), c.message)
            << c.text;
    }
    // Zero and negative capacitances are valid numbers, so reading succeeds. Only the extraction
    // drops them, since 1/C² needs C > 0, and it fails when no point is left.
    const scv::TMeasurementTable zeros = scv::ReadMeasurementTable("V,C\n-1,0\n-2,-1e-12\n", "z");
    EXPECT_EQ(FailureOf([&] { scv::ExtractMeasurement(zeros, {}); }),
              "'z': 選んだ行に C > 0 の点がありません");
}

TEST(MeasurementFile, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    // The process number keeps test runs at the same time from sharing, and deleting, each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("scv-measurement-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "huge.csv").string();
    // The temporary stream closes at the end of this statement, so the file exists and is flushed
    // before it is resized.
    std::ofstream(path) << "V,C\n";
    std::filesystem::resize_file(path, scv::kMeasurementFileLimit + 1);  // sparse: no disk used
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementFile(path); }),
              "'" + path + "': 50 MB を超えるファイルは読めません");
    // Finding the text at position 0 checks only how the message begins; whatever follows it is
    // left open.
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadMeasurementFile(path + ".missing");
              }).rfind("'" + path + ".missing': 開けません", 0),
              0u);
    std::filesystem::remove_all(folder);
}

TEST(MeasurementFile, AReadCanBeCancelledFromItsProgress) {
    std::string text = "V,C\n";
    // The text, about 1.8 MB, has to be long enough for the reader to report progress at least
    // twice.
    for (int i = 0; i < 200000; ++i) {
        text += "-1,1e-12\n";
    }
    int calls = 0;
    // Returning false cancels: the first call gives 1 < 2 and goes on, the second gives 2 < 2 and
    // stops. The count of exactly two also shows that progress is not reported again after the
    // cancellation.
    EXPECT_THROW(scv::ReadMeasurementTable(text, "big.csv", [&](double) { return ++calls < 2; }),
                 scv::EAbort);
    EXPECT_EQ(calls, 2);
}

// The published measurements: each opens, with the choices a user makes for it.
TEST(MeasurementFile, RealMeasurementsOpenWithTheUsersChoices) {
    ASSERT_TRUE(std::filesystem::is_directory(kRealData))
        << "the shared measurement files are not at " << kRealData;
    // A null capacitance leaves the column to be recognised, and a null selector keeps every row
    // and ignores selectorValue. Zero points means that the number is not fixed for that file; the
    // general minimum below still applies.
    const struct {
        const char* file;
        const char* capacitance;  // --column
        const char* selector;     // --select COLUMN=
        double selectorValue;
        std::size_t points;
        std::size_t skipped;
        const char* voltageName;
    } cases[] = {
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=123_K.txt", nullptr, nullptr, 0, 65, 0, "Voltage"},
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", "3", nullptr, 0, 0, 0, ""},
        {"speis_hematite_mott_schottky/Hem1_EIS_dark.mpt", "Cs/\u00b5F", "freq/Hz", 967.1673, 41, 0,
         "<Ewe>/V"},
        {"dit_calculation_MOS_multifreq/example.txt", "C", "Freq", 1e6, 201, 0, "VBias"},
        {"lgad_ivcv_analysis/example.cv", nullptr, nullptr, 0, 60, 0, "V_detector [V]"},
        {"lgad_ivcv_analysis/CV_Serial_W3082_5-18_1_Gain_Layer__um_Date_10-03-2025_06_18_48_PM.csv",
         nullptr, nullptr, 0, 0, 1, "Voltage (V)"},
        {"admproc_InGaN_LED_CpG/old_fileformat.dat", "C 100000 Hz", "Temp. (K)", 6.025, 26, 0,
         "Bias (V)"},
        {"hephy_hgcal_irradiated_pad/cv.dat", "Cp [F]", "Freq [Hz]", 1000, 99, 0,
         "Nominal Voltage [V]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const scv::TMeasurementTable table = scv::ReadMeasurementFile(kRealData + "/" + c.file);
        const auto voltage = scv::VoltageColumn(table);
        EXPECT_EQ(voltage ? table.columns[*voltage].name : "", c.voltageName);
        scv::TSweepChoice choice;
        if (c.capacitance != nullptr) {
            choice.capacitanceColumn = scv::FindColumn(table, c.capacitance);
            // A column that is not found would leave the choice empty, and the extraction would
            // quietly pick its own column, so the test stops here.
            ASSERT_TRUE(choice.capacitanceColumn.has_value()) << c.capacitance;
        }
        if (c.selector != nullptr) {
            choice.selectorColumn = scv::FindColumn(table, c.selector);
            ASSERT_TRUE(choice.selectorColumn.has_value()) << c.selector;
            const auto offered = scv::SweepSelectors(table);
            // Finding the column by name is not enough: it must also be among those SweepSelectors
            // offers as telling sweeps apart.
            EXPECT_NE(std::find_if(offered.begin(), offered.end(),
                                   [&](const scv::TSweepSelector& selector) {
                                       return selector.column == *choice.selectorColumn;
                                   }),
                      offered.end());
            choice.selectorValue = c.selectorValue;
        }
        const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
        if (c.points != 0) {
            EXPECT_EQ(m.voltage.size(), c.points);
        }
        EXPECT_GT(m.voltage.size(), 10u);
        EXPECT_EQ(m.skippedRows, c.skipped);
        for (std::size_t i = 0; i < m.capacitance.size(); ++i) {
            // The upper bound catches a unit that was missed: 7.7 µF read as plain farads would be
            // 7.7, far above 1e-3.
            ASSERT_TRUE(std::isfinite(m.voltage[i]) && m.capacitance[i] > 0 &&
                        m.capacitance[i] < 1e-3)
                << "point " << i << ": " << m.voltage[i] << " V, " << m.capacitance[i] << " F";
        }
    }
}

}  // namespace
