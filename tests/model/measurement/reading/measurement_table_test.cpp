// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement_table.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "model/exceptions.h"
#include "model/measurement/reading/formats/lab_format.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "tests/model/measurement/temporary_folder.h"
#include "tests/support/failure_of.h"
#include "tests/support/pieces_source.h"

namespace {

using namespace std::string_literals;

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

scv::TMeasurementTable Fixture(const std::string& name) {
    return scv::ReadMeasurementFile(kFixtures + "/" + name);
}

TEST(MeasurementTable, ReadsEveryDialectOfItsFixtures) {
    const struct {
        const char* file;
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
        {"interleaved_sweeps.txt", {}, 6, -2, 1e-12, "C", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const scv::TMeasurementTable table = Fixture(c.file);
        scv::TSweepChoice choice;
        choice.capacitanceColumn = c.capacitanceColumn;
        const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
        ASSERT_EQ(m.voltage.size(), c.points);
        EXPECT_EQ(m.voltage.front(), c.firstVoltage);
        EXPECT_DOUBLE_EQ(m.capacitance.front(), c.firstCapacitance);
        EXPECT_EQ(m.capacitanceLabel, c.capacitanceLabel);
        EXPECT_EQ(m.skippedRows, c.skipped);
    }
}

// Line ends of every kind, alone or mixed, give the same rows and count lines alike.
TEST(MeasurementTable, ReadsLinesEndedByCrLfOrCrAlone) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        const std::string text = "V,C" + end + "-1,1e-12" + end + "-2,2e-12" + end + "-3,x" + end;
        EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(text, "f"); }),
                  "'f' の 4 行 2 列目: 数値ではありません: 'x'");
        const scv::TMeasurementTable table =
            scv::ReadMeasurementTable("V,C" + end + "-1,1e-12" + end + "-2,2e-12", "f");
        EXPECT_EQ(table.RowCount(), 2u);
        EXPECT_EQ(table.columns[1].name, "C");
    }
    const scv::TMeasurementTable mixed =
        scv::ReadMeasurementTable("V\tC\r-1\t1\r\n-2\t2\n-3\t3", "m");
    EXPECT_EQ(mixed.RowCount(), 3u);
}

