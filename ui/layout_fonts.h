#pragma once

#include <QFont>
#include <QString>

namespace scv {

// The font families the window's layout names.
inline const QString kGothicFamily = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMinchoFamily = QStringLiteral("ＭＳ Ｐ明朝");

// Maps the layout's family names to the Japanese fonts of this system (IPA P Gothic and
// IPA P Mincho, then Noto CJK). Must run before the first widget is created.
void InstallFontSubstitutes();

// A layout font: the family with a character height in pixels and no style.
QFont LayoutFont(const QString& family, int pixelHeight);

}  // namespace scv
