// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and fitting large measurements against the work they cannot avoid:
//   build/default/bench/measurement_bench [--benchmark_filter=...]
// - reading a CSV of 1,000,000 rows (about 40 MB) against splitting the same lines and
//   converting each field with std::from_chars;
// - the fit of 1,000,000 points against gsl_fit_linear on the same arrays, and the doping
//   profile against one sort;
// - the peak memory of a read, in a child process, against the file's size (printed first);
// - every sweep of the 41-frequency electrochemical file as a series (what --each does)
//   against reading it once and fitting each of its sweeps on its own.
#include <benchmark/benchmark.h>
#include <gsl/gsl_fit.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/series/series.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

// A reverse-bias sweep of kRows points with a little scatter, as an instrument writes it.
const std::string& CsvText() {
    // Built on the first call and kept, so callers fetch the text before their timed loop and
    // later calls cost nothing.
    static const std::string text = [] {
        std::string t = "Voltage (V),Capacitance (F)\n";
        char line[64];
        for (std::size_t i = 0; i < kRows; ++i) {
            const double x = static_cast<double>(i);
            // Runs from -5 V up to -0.000005 V at the last row and never reaches 0, so 0.7 - v
            // stays positive under the square root.
            const double v = -5.0 + 5.0 * x / static_cast<double>(kRows);
            // Without the sine factor 1/C² is 1e20 * (0.7 - v), a straight line that is 5.7e20 at
            // -5 V. The sine moves C by at most one part in 10,000 and, unlike random noise, gives
            // the same text in every run.
            const double c = 1e-10 / std::sqrt(0.7 - v) * (1 + 1e-4 * std::sin(x * 0.7));
            // snprintf fills the buffer while the arguments are evaluated, before append reads it,
            // and its return value is the length to append. A row such as the first takes 39
            // characters with its line end, well within the 64.
            t.append(line, static_cast<std::size_t>(
                               std::snprintf(line, sizeof line, "%.14f,%.14e\n", v, c)));
        }
        return t;
    }();
    return text;
}

// Parallel arrays: index i is the same point in all three. inverseSquare is there for
// gsl_fit_linear, which needs 1/C² ready made.
struct Points {
    std::vector<double> voltage, capacitance, inverseSquare;
};

// The points come from reading CsvText back, so they carry the rounding of the printed text. The
// first call pays for that read, which is why the benchmarks take the reference before their
// loops.
const Points& LargeSweep() {
    static const Points points = [] {
        Points p;
        const scv::TMeasurement m = scv::ExtractMeasurement(
            scv::ReadMeasurementTable(CsvText(), "bench.csv"), scv::TSweepChoice{});
        p.voltage = m.voltage;
        p.capacitance = m.capacitance;
        for (const double c : p.capacitance) {
            p.inverseSquare.push_back(1 / (c * c));
        }
        return p;
    }();
    return points;
}

