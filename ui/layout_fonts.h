// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace scv {

// The window is drawn in a Gothic face and its chart axes in a Mincho face. The faces are
// Ume P Gothic and Ume P Mincho, which are drawn to the metrics of the proportional Japanese
// faces the window was laid out with (half-width digits 6 px wide at a 12 px height): with
// them a listing line of two 15-digit numbers shows whole, and the headline fits its 529 px.
// Naming the installed family itself spares the font matcher a search for substitutes.
inline const QString kGothicFamily = QStringLiteral("Ume P Gothic");
inline const QString kMinchoFamily = QStringLiteral("Ume P Mincho");

// A layout font: the family with a character height in pixels and no style. The style hint
// picks a Japanese face of the same kind where the family is not installed.
QFont LayoutFont(const QString& family, int pixelHeight);

}  // namespace scv
