// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/reading/remedied_text.h"
#include "model/report/report.h"

namespace scv {

// What a front end has of an analysis to report: the tables read, the runs of their sweeps
// (with their points), the chosen one, the series' keys, the settings agreed across the files,
// and each file with the hash taken when it was read.
struct TReportSource {
    const std::vector<TMeasurementTable>* tables = nullptr;
    const std::vector<TSweepRun>* runs = nullptr;
    std::size_t active = 0;
    std::vector<TSeriesKey> keys;
    TAnalysisSettings settings;
    std::vector<TReportFile> files;
    // The folder a file's name that is not absolute is within (the command line's working
    // folder), so that the page says where the files were; empty: the names as they are.
    std::string workingFolder;
    // Where the carrier type and the kind of device agreed across the files came from: Series
    // where the files' headers said them (TSeriesAgreement), which a run's own settings then
    // hold as stated.
    TConstantSource carrierSource = TConstantSource::Given;
    TConstantSource deviceSource = TConstantSource::Given;
};

// The pixels across a report's chart: each of its lines keeps no more points than twice this
// (PixelColumns), so that a sweep of 10⁶ points draws in milliseconds.
inline constexpr std::size_t kReportChartColumns = 1200;

// The report of `source`: the chosen sweep's results as the readable output prints them (with
// each quantity's name), the constants and their sources, every warning worded by `wording`,
// its C–V and Mott–Schottky charts (the fit line extended to 1/C² = 0 and V_d marked, the fit
// range shaded, C in the unit its size reads best in), and for a series its table, N and V
// against its first key, and its warnings sweep by sweep. The sample is the header's where
// `title` names none. Files are named within their folder, which is said once
// (TReportFileNames): "/data/cv/a.csv" is "a.csv" on every line, "/data/cv" in the files' list.
// Throws Exception where `source` holds no sweep: there is nothing to report.
TReport ReportOf(const TReportSource& source, const TReportTitle& title,
                 const TRemedyWording& wording, const std::string& date,
                 const std::string& program);

// The colour of the k-th of n sweeps: from blue to red, as the window draws them.
std::uint32_t GradientRgb(std::size_t k, std::size_t n);

}  // namespace scv
