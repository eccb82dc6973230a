// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scv {

struct TMeasurement;
struct TMottSchottkyFit;

// What a report of schottky-cv-fit holds: the result columns as the CSV names them, one row for
// each sweep (its label first), the warnings of each, and what its charts draw.
struct TFitReport {
    std::vector<std::string> files;   // as given; "-" is standard input
    std::vector<std::string> hashes;  // the SHA-256 of each, taken when it was read; "" unread
    std::vector<std::string> names;   // the CSV's header
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> warnings;
    // One sweep: its measured C–V and 1/C² with the fit's line over its range.
    const TMeasurement* measurement = nullptr;
    const TMottSchottkyFit* fit = nullptr;
    // A series: N against the sweep value (or the sweep's number).
    std::vector<std::pair<double, double>> densities;
    std::string sweepAxis;
};

// Writes the report as one A4 PDF at `path`: the files with their SHA-256 hashes, the program's
// version and the date, the charts, the results table and the warnings. Draws off screen
// (Qt's offscreen platform, whatever the display). Throws Exception naming the file it cannot
// read or write, and where this build has no report (built without Qt).
void WriteFitReport(const std::string& path, const TFitReport& report);

// In the program without Qt, --report runs the program that has it in this one's place, with
// the same arguments: schottky-cv-fit-report beside this program's file (a build tree), else in
// its libexec folder (an installed one), found from this program's own file, never from PATH.
// Returns only where there is none, or it cannot be run: throws Exception saying so.
void RunReportProgram(char** argv);

}  // namespace scv
