// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/sweep_csv.h"

#include <charconv>
#include <cmath>

#include "model/numeric_settings.h"

namespace scv {
namespace {

// Writes the three numbers of `point`, each passed through `number`, joined by `separator`.
template <class NumberText>
std::string JoinedRow(const TSweepPoint& point, char separator, NumberText number) {
    std::string row = number(point.Voltage);
    row += separator;
    row += number(point.Capacitance);
    row += separator;
    row += number(point.InverseSquare);
    return row;
}

// Swaps the single point that a finite number's text can hold, in its mantissa; "-5", "nan" and
// "inf" have none and pass unchanged.
std::string WithDecimalMark(double value) {
    std::string text = ShortestRoundTrip(value);
    if (const auto point = text.find('.'); point != std::string::npos) {
        text[point] = DecimalMark;
    }
    return text;
}

}  // namespace

std::string ShortestRoundTrip(double value) {
    std::string text;
    AppendShortestRoundTrip(text, value);
    return text;
}

void AppendShortestRoundTrip(std::string& text, double value) {
    if (std::isnan(value)) {
        text += "nan";  // to_chars would keep the sign of a NaN, which carries no meaning here
        return;
    }
    // The longest shortest-form double, such as "-2.2250738585072014e-308", takes 24 characters,
    // so to_chars cannot run out of room and its error code goes unread. It writes no terminating
    // NUL: the returned ptr marks where the text ends.
    char buffer[32];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string SweepCsvRow(const TSweepPoint& point) {
    // No field needs quoting, since to_chars ignores the locale and never writes a comma.
    return JoinedRow(point, ',', ShortestRoundTrip);
}

std::string SweepCsv(std::span<const TSweepPoint> points) {
    std::string text(kSweepCsvHeader);
    text += '\n';
    // An empty span leaves the header line alone.
    for (const TSweepPoint& point : points) {
        text += SweepCsvRow(point);
        text += '\n';
    }
    return text;
}

std::string SweepTabSeparated(std::span<const TSweepPoint> points) {
    std::string text = "V\tC\tInverseSquare\n";
    for (const TSweepPoint& point : points) {
        // A tab keeps cells apart even where DecimalMark is a comma: -0.5 then reads "-0,5", which
        // a comma separator would split.
        text += JoinedRow(point, '\t', WithDecimalMark);
        text += '\n';
    }
    return text;
}

}  // namespace scv
