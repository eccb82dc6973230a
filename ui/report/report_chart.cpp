// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report/report_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "model/report/report.h"
#include "ui/layout_fonts.h"

namespace scv {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Reads the colour as 0xRRGGBB, eight bits a channel with no alpha: 0xB00000 gives (176, 0, 0).
// The shift binds tighter than the mask, so no brackets are needed.
QColor ColorOf(std::uint32_t rgb) {
    return QColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// The fonts of a chart in pixels, which are points on the report's page: the plot is laid out
// and drawn in the same units.
QFont ChartFont(int pixels, bool bold = false) {
    QFont font = LayoutFont(kGothicFamily, pixels);
    font.setBold(bold);
    return font;
}

// Used for the bottom and left axes alone; the top and right ones bear no text and get just their
// pens in DrawReportChart.
void StyleAxis(QCPAxis& axis, const std::string& title) {
    axis.setLabel(Q(title));
    axis.setLabelFont(ChartFont(8));
    axis.setTickLabelFont(ChartFont(7));
    axis.setBasePen(QPen(Qt::black, 0.6));
    axis.setTickPen(QPen(Qt::black, 0.6));
    axis.setSubTickPen(QPen(Qt::black, 0.4));
    axis.setTickLengthIn(3);
    axis.setSubTickLengthIn(2);
    axis.grid()->setPen(QPen(QColor(225, 225, 225), 0.4));
    // "g" picks plain or exponent form by size, and "b" writes the exponent as a power of ten.
    // With "g" the precision counts significant digits, so 12345 is labelled as 1.23 times a power
    // of ten.
    axis.setNumberFormat("gb");
    axis.setNumberPrecision(3);
}

// The range of every point and line of the chart, with 0 where the Y axis reaches it.
void ScaleAxes(QCustomPlot& plot, const TReportChart& chart) {
    // The limits start inverted, so that the first point sets both. An axis that must show 0
    // starts with both Y limits there, and the data can only widen it.
    double xLow = INFINITY;
    double xHigh = -INFINITY;
    double yLow = chart.yFromZero ? 0 : INFINITY;
    double yHigh = chart.yFromZero ? 0 : -INFINITY;
    for (const TReportLine& line : chart.lines) {
        for (std::size_t k = 0; k < line.x.size(); ++k) {
            // A logarithmic axis has no place for zero or less, and one such point would spoil the
            // lower limit. The negated test skips NaN as well.
            if (chart.logX && !(line.x[k] > 0)) {
                continue;
            }
            // `error` may be shorter than `x`, or empty: points beyond its end count as having no
            // error bar. `y` must be at least as long as `x`.
            const double error = k < line.error.size() ? line.error[k] : 0;
            xLow = std::min(xLow, line.x[k]);
            xHigh = std::max(xHigh, line.x[k]);
            // The running limit is the first argument on purpose: std::min and std::max return the
            // first when the comparison fails, so a NaN leaves the limit as it was.
            yLow = std::min(yLow, line.y[k] - error);
            yHigh = std::max(yHigh, line.y[k] + error);
        }
    }
    // With no usable point the X limits are still inverted, even where Y began at 0. The axes then
    // keep the ranges they had instead of getting infinite ones.
    if (!(xLow <= xHigh) || !(yLow <= yHigh)) {
        return;
    }
    const auto padded = [](double low, double high, bool logarithmic) {
        if (logarithmic) {
            // A factor takes the same distance at both ends of a logarithmic axis and keeps the
            // lower end above zero: 1 to 100 becomes about 0.77 to 130.
            return QCPRange(low / 1.3, high * 1.3);
        }
        // 4% of the span on each side: 0 to 100 becomes -4 to 104. Where all values are equal
        // there is no span, so a tenth of the value is used, or of 1 if that is larger: 5 gives
        // 4.5 to 5.5, and 0 gives -0.1 to 0.1.
        const double margin =
            high > low ? (high - low) * 0.04 : std::max(std::fabs(low), 1.0) * 0.1;
        return QCPRange(low - margin, high + margin);
    };
    plot.xAxis->setRange(padded(xLow, xHigh, chart.logX));
    plot.yAxis->setRange(padded(yLow, yHigh, false));
}

}  // namespace

// Builds the whole chart in a local widget, then paints it once. The graphs, items and layout
// elements made with `new` below belong to the plot and go with it, so none is deleted here.
void DrawReportChart(QCPPainter& painter, const QRectF& area, const TReportChart& chart) {
    QCustomPlot plot;
    plot.setAttribute(Qt::WA_DontShowOnScreen);
    plot.resize(static_cast<int>(area.width()), static_cast<int>(area.height()));
    plot.setBackground(Qt::white);
    plot.axisRect()->setBackground(Qt::white);
    plot.setAntialiasedElements(QCP::aeAll);
    // The new row pushes the axis rectangle from row 0 to row 1. That frees row 0 for the title
    // and makes row 2 the one for the legend.
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0,
                                  new QCPTextElement(&plot, Q(chart.title), ChartFont(9, true)));
    StyleAxis(*plot.xAxis, chart.xTitle);
    StyleAxis(*plot.yAxis, chart.yTitle);
    // The top and right axes close the frame. They don't follow the main axes by themselves, which
    // is why their ranges are copied after ScaleAxes.
    plot.xAxis2->setVisible(true);
    plot.yAxis2->setVisible(true);
    plot.xAxis2->setTickLabels(false);
    plot.yAxis2->setTickLabels(false);
    for (QCPAxis* axis : {plot.xAxis2, plot.yAxis2}) {
        axis->setBasePen(QPen(Qt::black, 0.6));
        axis->setTickPen(QPen(Qt::black, 0.6));
        axis->setSubTickPen(QPen(Qt::black, 0.4));
    }
    if (chart.logX) {
        plot.xAxis->setScaleType(QCPAxis::stLogarithmic);
        plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
        plot.xAxis2->setScaleType(QCPAxis::stLogarithmic);
    }
    bool legend = false;
    for (const TReportLine& line : chart.lines) {
        QCPGraph* graph = plot.addGraph();
        const QColor color = ColorOf(line.color);
        graph->setName(Q(line.name));
        // The final `true` says that the points are already in ascending x, so the plot doesn't
        // sort them: a line must come in that order. Error bars are matched to points by index.
        graph->setData(QVector<double>(line.x.begin(), line.x.end()),
                       QVector<double>(line.y.begin(), line.y.end()), true);
        if (line.style == TReportLine::TStyle::Markers) {
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, color, color, 2.2));
        } else {
            graph->setPen(QPen(color, 1.0));
        }
        if (!line.error.empty()) {
            auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
            bars->setDataPlottable(graph);
            bars->setData(QVector<double>(line.error.begin(), line.error.end()));
            bars->setPen(QPen(color, 0.6));
            // Plottables enter the legend as they are made; without this the bars would have an
            // entry of their own beside their line's.
            bars->removeFromLegend();
        }
        // An unnamed line is drawn but not listed, and one named line is enough for the legend to
        // be shown.
        if (line.name.empty()) {
            graph->removeFromLegend();
        } else {
            legend = true;
        }
    }
    // Must come before the band and the marks, which read the finished ranges. Only the lines
    // count here: a shaded range or a mark outside them doesn't widen the axes.
    ScaleAxes(plot, chart);
    plot.xAxis2->setRange(plot.xAxis->range());
    plot.yAxis2->setRange(plot.yAxis->range());
    if (chart.shaded) {
        auto* band = new QCPItemRect(&plot);
        // The background layer lies beneath the grid and the data, so the band tints the plot
        // without covering it. Its top and bottom are the limits of the Y axis.
        band->setLayer("background");
        band->topLeft->setCoords(chart.shaded->first, plot.yAxis->range().upper);
        band->bottomRight->setCoords(chart.shaded->second, plot.yAxis->range().lower);
        band->setPen(Qt::NoPen);
        band->setBrush(QColor(0, 130, 60, 28));
    }
    const double middle = plot.xAxis->range().center();
    for (const TReportMark& mark : chart.marks) {
        QCPGraph* point = plot.addGraph();
        point->setData({mark.x}, {mark.y}, true);
        point->setLineStyle(QCPGraph::lsNone);
        point->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCrossCircle, Qt::black, 6));
        // A mark is named by the text beside it, so it needs no legend entry.
        point->removeFromLegend();
        auto* label = new QCPItemText(&plot);
        label->setText(Q(mark.label));
        label->setFont(ChartFont(7));
        label->position->setCoords(mark.x, mark.y);
        label->setPadding(QMargins(3, 1, 3, 2));
        // Nearly opaque white keeps the name readable where lines pass behind it.
        label->setBrush(QColor(255, 255, 255, 220));
        // Named on the side of the plot's middle, so that a mark at an end is named inside.
        label->setPositionAlignment((mark.x > middle ? Qt::AlignRight : Qt::AlignLeft) |
                                    Qt::AlignBottom);
    }
    if (legend) {
        // Below the plot, in as many columns as fit: never over the data.
        plot.legend->setVisible(true);
        plot.legend->setFont(ChartFont(7));
        plot.legend->setBorderPen(Qt::NoPen);
        plot.legend->setFillOrder(QCPLegend::foRowsFirst);
        plot.legend->setWrap(4);
        plot.legend->setRowSpacing(0);
        // Adding the legend here takes it out of the axis rectangle, where it lies over the data
        // by default. The tiny stretch factor leaves the spare height to the plot.
        plot.plotLayout()->addElement(2, 0, plot.legend);
        plot.plotLayout()->setRowStretchFactor(2, 0.001);
    }
    plot.legend->setIconSize(14, 8);
    // The plot paints from (0, 0), so the origin is moved to the area's corner. The painter is
    // shared with the rest of the page: without the restore, whatever is drawn next would be
    // shifted too.
    painter.save();
    painter.translate(area.topLeft());
    plot.toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
    painter.restore();
}

}  // namespace scv
