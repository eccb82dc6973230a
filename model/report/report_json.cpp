// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/report_json.h"

#include <nlohmann/json.hpp>

#include "model/exceptions.h"

namespace scv {
namespace {

using TJson = nlohmann::json;

// Carries a report across a process boundary as one JSON object: ReportJson writes it,
// ReadReportJson reads it back. Small records (result lines, marks, constants, files) are arrays
// read by position, while charts and the report itself are objects read by key. Each writing
// helper therefore has a reading counterpart that must change with it. The reader checks size,
// then format and version, then takes the fields, and turns the library's errors into Exception.
constexpr const char* kFormat = "schottky-cv-report";
// The reader asks for exactly this number, so a report one version older or newer is refused as a
// whole. Raise it whenever a key or the order within an array changes.
constexpr int kVersion = 2;  // 2: the folder said once, each file as shown

// Five strings in a fixed order, which LineOf takes back by index 0 to 4; swapping two here would
// swap them silently, as all have one type.
TJson LineJson(const TResultLine& line) {
    return {line.symbol, line.value, line.unit, line.lab, line.note};
}

TJson ChartJson(const TReportChart& chart) {
    // Begun as an array, so that a chart without lines is written as [] and not as null.
    TJson lines = TJson::array();
    for (const TReportLine& line : chart.lines) {
        lines.push_back({{"name", line.name},
                         {"markers", line.style == TReportLine::TStyle::Markers},
                         {"color", line.color},
                         {"x", line.x},
                         {"y", line.y},
                         {"error", line.error}});
    }
    TJson marks = TJson::array();
    for (const TReportMark& mark : chart.marks) {
        marks.push_back({mark.x, mark.y, mark.label});
    }
    TJson out = {{"title", chart.title},        {"xTitle", chart.xTitle}, {"yTitle", chart.yTitle},
                 {"logX", chart.logX},          {"lines", lines},         {"marks", marks},
                 {"yFromZero", chart.yFromZero}};
    // Null stands for no shaded range; ChartOf tests for it before it reads the two ends.
    out["shaded"] = chart.shaded ? TJson{chart.shaded->first, chart.shaded->second} : TJson();
    return out;
}

TJson ChartsJson(const std::vector<TReportChart>& charts) {
    TJson out = TJson::array();
    for (const TReportChart& chart : charts) {
        out.push_back(ChartJson(chart));
    }
    return out;
}

// at() throws for a missing element and get() for a wrong type; both are TJson exceptions, which
// ReadReportJson catches, so the readers here need no checks of their own.
TResultLine LineOf(const TJson& j) {
    return {j.at(0).get<std::string>(), j.at(1).get<std::string>(), j.at(2).get<std::string>(),
            j.at(3).get<std::string>(), j.at(4).get<std::string>()};
}

TReportChart ChartOf(const TJson& j) {
    TReportChart chart;
    chart.title = j.at("title").get<std::string>();
    chart.xTitle = j.at("xTitle").get<std::string>();
    chart.yTitle = j.at("yTitle").get<std::string>();
    chart.logX = j.at("logX").get<bool>();
    chart.yFromZero = j.at("yFromZero").get<bool>();
    for (const TJson& line : j.at("lines")) {
        TReportLine l;
        l.name = line.at("name").get<std::string>();
        l.style = line.at("markers").get<bool>() ? TReportLine::TStyle::Markers
                                                 : TReportLine::TStyle::Line;
        l.color = line.at("color").get<std::uint32_t>();
        l.x = line.at("x").get<std::vector<double>>();
        l.y = line.at("y").get<std::vector<double>>();
        l.error = line.at("error").get<std::vector<double>>();
        // The three lists are parallel, and error may be empty for a line without error bars. With
        // 3 x and 3 y, an error list of 0 or 3 is accepted and one of 2 is refused.
        if (l.x.size() != l.y.size() || (!l.error.empty() && l.error.size() != l.x.size())) {
            throw Exception("レポートの内容を読めません: 点の数が揃っていません");
        }
        chart.lines.push_back(std::move(l));
    }
    for (const TJson& mark : j.at("marks")) {
        chart.marks.push_back(
            {mark.at(0).get<double>(), mark.at(1).get<double>(), mark.at(2).get<std::string>()});
    }
    // The key must be present even without a range: at() throws for a missing key, and null alone
    // means none.
    if (!j.at("shaded").is_null()) {
        chart.shaded =
            std::pair{j.at("shaded").at(0).get<double>(), j.at("shaded").at(1).get<double>()};
    }
    return chart;
}

std::vector<TReportChart> ChartsOf(const TJson& j) {
    std::vector<TReportChart> charts;
    for (const TJson& chart : j) {
        charts.push_back(ChartOf(chart));
    }
    return charts;
}

}  // namespace

std::string ReportJson(const TReport& r) {
    TJson results = TJson::array();
    for (const TReportQuantity& q : r.results) {
        // A pair in an array, the quantity's name first and its line nested as a second array,
        // read back as q.at(0) and LineOf(q.at(1)).
        results.push_back({q.name, LineJson(q.line)});
    }
    TJson constants = TJson::array();
    for (const TReportConstant& c : r.constants) {
        constants.push_back({c.name, c.value, c.source});
    }
    TJson files = TJson::array();
    for (const TReportFile& f : r.files) {
        // The order is name, hash, shown name; all are strings, so the reader can tell them apart
        // by position alone.
        files.push_back({f.name, f.sha256, f.shown});
    }
    TJson sweepWarnings = TJson::array();
    for (const auto& [sweep, warnings] : r.sweepWarnings) {
        sweepWarnings.push_back({sweep, warnings});
    }
    TJson out = {{"format", kFormat},
                 {"version", kVersion},
                 {"title", r.title},
                 {"sample", r.about.sample},
                 {"operator", r.about.operatorName},
                 {"note", r.about.note},
                 {"date", r.date},
                 {"program", r.program},
                 {"subject", r.subject},
                 {"results", results},
                 {"failure", r.failure},
                 {"constants", constants},
                 {"warnings", r.warnings},
                 {"charts", ChartsJson(r.charts)},
                 {"seriesCharts", ChartsJson(r.seriesCharts)},
                 {"sweepWarnings", sweepWarnings},
                 {"folder", r.folder},
                 {"files", files}};
    // Null for a report without a series table, otherwise an object with the header and the rows.
    out["series"] =
        r.series ? TJson{{"header", r.series->header}, {"rows", r.series->rows}} : TJson();
    // Texts from files may hold any byte: replaced where they are no UTF-8, never refused.
    return out.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

TReport ReadReportJson(std::string_view json) {
    // Tested before parsing, so that an oversized text costs no parse. A text of exactly 268435456
    // bytes still passes.
    if (json.size() > kLargestReportJson) {
        throw Exception("レポートの内容を読めません: 大きすぎます");
    }
    try {
        const TJson j = TJson::parse(json);
        // A text that is valid JSON but no object, or lacks either key, makes at() throw and ends
        // in the catch below. The Exception thrown here is no TJson exception, so it leaves with
        // its own sentence unchanged.
        if (j.at("format") != kFormat || j.at("version") != kVersion) {
            throw Exception("レポートの内容を読めません: この版のレポートではありません");
        }
        TReport r;
        r.title = j.at("title").get<std::string>();
        // The title block has no object of its own: its three texts lie at the top level beside
        // the date and the program.
        r.about = {j.at("sample").get<std::string>(), j.at("operator").get<std::string>(),
                   j.at("note").get<std::string>()};
        r.date = j.at("date").get<std::string>();
        r.program = j.at("program").get<std::string>();
        r.subject = j.at("subject").get<std::string>();
        r.folder = j.at("folder").get<std::string>();
        for (const TJson& q : j.at("results")) {
            r.results.push_back({q.at(0).get<std::string>(), LineOf(q.at(1))});
        }
        r.failure = j.at("failure").get<std::string>();
        for (const TJson& c : j.at("constants")) {
            r.constants.push_back({c.at(0).get<std::string>(), c.at(1).get<std::string>(),
                                   c.at(2).get<std::string>()});
        }
        r.warnings = j.at("warnings").get<std::vector<std::string>>();
        r.charts = ChartsOf(j.at("charts"));
        r.seriesCharts = ChartsOf(j.at("seriesCharts"));
        for (const TJson& s : j.at("sweepWarnings")) {
            r.sweepWarnings.emplace_back(s.at(0).get<std::string>(),
                                         s.at(1).get<std::vector<std::string>>());
        }
        for (const TJson& f : j.at("files")) {
            r.files.push_back({f.at(0).get<std::string>(), f.at(1).get<std::string>(),
                               f.at(2).get<std::string>()});
        }
        // Left unset for null, so that a single sweep's report comes back without a table, as it
        // was written.
        if (!j.at("series").is_null()) {
            r.series = TReportTable{
                j.at("series").at("header").get<std::vector<std::string>>(),
                j.at("series").at("rows").get<std::vector<std::vector<std::string>>>()};
        }
        return r;
    } catch (const TJson::exception& error) {
        // Parse errors, missing keys and wrong types all arrive here, and the library's message is
        // kept after the common sentence to say which it was.
        throw Exception(std::string("レポートの内容を読めません: ") + error.what());
    }
}

}  // namespace scv
