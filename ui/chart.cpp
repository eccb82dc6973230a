// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/fast_line_series.h"
#include "ui/layout_fonts.h"
#include "ui/pattern_ticker.h"

namespace scv {
namespace {

// Builds a chart panel on a QCustomPlot and keeps its axes on the data until the user zooms or
// scrolls. Changes to the series or the look queue a replot, and the beforeReplot handler calls
// ScaleAxesToData while automaticScaling_ is set, so several changes in a row cost one scaling.
// The scaling collects finite values in an Extent per axis, which starts inverted and so counts as
// empty until a value arrives; on linear axes RangeFor, WithMargin and WithNearTicks then turn it
// into the range. Wheel, rectangle zoom and right drag clear the flag, a double click sets it.
struct Extent {
    double low = INFINITY;
    double high = -INFINITY;
    bool Empty() const { return low > high; }
    void Include(double v) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
};

// A range that shows `extent`; a single value gets some room around it.
QCPRange RangeFor(const Extent& extent) {
    if (extent.low < extent.high) {
        return {extent.low, extent.high};
    }
    // Half the value's size on each side: 4 gives 2 to 6, -4 gives -6 to -2, and 0, which has no
    // size, gives -1 to 1. An empty extent must not come here, as its infinities would give no
    // usable range.
    const double room = extent.low == 0 ? 1.0 : std::fabs(extent.low) / 2;
    return {extent.low - room, extent.high + room};
}

// `range` widened by `fraction` of its size on each side, but never across zero where the data
// stay on one side of it: a density axis gets no negative part and no tick at 0.
QCPRange WithMargin(QCPRange range, double fraction) {
    const double room = fraction * range.size();
    QCPRange wider(range.lower - room, range.upper + room);
    if (range.lower > 0) {
        // With data from 1 to 101 and a fraction of 0.05 the room is 5; the lower end would fall
        // at -4, so half the data's end, 0.5, is taken instead.
        wider.lower = std::max(wider.lower, range.lower / 2);
    }
    if (range.upper < 0) {
        wider.upper = std::min(wider.upper, range.upper / 2);
    }
    return wider;
}

// How close, relative to the axis span, a data end must lie to a tick to be taken as on it.
constexpr double kNegligibleFraction = 1e-9;

// Moves each end of `range` onto a tick it lies a negligible distance short of, so that a
// sweep ending a rounding error below 0 V still shows the 0. The range only ever grows, so no
// point is hidden.
QCPRange WithNearTicks(const QCPAxis& axis, QCPRange range) {
    const double slack = kNegligibleFraction * range.size();
    QVector<double> ticks;
    // The ticker is asked about a range wider by the slack, as a tick just outside the ends would
    // otherwise be missing from its list. For data from -5 to -1e-12 the slack is about 5e-9, so
    // the tick at 0 is found and becomes the upper end.
    axis.ticker()->generate(QCPRange(range.lower - slack, range.upper + slack), QLocale::c(),
                            QLatin1Char('g'), 6, ticks, nullptr, nullptr);
    for (const double tick : ticks) {
        if (tick > range.upper && tick - range.upper <= slack) {
            range.upper = tick;
        }
        if (tick < range.lower && range.lower - tick <= slack) {
            range.lower = tick;
        }
    }
    return range;
}

}  // namespace

TChart::TChart(QWidget* parent) : QFrame(parent), plot_(new QCustomPlot(this)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(plot_);

    plot_->setFocusPolicy(Qt::NoFocus);
    // The back wall is not filled: the panel's button-face colour shows through.
    plot_->setBackground(palette().color(QPalette::Window));
    plot_->axisRect()->setBackground(Qt::NoBrush);
    plot_->legend->setVisible(false);
    plot_->legend->setFont(LayoutFont(kMinchoFamily, 12));

    QFont titleFont = LayoutFont(kGothicFamily, 12);
    title_ = new QCPTextElement(plot_, QString(), titleFont);
    title_->setTextColor(QColor(0, 0, 128));
    // The new row pushes the axis rectangle down to row 1 and leaves cell (0, 0) free for the
    // title.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title_);

    const QFont axisFont = LayoutFont(kMinchoFamily, 12);
    for (QCPAxis* axis : plot_->axisRect()->axes()) {
        axis->setTickLabelFont(axisFont);
        axis->setLabelFont(axisFont);
        axis->setTickLabelColor(Qt::black);
        axis->setLabelColor(Qt::black);
        // For the left axis this also fills valuePattern_, which SetLogarithmic relies on later.
        SetAxisPattern(*axis, kDefaultAxisPattern);
    }
    // The top and right axes frame the plot; the series is drawn on the bottom and left.
    for (QCPAxis* frameAxis : {plot_->xAxis2, plot_->yAxis2}) {
        frameAxis->setVisible(true);
        frameAxis->setTicks(false);
        frameAxis->setTickLabels(false);
    }

    // Range dragging is left out, so that a left drag belongs to the zoom rectangle and a right
    // drag to eventFilter.
    plot_->setInteractions(QCP::iRangeZoom);
    plot_->setSelectionRectMode(QCP::srmZoom);
    plot_->setNoAntialiasingOnDrag(true);
    // Both zooms clear the flag before the repaint they cause; otherwise the beforeReplot handler
    // would put the axes straight back on the data.
    connect(plot_, &QCustomPlot::mouseWheel, this, [this] { automaticScaling_ = false; });
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this] { automaticScaling_ = false; });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { ResetZoom(); });
    connect(plot_, &QCustomPlot::beforeReplot, this, [this] {
        if (automaticScaling_) {
            ScaleAxesToData();
        }
    });
    plot_->installEventFilter(this);
    ScaleAxesToData();
}

