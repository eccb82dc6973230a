// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/report_json.h"

#include <gtest/gtest.h>

#include "tests/support/failure_of.h"

namespace {

// Both tests start from this one report. Its numbers are also matched as JSON text by the refusal
// test, so changing the -1 and 0 below can break that test.
scv::TReport Sample() {
    scv::TReport r;
    r.title = "C–V 解析レポート";
    r.about = {"Au/n-Si #7", "K. Tanaka", "after anneal"};
    r.date = "2027-01-03T10:00:00+0900";
    r.program = "schottky-cv 1.2";
    r.subject = "cv.csv、51 点";
    // The same density in two units: 1 m^-3 is 1e-6 cm^-3, so E22 becomes E16.
    r.results.push_back(
        {"ドナー密度", {"N_D", "(1.7404 ± 0.0097)E22", "m^-3", "(1.7404 ± 0.0097)E16 cm^-3", ""}});
    r.constants.push_back({"比誘電率 ε_s", "11.7", "指定"});
    r.warnings = {"R² = 0.681 は 0.99 未満です"};
    scv::TReportChart chart;
    chart.title = "C–V";
    chart.xTitle = "V (V)";
    chart.yTitle = "C (pF)";
    chart.yFromZero = true;
    chart.marks = {{-1, 0, "V_d = 0.7 V"}};
    chart.lines.push_back(
        {"測定", scv::TReportLine::TStyle::Markers, 0x123456, {-1, 0}, {2, 3}, {}});
    chart.shaded = std::pair{-1.0, 0.0};
    r.charts = {chart};
    r.series = scv::TReportTable{{"温度", "N_D (m^-3)"}, {{"300 K", "(1.0 ± 0.1)E22"}}};
    r.seriesCharts = {chart};
    r.sweepWarnings = {{"300 K", {"a warning"}}};
    r.folder = "/data";
    // 64 characters is the length of a SHA-256 in hexadecimal: 256 bits at 4 bits each.
    r.files = {{"/data/cv.csv", std::string(64, 'a'), "cv.csv"}};
    return r;
}

// What the command line hands over is what the report program draws: every field comes back.
TEST(ReportJson, AReportComesBackWhole) {
    const scv::TReport r = Sample();
    const scv::TReport back = scv::ReadReportJson(scv::ReportJson(r));
    // A field the writer left out would be missing from both texts and pass here, so the checks
    // below read values from the report itself.
    EXPECT_EQ(scv::ReportJson(back), scv::ReportJson(r));
    EXPECT_EQ(back.results.at(0).line.value, "(1.7404 ± 0.0097)E22");
    EXPECT_EQ(back.charts.at(0).lines.at(0).color, 0x123456u);
    ASSERT_TRUE(back.charts.at(0).shaded.has_value());
    EXPECT_EQ(back.series->rows.at(0).at(1), "(1.0 ± 0.1)E22");
    EXPECT_EQ(back.files.at(0).sha256, std::string(64, 'a'));
    EXPECT_EQ(back.files.at(0).name, "/data/cv.csv");
    EXPECT_EQ(back.files.at(0).shown, "cv.csv");
    EXPECT_EQ(back.folder, "/data");
}

TEST(ReportJson, WhatIsNoReportIsRefusedInOneSentence) {
    std::string mismatched = scv::ReportJson(Sample());
    // Cuts the first such pair to one number, leaving valid JSON. If the writer's spacing or
    // number format changes, find returns npos and replace throws std::out_of_range.
    mismatched.replace(mismatched.find("[-1.0,0.0]"), 10, "[-1.0]");
    for (const std::string& text : {std::string("{}"), std::string("[1, 2"),
                                    std::string("{\"format\": \"x\"}"), mismatched}) {
        const std::string failure = FailureOf([&] { scv::ReadReportJson(text); });
        // Only the start is compared, so the rest may vary; an accepted text gives "(no failure)"
        // and fails here.
        EXPECT_EQ(failure.rfind("レポートの内容を読めません", 0), 0u) << failure;
    }
}

}  // namespace
