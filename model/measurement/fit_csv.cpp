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
    for (const double value :
         {fit.density, fit.densityError, fit.voltageIntercept, fit.voltageInterceptError,
          fit.rSquared, analysis.fileRange.from, analysis.fileRange.to}) {
        values.push_back(ShortestRoundTrip(value));
    }
    values.push_back(std::to_string(fit.points));
    return values;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i > 0 ? "," : "") + CsvField(fields[i]);
    }
    return line;
}

}  // namespace scv
