// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pattern_ticker.h"

#include <algorithm>
#include <cmath>
#include <span>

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

// Ticks a reader finds on logarithmic paper, spread evenly over the axis whatever its span:
// every decade (every few, over many), 1-2-5 within each over a few decades, and within less
// than a decade the round mantissas that lie at least a sixth of the span apart.
QVector<double> LogPatternTicker::createTickVector(double, const QCPRange& range) {
    QVector<double> ticks;
    if (!(range.lower > 0) || !(range.upper > range.lower)) {
        return ticks;
    }
    const double low = std::log10(range.lower);
    const double high = std::log10(range.upper);
    const double decades = high - low;
    constexpr int kMostDecadeLabels = 8;
    if (decades >= 3) {
        const int step = std::max(1, static_cast<int>(std::ceil(decades / kMostDecadeLabels)));
        for (int n = static_cast<int>(std::ceil(low)); n <= static_cast<int>(std::floor(high));
             n += step) {
            ticks << std::pow(10.0, n);
        }
        return ticks;
    }
    static const double kWithinDecade[] = {1, 2, 5};
    static const double kRound[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
    const bool few = decades >= 0.8;
    const double spacing = few ? 0 : decades / 6;
    double last = -INFINITY;
    for (int n = static_cast<int>(std::floor(low)); n <= static_cast<int>(std::ceil(high)); ++n) {
        for (const double mantissa :
             few ? std::span<const double>(kWithinDecade) : std::span<const double>(kRound)) {
            const double tick = mantissa * std::pow(10.0, n);
            const double at = std::log10(tick);
            if (at >= low && at <= high && at - last >= spacing) {
                ticks << tick;
                last = at;
            }
        }
    }
    return ticks;
}

QString LogPatternTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return PatternLabel(pattern_, multiLine_, tick);
}

}  // namespace scv
