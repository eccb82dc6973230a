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

// The label pattern of every axis that is not given one of its own.
constexpr const char* kDefaultAxisPattern = "#,##0.###";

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
    const double room = extent.low == 0 ? 1.0 : std::fabs(extent.low) / 2;
    return {extent.low - room, extent.high + room};
}

// How close, relative to the axis span, a data end must lie to a tick to be taken as on it.
constexpr double kNegligibleFraction = 1e-9;

// Moves each end of `range` onto a tick it lies a negligible distance short of, so that a
// sweep ending a rounding error below 0 V still shows the 0. The range only ever grows, so no
// point is hidden.
QCPRange WithNearTicks(const QCPAxis& axis, QCPRange range) {
    const double slack = kNegligibleFraction * range.size();
    QVector<double> ticks;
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
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title_);

    const QFont axisFont = LayoutFont(kMinchoFamily, 12);
    for (QCPAxis* axis : plot_->axisRect()->axes()) {
        axis->setTickLabelFont(axisFont);
        axis->setLabelFont(axisFont);
        axis->setTickLabelColor(Qt::black);
        axis->setLabelColor(Qt::black);
        SetAxisPattern(*axis, kDefaultAxisPattern);
    }
    // The top and right axes frame the plot; the series is drawn on the bottom and left.
    for (QCPAxis* frameAxis : {plot_->xAxis2, plot_->yAxis2}) {
        frameAxis->setVisible(true);
        frameAxis->setTicks(false);
        frameAxis->setTickLabels(false);
    }

    plot_->setInteractions(QCP::iRangeZoom);
    plot_->setSelectionRectMode(QCP::srmZoom);
    plot_->setNoAntialiasingOnDrag(true);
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

void TChart::SetAxisPattern(QCPAxis& axis, const std::string& pattern, bool multiLine) {
    axis.setTicker(QSharedPointer<PatternTicker>::create(pattern, multiLine));
    // Draw the labels as written: no "·10^n" rewriting of an exponent.
    axis.setNumberFormat("g");
}

void TChart::SeriesChanged() {
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::ResetZoom() {
    automaticScaling_ = true;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChart::ScaleAxesToData() {
    Extent x;
    Extent y;
    for (const TFastLineSeries* series : series_) {
        for (int i = 0; i < series->Count(); ++i) {
            if (std::isfinite(series->YValue(i))) {
                x.Include(series->XValue(i));
                y.Include(series->YValue(i));
            }
        }
    }
    // An empty chart shows its axes without values.
    plot_->xAxis->setTickLabels(!x.Empty());
    plot_->yAxis->setTickLabels(!y.Empty());
    if (!x.Empty()) {
        plot_->xAxis->setRange(WithNearTicks(*plot_->xAxis, RangeFor(x)));
        plot_->yAxis->setRange(WithNearTicks(*plot_->yAxis, RangeFor(y)));
    }
}

void TChart::ScrollBy(QPoint pixels) {
    QCPAxis* const horizontal = plot_->xAxis;
    QCPAxis* const vertical = plot_->yAxis;
    horizontal->moveRange(horizontal->pixelToCoord(0) - horizontal->pixelToCoord(pixels.x()));
    vertical->moveRange(vertical->pixelToCoord(0) - vertical->pixelToCoord(pixels.y()));
    automaticScaling_ = false;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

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
                pressOrigin_ = dragOrigin_ = mouse->position().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (scrolling_) {
                const QPoint now = mouse->position().toPoint();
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