TEST(MeasurementTable, BadFilesAreRefusedNamingTheLineAndColumn) {
    const std::string megabyte(1 << 20, 'x');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "'bad.csv': データ行がありません"},
        {"# only a header\nV,C\n", "'bad.csv': データ行がありません"},
        {"V,C\n-1,1e-12\n-2\n", "'bad.csv' の 3 行 2 列目: 列が足りません（2 列のはずが 1 列）"},
        {"V,C\n-1,1e-12\n-2,abc\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: 'abc'"},
        {"V,C\n-1,1e-12\n-2,\n-3,1\n",
         "'bad.csv' の 3 行 2 列目: 列が足りません（2 列のはずが 1 列）"},
        {"V\tC\tG\n-1\t1e-12\t1\n-2\t\t1\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: ''"},
        {"V,C\n-1,1e-12\n-2,inf\n", "'bad.csv' の 3 行 2 列目: 有限の数値ではありません: 'inf'"},
        {"V,C\n-1,1e-12\n1e999,1\n",
         "'bad.csv' の 3 行 1 列目: 数値が double の範囲を外れています: '1e999'"},
        // An out-of-range number in the first row is reported too, not taken for a header.
        {"V,C\n1e400,1e-12\n-2,1e-12\n",
         "'bad.csv' の 2 行 1 列目: 数値が double の範囲を外れています: '1e400'"},
        {"V,C\n-1,1.5,\n-2,1;5\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: '1;5'"},
        {"BEGIN\nV C\n1 2\nEND\n", "'bad.csv' の 2 行 1 列目: 数値ではありません: 'V C'"},
        {"V C\n1 2\nBEGIN", "'bad.csv': データ行がありません"},
        {"V,C\r\nBEGIN\r\nEND\r\n1,2\r\n", "'bad.csv': データ行がありません"},
        // A long field is quoted in part, and a NUL in it is shown, not cut at.
        {"V,C\n-1,1e-12\n-2," + megabyte + "\n", "'bad.csv' の 3 行 2 列目: 数値ではありません: '" +
                                                     std::string(32, 'x') + "…' (1048576 文字)"},
        {"V,C\n-1,1e-12\n-2,1\0002\n"s, "'bad.csv' の 3 行 2 列目: 数値ではありません: '1\u24002'"},
        // A NUL byte before the data made a data row a header line without a word.
        {"V,C\n-1,1e-1\0002\n-2,2e-12\n-3,3e-12\n"s,
         "'bad.csv' の 2 行 2 列目: NUL バイトがあります（テキストのファイルではないか、UTF-16 で"
         "書かれています）"},
        // Header values that are no physical quantity, in the words of the options.
        {"Cell Area (cm2): -0.57\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Cell Area (cm2): -0.57'）: 電極面積は正の数でなければなりません"},
        {"Area [cm2]\tinf\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Area [cm2]\tinf'）: 電極面積は正の数でなければなりません"},
        {"# Epsilon = 1e400\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'# Epsilon = 1e400'）: 比誘電率は正の数でなければなりません"},
        {"permittivity: -11.9\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'permittivity: -11.9'）: 比誘電率は正の数でなければなりません"},
        {"Temperature [K]: nan\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Temperature [K]: nan'）: 温度が有限の数ではありません"},
        {"Frequency [Hz]: -1000\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Frequency [Hz]: -1000'）: 周波数は正の数でなければなりません"},
        {":List of frequencies\n1 kHz,nan Hz,\nBEGIN\n1\t2\t3\nEND\n",
         "'bad.csv' の 1 行（':List of frequencies'）: 周波数は正の数でなければなりません（'nan "
         "Hz'）"},
        // At or below 0 K, zero, or finite only as written: no value the program can use.
        {"Temperature: -300 \xC2\xB0"
         "C\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Temperature: -300 \xC2\xB0"
         "C'）: 温度は 0 K より高くなければなり"
         "ません（-26.85 K）"},
        {"# Temperature [K] = 0\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'# Temperature [K] = 0'）: 温度は 0 K より高くなければなりません（0 "
         "K）"},
        {"Area: 0 cm2\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Area: 0 cm2'）: 電極面積は正の数でなければなりません"},
        {"Frequency: 0\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Frequency: 0'）: 周波数は正の数でなければなりません"},
        {"Frequency: 1e308 MHz\nV,C\n-1,1e-12\n",
         "'bad.csv' の 1 行（'Frequency: 1e308 MHz'）: 周波数は正の数でなければなりません"},
        {":List of frequencies\n1 kHz,1e400 Hz,\nBEGIN\n1\t2\t3\nEND\n",
         "'bad.csv' の 1 行（':List of frequencies'）: 周波数は正の数でなければなりません（'1e400 "
         "Hz'）"},
        // A constant in the rows is a header line of the row it stands on.
        {"V,C,Temperature\n-1,1e-12,-300 \xC2\xB0"
         "C\n-2,2e-12,\n-3,3e-12,\n",
         "'bad.csv' の 2 行（'Temperature: -300 \xC2\xB0"
         "C'）: 温度は 0 K より高くなければなり"
         "ません（-26.85 K）"},
        // A field finite as written that its column's unit takes beyond a double, wherever the
        // row is read.
        {"V,R [MOhm]\n-1,1\n-2,1e305\n",
         "'bad.csv' の 3 行 2 列目: 有限の数値ではありません: '1e305 MOhm'"},
        {"V;C;f [GHz]\n-1;1e-12;1\n-2;1e-12;+1e300\n",
         "'bad.csv' の 3 行 3 列目: 有限の数値ではありません: '+1e300 GHz'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(c.text, "bad.csv"); }), c.message)
            << c.text.substr(0, 40);
    }
    const scv::TMeasurementTable zeros = scv::ReadMeasurementTable("V,C\n-1,0\n-2,-1e-12\n", "z");
    scv::TSweepChoice second;
    second.capacitanceColumn = 1;
    EXPECT_EQ(FailureOf([&] { scv::ExtractMeasurement(zeros, second); }),
              "'z': 選んだ行に C > 0 の点がありません");
}

