#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <vector>

class QCPGraph;

namespace scv {

class TChart;

// The colour that asks a point to take its series' colour.
inline const QColor kAutomaticColor{};

// A plain polyline through its points in ascending X order, without point markers. A point
// whose Y is NaN is kept like any other and leaves a gap in the line.
class TFastLineSeries : public QObject {
    Q_OBJECT

public:
    TFastLineSeries(TChart& chart, QCPGraph& graph, const QString& name);

    // Removes every point; the chart repaints as empty.
    void Clear();

    // Inserts a point where it keeps X ascending (after points with the same X) and returns
    // its index. An invalid colour (kAutomaticColor) takes the series colour.
    int AddXY(double x, double y, const QString& label = {}, const QColor& color = kAutomaticColor);

    int Count() const { return static_cast<int>(points_.size()); }
    double XValue(int index) const { return points_.at(static_cast<std::size_t>(index)).x; }
    double YValue(int index) const { return points_.at(static_cast<std::size_t>(index)).y; }
    QString PointLabel(int index) const {
        return points_.at(static_cast<std::size_t>(index)).label;
    }
    QColor PointColor(int index) const;

    QColor SeriesColor() const { return color_; }
    void SetSeriesColor(const QColor& color);

    // Draws the points as small circles without a line between them (measured points).
    void DrawAsMarkers();
    bool DrawnAsMarkers() const;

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
    std::vector<Point> points_;
};

}  // namespace scv
