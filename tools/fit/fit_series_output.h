// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/measurement/analysis/result_table.h"
#include "model/measurement/analysis/series_stream.h"

namespace scv {

// What schottky-cv-fit prints of a series on standard output: the results table of the run
// (ResultTableOf), one row per sweep and per file that gave none.

// A file of a series that could not be read, or that gave no sweep, and why.
struct TUnreadFile {
    std::string file;
    std::string reason;
    bool read = false;  // read, but no sweep could be taken out of it
};

// Aligned for reading: File, the keys, the series' few columns (TResultColumn::inSeries) with
// their units, R², the range, the points and the warnings.
void PrintSeriesTable(const TResultTable& results, const std::vector<TSeriesKey>& keys,
                      const std::vector<TUnreadFile>& failures);

// As CSV: File, the keys (or Sweep), every column and Warning, a row a sweep; each file that
// gave none a row of its name and its reason.
struct TCsvRows {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
TCsvRows SeriesCsvRows(const TResultTable& results);
void PrintSeriesCsv(const TResultTable& results, const std::vector<TUnreadFile>& failures);
// The same, each row printed as its sweep is analysed: a series of any size in the memory of a
// few thousand sweeps. Returns how many sweeps were fitted. `rows`, where given, is told how
// many rows have been handed out so far.
using TRowsDone = std::function<void(std::size_t rows)>;
std::size_t PrintSeriesCsv(TSeriesStream& stream, const std::vector<TUnreadFile>& failures,
                           const TRowsDone& rows = {});

// Every row of the stream, kept for a table that is printed whole.
TResultTable Collected(TSeriesStream& stream, const TRowsDone& rows = {});

}  // namespace scv
