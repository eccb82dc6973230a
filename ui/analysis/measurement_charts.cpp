// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_charts.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/reading/sorted_sweep.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"

namespace scv {
namespace {

constexpr std::size_t kLegendEntries = 6;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QColor GradientColor(std::size_t k, std::size_t n) {
    if (n <= 1) {
        return kMeasuredColor;
    }
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    return QColor::fromHsvF(static_cast<float>((215 - 185 * t) / 360.0), 0.9F, 0.85F);
}

QString KeyValueLabel(const TSeriesKey& key, double value) {
    switch (key.quantity.value_or(TSweepQuantity::Code)) {
        case TSweepQuantity::Temperature:
            return Q(FormatSignificant(value, 5)) + " K";
        case TSweepQuantity::Frequency:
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

QString SweepValueLabel(const TAnalysisState& state, const TStateSweep& sweep) {
    QStringList parts;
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
    return QFileInfo(Q(state.tables->at(sweep.source.table).fileName)).fileName();
}

TMeasurementCharts::TMeasurementCharts(TForm1& form) : form_(form) {}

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

void TMeasurementCharts::Show(const TAnalysisState& state) {
    ShowSweeps(state);
    if (fitLine_ == nullptr) {
        fitLine_ = &form_.Chart2->AddSeries("FitLine");
        fitLine_->SetSeriesColor(kFitColor);
        fitLine_->DrawOnTop();
    }
    if (kneeLines_ == nullptr) {
        kneeLines_ = &form_.Chart2->AddSeries("DepletionLines");
        kneeLines_->SetSeriesColor(kKneeColor);
        kneeLines_->DrawOnTop();
        knee_ = &form_.Chart2->AddSeries("Knee");
        knee_->SetSeriesColor(kKneeColor);
        knee_->DrawAsMarkers();
        knee_->DrawOnTop();
    }
    ShowFit(state.Active());
}

void TMeasurementCharts::ShowSweeps(const TAnalysisState& state) {
    const std::size_t n = state.sweeps.size();
    // Legend entries for a few sweeps spread over the series, all of them when few.
    const std::size_t legendStep =
        std::max<std::size_t>(1, (n + kLegendEntries - 1) / kLegendEntries);
    std::vector<const TFastLineSeries*> scaled;
    for (std::size_t k = 0; k < n; ++k) {
        TFastLineSeries& c = MeasuredSeries(*form_.Chart1, measuredC_, k);
        TFastLineSeries& inverse = MeasuredSeries(*form_.Chart2, measuredInverseSquare_, k);
        const QColor color = GradientColor(k, n);
        const bool named = n > 1 && (k % legendStep == 0 || k + 1 == n);
        for (TFastLineSeries* series : {&c, &inverse}) {
            series->SetSeriesColor(color);
            series->SetLegendName(named ? SweepValueLabel(state, state.sweeps[k]) : QString());
        }
        if (const auto& m = state.sweeps[k].measurement) {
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
        scaled.push_back(&c);
        scaled.push_back(&inverse);
    }
    for (std::size_t k = n; k < measuredC_.size(); ++k) {
        measuredC_[k]->Clear();
        measuredInverseSquare_[k]->Clear();
        measuredC_[k]->SetLegendName({});
        measuredInverseSquare_[k]->SetLegendName({});
    }
    form_.Chart1->ScaleTo(scaled);
    form_.Chart2->ScaleTo(scaled);
    form_.Chart1->ShowLegend(n > 1);
}

void TMeasurementCharts::ShowFit(const TStateSweep& active) {
    fitLine_->Clear();
    kneeLines_->Clear();
    knee_->Clear();
    form_.Chart2->ShadeRange(std::nullopt);
    if (!active.analysis) {
        return;
    }
    const TMottSchottkyFit& fit = active.analysis->fit;
    for (const double v : {fit.range.from, fit.range.to}) {
        fitLine_->AddXY(v, fit.intercept + fit.slope * v);
    }
    form_.Chart2->ShadeRange(std::pair{fit.range.from, fit.range.to});
    if (const auto& d = active.analysis->depletion) {
        // The two lines, each from the far end of its range to the knee.
        const auto end = [&](const TStraightLine& line) {
            return std::fabs(line.range.from - d->voltage) > std::fabs(line.range.to - d->voltage)
                       ? line.range.from
                       : line.range.to;
        };
        const double riseEnd = end(d->rising);
        const double plateauEnd = end(d->plateau);
        kneeLines_->AddXY(riseEnd, d->rising.intercept + d->rising.slope * riseEnd);
        kneeLines_->AddXY(d->voltage, d->rising.intercept + d->rising.slope * d->voltage);
        kneeLines_->AddXY(plateauEnd, d->plateau.intercept + d->plateau.slope * plateauEnd);
        knee_->AddXY(d->voltage, d->rising.intercept + d->rising.slope * d->voltage);
    }
}

void TMeasurementCharts::Clear() {
    for (auto* pool : {&measuredC_, &measuredInverseSquare_}) {
        for (TFastLineSeries* series : *pool) {
            series->Clear();
            series->SetLegendName({});
        }
    }
    for (TFastLineSeries* series : {fitLine_, kneeLines_, knee_}) {
        if (series != nullptr) {
            series->Clear();
        }
    }
    form_.Chart1->ShowLegend(false);
    form_.Chart2->ShadeRange(std::nullopt);
    form_.Chart1->ScaleTo({});
    form_.Chart2->ScaleTo({});
}

}  // namespace scv
