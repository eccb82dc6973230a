#include "ui/fast_line_series.h"

#include <qcustomplot.h>

#include <algorithm>

#include "ui/chart.h"

namespace scv {

TFastLineSeries::TFastLineSeries(TChart& chart, QCPGraph& graph, const QString& name)
    : QObject(&chart), chart_(chart), graph_(graph) {
    setObjectName(name);
    graph_.setLineStyle(QCPGraph::lsLine);
    graph_.setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    SetSeriesColor(Qt::red);
}

void TFastLineSeries::Clear() {
    points_.clear();
    graph_.data()->clear();
    chart_.SeriesChanged();
}

int TFastLineSeries::AddXY(double x, double y, const QString& label, const QColor& color) {
    // upper_bound on X: a rising sweep always appends, in constant time.
    const auto at = std::upper_bound(points_.begin(), points_.end(), x,
                                     [](double key, const Point& p) { return key < p.x; });
    const auto index = at - points_.begin();
    points_.insert(at, Point{x, y, label, color});
    graph_.addData(x, y);  // QCustomPlot keeps its own copy sorted by key as well
    chart_.SeriesChanged();
    return static_cast<int>(index);
}

QColor TFastLineSeries::PointColor(int index) const {
    const QColor& own = points_.at(static_cast<std::size_t>(index)).color;
    return own.isValid() ? own : color_;
}

void TFastLineSeries::SetSeriesColor(const QColor& color) {
    color_ = color;
    graph_.setPen(QPen(color, 1));
}

void TFastLineSeries::DrawAsMarkers() {
    graph_.setLineStyle(QCPGraph::lsNone);
    graph_.setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
    chart_.SeriesChanged();
}

bool TFastLineSeries::DrawnAsMarkers() const {
    return graph_.lineStyle() == QCPGraph::lsNone;
}

}  // namespace scv
