// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/range_drag.h"

#include <qcustomplot.h>

#include <QMouseEvent>

#include <algorithm>
#include <optional>

#include "ui/chart.h"
#include "ui/guard.h"

namespace scv {
namespace {

// Turns mouse events on a chart's plot into a range of x values. The event filter takes a left
// press with Shift while active_ agrees, reshades the strip as the mouse moves, and hands the
// range to chosen_ at the release. start_ holds a value just between that press and the release;
// it is how later events are known to belong to this drag and not to the plot, which gets the
// events the filter returns false for.
class TRangeDrag : public QObject {
public:
    TRangeDrag(TChart& chart, std::function<bool()> active, std::function<void(TFitRange)> chosen)
        : QObject(&chart), chart_(chart), active_(std::move(active)), chosen_(std::move(chosen)) {
        chart.Plot().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        const double v = chart_.Plot().xAxis->pixelToCoord(mouse->position().x());
        if (type == QEvent::MouseButtonPress) {
            if (mouse->button() != Qt::LeftButton ||
                !mouse->modifiers().testFlag(Qt::ShiftModifier) || !active_()) {
                return false;
            }
            start_ = v;
            chart_.ShadeRange(std::pair{v, v});
            return true;
        }
        if (!start_) {
            return false;  // the chart's own drag, a zoom
        }
        // Dragging leftwards works too: a start at 2 and a release at -1 give {-1, 2}.
        const TFitRange range{std::min(*start_, v), std::max(*start_, v)};
        chart_.ShadeRange(std::pair{range.from, range.to});
        if (type == QEvent::MouseButtonRelease) {
            // Cleared before the callback, so the drag is already over whatever chosen_ does.
            start_.reset();
            Guarded([&] { chosen_(range); });
        }
        return true;
    }

private:
    TChart& chart_;
    std::function<bool()> active_;
    std::function<void(TFitRange)> chosen_;
    std::optional<double> start_;  // where the drag began
};

}  // namespace

void InstallRangeDrag(TChart& chart, std::function<bool()> active,
                      std::function<void(TFitRange)> chosen) {
    new TRangeDrag(chart, std::move(active), std::move(chosen));
}

}  // namespace scv
