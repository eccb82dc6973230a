// SPDX-License-Identifier: GPL-3.0-or-later
// A saved analysis is outside input: it comes by mail or from a shared drive. Every value of it
// is checked before it is used, against the program's bounds and the files it names, and what
// is wrong is refused with one sentence naming the field; nothing crashes, blocks or grows
// without bound, whatever the file holds.
#include "model/measurement/analysis/saved_analysis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "model/exceptions.h"
#include "model/sweep_csv.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/measurement/temporary_folder.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

class SavedAnalysisTest : public NumericMarkTest {};

// A file of two columns and 51 rows, its state with one range typed, and that state saved.
struct Saved {
    std::string csv;
    std::shared_ptr<std::vector<scv::TMeasurementTable>> tables;
    scv::TAnalysisState state;
    std::string json;
};

Saved MakeSaved() {
    const Sweep sweep = Computed({3e21, 10, 0.7, 1e-6});
    std::string csv = "V,C\n";
    for (std::size_t k = 0; k < sweep.voltage.size(); ++k) {
        csv += scv::ShortestRoundTrip(sweep.voltage[k]) + "," +
               scv::ShortestRoundTrip(sweep.capacitance[k]) + "\n";
    }
    Saved saved;
    saved.csv = csv;
    saved.tables = std::make_shared<std::vector<scv::TMeasurementTable>>();
    saved.tables->push_back(scv::ReadMeasurementTable(csv, "cv.csv"));
    const scv::TSeries series = scv::SeriesOfTable(saved.tables->front(), {});
    scv::TAnalysisSettings settings;
    settings.permittivity = 10;
    settings.area = 1e-6;
    saved.state = scv::WithRange(scv::OpenState(saved.tables, series, settings),
                                 scv::TFitRange{-4, -1}, false);
    saved.json = scv::AnalysisJson(saved.state, {{"/data/cv.csv", std::string(64, 'a')}});
    return saved;
}

// `json` with the first `from` replaced by `to`.
std::string With(std::string json, const std::string& from, const std::string& to) {
    const std::size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? json : json.replace(at, from.size(), to);
}

// The file the analysis names, read again as the window reads it.
std::shared_ptr<std::vector<scv::TMeasurementTable>> ReadAgain(const Saved& base) {
    return std::make_shared<std::vector<scv::TMeasurementTable>>(
        std::vector<scv::TMeasurementTable>{scv::ReadMeasurementTable(base.csv, "cv.csv")});
}

// Everything the window does with an analysis file before it shows it: read, checked against
// the files it names, opened again.
void Reopen(const std::string& json, const Saved& base) {
    scv::ReopenedState(ReadAgain(base), scv::ReadAnalysisJson(json));
}

}  // namespace

TEST_F(SavedAnalysisTest, AnAnalysisOpensAgainWithTheSameNumbers) {
    const Saved base = MakeSaved();
    const scv::TSavedAnalysis saved = scv::ReadAnalysisJson(base.json);
    EXPECT_EQ(saved.files.front().path, "/data/cv.csv");
    EXPECT_EQ(saved.settings.permittivity, 10);
    ASSERT_EQ(saved.ranges.size(), 1u);
    EXPECT_EQ(saved.ranges.front()->from, -4);
    const scv::TAnalysisState state = scv::ReopenedState(ReadAgain(base), saved);
    EXPECT_EQ(state.Active().analysis->fit.density, base.state.Active().analysis->fit.density);
    EXPECT_EQ(state.Active().analysis->fit.points, base.state.Active().analysis->fit.points);
    // A file saved before a series resistance could be given opens with none; one given opens
    // with it.
    EXPECT_FALSE(scv::ReadAnalysisJson(With(base.json, "\"seriesResistance\": null,", ""))
                     .settings.seriesResistance.has_value());
    EXPECT_EQ(scv::ReadAnalysisJson(
                  With(base.json, "\"seriesResistance\": null", "\"seriesResistance\": 12.5"))
                  .settings.seriesResistance,
              12.5);
}

