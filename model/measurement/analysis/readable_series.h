// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/analysis/result_table.h"

namespace scv {

// A series' results as a table to read: the file, the keys ("303 K", "1000 Hz", a code as
// written), the series' few columns with their units and σ ("N_D (m^-3)": "(1.7404 ±
// 0.0097)E22"), R², the range, the points and the warnings, every warning worded by
// `wording`, "; " between; a sweep without a fit has dashes and "not fitted: why". What the
// command line prints and the report tabulates.
struct TReadableTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
TReadableTable ReadableSeries(const TResultTable& results, const std::vector<TSeriesKey>& keys,
                              const TRemedyWording& wording);

// A key's value as the table shows it: "303 K", "1000 Hz", "1E-8 m^2", a code as written.
std::string KeyValueText(const TSeriesKey& key, const TDataTable::Cell& cell);

// A message of several lines (a list of columns) as one line of a table's last column.
std::string OneLine(const std::string& text);

// The table's heading of a key: "温度", "周波数", or a code column's own name.
std::string KeyHeading(const TSeriesKey& key);

}  // namespace scv
