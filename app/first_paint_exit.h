// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace scv {

// For start-up measurements: when the environment variable SCHOTTKY_CV_QUIT_AFTER_FIRST_PAINT
// is set, ends the event loop right after `window` has painted for the first time.
// Otherwise does nothing.
void QuitAfterFirstPaintIfAsked(QWidget& window);

}  // namespace scv
