#pragma once

#include <string>
#include <vector>

#include "model/measurement/sweep_analysis.h"

namespace scv {

// The columns of a fit as comma-separated values, for the command line's --csv and the
// window's exports: every number the shortest text that reads back to the same double, with
// "." as its decimal point; the range in the file's own voltages.
//   DonorDensity,DonorDensityError,DiffusionPotential,DiffusionPotentialError,RSquared,From,To,Points
// An acceptor density is AcceptorDensity, and an electrochemical intercept FlatBandPotential.
std::vector<std::string> FitCsvNames(const TAnalysisSettings& settings);
std::vector<std::string> FitCsvValues(const TSweepAnalysis& analysis);

// A CSV field: as it is, or quoted with its quotes doubled where it holds a comma, a quote or
// a line end.
std::string CsvField(const std::string& text);

// The fields joined by commas, without a line end.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace scv
