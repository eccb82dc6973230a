// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// What schottky-cv-fit prints on standard output.

// One of the first lines of a readable result: a choice and where it came from,
// "column", "'Cp [F]'（9 列目）: ...".
struct TChoiceLine {
    std::string what;
    std::string text;
};

// The analysis of one sweep, for reading: the file, then the choices that made the sweep
// (column, unit, voltage, sweep, carrier, constants), then the results.
void PrintReadable(const std::vector<TChoiceLine>& choices, const TMeasurement& measurement,
                   const TAnalysisSettings& settings, const TSweepAnalysis& analysis);

// "V,W,N" rows: the file's own voltage, the depletion width and the apparent doping.
void PrintProfile(const TMeasurement& measurement, const TDopingProfile& profile);

// A file of a series that could not be read, and why.
struct TUnreadFile {
    std::string file;
    std::string reason;
};

// A series: one row per sweep and per file that gave none, aligned for reading or as CSV
// (File, the series value, the fit's columns, Warning).
void PrintSeriesTable(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                      const std::vector<TSeriesRow>& rows, const std::vector<TUnreadFile>& unread,
                      const TAnalysisSettings& settings);
// The series' CSV: File, its keys (or Sweep), the fit's columns and Warning, a row a sweep.
struct TCsvRows {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
TCsvRows SeriesCsvRows(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                       const std::vector<TSeriesRow>& rows, const TAnalysisSettings& settings);
void PrintSeriesCsv(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                    const std::vector<TSeriesRow>& rows, const std::vector<TUnreadFile>& unread,
                    const TAnalysisSettings& settings);

}  // namespace scv
