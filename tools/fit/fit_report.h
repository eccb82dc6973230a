// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// What schottky-cv-fit prints on standard output.

// The analysis of one sweep, for reading.
void PrintReadable(const TMeasurement& measurement, const TAnalysisSettings& settings,
                   const TSweepAnalysis& analysis);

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
void PrintSeriesCsv(const std::vector<TMeasurementTable>& tables, const TSeries& series,
                    const std::vector<TSeriesRow>& rows, const std::vector<TUnreadFile>& unread,
                    const TAnalysisSettings& settings);

}  // namespace scv
