// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_readable.h"

#include <cstdio>
#include <string>

#include "model/measurement/analysis/result_lines.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"

namespace scv {

// Prints one sweep to standard output, either as aligned text for a reader or as CSV rows of its
// doping profile. PrintReadable writes the file, the choices and the results in that order, and
// passes file names and choice texts through Printable.
void PrintReadable(const std::vector<TChoiceLine>& choices, const TMeasurement& m,
                   const TAnalysisSettings& settings, const TSweepAnalysis& analysis) {
    std::printf("file       %s (%zu points, %zu rows with C <= 0 left out)\n",
                Printable(m.fileName).c_str(), m.voltage.size(), m.skippedRows);
    for (const TChoiceLine& choice : choices) {
        std::printf("%-10s %s\n", choice.what.c_str(), Printable(choice.text).c_str());
    }
    for (const TResultLine& line : ResultLines(m, settings, analysis)) {
        std::printf("%-10s %s\n", line.symbol.c_str(), LineText(line).c_str());
    }
}

void PrintProfile(const TMeasurement& measurement, const TDopingProfile& profile) {
    std::printf("V,W,N\n");
    for (const TProfilePoint& point : profile.points) {
        // A flipped sweep holds negated voltages, so the sign is turned back. Adding 0.0 turns the
        // -0.0 that negating zero gives into plain 0.
        const double voltage = measurement.flipped ? -point.voltage + 0.0 : point.voltage;
        std::printf("%s,%s,%s\n", ShortestRoundTrip(voltage).c_str(),
                    ShortestRoundTrip(point.depth).c_str(),
                    ShortestRoundTrip(point.doping).c_str());
    }
}

}  // namespace scv
