// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/measurement/analysis/result_lines.h"

namespace scv {

// The report room (model/report/): what a report of an analysis says, made from the analysis
// pipeline's results by one builder (ReportOf) and drawn by one renderer (ui/report/) for the
// window and the command line alike. Its texts are worded already and its charts hold only
// what is drawn, so that it is the same pages whoever draws it.

// What the report is of, as the user names it: the sample (the file's header's, unless given),
// who measured it, and a note; each may be empty.
struct TReportTitle {
    std::string sample;
    std::string operatorName;
    std::string note;
};

// One set of points on a chart.
struct TReportLine {
    enum class TStyle { Markers, Line };
    std::string name;  // in the legend; empty: not there
    TStyle style = TStyle::Markers;
    std::uint32_t color = 0x005AC8;  // 0xRRGGBB
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> error;  // ±1 σ of each point, or empty
};

// A point named on a chart: "V_d = 0.448 V" where the fit line meets 1/C² = 0.
struct TReportMark {
    double x = 0;
    double y = 0;
    std::string label;
};

struct TReportChart {
    std::string title;   // "C–V"
    std::string xTitle;  // "V (V)"
    std::string yTitle;  // "C (pF)"
    bool logX = false;
    std::vector<TReportLine> lines;
    std::optional<std::pair<double, double>> shaded;  // an X range: the fit's
    std::vector<TReportMark> marks;
    bool yFromZero = false;  // the Y axis reaches 0 (where the fit line is extended to)
};

// A quantity found: its name, and the line the command line prints of it.
struct TReportQuantity {
    std::string name;  // "ドナー密度", or empty where the symbol says it
    TResultLine line;
};

// A constant the analysis used, and where it came from.
struct TReportConstant {
    std::string name;    // "比誘電率 ε_s"
    std::string value;   // "11.7"
    std::string source;  // "指定", "材料 Si", "ヘッダーの 3 行 'Area: 1 mm2'"
};

struct TReportTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

struct TReportFile {
    std::string name;  // as given: what the report's save is checked against
    std::string sha256;
    std::string shown;  // as the page names it: within the report's folder
};

struct TReport {
    std::string title;  // "C–V 解析レポート"
    TReportTitle about;
    std::string date;     // ISO 8601
    std::string program;  // "schottky-cv 1.4.0"
    std::string subject;  // what was analysed: "cv.csv、51 点（選んだ掃引: 300 K）"
    std::vector<TReportQuantity> results;  // of the chosen sweep
    std::string failure;                   // why it has none
    std::vector<TReportConstant> constants;
    std::vector<std::string> warnings;  // of the chosen sweep, each in full
    std::vector<TReportChart> charts;   // C–V and 1/C²–V, side by side
    // A series: a row a sweep, its plots against its key, and its warnings sweep by sweep.
    std::optional<TReportTable> series;
    std::vector<TReportChart> seriesCharts;
    std::vector<std::pair<std::string, std::vector<std::string>>> sweepWarnings;
    std::string folder;  // the files' folder, said once (TReportFileNames); empty: none
    std::vector<TReportFile> files;
};

}  // namespace scv