// A row is read the same in every spelling labs write it: blanks around fields, a trailing
// separator, a sign, tabs among spaces. A row wider than the first is still read and counted,
// never taken silently.
TEST(MeasurementTable, EverySpellingOfARowGivesTheSameNumbers) {
    const struct {
        const char* header;
        const char* row;
    } cases[] = {
        {"V,C", "-1,2.5e-12"},      {"V,C", " -1 , 2.5e-12 "},   {"V,C", "-1,2.5e-12,,"},
        {"V,C", "-1,+2.5e-12"},     {"V,C", "-1,\t2.5e-12\t"},   {"V\tC", "-1\t2.5e-12\t"},
        {"V\tC", " -1 \t 2.5e-12"}, {"V C", "  -1 \t 2.5e-12 "}, {"V;C", "-1;2,5e-12"},
        {"V;C", "-1 ; 2.5e-12;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string text = std::string(c.header) + "\n" + c.row + "\n" + c.row + "\n";
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "f");
        ASSERT_EQ(table.RowCount(), 2u);
        ASSERT_EQ(table.ColumnCount(), 2u);
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(table.Value(r, 0), -1.0);
            EXPECT_EQ(table.Value(r, 1), 2.5e-12);
        }
        EXPECT_TRUE(table.header.warnings.empty());
    }
    const scv::TMeasurementTable wide =
        scv::ReadMeasurementTable("V,C\n-1,1\n-2,2\n-3,3,9\n-4,4\n-5,5, 9\n", "w");
    ASSERT_EQ(wide.RowCount(), 5u);
    EXPECT_EQ(wide.Value(4, 1), 5.0);
    ASSERT_EQ(wide.header.warnings.size(), 1u);
    EXPECT_EQ(wide.header.warnings[0].rfind("2 行に 2 列より多くの値があり", 0), 0u)
        << wide.header.warnings[0];
}

// A table too wide for any column dialog is refused at its first row, in time and memory
// that grow with the text only.
TEST(MeasurementTable, ATableOfTooManyColumnsIsRefused) {
    std::string row;
    for (std::size_t k = 0; k < 100000; ++k) {
        row += k == 0 ? "1" : "\t1";
    }
    const std::string text = row + "\n" + row + "\n";
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(text, "wide.txt"); }),
              "'wide.txt' の 1 行: 列が 1000 を超えています（測定データの表は 1000 列までです）");
    std::string fine;
    for (std::size_t k = 0; k < scv::kMeasurementColumnLimit; ++k) {
        fine += k == 0 ? "1" : "\t1";
    }
    EXPECT_EQ(scv::ReadMeasurementTable(fine + "\n", "edge.txt").ColumnCount(),
              scv::kMeasurementColumnLimit);
}

// Each pass over the text is linear: a line of two megabytes of "BEGIN" took minutes when
// every marker found sent a search to both ends of its line. Bounded by CTest's time limit.
TEST(MeasurementTable, APathologicalLineIsReadInOnePass) {
    std::string begins;
    for (int i = 0; i < 400000; ++i) {
        begins += "BEGIN";
    }
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(begins, "b"); }),
              "'b': データ行がありません");
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(std::string(4 << 20, '\r'), "cr"); }),
              "'cr': データ行がありません");
}

// What a reading gives, for comparing readings: the failure, or the names and every value.
std::string Reading(const std::function<scv::TMeasurementTable()>& read) {
    std::string out;
    out = FailureOf([&] {
        const scv::TMeasurementTable table = read();
        for (const scv::TMeasurementColumn& column : table.columns) {
            out += column.name + "|";
        }
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
            for (const double v : table.ColumnValues(c)) {
                out += std::to_string(v) + ",";
            }
        }
        out += "T" + (table.header.temperature ? std::to_string(*table.header.temperature) : "");
    });
    return out;
}

// A text read in pieces of any size, down to one byte, is read as it is whole: a CRLF split
// between two pieces is one line end, a header of one very long line waits for its end, a BOM
// split from its line is a BOM, and a failure names the same line and column.
TEST(MeasurementTable, ATextInPiecesOfAnySizeIsReadAsWhole) {
    const std::string texts[] = {
        "V,C\r\n-1,1e-12\r\n-2,2e-12\r\n",
        "\xEF\xBB\xBFTemperature: 300 K\rV\tC\r-1\t1e-12\r\n-2\t2e-12",
        "# V\tC\n\n-1\t1\n# note\n-2\t2\nEND\nfooter\n",
        "V C\n1 2\n3 x\n",
        ":legend\nbias [V],T[C],C[F]\nBEGIN\n10\t20\t1e-10\t2e-10\nEND\n",
        "head\n" + std::string(3000, 'x') + "\n-1,1e-12\n-2,2e-12\n",
        "10,30,50\n-1,1e-10,2e-10,3e-10\n-2,1e-10,2e-10,3e-10\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 60)));
        const std::string whole =
            Reading([&] { return scv::ReadMeasurementTable(text, "pieces"); });
        for (const std::size_t piece : {1u, 2u, 7u, 64u}) {
            TPiecesSource source(text, piece);
            EXPECT_EQ(Reading([&] { return scv::ReadMeasurementTable(source); }), whole)
                << piece << "-byte pieces";
        }
    }
}

