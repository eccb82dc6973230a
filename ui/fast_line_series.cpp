// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fast_line_series.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "ui/chart.h"

namespace scv {
namespace {

// Appends a point unless it repeats the last one: a file of a million equal rows is one marker.
void AppendDistinct(QVector<QCPGraphData>& data, double x, double y) {
    // NaN compares unequal to itself, so a point with a NaN Y is appended even after another at
    // the same X.
    if (data.isEmpty() || data.back().key != x || data.back().value != y) {
        data.append({x, y});
    }
}

// The points to draw of a sorted sweep: all of them (one per error bar, if any), or the lowest
// and highest Y of each of kDrawnPointLimit / 2 slices of X, in X order.
QVector<QCPGraphData> DrawnPoints(std::size_t n, const TFastLineSeries::PointAt& pointAt) {
    QVector<QCPGraphData> data;
    if (n <= TFastLineSeries::kDrawnPointLimit) {
        data.reserve(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto [x, y] = pointAt(i);
            data.append({x, y});
        }
        return data;
    }
    // Each slice yields at most two points, so the result stays within kDrawnPointLimit however
    // large n is.
    const std::size_t slices = TFastLineSeries::kDrawnPointLimit / 2;
    data.reserve(static_cast<qsizetype>(2 * slices));
    for (std::size_t s = 0; s < slices; ++s) {
        // Slices are runs of indices that meet without gap or overlap. With n = 250000 and 100000
        // slices, the first three are [0, 2), [2, 5) and [5, 7). As n exceeds twice the number of
        // slices here, none is empty and pointAt(first) is valid.
        const std::size_t first = s * n / slices;
        const std::size_t last = (s + 1) * n / slices;
        std::pair<double, double> low = pointAt(first);
        std::pair<double, double> high = low;
        std::size_t lowAt = first;
        std::size_t highAt = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const std::pair<double, double> point = pointAt(i);
            if (point.second < low.second) {
                low = point;
                lowAt = i;
            }
            if (point.second > high.second) {
                high = point;
                highAt = i;
            }
        }
        // The extremes go out in index order, which keeps X ascending as SetPoints promises the
        // graph. For Y values 3, 9, 1 the high (index 1) comes before the low (index 2). Equal
        // indices mean that no other point replaced the first, and one point is enough.
        const auto& [earlier, later] =
            lowAt <= highAt ? std::pair{low, high} : std::pair{high, low};
        AppendDistinct(data, earlier.first, earlier.second);
        if (lowAt != highAt) {
            AppendDistinct(data, later.first, later.second);
        }
    }
    return data;
}

}  // namespace

TFastLineSeries::TFastLineSeries(TChart& chart, QCPGraph& graph, const QString& name)
    : QObject(&chart), chart_(chart), graph_(graph) {
    setObjectName(name);
    // The line style has to be set before SetSeriesColor, which reads it through DrawnAsMarkers to
    // decide whether to give the points circles.
    graph_.setLineStyle(QCPGraph::lsLine);
    graph_.setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    graph_.removeFromLegend();
    SetSeriesColor(Qt::red);
}

void TFastLineSeries::Clear() {
    points_.clear();
    bulk_ = false;
    graph_.data()->clear();
    chart_.SeriesChanged();
}

int TFastLineSeries::AddXY(double x, double y, const QString& label, const QColor& color) {
    // Bulk points have no entries in points_, so a single point cannot join them: the sweep is
    // dropped and the series starts again from this point.
    if (bulk_) {
        Clear();
    }
    // upper_bound on X: a rising sweep always appends, in constant time.
    const auto at = std::upper_bound(points_.begin(), points_.end(), x,
                                     [](double key, const Point& p) { return key < p.x; });
    // The index is taken before the insertion, which invalidates the iterator. Adding X = 2 to 1,
    // 2, 2, 3 returns 3.
    const auto index = at - points_.begin();
    points_.insert(at, Point{x, y, label, color});
    graph_.addData(x, y);  // QCustomPlot keeps its own copy sorted by key as well
    chart_.SeriesChanged();
    return static_cast<int>(index);
}

