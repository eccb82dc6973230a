// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls/xls_child.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "model/measurement/reading/formats/xls_workbook.h"
#include "model/measurement/reading/measurement_table.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;
const std::string kFake = SCV_FAKE_XLS_PROGRAM;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::string& Fixture() {
    static const std::string bytes = FileBytes(kFixtures + "/two_runs_mos.xls");
    return bytes;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// The reader's side on each way the program might end: the stream's end mark decides, and
// every other end is one sentence naming the file, in a bounded time.
TEST(XlsChild, EachWayTheProgramEndsIsASentenceNamingTheFile) {
    const std::string refused = "'m.xls': ブック（xls）として読めません: ";
    // A wait of a second for the two that never end; the others end long before theirs.
    const struct {
        const char* how;
        int wait;
        std::string refusal;
    } cases[] = {
        {"hang", 1, "読み取りが 1 秒で終わりませんでした"},
        {"linger", 1, "読み取りが 1 秒で終わりませんでした"},
        {"cut", 60, "読み取りのプログラムが途中で終わりました（終了コード 0）"},
        {"abort", 60, "読み取りのプログラムがシグナル SIGABRT で止まりました"},
        {"garbage", 60, "読み取りのプログラムの出力が壊れています（始まりの印がありません）"},
        {"flood", 60, "文字列が 4194304 個を超えています"},
        {"huge", 60, "シート S のセルが多すぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const scv::TXlsChild child{{kFake, c.how}, std::chrono::seconds(c.wait)};
        EXPECT_EQ(FailureOf([&] { scv::ReadXlsInChild(Fixture(), "m.xls", child); }),
                  refused + c.refusal);
    }
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadXlsInChild(Fixture(), "m.xls",
                                      {{"/nonexistent/schottky-cv-xls"}, std::chrono::seconds(1)});
              }),
              refused + "読み取りのプログラム /nonexistent/schottky-cv-xls がありません");
}

// The program reads the bytes it was given, every one of them from the first.
TEST(XlsChild, TheProgramIsGivenTheBytesWhole) {
    std::string bytes = Fixture();
    bytes[100] = '\0';
    const scv::TWorkbook book =
        scv::ReadXlsInChild(bytes, "m.xls", {{kFake, "echo"}, std::chrono::seconds(30)});
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.Text(book.sheets[0].rows.at(0).at(0)), bytes);
}

// One byte changed anywhere in a valid workbook, as a copy damaged on its way: each is read,
// or refused by a sentence naming the file; none takes this process down. FreeXL faults on
// some (the byte at 1967 made 0 among them).
TEST(XlsWorkbook, ADamagedWorkbookIsASentenceAndNeverTheEndOfTheProcess) {
    const std::string& valid = Fixture();
    std::vector<std::size_t> positions{1967, 2037, 3269};
    for (std::size_t at = 0; at < valid.size(); at += 61) {
        positions.push_back(at);
    }
    std::size_t refusals = 0;
    for (const std::size_t at : positions) {
        for (const char value : {'\0', '\xFF'}) {
            std::string damaged = valid;
            damaged[at] = value;
            const std::string failure =
                FailureOf([&] { scv::ReadMeasurementTable(damaged, "m.xls"); });
            if (failure != "(no failure)") {
                ++refusals;
                EXPECT_TRUE(StartsWith(failure, "'m.xls'")) << at << ": " << failure;
            }
        }
    }
    EXPECT_GT(refusals, 0u);
    std::string faulting = valid;
    faulting[1967] = '\0';
    // A fault is a signal, or under a sanitizer the exit it makes of one.
    EXPECT_TRUE(StartsWith(FailureOf([&] { scv::ReadXlsWorkbook(faulting, "m.xls"); }),
                           "'m.xls': ブック（xls）として読めません: 読み取りのプログラム"));
}

// A legacy workbook's number that is not finite is refused by its sheet and cell, as a text
// table's is by its line: never sorted, grouped or fitted.
TEST(XlsWorkbook, ANumberThatIsNotFiniteIsRefusedByItsSheetAndCell) {
    // Run1's first Cp, B2, as the fixture holds it: a NUMBER record's eight bytes.
    const double firstCp = 60e-12 / (1 + std::exp(2.5 * (-2 - 0.3))) + 15e-12;
    char raw[sizeof(double)];
    std::memcpy(raw, &firstCp, sizeof raw);
    const std::size_t at = Fixture().find(std::string(raw, sizeof raw));
    ASSERT_NE(at, std::string::npos);
    const struct {
        double value;
        const char* shown;
    } cases[] = {{std::nan(""), "NaN"}, {HUGE_VAL, "+inf"}, {-HUGE_VAL, "-inf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string bytes = Fixture();
        std::memcpy(bytes.data() + at, &c.value, sizeof c.value);
        EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(bytes, "n.xls"); }),
                  std::string("'n.xls': ブック（xls）として読めません: シート Run1 の B2 "
                              "が有限の数値ではありません（") +
                      c.shown + "）");
    }
}

// A host that ignores SIGCHLD reaps the program itself: reading relies on the stream's end
// mark, not on the status it cannot have.
TEST(XlsWorkbook, AHostThatIgnoresSigchldReadsAlike) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
    const std::string read = FailureOf([] { scv::ReadMeasurementTable(Fixture(), "m.xls"); });
    std::string faulting = Fixture();
    faulting[1967] = '\0';
    const std::string damaged = FailureOf([&] { scv::ReadXlsWorkbook(faulting, "m.xls"); });
    const std::string cut = FailureOf([] {
        scv::ReadXlsInChild(Fixture(), "m.xls", {{kFake, "cut"}, std::chrono::seconds(60)});
    });
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(read, "(no failure)");
    EXPECT_TRUE(StartsWith(damaged, "'m.xls': ブック（xls）として読めません: 読み取りのプログラム"))
        << damaged;
    EXPECT_EQ(cut,
              "'m.xls': ブック（xls）として読めません: 読み取りのプログラムが途中で終わりました");
}

// Files are read on every core at once: each read's program, pipe and file are its own.
TEST(XlsWorkbook, WorkbooksReadOnManyThreadsAtOnceAreEachReadWhole) {
    std::vector<std::future<std::size_t>> reads;
    for (int t = 0; t < 8; ++t) {
        reads.push_back(std::async(std::launch::async, [] {
            std::size_t rows = 0;
            for (int i = 0; i < 4; ++i) {
                rows += scv::ReadMeasurementTable(Fixture(), "m.xls").RowCount();
            }
            return rows;
        }));
    }
    for (auto& read : reads) {
        EXPECT_EQ(read.get(), 4u * 22u);
    }
}

}  // namespace
