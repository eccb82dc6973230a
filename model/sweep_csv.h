// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/junction_sweep.h"

namespace scv {

// The sweep's points as text for other programs. The command-line tool and the window's
// exports write through these, so the two never drift apart.

inline constexpr std::string_view kSweepCsvHeader = "V,C,InverseSquare";

// The shortest text that reads back to the same double, with "." as the decimal point
// whatever the locale: "-5", "3.545621041711673e-14", "nan", "inf", "-inf".
std::string ShortestRoundTrip(double value);
// The same appended to `text`.
void AppendShortestRoundTrip(std::string& text, double value);

// "V,C,InverseSquare" of one point, without a line end.
std::string SweepCsvRow(const TSweepPoint& point);

// The header and one row per point, every line ending in "\n".
std::string SweepCsv(std::span<const TSweepPoint> points);

// For the clipboard: the header and the rows separated by tabs, every line ending in "\n",
// each number the shortest round-trip text with DecimalMark as its decimal mark, so that a
// spreadsheet in the user's locale reads the cells as numbers.
std::string SweepTabSeparated(std::span<const TSweepPoint> points);

}  // namespace scv