// A floor for the table reader: it finds the separators and converts each field but stores
// nothing. The sum gives the conversions a use, so they cannot be optimised away.
void SplitAndFromChars(benchmark::State& state) {
    const std::string& text = CsvText();
    for (auto _ : state) {
        double sum = 0;
        std::size_t start = text.find('\n') + 1;
        while (start < text.size()) {
            // A line end is always found because every row of CsvText closes with one; text
            // without a final "\n" would give npos here.
            const std::size_t end = text.find('\n', start);
            const char* p = text.data() + start;
            const char* last = text.data() + end;
            while (p < last) {
                const char* comma = std::find(p, last, ',');
                double value = 0;
                std::from_chars(p, comma, value);
                sum += value;
                // After the last field of a line there is no comma to step over, so p stops at the
                // line's end and the inner loop finishes.
                p = comma == last ? last : comma + 1;
            }
            start = end + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(SplitAndFromChars)->Unit(benchmark::kMillisecond);

// Shares its name with the function it times, so the scv:: qualifier below is what reaches the
// library and not this benchmark. Freeing the returned table falls within the timed loop too.
void ReadMeasurementTable(benchmark::State& state) {
    const std::string& text = CsvText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scv::ReadMeasurementTable(text, "bench.csv"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ReadMeasurementTable)->Unit(benchmark::kMillisecond);

// The reciprocals are computed in LargeSweep, outside the timing, so this measures the bare
// least-squares fit.
void GslFitLinear(benchmark::State& state) {
    const Points& p = LargeSweep();
    for (auto _ : state) {
        double a, b, c00, c01, c11, sumsq;
        gsl_fit_linear(p.voltage.data(), 1, p.inverseSquare.data(), 1, p.voltage.size(), &a, &b,
                       &c00, &c01, &c11, &sumsq);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(GslFitLinear)->Unit(benchmark::kMillisecond);

// Gets the capacitances themselves and not the prepared 1/C², unlike GslFitLinear on the same
// points.
void FitMottSchottky(benchmark::State& state) {
    const Points& p = LargeSweep();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scv::FitMottSchottky(p.voltage, p.capacitance, 11.7, 1e-6));
    }
}
BENCHMARK(FitMottSchottky)->Unit(benchmark::kMillisecond);

// Sorts indices and leaves the voltages alone, so each iteration starts from the same order. The
// sweep already rises from row to row, so this is the cost of sorting ordered input.
void SortByVoltage(benchmark::State& state) {
    const Points& p = LargeSweep();
    for (auto _ : state) {
        std::vector<std::size_t> order(p.voltage.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return p.voltage[a] < p.voltage[b]; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(SortByVoltage)->Unit(benchmark::kMillisecond);

// Runs on the same points as SortByVoltage, so the two times can be set against each other
// directly.
void DopingProfile(benchmark::State& state) {
    const Points& p = LargeSweep();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scv::DopingProfile(p.voltage, p.capacitance, 11.7, 1e-6, -1));
    }
}
BENCHMARK(DopingProfile)->Unit(benchmark::kMillisecond);

// The published electrochemical file of 41 frequencies, analysed as the command line's tests do.
const std::string kManySweeps = SCV_CV_DATA "/speis_hematite_mott_schottky/Hem1_EIS_dark.mpt";

// Shared by both many-sweep benchmarks, so that they differ in how the sweeps are reached and not
// in the analysis settings.
scv::TAnalysisSettings ElectrochemicalSettings() {
    scv::TAnalysisSettings settings;
    settings.permittivity = 80;
    settings.area = 1e-4;
    settings.convention = scv::TConvention::Electrochemical;
    return settings;
}

void EachSweepAsASeries(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<scv::TMeasurementTable> tables{scv::ReadMeasurementFile(kManySweeps)};
        scv::TSeriesRequest request;
        request.capacitanceName = "Cs/µF";
        const scv::TSeries series = scv::SeriesOf(tables, request);
        const auto rows = scv::RunSeries(tables, series, ElectrochemicalSettings());
        if (rows.size() != 41) {
            state.SkipWithError("the file did not give 41 sweeps");
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(EachSweepAsASeries)->Unit(benchmark::kMillisecond);

void ReadOnceAndFitEachSweep(benchmark::State& state) {
    for (auto _ : state) {
        const scv::TMeasurementTable table = scv::ReadMeasurementFile(kManySweeps);
        const std::size_t voltage = scv::VoltageColumnOrFirst(table);
        // The result is dereferenced without a test: the file must have a column of this name, the
        // same one the series request asks for.
        const std::size_t capacitance = *scv::FindColumn(table, "Cs/µF");
        const auto selectors = scv::SweepSelectors(table, voltage, capacitance);
        std::size_t fitted = 0;
        // Walks the values of the first selector, each standing for one sweep. The table is read
        // once and only the choice of rows changes from turn to turn.
        for (const scv::TSweepValue& sweep : selectors.front().values) {
            scv::TSweepChoice choice;
            choice.capacitanceColumn = capacitance;
            choice.sweep =
                scv::TSweepRows{selectors.front().column, sweep.value, sweep.low, sweep.high};
            const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
            benchmark::DoNotOptimize(scv::AnalyseSweep(m, ElectrochemicalSettings()));
            ++fitted;
        }
        if (fitted != 41) {
            state.SkipWithError("the file did not give 41 sweeps");
        }
    }
}
BENCHMARK(ReadOnceAndFitEachSweep)->Unit(benchmark::kMillisecond);

// One sweep of five points, as a series of many short sweeps gives them: what its analysis
// costs alone, the least a series of such sweeps pays for each.
void AnalyseFivePoints(benchmark::State& state) {
    scv::TMeasurement m;
    for (int i = 0; i < 5; ++i) {
        const double v = -2 + 0.5 * i;
        m.voltage.push_back(v);
        m.capacitance.push_back(1e-12 / std::sqrt(0.7 - v));
    }
    scv::TAnalysisSettings settings;
    settings.permittivity = 10;
    settings.area = 1e-6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scv::AnalyseSweep(m, settings));
    }
}
BENCHMARK(AnalyseFivePoints);

// The peak resident size of a child that holds the file's text, and of one that also reads it.
long ChildPeakKib(bool read) {
    // The child starts with the parent's memory, including the text that main has already built.
    // It leaves through _exit so that it neither runs the parent's exit handlers nor flushes stdio
    // buffers copied from it. wait4 then reports this one child's usage, whose ru_maxrss is in KiB
    // on Linux.
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string& text = CsvText();
        if (read) {
            benchmark::DoNotOptimize(scv::ReadMeasurementTable(text, "bench.csv"));
        }
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // Asking for the size builds the text before the first fork. Otherwise each child would build
    // its own, and the growth of the string would count in its peak.
    const double fileMib = static_cast<double>(CsvText().size()) / (1 << 20);
    const double textOnly = static_cast<double>(ChildPeakKib(false)) / 1024;
    const double withRead = static_cast<double>(ChildPeakKib(true)) / 1024;
    // Subtracting the text-only peak removes what the process needs anyway, and adding the file
    // size puts the text itself back. With a 40 MiB file and peaks of 45 and 85 MiB, (85 - 45 +
    // 40) / 40 gives 2.00.
    std::printf(
        "reading %.1f MiB of CSV: peak %.1f MiB with the text alone, %.1f MiB after the "
        "read; the read's own peak is %.2f x the file\n",
        fileMib, textOnly, withRead, (withRead - textOnly + fileMib) / fileMib);
    // The benchmarks start after both children are done, so the arrays of LargeSweep are not yet
    // in the memory the children inherit.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
