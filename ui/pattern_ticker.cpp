// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pattern_ticker.h"

#include "model/format_pattern.h"

namespace scv {

namespace {

QString PatternLabel(const std::string& pattern, bool multiLine, double tick) {
    QString label = QString::fromStdString(FormatFloatPattern(pattern, tick));
    if (multiLine) {
        label.replace(QLatin1Char(' '), QLatin1Char('\n'));
    }
    return label;
}

}  // namespace

QString PatternTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return PatternLabel(pattern_, multiLine_, tick);
}

QString LogPatternTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return PatternLabel(pattern_, multiLine_, tick);
}

}  // namespace scv