// 64 MiB of one row over and over, made as it is read, from a source that cannot start again.
constexpr std::string_view kRow = "-1.2345678,1.234567e-12\n";
constexpr std::size_t kRows = (64u << 20) / kRow.size();

// The reader keeps the numbers, not the text: 64 MiB of rows, more than any limit a reader of
// whole files would set, arrive in chunks and are all read.
TEST(MeasurementTable, AFileOfAnySizeIsReadInChunks) {
    class Rows : public scv::TByteSource {
    public:
        std::size_t Read(char* buffer, std::size_t size) override {
            std::size_t n = 0;
            while (n + kRow.size() <= size && given_ < kRows) {
                std::copy(kRow.begin(), kRow.end(), buffer + n);
                n += kRow.size();
                ++given_;
            }
            return n;
        }
        bool Rewind() override { return false; }
        std::optional<std::uint64_t> Size() const override { return std::nullopt; }
        const std::string& Name() const override { return name_; }

    private:
        std::size_t given_ = 0;
        std::string name_ = "rows";
    } rows;
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(rows);
    EXPECT_EQ(table.RowCount(), kRows);
    EXPECT_EQ(table.Value(kRows - 1, 1), 1.234567e-12);
}

// A line "BEGIN" below rows of numbers makes them header (an instrument's settings written as
// numbers above its data). The text is read again from a file; from a pipe only while its
// first bytes are kept, else the file is refused with what to do.
TEST(MeasurementTable, ABeginBelowRowsOfNumbersMakesThemHeader) {
    const std::string text =
        ":range\n0,500,69\n:step\n2,0.3\nbias [V]\tC [F]\nBEGIN\n1\t2e-12\n2\t3e-12\nEND\n";
    const TemporaryFolder folder;
    const std::string path = folder.Path("settings.cv");
    std::ofstream(path) << text;
    for (const scv::TMeasurementTable& table :
         {scv::ReadMeasurementTable(text, "whole"), scv::ReadMeasurementFile(path)}) {
        ASSERT_EQ(table.RowCount(), 2u);
        EXPECT_EQ(table.columns[1].name, "C [F]");
        EXPECT_EQ(table.Value(1, 0), 2);
    }
    // From a pipe, the first bytes are looked at whole: a BEGIN among them is seen at once.
    TPiecesSource pipe(text, 3, false);
    EXPECT_EQ(scv::ReadMeasurementTable(pipe).RowCount(), 2u);
    std::string far = "bias,C\n";
    while (far.size() <= scv::kLabFormatFirstBytes) {
        far += "0,500\n";
    }
    const std::size_t beginLine = static_cast<std::size_t>(std::ranges::count(far, '\n')) + 1;
    TPiecesSource farPipe(far + "BEGIN\n1,2e-12\n2,3e-12\nEND\n", 3, false);
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(farPipe); }),
              "'pieces' の " + std::to_string(beginLine) +
                  " 行 1 列目: データの行のあとに BEGIN の行があります。その上の行を"
                  "ヘッダーとして読み直すには、標準入力ではなくファイルとして開いてください");
    // Where no BEGIN follows, the row that is no data is named, as ever.
    EXPECT_EQ(FailureOf([] { scv::ReadMeasurementTable("0,500\n:step\n2,0.3\n", "f"); }),
              "'f' の 2 行 2 列目: 列が足りません（2 列のはずが 1 列）");
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadMeasurementFile(path + ".missing");
              }).rfind("'" + path + ".missing': 開けません", 0),
              0u);
}

