#pragma once

#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/sweep_analysis.h"

namespace scv {

// The columns of a fit as comma-separated values, for the command line's --csv and the
// window's exports: every number the shortest text that reads back to the same double, with
// "." as its decimal point; the range in the file's own voltages.
//   DonorDensity,DonorDensityError,DiffusionPotential,DiffusionPotentialError,RSquared,From,To,Points
// An acceptor density is AcceptorDensity, and an electrochemical intercept FlatBandPotential.
std::vector<std::string> FitCsvNames(const TAnalysisSettings& settings);
std::vector<std::string> FitCsvValues(const TSweepAnalysis& analysis);

}  // namespace scv