TFastLineSeries& TChart::AddSeries(const QString& name) {
    QCPGraph* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
    auto* series = new TFastLineSeries(*this, *graph, name);
    // Series are only ever appended, so an index keeps naming the same series.
    series_.push_back(series);
    SeriesChanged();
    return *series;
}

TFastLineSeries* TChart::Series(int index) const {
    if (index < 0 || index >= SeriesCount()) {
        return nullptr;
    }
    return series_[static_cast<std::size_t>(index)];
}

void TChart::SetTitle(const QStringList& lines) {
    titleLines_ = lines;
    title_->setText(lines.join(QLatin1Char('\n')));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The kind of ticker depends on the scale, so the left axis's pattern is remembered and
// SetLogarithmic calls this again after a switch. It then passes valuePattern_ itself, and the
// assignment below is a self-assignment, which std::string allows.
void TChart::SetAxisPattern(QCPAxis& axis, const std::string& pattern, bool multiLine) {
    if (&axis == plot_->yAxis) {
        valuePattern_ = pattern;
        valuePatternMultiLine_ = multiLine;
        if (logarithmic_) {
            axis.setTicker(QSharedPointer<LogPatternTicker>::create(pattern, multiLine));
            return;
        }
    }
    axis.setTicker(QSharedPointer<PatternTicker>::create(pattern, multiLine));
    // Draw the labels as written: no "·10^n" rewriting of an exponent.
    axis.setNumberFormat("g");
}

// The chart keeps these pointers without owning the series, and reads through them at every
// automatic scaling.
void TChart::ScaleTo(std::vector<const TFastLineSeries*> series) {
    scaledSeries_ = std::move(series);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::SetLogarithmic(bool logarithmic) {
    // Returning here also keeps the user's zoom when the setting is merely repeated.
    if (logarithmic == logarithmic_) {
        return;
    }
    // Set before SetAxisPattern, which reads it to choose the ticker.
    logarithmic_ = logarithmic;
    plot_->yAxis->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    SetAxisPattern(*plot_->yAxis, valuePattern_, valuePatternMultiLine_);
    // A view zoomed on the linear scale may reach zero or below, which a logarithmic axis cannot
    // show, so the range is taken from the data again.
    automaticScaling_ = true;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::SetLogarithmicX(bool logarithmic) {
    if (logarithmic == logarithmicX_) {
        return;
    }
    logarithmicX_ = logarithmic;
    plot_->xAxis->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (logarithmic) {
        plot_->xAxis->setTicker(QSharedPointer<LogPatternTicker>::create("#.##e-###"));
    } else {
        // No pattern is remembered for this axis: going back to linear gives it the default one.
        SetAxisPattern(*plot_->xAxis, kDefaultAxisPattern);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Only linear axes use this fraction; logarithmic ones widen by fixed factors in ScaleAxesToData.
void TChart::SetDataMargin(double fraction) {
    dataMargin_ = fraction;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::ShowLegend(bool shown) {
    plot_->legend->setVisible(shown);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::ShadeRange(std::optional<std::pair<double, double>> range) {
    shaded_ = range;
    // The band is made on first use and afterwards only moved, shown or hidden. Its layer lies
    // just above the grid, and so beneath the series.
    if (band_ == nullptr) {
        plot_->addLayer("band", plot_->layer("grid"), QCustomPlot::limAbove);
        band_ = new QCPItemRect(plot_);
        band_->setLayer("band");
        band_->setPen(Qt::NoPen);
        band_->setBrush(QColor(0, 130, 60, 40));
        band_->setClipToAxisRect(true);
        // X follows the data, so the band moves with zoom and scroll, while Y is a share of the
        // axis rectangle from 0 at the top to 1 at the bottom, so it fills the height whatever the
        // value range.
        band_->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
        band_->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band_->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
        band_->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    band_->setVisible(range.has_value());
    if (range) {
        band_->topLeft->setCoords(range->first, 0);
        band_->bottomRight->setCoords(range->second, 1);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::MarkRanges(const std::vector<TMarkedRange>& ranges) {
    marked_ = ranges;
    // Strips along the bottom of the plot, each named above it: the ranges of a knee's two
    // lines lie on either side of it.
    constexpr double kStripHeight = 0.025;
    constexpr double kStripBottom = 0.99;
    // Strips are kept for reuse and never removed: after a call with two ranges, a call with one
    // hides the second strip and its label.
    while (strips_.size() < ranges.size()) {
        auto* strip = new QCPItemRect(plot_);
        strip->setPen(Qt::NoPen);
        strip->setClipToAxisRect(true);
        strip->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
        strip->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        strip->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
        strip->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        auto* label = new QCPItemText(plot_);
        label->setClipToAxisRect(true);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        strips_.emplace_back(strip, label);
    }
    for (std::size_t k = 0; k < strips_.size(); ++k) {
        auto [strip, label] = strips_[k];
        const bool shown = k < ranges.size();
        strip->setVisible(shown);
        label->setVisible(shown);
        if (!shown) {
            continue;
        }
        const TMarkedRange& range = ranges[k];
        const double bottom = kStripBottom;
        strip->setBrush(range.color);
        // Heights count from the top of the axis rectangle, so a strip covers 0.965 to 0.99. The
        // ends are sorted, since a range may be given from high to low.
        strip->topLeft->setCoords(std::min(range.from, range.to), bottom - kStripHeight);
        strip->bottomRight->setCoords(std::max(range.from, range.to), bottom);
        label->setText(range.name);
        label->setColor(range.color);
        // The text is anchored at its bottom centre, so it stands on the strip's upper edge,
        // midway along: at 2 for a range from 1 to 3.
        label->position->setCoords((range.from + range.to) / 2, bottom - kStripHeight);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::SeriesChanged() {
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::ResetZoom() {
    automaticScaling_ = true;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Runs inside the beforeReplot handler, so it only sets ranges and labels; queuing a replot here
// would bring it back without end.
void TChart::ScaleAxesToData() {
    Extent x;
    Extent y;
    // The chosen series count only if at least one of them has points; otherwise all series are
    // scaled to, just as when none was chosen.
    const bool some = std::any_of(scaledSeries_.begin(), scaledSeries_.end(),
                                  [](const TFastLineSeries* s) { return s->Count() > 0; });
    for (const TFastLineSeries* series : series_) {
        if (some &&
            std::find(scaledSeries_.begin(), scaledSeries_.end(), series) == scaledSeries_.end()) {
            continue;
        }
        for (int i = 0; i < series->Count(); ++i) {
            const double value = series->YValue(i);
            // A point that cannot be drawn is left out whole, so a gap in the values does not
            // stretch the X axis either.
            if (std::isfinite(value) && (!logarithmic_ || value > 0) &&
                (!logarithmicX_ || series->XValue(i) > 0)) {
                x.Include(series->XValue(i));
                y.Include(value);
                if (const double error = series->YError(i); error > 0) {
                    y.Include(value + error);
                    // On a logarithmic axis an error bar reaching zero or below has no lower end
                    // to show: a value of 2 with an error of 3 counts from 2 to 5.
                    y.Include(logarithmic_ && value - error <= 0 ? value : value - error);
                }
            }
        }
    }
    // An empty chart shows its axes without values.
    plot_->xAxis->setTickLabels(!x.Empty());
    plot_->yAxis->setTickLabels(!y.Empty());
    // An X that was included came with a finite value, so y holds something whenever x does. With
    // no points the ranges stay as they were.
    if (!x.Empty()) {
        // On a logarithmic axis the room is a factor: 10 to 1000 becomes about 8.3 to 1200, and a
        // single 100 becomes 10 to 1000. On a linear one the ticks come last, so that they are
        // compared with the ends after the margin is added.
        plot_->xAxis->setRange(
            logarithmicX_ ? (x.low < x.high ? QCPRange(x.low / 1.2, x.high * 1.2)
                                            : QCPRange(x.low / 10, x.high * 10))
                          : WithNearTicks(*plot_->xAxis, WithMargin(RangeFor(x), dataMargin_)));
        if (logarithmic_) {
            // A decade's room around a single value, a few per cent around a range.
            plot_->yAxis->setRange(y.low < y.high ? QCPRange(y.low / 1.05, y.high * 1.05)
                                                  : QCPRange(y.low / 10, y.high * 10));
        } else {
            plot_->yAxis->setRange(
                WithNearTicks(*plot_->yAxis, WithMargin(RangeFor(y), dataMargin_)));
        }
    }
}

void TChart::ScrollBy(QPoint pixels) {
    QCPAxis* const horizontal = plot_->xAxis;
    QCPAxis* const vertical = plot_->yAxis;
    horizontal->moveRange(horizontal->pixelToCoord(0) - horizontal->pixelToCoord(pixels.x()));
    vertical->moveRange(vertical->pixelToCoord(0) - vertical->pixelToCoord(pixels.y()));
    // Without this the next repaint would fit the axes to the data and undo the move.
    automaticScaling_ = false;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Sees the plot's events before the plot does, and returning true withholds them from it. A right
// press sets scrolling_, a move beyond the drag distance sets dragged_ and scrolls, and the
// release ends the gesture, asking for the menu if dragged_ is still false.
bool TChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) {
        return QFrame::eventFilter(watched, event);
    }
    // Right drag scrolls; QCustomPlot itself only drags with the left button. A right click
    // that stays within the drag distance is a request for the context menu instead.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::RightButton) {
                scrolling_ = true;
                dragged_ = false;
                // pressOrigin_ stays put to measure the drag distance; dragOrigin_ follows the
                // mouse, so each scroll covers only the latest step.
                pressOrigin_ = dragOrigin_ = mouse->position().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (scrolling_) {
                const QPoint now = mouse->position().toPoint();
                // With a drag distance of 10, a move of (4, 5) has length 9 and is held back,
                // while (6, 5) has 11 and scrolls by all of it. Once dragging has begun the test
                // is skipped, so returning near the start still scrolls.
                if (!dragged_ &&
                    (now - pressOrigin_).manhattanLength() < QApplication::startDragDistance()) {
                    return true;
                }
                dragged_ = true;
                ScrollBy(now - dragOrigin_);
                dragOrigin_ = now;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (scrolling_ && mouse->button() == Qt::RightButton) {
                // Cleared before the signal, because a slot that opens a menu may run its own
                // event loop and let mouse events in here before it returns.
                scrolling_ = false;
                if (!dragged_) {
                    emit ContextMenuRequested(mouse->globalPosition().toPoint());
                }
                return true;
            }
            break;
        case QEvent::ContextMenu:
            return true;  // the menu opens on the release above, never while dragging
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace scv