// Anything but a regular file is refused by its kind, at once: reading a FIFO with no writer
// would wait for ever.
TEST(MeasurementTable, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const TemporaryFolder folder;
    const std::string fifo = folder.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = folder.Path("socket");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        std::string kind;
    } cases[] = {
        {fifo, "FIFO（名前付きパイプ）"},
        {socketPath, "ソケット"},
        {folder.Path(""), "フォルダ"},
        {"/dev/null", "キャラクタデバイス"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementFile(c.path); }),
                  "'" + c.path + "': 通常のファイルではありません（" + c.kind + "）");
    }
    ::close(socket);
}

// A file of /proc says it holds nothing and gives bytes made at the read: no measurement.
TEST(MeasurementTable, AFileWhoseSizeIsNotWhatReadingFindsIsRefused) {
    const std::string failure = FailureOf([] { scv::ReadMeasurementFile("/proc/uptime"); });
    EXPECT_EQ(failure.rfind("'/proc/uptime': ファイルの大きさ（0 バイト）と読めた量（", 0), 0u)
        << failure;
    EXPECT_NE(failure.find("/proc や /sys のように読むたびに作られるファイル"), std::string::npos);
}

TEST(MeasurementTable, AReadCanBeCancelledFromItsProgress) {
    std::string text = "V,C\n";
    for (int i = 0; i < 200000; ++i) {
        text += "-1,1e-12\n";
    }
    int calls = 0;
    EXPECT_THROW(scv::ReadMeasurementTable(text, "big.csv", [&](double) { return ++calls < 2; }),
                 scv::EAbort);
    EXPECT_EQ(calls, 2);
}

