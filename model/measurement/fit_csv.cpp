/*
 * Turns one fit into a row of eight column names and a matching row of values; the names follow
 * the carrier and the voltage convention, while the values keep one order for every choice.
 */
#include "model/measurement/fit_csv.h"

#include "model/sweep_csv.h"

namespace scv {

std::vector<std::string> FitCsvNames(const TAnalysisSettings& settings) {
    const std::string density =
        settings.carrier == TCarrier::N ? "DonorDensity" : "AcceptorDensity";
    const std::string intercept =
        settings.convention == TConvention::Device ? "DiffusionPotential" : "FlatBandPotential";
    return {density, density + "Error", intercept, intercept + "Error", "RSquared", "From",
            "To",    "Points"};
}

std::vector<std::string> FitCsvValues(const TSweepAnalysis& analysis) {
    const TMottSchottkyFit& fit = analysis.fit;
    std::vector<std::string> values;
    // This order must match FitCsvNames cell for cell, since only its position ties a value to its
    // name.
    for (const double value :
         {fit.density, fit.densityError, fit.voltageIntercept, fit.voltageInterceptError,
          fit.rSquared, analysis.fileRange.from, analysis.fileRange.to}) {
        values.push_back(ShortestRoundTrip(value));
    }
    values.push_back(std::to_string(fit.points));
    return values;
}

}  // namespace scv
