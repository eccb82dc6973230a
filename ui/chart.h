// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFrame>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPItemRect;
class QCPItemText;
class QCPTextElement;

namespace scv {

// The label pattern of every axis that is not given one of its own.
inline constexpr const char* kDefaultAxisPattern = "#,##0.###";

class TFastLineSeries;

// A chart panel: a title, four axes that scale to the data, and its line series, in a raised
// one-pixel bevel on the button-face colour. Changes repaint once, when the event loop next
// runs. Mouse: wheel zooms, a left drag zooms to a rectangle, a right drag scrolls, a double
// click returns to automatic scaling, and a right click without a drag asks for the chart's
// context menu (ContextMenuRequested).
class TChart : public QFrame {
    Q_OBJECT

public:
    explicit TChart(QWidget* parent = nullptr);

    // Creates a series drawn on the bottom and left axes.
    TFastLineSeries& AddSeries(const QString& name);
    TFastLineSeries* Series(int index) const;
    int SeriesCount() const { return static_cast<int>(series_.size()); }

    void SetTitle(const QStringList& lines);
    QStringList TitleLines() const { return titleLines_; }

    // Labels of the axis values written by a number pattern; see FormatFloatPattern.
    void SetAxisPattern(QCPAxis& axis, const std::string& pattern, bool multiLine = false);

    QCustomPlot& Plot() const { return *plot_; }
    bool AutomaticScaling() const { return automaticScaling_; }

    // The series the axes scale to; none given, every series. A measured sweep beside the
    // theory is scaled to, and the theory drawn within its view.
    void ScaleTo(std::vector<const TFastLineSeries*> series);

    // A logarithmic value (left) axis, its labels still written by the axis's pattern; only
    // values above zero are scaled to then. Linear again puts back the axis exactly as it was.
    void SetLogarithmic(bool logarithmic);
    bool Logarithmic() const { return logarithmic_; }
    // A logarithmic X axis, for values that span decades (frequencies).
    void SetLogarithmicX(bool logarithmic);

    // Room around the data, as a fraction of its span on each side, so that markers and their
    // error bars at the ends show whole; the main charts keep none and end on their data.
    void SetDataMargin(double fraction);

    // The legend, for charts that hold several named series.
    void ShowLegend(bool shown);

    // A band behind the series over the X range [from, to] (a fit range); none: no band.
    void ShadeRange(std::optional<std::pair<double, double>> range);
    std::optional<std::pair<double, double>> ShadedRange() const { return shaded_; }

    // X ranges marked by a strip along the bottom of the plot in their colour, each named
    // above it (the ranges two lines were fitted over); none: no strips.
    struct TMarkedRange {
        double from = 0;
        double to = 0;
        QString name;
        QColor color;
    };
    void MarkRanges(const std::vector<TMarkedRange>& ranges);
    const std::vector<TMarkedRange>& MarkedRanges() const { return marked_; }

    // Called by the series after every change.
    void SeriesChanged();

    // Back to axes that follow the data, as after a double click.
    void ResetZoom();

signals:
    // A right click that did not drag: whoever offers the chart's commands shows its menu.
    void ContextMenuRequested(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScaleAxesToData();
    void ScrollBy(QPoint pixels);

    QCustomPlot* plot_;
    QCPTextElement* title_;
    QStringList titleLines_;
    std::vector<TFastLineSeries*> series_;
    std::vector<const TFastLineSeries*> scaledSeries_;
    std::string valuePattern_;
    bool valuePatternMultiLine_ = false;
    bool logarithmic_ = false;
    bool logarithmicX_ = false;
    QCPItemRect* band_ = nullptr;
    std::optional<std::pair<double, double>> shaded_;
    std::vector<std::pair<QCPItemRect*, QCPItemText*>> strips_;
    std::vector<TMarkedRange> marked_;
    bool automaticScaling_ = true;
    double dataMargin_ = 0;
    QPoint pressOrigin_;
    QPoint dragOrigin_;
    bool scrolling_ = false;
    bool dragged_ = false;
};

}  // namespace scv
