// SPDX-License-Identifier: GPL-3.0-or-later
// What a report's pages say of the analysis they were made of.
#include "model/report/report_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/measurement/series/series.h"
#include "model/sweep_csv.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

class ReportOfTest : public NumericMarkTest {};

// One sweep of a junction at `kelvin`, with the temperature in its header.
std::string JunctionAt(int kelvin, double potential) {
    std::string csv = "Temperature [K]: " + std::to_string(kelvin) + "\nV,C\n";
    for (int k = 0; k <= 20; ++k) {
        const double v = -5 + 0.25 * k;
        csv += scv::ShortestRoundTrip(v) + "," +
               scv::ShortestRoundTrip(1e-10 / std::sqrt(potential - v)) + "\n";
    }
    return csv;
}

struct TAnalysed {
    std::vector<scv::TMeasurementTable> tables;
    std::vector<scv::TSweepRun> runs;
    scv::TReportSource source;
};

// The files at `names`, a sweep each, analysed as a series and made a report's source.
void Analyse(const std::vector<std::string>& names, TAnalysed& analysed) {
    for (std::size_t k = 0; k < names.size(); ++k) {
        analysed.tables.push_back(
            scv::ReadMeasurementTable(JunctionAt(300 - 100 * static_cast<int>(k), 0.7), names[k]));
    }
    const scv::TSeries series = scv::SeriesOf(analysed.tables, {});
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-6;
    analysed.runs = scv::RunSeries(analysed.tables, series, settings);
    analysed.source.tables = &analysed.tables;
    analysed.source.runs = &analysed.runs;
    analysed.source.keys = series.keys;
    analysed.source.settings = settings;
    for (const std::string& name : names) {
        analysed.source.files.push_back({name, std::string(64, 'a'), {}});
    }
}

scv::TReport ReportOf(const scv::TReportSource& source) {
    return scv::ReportOf(source, {}, scv::RemedyName, "2027-01-05T10:00:00+0900", "schottky-cv");
}

// However deep the folder the files were typed from, the page names each file by its name and
// the folder once: the subject, the series' rows and the files' list never hold the folder, so
// that no line's text depends on where the files lie.
TEST_F(ReportOfTest, FilesAreNamedWithinTheirFolderWhichIsSaidOnce) {
    const std::string typed = "/tmp/" + std::string(120, 'f') + "/main/../shared/cv-data/t";
    const std::string deep = "/tmp/" + std::string(120, 'f') + "/shared/cv-data/t";
    for (const std::string& working : {std::string("/home/u"), std::string()}) {
        SCOPED_TRACE(working);
        TAnalysed analysed;
        Analyse({typed + "/C-V_T=300_K.txt", typed + "/C-V_T=200_K.txt"}, analysed);
        analysed.source.workingFolder = working;
        const scv::TReport report = ReportOf(analysed.source);
        EXPECT_EQ(report.folder, deep);
        EXPECT_EQ(report.subject.rfind("C-V_T=200_K.txt、21 点", 0), 0u) << report.subject;
        ASSERT_TRUE(report.series.has_value());
        ASSERT_EQ(report.series->rows.size(), 2u);
        EXPECT_EQ(report.series->header.front(), "file");
        EXPECT_EQ(report.series->rows[0].front(), "C-V_T=200_K.txt");
        EXPECT_EQ(report.series->rows[1].front(), "C-V_T=300_K.txt");
        ASSERT_EQ(report.files.size(), 2u);
        EXPECT_EQ(report.files[0].shown, "C-V_T=300_K.txt");
        EXPECT_EQ(report.files[0].name, typed + "/C-V_T=300_K.txt");  // what the save checks
        for (const auto& row : report.series->rows) {
            for (const std::string& cell : row) {
                EXPECT_EQ(cell.find("fff"), std::string::npos) << cell;
            }
        }
    }
}

// Names typed relative to the command line's folder: the page says that folder, whole.
TEST_F(ReportOfTest, ARelativeNameIsWithinTheWorkingFolder) {
    TAnalysed analysed;
    Analyse({"cv.csv"}, analysed);
    analysed.source.workingFolder = "/home/u/measurements";
    const scv::TReport report = ReportOf(analysed.source);
    EXPECT_EQ(report.folder, "/home/u/measurements");
    EXPECT_EQ(report.subject, "cv.csv、21 点");
    EXPECT_EQ(report.files.at(0).shown, "cv.csv");
    EXPECT_EQ(report.files.at(0).name, "cv.csv");
}

// A source without a sweep (every file unread) is refused in a sentence, not read past its end.
TEST_F(ReportOfTest, NothingToReportIsASentence) {
    TAnalysed analysed;
    analysed.tables.clear();
    analysed.source.tables = &analysed.tables;
    analysed.source.runs = &analysed.runs;
    analysed.source.files = {{"missing.csv", "", {}}};
    EXPECT_EQ(FailureOf([&] { ReportOf(analysed.source); }),
              "レポートを作れません: 読めた掃引がありません");
}

}  // namespace
