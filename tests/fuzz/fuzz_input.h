// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "model/byte_source.h"
#include "model/exceptions.h"
#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"

namespace scv::fuzz {

// What a fuzz target is handed, as the readers take it.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Bytes handed out a few at a time, as a file or a pipe gives them, never whole: what a reader
// keeps of them must outlive each piece, and a line may break across any two.
class TPiecewiseSource : public TByteSource {
public:
    static constexpr std::size_t kPiece = 61;

    TPiecewiseSource(std::string_view bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, kPiece, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        return true;
    }
    std::optional<std::uint64_t> Size() const override { return bytes_.size(); }
    const std::string& Name() const override { return name_; }

private:
    std::string_view bytes_;
    std::string name_;
    std::size_t at_ = 0;
};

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
