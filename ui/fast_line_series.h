// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <span>
#include <utility>
#include <vector>

class QCPErrorBars;
class QCPGraph;

namespace scv {

class TChart;

// The colour that asks a point to take its series' colour.
inline const QColor kAutomaticColor{};

// A plain polyline through its points in ascending X order, without point markers. A point
// whose Y is NaN is kept like any other and leaves a gap in the line.
//
// Points come one at a time (AddXY, with a label and a colour each) or, for a measured sweep,
// all at once (SetPoints), which keeps no label or colour per point. A sweep of more than
// kDrawnPointLimit points is drawn thinned: the lowest and the highest Y of each of that many
// slices of the X axis, so that its envelope shows as it is at a cost that does not grow with
// the file; there, points that repeat the one before them draw nothing new and are drawn once.
class TFastLineSeries : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kDrawnPointLimit = 200000;

    TFastLineSeries(TChart& chart, QCPGraph& graph, const QString& name);

    // Removes every point; the chart repaints as empty.
    void Clear();

    // Inserts a point where it keeps X ascending (after points with the same X) and returns
    // its index. An invalid colour (kAutomaticColor) takes the series colour.
    int AddXY(double x, double y, const QString& label = {}, const QColor& color = kAutomaticColor);

    // Replaces every point by the given ones, which must be in ascending X.
    void SetPoints(std::span<const double> x, std::span<const double> y);
    // The same for `count` points that `pointAt(k)` gives as (X, Y), so that a sweep read in
    // its sorted order needs no copy of its own.
    using PointAt = std::function<std::pair<double, double>(std::size_t)>;
    void SetPoints(std::size_t count, const PointAt& pointAt);

    int Count() const;
    double XValue(int index) const;
    double YValue(int index) const;
    // The standard error drawn at a point, 0 where it has none.
    double YError(int index) const;
    QString PointLabel(int index) const;
    QColor PointColor(int index) const;

    QColor SeriesColor() const { return color_; }
    void SetSeriesColor(const QColor& color);

    // Draws the points as small circles without a line between them (measured points).
    void DrawAsMarkers();
    bool DrawnAsMarkers() const;

    // The name the chart's legend shows, or none: the series is then not in the legend.
    void SetLegendName(const QString& name);

    // Draws the series above every other (a fit line over its points).
    void DrawOnTop();

    // A standard error for each point, drawn as a bar of ±1 through it; empty: no bars.
    void SetErrorBars(std::span<const double> errors);

    const QCPGraph& Graph() const { return graph_; }

private:
    struct Point {
        double x;
        double y;
        QString label;
        QColor color;
    };

    TChart& chart_;
    QCPGraph& graph_;
    QColor color_;
    std::vector<Point> points_;  // those given by AddXY; the bulk ones live in the graph alone
    bool bulk_ = false;
    QCPErrorBars* errorBars_ = nullptr;
};

}  // namespace scv