// Each field that is not what the program wrote, or not what the files hold, is refused by
// name: never a crash, never a library's message, never points that are not in the file.
TEST_F(SavedAnalysisTest, EveryValueIsCheckedBeforeItIsUsed) {
    const Saved base = MakeSaved();
    const std::string& j = base.json;
    const struct {
        std::string json;
        std::string refusal;
    } cases[] = {
        {"not json", "JSON として読めません"},
        {std::string(100000, '[') + std::string(100000, ']'), "入れ子が深すぎます"},
        {R"({"format": "other", "version": 1})", "format が schottky-cv-analysis ではありません"},
        {With(j, "\"version\": 1", "\"version\": 2"), "新しい版（2）で保存されています"},
        {With(j, "\"version\": 1", "\"version\": 1e300"), "解析.version は版の番号ではありません"},
        {With(j, "\"version\": 1", "\"version\": 1.5"), "解析.version は版の番号ではありません"},
        {With(j, "\"files\": [", "\"files\": [], \"x\": ["), "解析.files が空です"},
        {With(j, std::string(64, 'a'), "zz"), "解析.files[0].sha256 が SHA-256"},
        {With(j, "\"capacitanceColumn\": 1", "\"capacitanceColumn\": 2"),
         "解析.sweeps[0].choice.capacitanceColumn（3 列目）は 'cv.csv' にありません（2 列）"},
        {With(j, "\"voltageColumn\": null", "\"voltageColumn\": 50"),
         "解析.sweeps[0].choice.voltageColumn（51 列目）は 'cv.csv' にありません（2 列）"},
        {With(j, "\"capacitanceColumn\": 1", "\"capacitanceColumn\": -1"),
         "解析.sweeps[0].choice.capacitanceColumn が番号ではありません"},
        {With(j, "\"capacitanceColumn\": 1", "\"capacitanceColumn\": 1e300"),
         "解析.sweeps[0].choice.capacitanceColumn が番号ではありません"},
        {With(j, "\"capacitanceColumn\": 1", "\"capacitanceColumn\": 0.5"),
         "解析.sweeps[0].choice.capacitanceColumn が番号ではありません"},
        {With(j, "\"flip\": false",
              "\"flip\": false, \"sweep\": {\"keys\": [], \"rows\": [0, 51]}"),
         "解析.sweeps[0].choice.sweep.rows（52 行目）は 'cv.csv' にありません（51 行）"},
        {With(j, "\"flip\": false", "\"flip\": false, \"sweep\": {\"keys\": [], \"rows\": [-3]}"),
         "解析.sweeps[0].choice.sweep.rows[0] が番号ではありません"},
        // A row twice would count its point twice; rows out of the file's order are no sweep of
        // it either.
        {With(j, "\"flip\": false",
              "\"flip\": false, \"sweep\": {\"keys\": [], \"rows\": [3, 4, 4, 5]}"),
         "解析.sweeps[0].choice.sweep.rows[2] が前の行より後の行ではありません"},
        {With(j, "\"flip\": false",
              "\"flip\": false, \"sweep\": {\"keys\": [], \"rows\": [9, 3, 4]}"),
         "解析.sweeps[0].choice.sweep.rows[1] が前の行より後の行ではありません"},
        {With(j, "\"flip\": false", "\"flip\": false, \"sweep\": {\"keys\": [[0, \"x\", 1, 1]]}"),
         "解析.sweeps[0].choice.sweep.keys[0] が数ではありません"},
        {With(j, "\"flip\": false",
              "\"flip\": false, \"sweep\": {\"keys\": [], \"keyNames\": [7]}"),
         "解析.sweeps[0].choice.sweep.keyNames の名前が文字列ではありません"},
        {With(j, "\"flip\": false", "\"flip\": false, \"unit\": {\"name\": \"pF\", \"farads\": 1}"),
         "解析.sweeps[0].choice.unit.name が容量の単位ではありません"},
        // A number no double holds is no JSON this program wrote: the parser's refusal, worded.
        {With(j, "\"permittivity\": 10.0", "\"permittivity\": 1e400"), "JSON として読めません"},
        {With(j, "\"permittivity\": 10.0", "\"permittivity\": \"10\""),
         "解析.settings.permittivity が数ではありません"},
        {With(j, "\"settings\": {", "\"settings\": [], \"x\": {"),
         "解析.settings がオブジェクトではありません"},
        {With(j, "\"sweeps\": [", "\"sweeps\": [7, "),
         "解析.sweeps[0] がオブジェクトではありません"},
        {With(j, "\"flip\": false", "\"flip\": false, \"sweep\": {\"keys\": [[1e300, 1, 1, 1]]}"),
         "解析.sweeps[0].choice.sweep.keys[0] が番号ではありません"},
        {With(j, "\"flip\": false", "\"flip\": false, \"sweep\": {\"keys\": [[5, 1, 1, 1]]}"),
         "解析.sweeps[0].choice.sweep.keys（6 列目）は 'cv.csv' にありません（2 列）"},
        {With(j, "\"flip\": false", "\"flip\": false, \"sweep\": {\"keys\": [[0, 1, 2, 3]]}"),
         "下限 ≤ 値 ≤ 上限"},
        {With(j, "\"temperature\": null", "\"temperature\": -5"),
         "解析.settings.temperature: 温度は 1 K 以上 2000 K 以下でなければなりません"},
        {With(j, "\"statesAt300\": null", "\"statesAt300\": 1e308"),
         "解析.settings.statesAt300: 有効状態密度は"},
        {With(j, "\"permittivity\": 10.0", "\"permittivity\": -10"),
         "解析.settings.permittivity: 比誘電率は正の数でなければなりません"},
        {With(j, "\"profileWindow\": 5", "\"profileWindow\": 4"), "解析.settings.profileWindow: "},
        {With(j, "\"device\": null", "\"device\": \"toaster\""),
         "解析.settings.device が知らないデバイスです"},
        {With(j, "\"seriesResistance\": null", "\"seriesResistance\": -3"),
         "解析.settings.seriesResistance: 直列抵抗は 0 以上の有限の数でなければなりません"},
        {With(j, "\"table\": 0", "\"table\": 1"), "解析.sweeps[0].table が番号ではありません"},
        {With(j, "\"active\": 0", "\"active\": 1"), "解析.active が番号ではありません"},
        {With(j, "\"range\": [", "\"range\": [\"x\", "), "解析.sweeps[0].range が二つの数の範囲"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const std::string failure = FailureOf([&] { Reopen(c.json, base); });
        EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
        EXPECT_EQ(failure.find("vector"), std::string::npos) << failure;
    }
}

// What a file's texts hold is not its shape: brackets in a label are no nesting, and an editor's
// byte-order mark is no damage; a file an editor saved as UTF-16 is refused in a sentence.
TEST_F(SavedAnalysisTest, TextsAndEncodingsAreNotTheFilesShape) {
    const Saved base = MakeSaved();
    // 100 '[' and 100 '{' and an escaped quote, deeper than any analysis may nest, as a label.
    const std::string brackets = std::string(100, '[') + std::string(100, '{');
    const scv::TSavedAnalysis labelled = scv::ReadAnalysisJson(
        With(base.json, "\"label\": \"\"", "\"label\": \"" + brackets + "\\\"[\""));
    EXPECT_EQ(labelled.series.sweeps.at(0).label, brackets + "\"[");
    EXPECT_NO_THROW(Reopen("\xEF\xBB\xBF" + base.json, base));
    std::string utf16 = "\xFF\xFE";
    for (const char c : base.json) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(FailureOf([&] { Reopen(utf16, base); }),
              "解析ファイルではありません（JSON として読めません）");
}

// An analysis file is read as a measurement is: regular files only, none of which can block,
// and no more than 16 MiB counted as it is read.
TEST_F(SavedAnalysisTest, TheFileItselfIsReadLikeAnyOutsideInput) {
    const TemporaryFolder folder;
    const std::string fifo = folder.Path("run.cvanalysis");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FailureOf([&] { scv::ReadAnalysisFile(fifo); }),
              "'" + fifo + "': 通常のファイルではありません（FIFO（名前付きパイプ））");
    const std::string zero = folder.Path("zero.cvanalysis");
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_EQ(FailureOf([&] { scv::ReadAnalysisFile(zero); }),
              "'" + zero + "': 通常のファイルではありません（キャラクタデバイス）");
    const std::string huge = folder.Path("huge.cvanalysis");
    std::ofstream(huge) << "{";
    std::filesystem::resize_file(huge, scv::kLargestAnalysisFile + 1);  // sparse
    EXPECT_EQ(FailureOf([&] { scv::ReadAnalysisFile(huge); }),
              "'" + huge + "' は解析ファイルとして大きすぎます（16 MB まで）");
    EXPECT_NE(FailureOf([] { scv::ReadAnalysisFile("/proc/uptime"); }).find("ファイルの大きさ"),
              std::string::npos);
}

