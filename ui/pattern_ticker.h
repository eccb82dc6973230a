// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

#include <string>

namespace scv {

// Chooses tick positions as QCustomPlot does and writes each label by a number pattern
// (FormatFloatPattern), so that labels follow the program's own number marks rather than
// the widget's QLocale.
class PatternTicker : public QCPAxisTicker {
public:
    explicit PatternTicker(std::string pattern, bool multiLine = false)
        : pattern_(std::move(pattern)), multiLine_(multiLine) {}

    const std::string& Pattern() const { return pattern_; }
    bool MultiLine() const { return multiLine_; }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    std::string pattern_;
    bool multiLine_;
};

// Tick positions of a logarithmic axis (each decade and its steps), labels by a pattern.
class LogPatternTicker : public QCPAxisTickerLog {
public:
    explicit LogPatternTicker(std::string pattern, bool multiLine = false)
        : pattern_(std::move(pattern)), multiLine_(multiLine) {}

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    std::string pattern_;
    bool multiLine_;
};

}  // namespace scv
