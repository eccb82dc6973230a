// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout_fonts.h"

namespace scv {

// Any family but kMinchoFamily gets the sans-serif hint; a size in pixels does not vary with
// screen DPI.
QFont LayoutFont(const QString& family, int pixelHeight) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setStyleHint(family == kMinchoFamily ? QFont::Serif : QFont::SansSerif);
    return font;
}

}  // namespace scv
