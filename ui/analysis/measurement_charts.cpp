// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_charts.h"

#include <qcustomplot.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/reading/sorted_sweep.h"
#include "model/measurement/reading/value_text.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"

namespace scv {
namespace {

// Draws an analysis state as point and line series on two charts, C on Chart1 and 1/C² on Chart2.
// Show runs the path: ShowSweeps fills pools of reusable point series and returns them, missing
// overlay series are added to the charts, the active sweep's fit, corrected points and MOS levels
// are filled in, and both charts are scaled. Series are kept as pointers and refilled on later
// calls, so each drawing step empties or overwrites what the previous state left. The tables last
// shown are remembered to tell newly opened files from a new result on the same ones.
constexpr const char* kExponentPattern = "#.##e-###";

// Sets the spacing of the entries, not a strict limit: the last sweep is named as well, so 24
// sweeps at a step of 4 give seven entries (0, 4, 8, 12, 16, 20 and 23).
constexpr std::size_t kLegendEntries = 6;
// Up to this many sweeps each has a graph and a colour of its own; a larger series is drawn as
// kColorBands graphs, each a band of neighbouring sweeps in one colour, and its chosen sweep on
// its own above them, so that a series of 60,000 sweeps costs what a few graphs cost.
constexpr std::size_t kSweepsEachDrawnAlone = 24;
constexpr std::size_t kColorBands = 12;
const QColor kChosenSweepColor(25, 25, 25);

// Takes the bytes as UTF-8, which the units and labels with non-ASCII characters need.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Runs the hue linearly from 215° at k = 0 to 30° at k = n - 1, at fixed saturation and
// brightness; with n = 3 the middle one gets 122.5°. A single sweep takes the plain measured
// colour, which also keeps n - 1 from being zero in the division. k must be below n for the hue to
// stay in that span.
QColor GradientColor(std::size_t k, std::size_t n) {
    if (n <= 1) {
        return kMeasuredColor;
    }
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    return QColor::fromHsvF(static_cast<float>((215 - 185 * t) / 360.0), 0.9F, 0.85F);
}

// A key without a known quantity is treated as Code and falls out of the switch to the last line,
// which puts the key's own name before the number. The other quantities are recognised by their
// unit, or are a bare number for a cycle.
QString KeyValueLabel(const TSeriesKey& key, double value) {
    switch (key.quantity.value_or(TSweepQuantity::Code)) {
        case TSweepQuantity::Temperature:
            return Q(FormatSignificant(value, 5)) + " K";
        case TSweepQuantity::Frequency:
            // The prefix is chosen on the unrounded value, then four significant digits are kept:
            // 1500 becomes 1.5 kHz and 2000000 becomes 2 MHz, while 999 stays in Hz.
            return value >= 1e6   ? Q(FormatSignificant(value / 1e6, 4)) + " MHz"
                   : value >= 1e3 ? Q(FormatSignificant(value / 1e3, 4)) + " kHz"
                                  : Q(FormatSignificant(value, 4)) + " Hz";
        case TSweepQuantity::Area:
            return Q(FormatSignificant(value, 4)) + " m²";
        case TSweepQuantity::Cycle:
            return Q(FormatNumber(value));
        case TSweepQuantity::Code:
            break;
    }
    return Q(key.name) + " " + Q(FormatNumber(value));
}

// Tries three sources in turn, so a sweep without key values or a label of its own still gets a
// name from its file.
QString SweepValueLabel(const TAnalysisState& state, const TSweepRun& sweep) {
    QStringList parts;
    // Keys and values are matched by position, and the loop ends with the shorter list. A key this
    // sweep has no value for is left out rather than shown as a blank.
    for (std::size_t k = 0; k < state.keys.size() && k < sweep.source.keyValues.size(); ++k) {
        if (const auto& value = sweep.source.keyValues[k]) {
            parts << KeyValueLabel(state.keys[k], *value);
        }
    }
    if (!parts.isEmpty()) {
        return parts.join(QStringLiteral("、"));
    }
    if (!sweep.source.label.empty()) {
        return Q(sweep.source.label);
    }
    // The table index is checked by at(), which throws if it is out of range; only the last part
    // of the path is shown.
    return QFileInfo(Q(state.tables->at(sweep.source.table).fileName)).fileName();
}

TMeasurementCharts::TMeasurementCharts(TForm1& form) : form_(form) {}

// Grows the pool up to `index` and returns that entry, so a later state reuses the series already
// on the chart. Names count from 1: index 0 is Measured1. The pool keeps bare pointers, so it
// relies on the chart keeping its series at the same addresses.
TFastLineSeries& TMeasurementCharts::MeasuredSeries(TChart& chart,
                                                    std::vector<TFastLineSeries*>& pool,
                                                    std::size_t index) {
    while (pool.size() <= index) {
        TFastLineSeries& series =
            chart.AddSeries(QStringLiteral("Measured%1").arg(pool.size() + 1));
        series.DrawAsMarkers();
        pool.push_back(&series);
    }
    return *pool[index];
}

// The sweeps are drawn first because their series are the base of both scaling lists. The overlays
// are made once, on the first call that finds their pointer null, and are only refilled
// afterwards.
void TMeasurementCharts::Show(const TAnalysisState& state) {
    std::vector<const TFastLineSeries*> scaled = ShowSweeps(state);
    if (fitLine_ == nullptr) {
        fitLine_ = &form_.Chart2->AddSeries("FitLine");
        fitLine_->SetSeriesColor(kFitColor);
        fitLine_->DrawOnTop();
    }
    // kneeLines_ stands for the pair: knee_ is made in the same block and has no check of its own,
    // so the two must stay together.
    if (kneeLines_ == nullptr) {
        kneeLines_ = &form_.Chart2->AddSeries("DepletionLines");
        kneeLines_->SetSeriesColor(kKneeColor);
        kneeLines_->DrawOnTop();
        knee_ = &form_.Chart2->AddSeries("Knee");
        knee_->SetSeriesColor(kKneeColor);
        knee_->DrawAsMarkers();
        knee_->DrawOnTop();
    }
    if (correctedC_ == nullptr) {
        correctedC_ = &form_.Chart1->AddSeries("Corrected");
        correctedInverseSquare_ = &form_.Chart2->AddSeries("Corrected");
        for (TFastLineSeries* series : {correctedC_, correctedInverseSquare_}) {
            series->DrawAsMarkers();
            series->DrawOnTop();
            series->SetSeriesColor(kFitColor);
        }
    }
    if (oxideLevel_ == nullptr) {
        oxideLevel_ = &form_.Chart1->AddSeries("OxideCapacitance");
        oxideLevel_->SetSeriesColor(kFitColor);
        oxideLevel_->DrawOnTop();
        flatBand_ = &form_.Chart1->AddSeries("FlatBand");
        flatBand_->SetSeriesColor(kKneeColor);
        flatBand_->DrawOnTop();
        flatBandPoint_ = &form_.Chart1->AddSeries("FlatBandPoint");
        flatBandPoint_->SetSeriesColor(kKneeColor);
        flatBandPoint_->DrawAsMarkers();
        flatBandPoint_->DrawOnTop();
    }
    // These three use the overlay series without checking for null, so they must come after the
    // blocks that create them.
    ShowFit(state.Active());
    ShowCorrected(state.Active());
    ShowMosLevels(state.Active());
    // The charts scale to the measurement and to the theory drawn beside it (a double click
    // comes back to both); a MOS capacitor's C_ox lies above its measured accumulation where
    // R_s was taken out.
    std::vector<const TFastLineSeries*> inverse = scaled;
    // `inverse` was copied before this point, so what is added from here on goes to one chart's
    // list only: the corrected C, the theory and C_ox to Chart1, the corrected 1/C² and its theory
    // to Chart2.
    scaled.push_back(correctedC_);
    inverse.push_back(correctedInverseSquare_);
    inverse.push_back(form_.Chart2->Series(0));
    scaled.push_back(form_.Chart1->Series(0));
    scaled.push_back(oxideLevel_);
    form_.Chart1->ScaleTo(scaled);
    form_.Chart2->ScaleTo(inverse);
    // A measurement's 1/C² runs to 1e20 and beyond: in exponents, not in thirty digits.
    form_.Chart2->SetAxisPattern(*form_.Chart2->Plot().yAxis, kExponentPattern);
    // A zoom into one measurement would hide the next: files opened anew are shown whole.
    if (state.tables != shownTables_) {
        // Tables are compared by pointer, not content: a refit that carries the same tables on
        // keeps the user's zoom. Holding the shared pointer also keeps the old tables alive, so a
        // new set cannot turn up at the same address and pass for the old one.
        shownTables_ = state.tables;
        form_.Chart1->ResetZoom();
        form_.Chart2->ResetZoom();
    }
}

// Everything is emptied before the early returns, so changing to a sweep that is not a MOS
// capacitor, or has no flat band, leaves no levels from the one before.
void TMeasurementCharts::ShowMosLevels(const TSweepRun& active) {
    for (TFastLineSeries* series : {oxideLevel_, flatBand_, flatBandPoint_}) {
        series->Clear();
        series->SetLegendName({});
    }
    // The empty check guards front() and back() below, which are taken as the lowest and highest
    // voltage and so expect the curve in ascending order.
    if (!active.analysis || !active.analysis->mos || active.analysis->mos->curve.voltage.empty()) {
        return;
    }
    const TMosAnalysis& mos = *active.analysis->mos;
    const double low = mos.curve.voltage.front();
    const double high = mos.curve.voltage.back();
    oxideLevel_->AddXY(low, mos.oxideCapacitance);
    oxideLevel_->AddXY(high, mos.oxideCapacitance);
    oxideLevel_->SetLegendName(QStringLiteral("C_ox"));
    // C_ox stays drawn when no flat-band voltage was found; only the C_FB path and its marker are
    // left out.
    if (!mos.flatBandVoltage) {
        return;
    }
    // From the accumulating end along C_FB to V_FB, then down to the minimum; in ascending
    // voltage, as a line series keeps its points.
    const double v = *mos.flatBandVoltage;
    // A p-type substrate accumulates at the low-voltage end of the sweep, the other type at the
    // high end.
    const double accumulating = mos.substrate == TCarrier::P ? low : high;
    std::vector<std::pair<double, double>> path = {{accumulating, mos.flatBandCapacitance},
                                                   {v, mos.flatBandCapacitance},
                                                   {v, mos.minimumCapacitance}};
    // For p-type from -3 V with V_FB = -0.8 V the path already ascends: -3, -0.8, -0.8. For n-type
    // up to 3 V with V_FB = 0.5 V it is built as 3, 0.5, 0.5 and has to be turned round.
    if (accumulating > v) {
        std::ranges::reverse(path);
    }
    for (const auto& [x, y] : path) {
        flatBand_->AddXY(x, y);
    }
    flatBand_->SetLegendName(QStringLiteral("C_FB、V_FB"));
    flatBandPoint_->AddXY(v, mos.flatBandCapacitance);
}

namespace {

// The points of the sweeps [from, to) of `state` in ascending voltage, as (V, C).
std::vector<std::pair<double, double>> PointsOf(const TAnalysisState& state, std::size_t from,
                                                std::size_t to) {
    std::vector<std::pair<double, double>> points;
    // Sweeps without a measurement add nothing, so the result may be empty.
    for (std::size_t k = from; k < to; ++k) {
        if (const auto& m = state.sweeps[k].measurement) {
            for (std::size_t i = 0; i < m->voltage.size(); ++i) {
                points.emplace_back(m->voltage[i], m->capacitance[i]);
            }
        }
    }
    // The sort is stable, so points at equal voltages from different sweeps keep the order of the
    // sweeps.
    std::ranges::stable_sort(points, {}, &std::pair<double, double>::first);
    return points;
}

// Fills both charts' series from one list, so point k is the same measurement on each. A C of
// 1e-10 is drawn at 1e20 on the inverse chart. The callbacks refer to `points`, which callers pass
// as a temporary, so they are valid only until this call returns.
void SetPoints(TFastLineSeries& c, TFastLineSeries& inverse,
               const std::vector<std::pair<double, double>>& points) {
    c.SetPoints(points.size(), [&](std::size_t k) { return points[k]; });
    inverse.SetPoints(points.size(), [&](std::size_t k) {
        return std::pair{points[k].first, 1.0 / (points[k].second * points[k].second)};
    });
}

}  // namespace

std::vector<const TFastLineSeries*> TMeasurementCharts::ShowSweeps(const TAnalysisState& state) {
    const std::size_t n = state.sweeps.size();
    // 24 sweeps get a graph each; 25 are already drawn as 12 bands.
    const bool alone = n <= kSweepsEachDrawnAlone;
    const std::size_t graphs = alone ? n : kColorBands;
    // Legend entries for a few sweeps spread over the series, all of them when few.
    const std::size_t legendStep =
        std::max<std::size_t>(1, (n + kLegendEntries - 1) / kLegendEntries);
    std::vector<const TFastLineSeries*> scaled;
    for (std::size_t g = 0; g < graphs; ++g) {
        TFastLineSeries& c = MeasuredSeries(*form_.Chart1, measuredC_, g);
        TFastLineSeries& inverse = MeasuredSeries(*form_.Chart2, measuredInverseSquare_, g);
        QString legend;
        if (alone) {
            // A single sweep gets no legend text. Otherwise every legendStep-th sweep is named,
            // and the last one too, so that both ends of the gradient can be read.
            const bool named = n > 1 && (g % legendStep == 0 || g + 1 == n);
            legend = named ? SweepValueLabel(state, state.sweeps[g]) : QString();
        } else if (g == 0) {
            // How many, and from which to which: a list of 60,000 would say nothing.
            legend = QStringLiteral("%1 掃引（%2 〜 %3）")
                         .arg(n)
                         .arg(SweepValueLabel(state, state.sweeps.front()),
                              SweepValueLabel(state, state.sweeps.back()));
        }
        for (TFastLineSeries* series : {&c, &inverse}) {
            series->SetSeriesColor(GradientColor(g, graphs));
            series->SetLegendName(legend);
        }
        if (alone) {
            // A sweep without a measurement still holds its place, with empty graphs, so graph g
            // stays sweep g and the colours do not shift.
            if (const auto& m = state.sweeps[g].measurement) {
                // Drawn in ascending voltage straight from the sweep: no copy of a large file.
                const TSortedSweep sorted(m->voltage, m->capacitance);
                c.SetPoints(sorted.Size(), [&sorted](std::size_t point) {
                    return std::pair{sorted.Voltage(point), sorted.Capacitance(point)};
                });
                inverse.SetPoints(sorted.Size(), [&sorted](std::size_t point) {
                    return std::pair{sorted.Voltage(point), sorted.InverseSquare(point)};
                });
            } else {
                c.Clear();
                inverse.Clear();
            }
        } else {
            // Multiplying before dividing spreads the remainder and makes the bands meet without
            // gap or overlap: 25 sweeps give [0, 2), [2, 4) and so on to [22, 25). The last band
            // ends exactly at n.
            SetPoints(c, inverse, PointsOf(state, g * n / graphs, (g + 1) * n / graphs));
        }
        scaled.push_back(&c);
        scaled.push_back(&inverse);
    }
    // Graphs left from a larger state are emptied and unnamed: after 20 sweeps, a state with 3
    // clears graphs 3 to 19. One index serves both pools because the loop above grows them in
    // step.
    for (std::size_t k = graphs; k < measuredC_.size(); ++k) {
        measuredC_[k]->Clear();
        measuredInverseSquare_[k]->Clear();
        measuredC_[k]->SetLegendName({});
        measuredInverseSquare_[k]->SetLegendName({});
    }
    ShowChosenSweep(state, !alone);
    form_.Chart1->ShowLegend(n > 1);
    return scaled;
}

void TMeasurementCharts::ShowChosenSweep(const TAnalysisState& state, bool shown) {
    // The pair is added only when a series large enough for bands is first shown; until then there
    // is nothing to empty.
    if (chosenC_ == nullptr) {
        if (!shown) {
            return;
        }
        chosenC_ = &form_.Chart1->AddSeries("ChosenSweep");
        chosenInverseSquare_ = &form_.Chart2->AddSeries("ChosenSweep");
        for (TFastLineSeries* series : {chosenC_, chosenInverseSquare_}) {
            series->DrawAsMarkers();
            series->DrawOnTop();
            series->SetSeriesColor(kChosenSweepColor);
        }
    }
    if (!shown) {
        for (TFastLineSeries* series : {chosenC_, chosenInverseSquare_}) {
            series->Clear();
            series->SetLegendName({});
        }
        return;
    }
    // A range of one sweep, [active, active + 1), reuses the band code and its sorting.
    SetPoints(*chosenC_, *chosenInverseSquare_, PointsOf(state, state.active, state.active + 1));
    const QString name = QStringLiteral("選んだ掃引: ") + SweepValueLabel(state, state.Active());
    chosenC_->SetLegendName(name);
    chosenInverseSquare_->SetLegendName(name);
}

void TMeasurementCharts::ShowCorrected(const TSweepRun& active) {
    correctedC_->Clear();
    correctedInverseSquare_->Clear();
    // The corrected values pair with the measured voltages by index, so they are drawn only when
    // both lists have the same length.
    const bool shown =
        active.analysis && active.measurement && active.analysis->seriesResistance &&
        active.analysis->correctedCapacitance.size() == active.measurement->voltage.size();
    const QString name =
        shown ? QStringLiteral("R_s = %1 Ω を除いた点")
                    .arg(QString::fromStdString(FormatValue(*active.analysis->seriesResistance, 4)))
              : QString();
    // Set in both cases: when nothing is shown, the empty name removes the entry of the sweep
    // before.
    correctedC_->SetLegendName(name);
    correctedInverseSquare_->SetLegendName(name);
    if (!shown) {
        return;
    }
    const TSortedSweep sorted(active.measurement->voltage, active.analysis->correctedCapacitance);
    correctedC_->SetPoints(sorted.Size(), [&sorted](std::size_t point) {
        return std::pair{sorted.Voltage(point), sorted.Capacitance(point)};
    });
    correctedInverseSquare_->SetPoints(sorted.Size(), [&sorted](std::size_t point) {
        return std::pair{sorted.Voltage(point), sorted.InverseSquare(point)};
    });
}

// Clears the lines, the shading and the strips before looking for an analysis, so a sweep without
// one shows none of the previous fit.
void TMeasurementCharts::ShowFit(const TSweepRun& active) {
    fitLine_->Clear();
    kneeLines_->Clear();
    knee_->Clear();
    form_.Chart2->ShadeRange(std::nullopt);
    form_.Chart2->MarkRanges({});
    if (!active.analysis) {
        return;
    }
    const TMottSchottkyFit& fit = active.analysis->fit;
    // Two points are enough for a straight line: with intercept 1e19 and slope 2e19, a range of
    // 0.5 to 1.5 V is drawn from 2e19 to 4e19.
    for (const double v : {fit.range.from, fit.range.to}) {
        fitLine_->AddXY(v, fit.intercept + fit.slope * v);
    }
    form_.Chart2->ShadeRange(std::pair{fit.range.from, fit.range.to});
    // The knees as one broken line: from the far end of the gain layer's line (a gain-layer
    // detector) to its knee, along the rise to the full depletion's knee, out along the
    // plateau; each knee a marker, each line's range a strip.
    const TSweepAnalysis& analysis = *active.analysis;
    const auto& g = analysis.gainLayer;
    const auto& d = analysis.depletion;
    // Picks the end of a line's fitted range away from the knee, so the segment spans the points
    // it was fitted to: for a range of 1 to 4 V, a knee at 5 V gives 1 and a knee at 0.5 V gives
    // 4.
    const auto farEnd = [](const TStraightLine& line, double knee) {
        return std::fabs(line.range.from - knee) > std::fabs(line.range.to - knee) ? line.range.from
                                                                                   : line.range.to;
    };
    const auto on = [](const TStraightLine& line, double v) {
        return std::pair{v, line.intercept + line.slope * v};
    };
    std::vector<std::pair<double, double>> corners;
    std::vector<TChart::TMarkedRange> ranges;
    // The corners depend on which knees were found. Both give four: the gain line's far end, its
    // knee, the depletion knee and the plateau's far end. Either alone gives three.
    if (g) {
        corners.push_back(on(g->gain, farEnd(g->gain, g->voltage)));
        corners.push_back(on(g->gain, g->voltage));
        // corners.back() is the point just added, so the marker sits on the gain line at the knee
        // voltage; this has to run before another corner is added.
        knee_->AddXY(g->voltage, corners.back().second);
        ranges.push_back(
            {g->gain.range.from, g->gain.range.to, QStringLiteral("利得層"), kKneeColor});
    }
    if (d) {
        // With a gain layer the broken line already stands at that layer's knee and goes straight
        // on to the depletion knee, so the rise's far end is not used.
        if (!g) {
            corners.push_back(on(d->rising, farEnd(d->rising, d->voltage)));
        }
        corners.push_back(on(d->rising, d->voltage));
        corners.push_back(on(d->plateau, farEnd(d->plateau, d->voltage)));
        knee_->AddXY(d->voltage, d->rising.intercept + d->rising.slope * d->voltage);
        ranges.push_back(
            {d->rising.range.from, d->rising.range.to, QStringLiteral("立ち上がり"), kKneeColor});
        ranges.push_back(
            {d->plateau.range.from, d->plateau.range.to, QStringLiteral("平坦部"), kKneeColor});
    } else if (g) {
        // Without a depletion knee, the line leaves the gain knee along the steep line and ends at
        // the far end of that line's range.
        corners.push_back(on(g->steep, farEnd(g->steep, g->voltage)));
    }
    for (const auto& [v, y] : corners) {
        kneeLines_->AddXY(v, y);
    }
    form_.Chart2->MarkRanges(ranges);
}

void TMeasurementCharts::Clear() {
    for (auto* pool : {&measuredC_, &measuredInverseSquare_}) {
        for (TFastLineSeries* series : *pool) {
            series->Clear();
            series->SetLegendName({});
        }
    }
    // These are made on demand and may still be null, as when Clear runs before any Show, or when
    // no large series was ever shown.
    for (TFastLineSeries* series : {fitLine_, kneeLines_, knee_, oxideLevel_, flatBand_,
                                    flatBandPoint_, chosenC_, chosenInverseSquare_}) {
        if (series != nullptr) {
            series->Clear();
            series->SetLegendName({});
        }
    }
    // Forgetting the tables lets go of their memory here, and makes the next Show reset the zoom
    // even if it is given the same tables again.
    shownTables_.reset();
    form_.Chart2->SetAxisPattern(*form_.Chart2->Plot().yAxis, kDefaultAxisPattern);
    form_.Chart1->ShowLegend(false);
    form_.Chart2->ShadeRange(std::nullopt);
    form_.Chart2->MarkRanges({});
    form_.Chart1->ScaleTo({});
    form_.Chart2->ScaleTo({});
}

}  // namespace scv
