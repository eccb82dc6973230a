// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the number conversions against the C and C++ libraries, and of one sweep.
//   build/default/bench/model_bench
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/format_number.h"
#include "model/fpu_environment.h"
#include "model/junction_sweep.h"
#include "model/numeric_settings.h"
#include "model/parse_number.h"

namespace {

// The values a sample run lists: every C and 1/C².
const std::vector<double>& SweepValues() {
    // ComputeSweep hands its points to the callback one at a time, and each adds two values, so
    // the list is twice as long as the sweep. It is computed once, outside the timed loops that
    // share it.
    static const std::vector<double> values = [] {
        std::vector<double> v;
        scv::ComputeSweep({1e15, 10, 0.6, 1e-6}, [&](const scv::TSweepPoint& p) {
            v.push_back(p.Capacitance);
            v.push_back(p.InverseSquare);
        });
        return v;
    }();
    return values;
}

// Texts like those typed into the four fields.
const std::vector<std::string> kTexts = {"1e15",   "10",   "0.6",  "1e-6",
                                         "3.2e21", "11.9", "0.75", "2.5e-7"};

void BM_FormatNumber(benchmark::State& state) {
    const auto& values = SweepValues();
    for (auto _ : state) {
        for (const double v : values) {
            benchmark::DoNotOptimize(scv::FormatNumber(v));
        }
    }
    // Counting values and not passes over the list makes the rate per number, comparable among the
    // three formatters.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatNumber);

// Builds a std::string from the buffer, as BM_ToCharsGeneral15 does, so both library figures
// include making the result string. The longest "%.15G" output of a finite double, such as
// -1.23456789012345E-308, has 22 characters and fits the buffer.
void BM_Snprintf15G(benchmark::State& state) {
    const auto& values = SweepValues();
    char buffer[32];
    for (auto _ : state) {
        for (const double v : values) {
            const int n = std::snprintf(buffer, sizeof buffer, "%.15G", v);
            benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(n)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Snprintf15G);

void BM_ToCharsGeneral15(benchmark::State& state) {
    const auto& values = SweepValues();
    char buffer[32];
    for (auto _ : state) {
        for (const double v : values) {
            // to_chars writes no terminating zero, so the returned end pointer is the only mark of
            // where the text stops. The precision of 15 significant digits matches "%.15G".
            const auto end =
                std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15)
                    .ptr;
            benchmark::DoNotOptimize(std::string(buffer, end));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_ToCharsGeneral15);

// Goes through the same eight texts as BM_Strtod and BM_FromChars, and each counts texts as items,
// so the three rates compare directly.
void BM_ParseNumber(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& text : kTexts) {
            benchmark::DoNotOptimize(scv::ParseNumber(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts.size()));
}
BENCHMARK(BM_ParseNumber);

void BM_Strtod(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& text : kTexts) {
            // strtod needs a zero-terminated text and follows the C locale's decimal point;
            // from_chars below takes a range and ignores the locale.
            benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts.size()));
}
BENCHMARK(BM_Strtod);

void BM_FromChars(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& text : kTexts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts.size()));
}
BENCHMARK(BM_FromChars);

// Uses the same arguments as SweepValues but only adds up one field per point, which keeps vector
// growth out of the time. The sum gives the callback's work a use.
void BM_ComputeSweep(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0;
        scv::ComputeSweep({1e15, 10, 0.6, 1e-6},
                          [&](const scv::TSweepPoint& p) { sum += p.Capacitance; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ComputeSweep);

}  // namespace
