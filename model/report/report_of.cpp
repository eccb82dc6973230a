// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/report_of.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/analysis/readable_series.h"
#include "model/measurement/analysis/result_table.h"
#include "model/measurement/reading/sorted_sweep.h"
#include "model/measurement/reading/value_text.h"
#include "model/report/pixel_columns.h"
#include "model/report/report_file_names.h"

namespace scv {
namespace {

// Assembles a report from sweeps that are already read and analysed; the measurements are reduced
// and formatted here, not analysed again. ReportOf drives it: it checks the chosen sweep, settles
// how files are named, fills in the subject, the results or the failure and the constants, then
// lets AddCharts and, for more than one run, AddSeries append their parts. The name table must
// exist before any of these, since sweep labels fall back on file names. Positions in the runs
// identify sweeps throughout, and the source's tables and runs are only read.
constexpr std::uint32_t kFitRgb = 0x00823C;
constexpr std::uint32_t kChosenRgb = 0x191919;
// Up to this many sweeps have a line each in the C–V chart; from 25 on, neighbouring sweeps are
// merged into kColorBands lines.
constexpr std::size_t kSweepsEachDrawnAlone = 24;
constexpr std::size_t kColorBands = 12;
// Sets the step between named lines, not a strict limit: the last sweep is named as well, so 24
// sweeps give a step of 4 and names at 0, 4, 8, 12, 16, 20 and 23.
constexpr std::size_t kLegendEntries = 6;

// The name of each quantity a result line gives, in the window's words.
std::string QuantityName(const std::string& symbol) {
    // Built once, on the first call, and not changed afterwards.
    static const std::map<std::string, std::string> names = {
        {"convention", "規約"},
        {"range", "当てはめ範囲"},
        {"N_D", "ドナー密度"},
        {"N_A", "アクセプタ密度"},
        {"V_d", "拡散電位"},
        {"V_int", "利得層の直線の切片"},
        {"V0", "切片"},
        {"R^2", "決定係数"},
        {"V_bi", "内蔵電位"},
        {"V_fb", "フラットバンド電位"},
        {"Phi_B", "障壁高さ"},
        {"V_gl", "利得層の空乏電圧"},
        {"N_peak", "利得層のピーク密度"},
        {"depth", "ピークの深さ"},
        {"V_fd", "完全空乏電圧"},
        {"C_plateau", "平坦部の容量"},
        {"d", "空乏層の厚さ"},
        {"note", "注"},
        {"R_s", "直列抵抗"},
        {"C_ox", "酸化膜容量"},
        {"t_ox", "酸化膜厚"},
        {"N(C_min)", "最小容量からの密度"},
        {"C_FB", "フラットバンド容量"},
        {"V_FB", "フラットバンド電圧"},
        {"V_T", "しきい値電圧"},
        {"phi_ms", "仕事関数差"},
        {"N_eff", "実効酸化膜電荷"},
        {"D_it", "界面準位密度"},
        {"D_it (HL)", "界面準位密度（高低周波法）"},
        {"dV_FB", "ヒステリシス"},
    };
    // A symbol without an entry gives an empty name; the result still carries its line with the
    // symbol, so nothing is lost from the report.
    const auto found = names.find(symbol);
    return found != names.end() ? found->second : std::string();
}

std::string SourceName(TConstantSource source, const std::string& detail,
                       const TAnalysisSettings& used) {
    switch (source) {
        case TConstantSource::Given:
            return "指定";
        case TConstantSource::Header:
        case TConstantSource::Series:
            return "ファイルのヘッダー";
        // For a column the detail is the whole text shown; the other sources ignore it.
        case TConstantSource::Column:
            return detail;
        case TConstantSource::Material:
            return "材料 " +
                   (used.material != nullptr ? std::string(used.material->name) : std::string());
        case TConstantSource::Default:
            break;
    }
    // Reached by Default, which breaks out of the switch instead of returning.
    return "既定";
}

std::vector<TReportConstant> ConstantsOf(const TSweepRun& run, const TReportSource& source) {
    std::vector<TReportConstant> constants;
    // Without resolved settings no value was settled for this run, so the list stays empty.
    if (!run.resolved) {
        return constants;
    }
    const TResolvedSettings& r = *run.resolved;
    const TAnalysisSettings& s = r.settings;
    constants.push_back(
        {"比誘電率 ε_s", FormatNumber(s.permittivity), SourceName(r.permittivitySource, {}, s)});
    // The area is held in m² and shown in both units: 1e-6 m² is also 0.01 cm².
    constants.push_back({"電極面積 S",
                         FormatNumber(s.area) + " m² = " + FormatNumber(s.area * 1e4) + " cm²",
                         SourceName(r.areaSource, r.areaDetail, s)});
    // A temperature in the settings goes before the one in the file's conditions; with neither,
    // the line is left out.
    if (s.temperature) {
        constants.push_back({"温度 T", FormatNumber(*s.temperature) + " K", "指定"});
    } else if (run.measurement && run.measurement->conditions.temperature) {
        constants.push_back(
            {"温度 T", FormatNumber(*run.measurement->conditions.temperature) + " K", "ファイル"});
    }
    // The same setting is labelled by carrier: the conduction band's density of states for n, the
    // valence band's for p.
    if (s.statesAt300) {
        constants.push_back({s.carrier == TCarrier::N ? "N_C(300 K)" : "N_V(300 K)",
                             FormatValue(*s.statesAt300, 4) + " m⁻³",
                             SourceName(r.statesSource, {}, s)});
    }
    // A carrier or device the files' headers agreed on is the run's as stated, and the headers'.
    const auto agreed = [](TConstantSource own, TConstantSource series) {
        // Given with Series becomes Series and reads as the file's header; Given with Given stays
        // "指定"; a run whose own source is a column keeps that column, whatever the series says.
        return own == TConstantSource::Given && series == TConstantSource::Series ? series : own;
    };
    constants.push_back(
        {"伝導型", s.carrier == TCarrier::N ? "n" : "p",
         SourceName(agreed(r.carrierSource, source.carrierSource), r.carrierDetail, s)});
    if (s.device) {
        constants.push_back(
            {"デバイス", DeviceName(*s.device),
             SourceName(agreed(r.deviceSource, source.deviceSource), r.deviceDetail, s)});
    }
    return constants;
}

// The unit a capacitance of up to `largest` farads reads best in.
std::pair<std::string, double> CapacitanceUnit(double largest) {
    // Tried from the smallest unit up, taking the first that keeps the largest value below 1000.
    // For 2.5e-10 F, fF would give 250000 and pF gives 250, so the answer is pF with 1e12.
    for (const auto& [name, scale] :
         {std::pair<const char*, double>{"fF", 1e15}, {"pF", 1e12}, {"nF", 1e9}, {"µF", 1e6}}) {
        if (largest * scale < 1000) {
            return {name, scale};
        }
    }
    // Reached from about a millifarad up: 2e-3 F would still be 2000 µF.
    return {"F", 1};
}

// A sweep's label in the report: its keys' values, else its own label, else its file.
std::string SweepName(const TReportSource& source, const TReportFileNames& names, std::size_t k) {
    const TSweepRun& run = (*source.runs)[k];
    std::string name;
    // Stops at the shorter of the two lists, so a sweep with fewer values than the series has keys
    // is still labelled by those it has.
    for (std::size_t key = 0; key < source.keys.size() && key < run.source.keyValues.size();
         ++key) {
        // A key without a value is skipped together with its comma, so the label never starts with
        // a separator.
        if (const auto& value = run.source.keyValues[key]) {
            name += (name.empty() ? "" : ", ") +
                    KeyValueText(source.keys[key], TDataTable::Cell(*value));
        }
    }
    if (!name.empty()) {
        return name;
    }
    return !run.source.label.empty() ? run.source.label
                                     : names.Shown(source.tables->at(run.source.table).fileName);
}

// The points of sweeps [from, to), as C (in `scale`) and 1/C², each kept by pixel column.
void AddSweepLines(const TReportSource& source, std::size_t from, std::size_t to,
                   const std::string& name, std::uint32_t color, double scale, double low,
                   double high, TReportChart& c, TReportChart& inverse) {
    // One set of voltages serves both charts; the three lists grow together and stay parallel.
    std::vector<double> x;
    std::vector<double> cs;
    std::vector<double> ys;
    for (std::size_t k = from; k < to; ++k) {
        // A sweep without a measurement adds no points, but the line itself is still added below,
        // so each call gives both charts exactly one more line.
        if (const auto& m = (*source.runs)[k].measurement) {
            for (std::size_t i = 0; i < m->voltage.size(); ++i) {
                x.push_back(m->voltage[i]);
                cs.push_back(m->capacitance[i] * scale);
                // Taken from the capacitance in farads, not the scaled one, because that axis is
                // in F⁻²: 100 pF gives 1e20.
                ys.push_back(1 / (m->capacitance[i] * m->capacitance[i]));
            }
        }
    }
    // Thinned after all the sweeps are gathered and over the range common to the chart, so a
    // merged band is held to the same number of points as a single sweep.
    const TKeptPoints keptC = PixelColumns(x, cs, low, high, kReportChartColumns);
    const TKeptPoints keptInverse = PixelColumns(x, ys, low, high, kReportChartColumns);
    c.lines.push_back({name, TReportLine::TStyle::Markers, color, keptC.x, keptC.y, {}});
    inverse.lines.push_back(
        {name, TReportLine::TStyle::Markers, color, keptInverse.x, keptInverse.y, {}});
}

void AddFitMarks(const TSweepAnalysis& analysis, const TAnalysisSettings& settings, double low,
                 double high, double scale, TReportChart& c, TReportChart& inverse) {
    const TMottSchottkyFit& fit = analysis.fit;
    // The range is marked on the Mott–Schottky chart, where the fit is a straight line.
    inverse.shaded = std::pair{fit.range.from, fit.range.to};
    // The line across the plot and on to 1/C² = 0, where its intercept is.
    const double at = fit.slope != 0 ? -fit.intercept / fit.slope : NAN;
    // Widens the line only towards the crossing: a sweep from −5 to 0 V with its crossing at 0.6 V
    // gets a line from −5 to 0.6 V. A flat fit has no crossing, and NAN then keeps the line within
    // the sweep.
    const double from = std::isfinite(at) ? std::min(low, at) : low;
    const double to = std::isfinite(at) ? std::max(high, at) : high;
    TReportLine line{"当てはめ", TReportLine::TStyle::Line, kFitRgb, {}, {}, {}};
    // Two points are enough, since the fit is straight.
    for (const double v : {from, to}) {
        line.x.push_back(v);
        line.y.push_back(fit.intercept + fit.slope * v);
    }
    inverse.lines.push_back(line);
    // Asked for here because the fit line and its intercept mark reach down to 1/C² = 0.
    inverse.yFromZero = true;
    const std::string symbol = analysis.mos                                 ? "V_FB"
                               : settings.convention == TConvention::Device ? "V_d"
                                                                            : "V₀";
    // The mark stands where the drawn line crosses zero, but its text gives the voltage intercept
    // held by the fit. A MOS analysis gets its flat-band mark on the C–V chart instead.
    if (std::isfinite(at) && !analysis.mos) {
        inverse.marks.push_back(
            {at, 0, symbol + " = " + FormatSignificant(fit.voltageIntercept, 4) + " V"});
    }
    // The height comes from the rising line evaluated at that voltage, so the mark lies on the
    // line. The position uses the analysis voltage and the text the file's voltage; keep the two
    // apart when changing either.
    if (const auto& d = analysis.depletion) {
        inverse.marks.push_back({d->voltage, d->rising.intercept + d->rising.slope * d->voltage,
                                 "V_fd = " + FormatSignificant(d->fileVoltage, 4) + " V"});
    }
    if (const auto& g = analysis.gainLayer) {
        inverse.marks.push_back({g->voltage, g->gain.intercept + g->gain.slope * g->voltage,
                                 "V_gl = " + FormatSignificant(g->fileVoltage, 4) + " V"});
    }
    if (const auto& mos = analysis.mos) {
        // A level line across the whole voltage range. C_ox is in farads and takes the chart's
        // scale, or it would fall far from the points.
        TReportLine oxide{"C_ox", TReportLine::TStyle::Line, kFitRgb, {low, high}, {}, {}};
        oxide.y = {mos->oxideCapacitance * scale, mos->oxideCapacitance * scale};
        c.lines.push_back(oxide);
        // The flat-band voltage is optional; without it the oxide line is drawn with no mark. Its
        // text is converted with FileVoltage while its position is not.
        if (mos->flatBandVoltage) {
            c.marks.push_back(
                {*mos->flatBandVoltage, mos->flatBandCapacitance * scale,
                 "V_FB = " + FormatSignificant(analysis.FileVoltage(*mos->flatBandVoltage), 4) +
                     " V"});
        }
    }
}

void AddCharts(const TReportSource& source, const TReportFileNames& names, TReport& report) {
    const std::vector<TSweepRun>& runs = *source.runs;
    // Infinite starting values let the first measurement replace both ends without a special case.
    double low = INFINITY;
    double high = -INFINITY;
    double largest = 0;
    for (const TSweepRun& run : runs) {
        // minmax and max need at least one element, so empty measurements are passed over. Only
        // the voltages are tested: the capacitances are taken to be as many.
        if (run.measurement && !run.measurement->voltage.empty()) {
            const auto [vLow, vHigh] = std::ranges::minmax(run.measurement->voltage);
            low = std::min(low, vLow);
            high = std::max(high, vHigh);
            largest = std::max(largest, std::ranges::max(run.measurement->capacitance));
        }
    }
    // With no point in any sweep, low is still above high; the report then has no charts at all,
    // and the unit below is never chosen from a zero.
    if (!(low <= high)) {
        return;
    }
    // One unit for the chart, chosen from the largest value of all sweeps, because they share an
    // axis.
    const auto [unit, scale] = CapacitanceUnit(largest);
    TReportChart c{"C–V", "V (V)", "C (" + unit + ")", false, {}, {}, {}, false};
    TReportChart inverse{"Mott–Schottky", "V (V)", "1/C² (F⁻²)", false, {}, {}, {}, false};
    const std::size_t n = runs.size();
    // The Mott–Schottky plot is the chosen sweep's, with its fit; the C–V plot shows every
    // sweep of a series, as the window draws them.
    TReportChart unused;
    // A single sweep is its own choice, so one call fills both charts.
    if (n == 1) {
        AddSweepLines(source, 0, 1, "測定", 0x005AC8, scale, low, high, c, inverse);
    } else {
        const bool alone = n <= kSweepsEachDrawnAlone;
        const std::size_t lines = alone ? n : kColorBands;
        // The division rounds up, and max keeps the step at 1 or more, as it is used as a divisor
        // below.
        const std::size_t legendStep =
            std::max<std::size_t>(1, (n + kLegendEntries - 1) / kLegendEntries);
        for (std::size_t g = 0; g < lines; ++g) {
            // Integer division splits the sweeps into adjoining bands that leave none out and
            // repeat none: 30 sweeps in 12 bands give 0–2, 2–5, and so on to 27–30, the end
            // excluded.
            const std::size_t from = alone ? g : g * n / lines;
            const std::size_t to = alone ? g + 1 : (g + 1) * n / lines;
            std::string name;
            // Lines between the named ones get an empty name, so that a long series does not crowd
            // the legend.
            if (alone && (g % legendStep == 0 || g + 1 == n)) {
                name = SweepName(source, names, g);
            } else if (!alone && g == 0) {
                // Merged bands have no sweep label of their own: the first one speaks for the
                // whole series with the count and the first and last sweeps.
                name = std::to_string(n) + " 掃引（" + SweepName(source, names, 0) + " 〜 " +
                       SweepName(source, names, n - 1) + "）";
            }
            // The inverse points go to the chart that is thrown away, which keeps the
            // Mott–Schottky plot to the chosen sweep.
            AddSweepLines(source, from, to, name, GradientRgb(g, lines), scale, low, high, c,
                          unused);
        }
        // When sweeps are drawn alone, the chosen one is already in the C–V chart and its second
        // copy is discarded; among bands it is added there, as it would otherwise be lost in its
        // group. The Mott–Schottky chart receives it either way.
        AddSweepLines(source, source.active, source.active + 1,
                      "選んだ掃引: " + SweepName(source, names, source.active), kChosenRgb, scale,
                      low, high, alone ? unused : c, inverse);
    }
    const TSweepRun& active = runs.at(source.active);
    // Both are needed: the analysis holds the fit and the settings the convention that names its
    // intercept. The sweep's points are shown even without them.
    if (active.analysis && active.resolved) {
        AddFitMarks(*active.analysis, active.resolved->settings, low, high, scale, c, inverse);
    }
    report.charts = {c, inverse};
}

std::string KeyAxis(const TSeriesKey& key) {
    // A key without a quantity is treated as Code and shows its own name, as a cycle does.
    switch (key.quantity.value_or(TSweepQuantity::Code)) {
        case TSweepQuantity::Temperature:
            return "T (K)";
        case TSweepQuantity::Frequency:
            return "f (Hz)";
        case TSweepQuantity::Area:
            return "S (m²)";
        case TSweepQuantity::Cycle:
        case TSweepQuantity::Code:
            break;
    }
    return key.name;
}

void AddSeries(const TReportSource& source, const TReportFileNames& names,
               const TRemedyWording& wording, TReport& report) {
    const std::vector<TSweepRun>& runs = *source.runs;
    // Both tables are used side by side below: row k of the readable one is taken to be row k of
    // the results, so neither may be sorted or filtered alone.
    const TResultTable results = ResultTableOf(runs, *source.tables, source.keys, source.settings);
    TReadableTable readable = ReadableSeries(results, source.keys, wording);
    // One file: its name is said once, above, not on every row; several: each within the
    // folder the files' list names.
    const bool oneFile = source.tables->size() == 1;
    if (oneFile) {
        // The file name is the first column; it leaves the header and every row alike, or the
        // cells would stand under the wrong headings.
        readable.header.erase(readable.header.begin());
        for (std::vector<std::string>& row : readable.rows) {
            row.erase(row.begin());
        }
    } else {
        for (std::size_t k = 0; k < readable.rows.size(); ++k) {
            readable.rows[k].front() = names.Shown(results.rows[k].file);
        }
    }
    // The warnings are listed below by sweep: the table counts them.
    for (std::size_t k = 0; k < readable.rows.size(); ++k) {
        const TResultTable::Row& row = results.rows[k];
        std::vector<std::string>& cells = readable.rows[k];
        // A row without values keeps the last cell that ReadableSeries gave it; otherwise the cell
        // becomes the count, or blank for no warnings.
        if (!row.values.empty()) {
            cells.back() = row.warnings.empty() ? "" : std::to_string(row.warnings.size());
        }
        std::vector<std::string> worded;
        for (const TWarning& warning : row.warnings) {
            worded.push_back(warning.text.Worded(wording));
        }
        // Sweeps without warnings are left out, so the list holds no empty entries.
        if (!worded.empty()) {
            report.sweepWarnings.emplace_back(SweepName(source, names, k), std::move(worded));
        }
    }
    report.series = TReportTable{readable.header, readable.rows};
    // A substrate column is what tells a MOS series here, and it decides which voltage is plotted
    // against the key.
    const bool mos = std::ranges::any_of(results.columns, [](const TResultColumn& column) {
        return column.quantity == TQuantity::Substrate;
    });
    const TQuantity intercept = mos ? TQuantity::FlatBandVoltage : TQuantity::Intercept;
    // N, the intercept (a MOS capacitor's V_FB) and a MOS capacitor's D_it against the key.
    const std::vector<std::pair<TQuantity, double>> plotted = {
        {TQuantity::Density, 1}, {intercept, 1}, {TQuantity::InterfaceTrapDensity, 1e-4}};
    std::vector<TReportLine> lines(plotted.size(),
                                   {"", TReportLine::TStyle::Markers, 0x005AC8, {}, {}, {}});
    for (std::size_t k = 0; k < results.rows.size(); ++k) {
        const TResultTable::Row& row = results.rows[k];
        // Without keys the sweeps are numbered from 1. With keys the first one's value is used,
        // and a sweep that has none gets no point.
        const std::optional<double> key =
            source.keys.empty()                      ? std::optional(static_cast<double>(k + 1))
            : runs[row.run].source.keyValues.empty() ? std::nullopt
                                                     : runs[row.run].source.keyValues.front();
        if (!key || row.values.empty()) {
            continue;
        }
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            const auto [quantity, scale] = plotted[p];
            const TResultValue* value = FindValue(results.columns, row.values, quantity);
            // A quantity missing from one sweep drops that point from its own chart only; the
            // other charts keep theirs.
            if (value != nullptr && value->value) {
                lines[p].x.push_back(*key);
                lines[p].y.push_back(*value->value * scale);
                // Pushed even where the error is unknown, as 0, since the error list must be as
                // long as x and y for ReadReportJson to accept the line.
                lines[p].error.push_back(value->error.value_or(0) * scale);
            }
        }
    }
    const std::string axis = source.keys.empty() ? "掃引" : KeyAxis(source.keys.front());
    // Frequency is the one key drawn on a logarithmic axis.
    const bool logX =
        !source.keys.empty() && source.keys.front().quantity == TSweepQuantity::Frequency;
    const auto symbol = [&](TQuantity quantity) {
        // A quantity without a column gives an empty symbol, and the chart's title then begins
        // with the dash.
        const auto found = std::ranges::find(results.columns, quantity, &TResultColumn::quantity);
        return found != results.columns.end() ? found->symbol : std::string();
    };
    const auto add = [&](std::size_t p, const std::string& unit) {
        TReportChart chart;
        chart.title = symbol(plotted[p].first) + " – " + axis;
        chart.xTitle = axis;
        chart.yTitle = symbol(plotted[p].first) + " (" + unit + ")";
        chart.logX = logX;
        chart.lines = {lines[p]};
        report.seriesCharts.push_back(std::move(chart));
    };
    // The density and intercept charts are added even when their lines hold no points; the D_it
    // chart needs both a MOS series and at least one point.
    add(0, "m⁻³");
    add(1, "V");
    if (mos && !lines[2].x.empty()) {
        add(2, "cm⁻² eV⁻¹");  // the conductance method's, at each frequency
    }
}

}  // namespace

