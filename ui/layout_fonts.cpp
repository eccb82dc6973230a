#include "ui/layout_fonts.h"

#include <QStringList>

namespace scv {

void InstallFontSubstitutes() {
    QFont::insertSubstitutions(kGothicFamily,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(kMinchoFamily,
                               {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                                QStringLiteral("Noto Serif CJK JP")});
}

QFont LayoutFont(const QString& family, int pixelHeight) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setStyleHint(family == kMinchoFamily ? QFont::Serif : QFont::SansSerif);
    return font;
}

}  // namespace scv