void TFastLineSeries::SetPoints(std::span<const double> x, std::span<const double> y) {
    // Surplus values of the longer span are ignored. The lambda holds views, not copies, but it is
    // called only during this call, so the arrays need not outlive it.
    SetPoints(std::min(x.size(), y.size()), [x, y](std::size_t k) {
        return std::pair{x[k], y[k]};
    });
}

void TFastLineSeries::SetPoints(std::size_t count, const PointAt& pointAt) {
    points_.clear();
    // clear() alone would keep the capacity of the earlier points, which bulk mode does not use.
    points_.shrink_to_fit();
    bulk_ = true;
    // The `true` tells QCustomPlot that the data is already sorted, so it does not sort it; this
    // is why the caller must give ascending X.
    graph_.data()->set(DrawnPoints(count, pointAt), true);
    chart_.SeriesChanged();
}

int TFastLineSeries::Count() const {
    // After SetPoints this counts the points kept for drawing, not those given, and the indices of
    // XValue and YValue refer to the same thinned set.
    return bulk_ ? graph_.data()->size() : static_cast<int>(points_.size());
}

double TFastLineSeries::XValue(int index) const {
    return bulk_ ? graph_.data()->at(index)->key : points_.at(static_cast<std::size_t>(index)).x;
}

double TFastLineSeries::YValue(int index) const {
    return bulk_ ? graph_.data()->at(index)->value : points_.at(static_cast<std::size_t>(index)).y;
}

double TFastLineSeries::YError(int index) const {
    if (errorBars_ == nullptr || !errorBars_->visible() || index >= errorBars_->dataCount()) {
        return 0;
    }
    return errorBars_->data()->at(index).errorPlus;
}

QString TFastLineSeries::PointLabel(int index) const {
    return bulk_ ? QString() : points_.at(static_cast<std::size_t>(index)).label;
}

QColor TFastLineSeries::PointColor(int index) const {
    const QColor own = bulk_ ? QColor() : points_.at(static_cast<std::size_t>(index)).color;
    // The fallback is looked up at each call, so points without a colour of their own follow a
    // later SetSeriesColor.
    return own.isValid() ? own : color_;
}

void TFastLineSeries::SetSeriesColor(const QColor& color) {
    color_ = color;
    graph_.setPen(QPen(color, 1));
    // The scatter style carries its own colour, so the pen alone would leave existing circles in
    // the old one.
    if (DrawnAsMarkers()) {
        graph_.setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, color, 5));
    }
    chart_.SeriesChanged();
}

void TFastLineSeries::DrawAsMarkers() {
    graph_.setLineStyle(QCPGraph::lsNone);
    graph_.setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, color_, 5));
    chart_.SeriesChanged();
}

bool TFastLineSeries::DrawnAsMarkers() const {
    return graph_.lineStyle() == QCPGraph::lsNone;
}

void TFastLineSeries::SetLegendName(const QString& name) {
    graph_.setName(name);
    if (name.isEmpty()) {
        graph_.removeFromLegend();
    } else {
        graph_.addToLegend();
    }
    chart_.SeriesChanged();
}

void TFastLineSeries::SetErrorBars(std::span<const double> errors) {
    // The bars are created once, tied to the graph, and reused by later calls; an empty span only
    // hides them, and YError then returns 0.
    if (errorBars_ == nullptr) {
        errorBars_ = new QCPErrorBars(graph_.keyAxis(), graph_.valueAxis());
        errorBars_->setDataPlottable(&graph_);
        errorBars_->removeFromLegend();
    }
    errorBars_->setPen(QPen(color_, 1));
    QVector<double> bars(errors.begin(), errors.end());
    errorBars_->setData(bars);
    errorBars_->setVisible(!errors.empty());
    chart_.SeriesChanged();
}

void TFastLineSeries::DrawOnTop() {
    // Several series of one chart may ask for the top: they share one layer.
    QCustomPlot& plot = chart_.Plot();
    if (plot.layer("overlay") == nullptr)
        plot.addLayer("overlay", plot.layer("main"), QCustomPlot::limAbove);
    graph_.setLayer("overlay");
    chart_.SeriesChanged();
}

}  // namespace scv
