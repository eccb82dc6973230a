// SPDX-License-Identifier: GPL-3.0-or-later
// A saved analysis read from any bytes and, where it names one file, opened again over the
// tables its seeds were saved from, as the window opens one: checked against the table, then
// every sweep analysed again and compared with what was saved.
#include <memory>

#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/analysis/saved_analysis.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The files the seeds were saved from: one sweep, and two sweeps keyed by their frequency.
constexpr std::string_view kOneSweep =
    "V,C\n-2,9.602543e-11\n-1.5,1.063792e-10\n-1,1.210162e-10\n-0.5,1.440381e-10\n"
    "0,1.885902e-10\n0.25,2.352133e-10\n";
constexpr std::string_view kTwoSweeps =
    "Freq [Hz],V [V],Cp [pF]\n1000,-2,96.0254\n1000,-1.5,106.379\n1000,-1,121.016\n"
    "1000,-0.5,144.038\n1000,0,188.59\n1000,0.25,235.213\n100000,-2,97.9459\n"
    "100000,-1.5,108.507\n100000,-1,123.437\n100000,-0.5,146.919\n100000,0,192.362\n"
    "100000,0.25,239.918\n";

void OpenAgainOver(std::string_view csv, const scv::TSavedAnalysis& saved) {
    auto tables = std::make_shared<std::vector<scv::TMeasurementTable>>();
    tables->push_back(scv::ReadMeasurementTable(csv, "cv.csv"));
    scv::fuzz::Refusing([&] {
        scv::CheckAgainstTables(saved, *tables);
        scv::ReopenedState(tables, saved);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::Refusing([&] {
        const scv::TSavedAnalysis saved = scv::ReadAnalysisJson(scv::fuzz::Bytes(data, size));
        if (saved.files.size() == 1) {
            OpenAgainOver(kOneSweep, saved);
            OpenAgainOver(kTwoSweeps, saved);
        }
    });
    return 0;
}