// Mutated analyses, byte by byte and number by number, are refused or read: never a crash or
// undefined behaviour (the sanitizer build runs many more of them).
TEST_F(SavedAnalysisTest, MutatedAnalysesAreRefusedOrReadNeverACrash) {
    const Saved base = MakeSaved();
    const char* asked = std::getenv("SCV_FUZZ_ITERATIONS");
    const int iterations = asked != nullptr ? std::atoi(asked) : 400;
    std::mt19937_64 random(20270103);
    const std::string numbers[] = {"-1", "0",   "1",         "2",    "4294967296", "1e300",
                                   "-0", "0.5", "1e-300",    "null", "true",       "\"x\"",
                                   "[]", "{}",  "[0,0,0,0]", "51",   "3",          "1e19"};
    int read = 0;
    for (int i = 0; i < iterations; ++i) {
        std::string json = base.json;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % json.size();
            // Most edits keep the JSON valid, so that the checks behind the parser are reached.
            switch (random() % 8) {
                case 0:  // a byte changed
                    json[at] = static_cast<char>(random() % 128);
                    break;
                case 1:  // cut short
                    json.resize(at);
                    break;
                case 2:
                case 3:
                case 4:
                case 5:
                case 6: {  // a number, a literal or a value replaced by another
                    const std::size_t colon = json.find(':', at);
                    if (colon != std::string::npos) {
                        const std::size_t end = json.find_first_of(",}\n", colon);
                        json.replace(colon + 1, end - colon - 1,
                                     " " + numbers[random() % std::size(numbers)]);
                    }
                    break;
                }
                default:  // a piece repeated
                    json.insert(at, json.substr(at, random() % 64));
                    break;
            }
            if (json.empty()) {
                json = "{";
            }
        }
        try {
            Reopen(json, base);
            ++read;
        } catch (const scv::Exception&) {
        }
    }
    EXPECT_GE(iterations, 1);
    EXPECT_LT(read, iterations);  // most mutations are refused, some read
    EXPECT_GT(read, 0);
}
