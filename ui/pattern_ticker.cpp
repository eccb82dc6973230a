#include "ui/pattern_ticker.h"

#include "model/format_pattern.h"

namespace scv {

QString PatternTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    QString label = QString::fromStdString(FormatFloatPattern(pattern_, tick));
    if (multiLine_) {
        label.replace(QLatin1Char(' '), QLatin1Char('\n'));
    }
    return label;
}

}  // namespace scv
