// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "model/exceptions.h"
#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"
#include "tests/support/pieces_source.h"

namespace scv::fuzz {

// What a fuzz target is handed, as the readers take it.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// `bytes` as a file gives them to a reader: a few at a time (61, so that pieces fall anywhere
// in a line), its size known, read again from the start where the reader asks.
inline TPiecesSource AsFile(std::string_view bytes, std::string name) {
    return TPiecesSource(std::string(bytes), 61, true, true, std::move(name));
}

// Runs `read` on outside input. A refusal in the program's own words (Exception and the classes
// derived from it) is an answer; anything else that leaves it — a library's exception, an
// allocation that failed, a crash — is a fault the fuzzer reports.
template <typename Read>
void Refusing(Read&& read) {
    try {
        std::forward<Read>(read)();
    } catch (const Exception&) {
    }
}

// Every sweep of `table` analysed as a run over every sweep of one file is, with ε_s and S
// given: whatever a reader lets through reaches the fit, its range and its profile too.
inline void AnalyseEverySweep(TMeasurementTable table) {
    std::vector<TMeasurementTable> tables;
    tables.push_back(std::move(table));
    const TSeries series = SeriesOf(tables, TSeriesRequest{});
    TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-6;
    for (const TSweepRun& run : RunSeries(tables, series, settings)) {
        if (run.analysis) {
            Refusing([&] { ProfileOfRun(run, std::nullopt); });
        }
    }
}

// A reader's table of `bytes`, then every sweep of it analysed.
template <typename Reader>
void ReadAndAnalyse(Reader&& reader) {
    Refusing([&] { AnalyseEverySweep(std::forward<Reader>(reader)()); });
}

}  // namespace scv::fuzz