// Headers as labs write them: a line of temperatures one name short, with nothing over the
// bias column; a line of temperatures over every column; and where neither is sure, a question.
// No column goes without a word.
TEST(MeasurementTable, ALineOfNumbersThatNamesTheColumnsIsAHeader) {
    const struct {
        std::string text;
        std::vector<std::string> names;
        std::size_t rows;
    } cases[] = {
        {"10,30,50\n-1,1e-10,2e-10,3e-10\n-2,2e-10,3e-10,4e-10\n", {"", "10", "30", "50"}, 2},
        {"T 10 K\tT 30 K\n-1\t1e-10\t2e-10\n-2\t2e-10\t3e-10\n", {"", "T 10 K", "T 30 K"}, 2},
        {"0;10;30;50\n-1,5;1e-10;2e-10;3e-10\n", {"0", "10", "30", "50"}, 1},
        // Data that merely begin with whole numbers stay data.
        {"-1,20,2500\n-2,21,2400\n", {"", "", ""}, 2},
        {"0,1e-10,2e-10\n1,2e-10,3e-10\n", {"", "", ""}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(c.text, "t");
        std::vector<std::string> names;
        for (const scv::TMeasurementColumn& column : table.columns) {
            names.push_back(column.name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(table.RowCount(), c.rows);
        EXPECT_TRUE(table.header.warnings.empty());
    }
    EXPECT_EQ(
        FailureOf([] { scv::ReadMeasurementTable("0 97 103\n1 95 99\n", "pF.txt"); }),
        "'pF.txt' の 1 行 1 列目: この行 '0 97 103' が列の名前（温度や周波数）の行か数値の行か"
        "決められません: 次の行も 0 以上の整数です。名前の行なら先頭の列の名前を書き足すか"
        "（例: 'V 10…'）、数値の行ならその上に列の名前の行を置いてください");
    EXPECT_EQ(
        FailureOf([] { scv::ReadMeasurementTable("-1,1e-12\n-2,2e-12,5\n", "short"); }),
        "'short' の 1 行 1 列目: この行 '-1,1e-12' は次の行より 1 列少なく、列の名前（温度や"
        "周波数）の行とも数値の行とも決められません。列の名前の行を置くか、行の列をそろえてくだ"
        "さい");
    const scv::TMeasurementTable wide =
        scv::ReadMeasurementTable("V,C\n-1,1e-12\n-2,2e-12\n-3,3e-12,6\n-4,4e-12,7\n", "w");
    EXPECT_EQ(wide.header.warnings,
              std::vector<std::string>{"2 行に 2 列より多くの値があり、3 列目から後ろは読みません"
                                       "でした（最初は 4 行。列の名前の行か最初の行が短いのかもし"
                                       "れません）"});
}

// A legend of fewer names than the rows' fields, with a list of frequencies: the last names
// repeat once per frequency, each column knowing its frequency.
TEST(MeasurementTable, ALegendRepeatsItsLastNamesOncePerListedFrequency) {
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(
        ":List of frequencies\n1 kHz,10 kHz,\n:legend\nbias [V],T[C],C[F],G[S]\nBEGIN\n"
        "1\t20\t1e-10\t2e-10\t1e-6\t2e-6\n2\t20\t0.8e-10\t1.5e-10\t1e-6\t2e-6\nEND\n",
        "pad.cv");
    // The file's six, then the series capacitance the program makes of each C with its G, and
    // the dual-frequency one of the two.
    ASSERT_EQ(table.ColumnCount(), 9u);
    const char* names[] = {"bias [V]",      "T[C]",           "C[F] 1 kHz",
                           "C[F] 10 kHz",   "G[S] 1 kHz",     "G[S] 10 kHz",
                           "Cs(C,G) 1 kHz", "Cs(C,G) 10 kHz", "C(1 kHz,10 kHz)"};
    for (std::size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(table.columns[c].name, names[c]);
    }
    EXPECT_EQ(table.columns[3].frequency, 1e4);
    EXPECT_FALSE(table.columns[1].frequency.has_value());
    EXPECT_EQ(table.columns[2].model, scv::TCapacitanceModel::Parallel);
    EXPECT_EQ(table.columns[7].source, scv::TColumnSource::FromParallel);
    EXPECT_EQ(scv::CapacitanceColumns(table), (std::vector<std::size_t>{2, 3, 6, 7, 8}));
    EXPECT_EQ(table.columns[8].source, scv::TColumnSource::DualFrequency);
}

}  // namespace

// Columns beyond the data's that hold a constant of the file (an analyser's unit, the frequency
// as text, a date) are read as header lines; the row beside them stays a data row, and names
// are trimmed of the spaces around them. A file and a source in pieces are read as the whole
// text: the rows are compared with the constants after the header's text is let go of (an LCR
// meter's unit on every row was read from freed memory).
TEST(MeasurementTable, ConstantsWrittenInTheRowsAreReadAsTheFilesHeader) {
    const struct {
        std::string text;
        std::size_t rows;
        double firstVoltage;
        double lastCapacitance;
        std::optional<double> frequency;
        const char* warning;
    } cases[] = {
        {" VBias, C, G, Frequency , Unit\n-5,1e-12,1e-6,1000000 Hz,CMU1:MF/SC\n"
         "-4,1.1e-12,1e-6,,\n-3,1.2e-12,1e-6,,\n",
         3, -5, 1.2e-12, 1e6,
         "1 行目だけの列はファイルの定数として読みました: Frequency = 1000000 Hz、"
         "Unit = CMU1:MF/SC"},
        {"V;C;Freq\n-2;1e-12;1 MHz\n-1;2e-12;1 MHz\n0;3e-12;1 MHz\n", 3, -2, 3e-12, 1e6,
         "どの行も同じの列はファイルの定数として読みました: Freq = 1 MHz"},
        {"V\tC\tDate\n-2\t1e-12\t2026-05-01\n-1\t2e-12\t\n", 2, -2, 2e-12, std::nullopt,
         "1 行目だけの列はファイルの定数として読みました: Date = 2026-05-01"},
        {"Vbias,Cp,Unit\n-1,1e-12,F\n-0.5,1.2e-12,F\n0,1.5e-12,F\n0.2,1.8e-12,F\n", 4, -1, 1.8e-12,
         std::nullopt, "どの行も同じの列はファイルの定数として読みました: Unit = F"},
        {"Vbias,Cp,Unit\n-1,1e-12,F\n-0.5,1.2e-12,F\n0,1.5e-12\n0.2,1.8e-12\n", 4, -1, 1.8e-12,
         std::nullopt, "どの行も同じの列はファイルの定数として読みました: Unit = F"},
    };
    const TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = folder.Path("constants.csv");
        std::ofstream(path) << c.text;
        TPiecesSource pieces(c.text, 1);
        for (const scv::TMeasurementTable& table :
             {scv::ReadMeasurementTable(c.text, "a.csv"), scv::ReadMeasurementFile(path),
              scv::ReadMeasurementTable(pieces)}) {
            ASSERT_EQ(table.RowCount(), c.rows);
            ASSERT_GE(table.ColumnCount(), 2u);
            EXPECT_EQ(table.Value(0, 0), c.firstVoltage);
            EXPECT_EQ(table.Value(c.rows - 1, 1), c.lastCapacitance);
            EXPECT_EQ(table.header.frequency, c.frequency);
            EXPECT_EQ(table.header.warnings, std::vector<std::string>{c.warning});
        }
    }
    const scv::TMeasurementTable named = scv::ReadMeasurementTable(cases[0].text, "a.csv");
    EXPECT_EQ(named.columns[0].name, "VBias");
    EXPECT_EQ(named.columns[1].name, "C");
    EXPECT_EQ(named.columns[2].name, "G");
    // A text differing between rows is a column of notes: the numbers are read, the notes
    // said to be left unread.
    const scv::TMeasurementTable notes =
        scv::ReadMeasurementTable("V,C,Note\n-2,1e-12,a\n-1,2e-12,b\n0,3e-12,c\n", "n.csv");
    EXPECT_EQ(notes.RowCount(), 3u);
    EXPECT_EQ(notes.ColumnCount(), 2u);
    EXPECT_EQ(notes.header.warnings,
              std::vector<std::string>{"行ごとに違う文字の列は読みませんでした: Note"});
}

// Numbers as locales and spreadsheets write them: a decimal comma under ';' or a tab, digits
// grouped where the marks leave no doubt, fields in quotes; the choice said in the table's
// format, and marks that contradict each other refused.
TEST(MeasurementTable, NumbersAreReadInTheMarksOfTheirLocale) {
    const struct {
        std::string text;
        double voltage;
        double capacitance;
        const char* format;
    } cases[] = {
        {"V;C\n-1,5;2,5e-12\n-1;2,5e-12\n", -1.5, 2.5e-12, "';' 区切り、小数点はコンマ"},
        {"V\tC\n-1,5\t2,5e-12\n", -1.5, 2.5e-12, "タブ区切り、小数点はコンマ"},
        {"V;f\n-1.000,5;1.000.000\n-2;2.000.000\n", -1000.5, 1e6,
         "';' 区切り、小数点はコンマ、桁の区切りは '.'"},
        {"\"V\",\"C\"\n\"-1,5\",\"2,5e-12\"\n", -1.5, 2.5e-12,
         "',' 区切り、数は引用符の中、小数点はコンマ"},
        {"\"V\",\"f\"\n\"-1.5\",\"1,000,000\"\n\"-1\",\"1,234.5\"\n", -1.5, 1e6,
         "',' 区切り、数は引用符の中、小数点は '.'、桁の区切りはコンマ"},
        // A comma that ends a field separates; the plain file says nothing of its marks.
        {"V,C\n-1,\t2.5e-12\t\n", -1, 2.5e-12, ""},
        {"V;C\n-1.5;2.5e-12\n", -1.5, 2.5e-12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(c.text, "m.csv");
        ASSERT_EQ(table.ColumnCount(), 2u);
        EXPECT_EQ(table.Value(0, 0), c.voltage);
        EXPECT_EQ(table.Value(0, 1), c.capacitance);
        EXPECT_EQ(table.readingChoices,
                  *c.format == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.format});
        EXPECT_EQ(table.columns[0].name, "V");
    }
    EXPECT_EQ(FailureOf([] { scv::ReadMeasurementTable("V;C\n-1.5;1\n-1.000,5;2\n", "m.csv"); }),
              "'m.csv': '.' が 2 行では小数点、3 行では桁の区切りです。どちらの数も確かには読めま"
              "せん。数の書き方をそろえてください");
    EXPECT_EQ(FailureOf([] { scv::ReadMeasurementTable("V;C\n-1,5;1\n-1.5;2\n", "m.csv"); }),
              "'m.csv': 小数点が 2 行ではコンマ、3 行では '.'です。どちらの数も確かには読めません。"
              "数の書き方をそろえてください");
    // Groups that are no groups are no number.
    for (const char* field : {"1.00.000", "1000.000.000", "1.000,5,5", "1,5.000"}) {
        SCOPED_TRACE(field);
        EXPECT_NE(FailureOf([&] {
                      scv::ReadMeasurementTable("V;C\n-1;1\n-2;" + std::string(field) + "\n",
                                                "m.csv");
                  }).find("数値ではありません"),
                  std::string::npos);
    }
}
