// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <QMainWindow>
#include <QScrollArea>

#include <algorithm>

namespace scv {
namespace {

// The start of a span of `length` placed as near `start` as fits between `low` and `high`.
int ClampedStart(int start, int length, int low, int high) {
    return std::clamp(start, low, std::max(low, high - length));
}

}  // namespace

TPlacement PlaceWithin(const QRect& frame, const QRect& available) {
    if (available.contains(frame)) {
        return {frame, false};
    }
    const QSize size = frame.size().boundedTo(available.size());
    const QPoint topLeft(
        ClampedStart(frame.left(), size.width(), available.left(), available.right() + 1),
        ClampedStart(frame.top(), size.height(), available.top(), available.bottom() + 1));
    return {QRect(topLeft, size), size != frame.size()};
}

void ShowWithinScreen(QMainWindow& window, const QRect& available, const QMargins& frameMargins) {
    // Before the window is shown, its position is where the frame's corner will be.
    const QRect frame(window.pos(), window.size().grownBy(frameMargins));
    const TPlacement placement = PlaceWithin(frame, available);
    if (placement.scroll) {
        // The controls keep their places; the client area scrolls to reach them.
        auto* scroller = new QScrollArea(&window);
        scroller->setObjectName("ClientScroller");
        scroller->setFrameShape(QFrame::NoFrame);
        // The client area keeps the size it was laid out with: the window less its menu bar.
        const QWidget* menu = window.menuWidget();
        const int menuHeight = menu != nullptr ? menu->sizeHint().height() : 0;
        QWidget* client = window.takeCentralWidget();
        client->setMinimumSize(window.size() - QSize(0, menuHeight));
        scroller->setWidget(client);
        window.setCentralWidget(scroller);
    }
    if (placement.frame != frame) {
        window.move(placement.frame.topLeft());
        window.resize(placement.frame.size().shrunkBy(frameMargins));
    }
    window.show();
}

}  // namespace scv