std::uint32_t GradientRgb(std::size_t k, std::size_t n) {
    // Also keeps n − 1 from being 0 below, or from wrapping round for n = 0. The colour is the one
    // AddCharts gives a single measurement.
    if (n <= 1) {
        return 0x005AC8;
    }
    // Hue from 215° to 30°, saturation 0.9, value 0.85.
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    // Hue in sixths of the colour circle, from 3.58 for k = 0 down to 0.5 for k = n − 1; the whole
    // part picks the case below.
    const double hue = (215 - 185 * t) / 60;
    const double value = 0.85;
    const double chroma = value * 0.9;
    // The second strongest component, which rises and falls within each pair of sixths. For the
    // first sweep it is 0.765 × 0.4167 = 0.319, and the case for 3 makes that the green and 0.765
    // the blue.
    const double x = chroma * (1 - std::fabs(std::fmod(hue, 2) - 1));
    double r = 0;
    double g = 0;
    double b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        default:
            r = x, b = chroma;
            break;
    }
    const double m = value - chroma;
    // Adds the common base of 0.085 and rounds to 0–255. The first of several sweeps comes out as
    // 0x1667D9 and the last as 0xD97716.
    const auto byte = [&](double c) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(c + m, 0.0, 1.0) * 255));
    };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

TReport ReportOf(const TReportSource& source, const TReportTitle& title,
                 const TRemedyWording& wording, const std::string& date,
                 const std::string& program) {
    const std::vector<TSweepRun>& runs = *source.runs;
    // Catches an empty list of runs too, since no index is below 0. It must stay ahead of the
    // unchecked runs[source.active] below.
    if (source.active >= runs.size()) {
        throw Exception("レポートを作れません: 読めた掃引がありません");
    }
    TReport report;
    report.title = "C–V 解析レポート";
    report.about = title;
    report.date = date;
    report.program = program;
    std::vector<std::string> given;
    for (const TReportFile& file : source.files) {
        given.push_back(file.name);
    }
    // Table names are added to those of the listed files, because the subject, the sweep labels
    // and the series rows name files by their tables. A name not given here might be shown whole.
    for (const TMeasurementTable& table : *source.tables) {
        given.push_back(table.fileName);
    }
    const TReportFileNames names(given, source.workingFolder);
    report.folder = names.Folder();
    for (const TReportFile& file : source.files) {
        // The full name is kept beside the shown one, with the hash passed on as it came.
        report.files.push_back({file.name, file.sha256, names.Shown(file.name)});
    }
    const TSweepRun& active = runs[source.active];
    const TMeasurementTable& table = source.tables->at(active.source.table);
    // A sample typed by the user wins; the header of the chosen sweep's table only fills a blank.
    if (report.about.sample.empty()) {
        report.about.sample = table.header.sample;
    }
    report.subject = names.Shown(table.fileName);
    // The subject grows in steps: the file, then the number of points if there is a measurement,
    // then the series and the chosen sweep if there are several, such as "a.csv、120 点" for a
    // single sweep.
    if (active.measurement) {
        report.subject += "、" + std::to_string(active.measurement->voltage.size()) + " 点";
    }
    if (runs.size() > 1) {
        report.subject += "（" + std::to_string(runs.size()) +
                          " 掃引の系列、選んだ掃引: " + SweepName(source, names, source.active) +
                          "）";
    }
    // All three are needed for result lines. If one is missing the report states the run's failure
    // instead, and no results or warnings are filled in here.
    if (active.analysis && active.measurement && active.resolved) {
        for (const TResultLine& line :
             ResultLines(*active.measurement, active.resolved->settings, *active.analysis)) {
            report.results.push_back({QuantityName(line.symbol), line});
        }
        for (const TWarning& warning : active.analysis->warnings) {
            report.warnings.push_back(warning.text.Worded(wording));
        }
    } else {
        report.failure = active.failure.Worded(wording);
    }
    report.constants = ConstantsOf(active, source);
    // Called after a failure as well, so that the measured points can still be seen without a fit.
    AddCharts(source, names, report);
    if (runs.size() > 1) {
        AddSeries(source, names, wording, report);
    }
    return report;
}

}  // namespace scv
