// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

class QMainWindow;

namespace scv {

// Where a window goes on a screen's available area.
struct TPlacement {
    QRect frame;          // the outer frame, title bar included
    bool scroll = false;  // the frame had to be made smaller: the client area scrolls
};

// Keeps `frame` where it is when it fits `available`; otherwise moves it, as little as
// possible, until it lies wholly inside, and only when it is larger than `available` makes it
// as large as `available` and asks for scrolling.
TPlacement PlaceWithin(const QRect& frame, const QRect& available);

// Shows the main window at its layout's place when that fits `available` (the screen's area
// without panels), else placed by PlaceWithin, with a scrollable client area when it had to
// shrink. `frameMargins` is what the window frame adds around the window's own geometry; the
// window must not be shown yet, so that its position is still its frame's.
void ShowWithinScreen(QMainWindow& window, const QRect& available, const QMargins& frameMargins);

}  // namespace scv
