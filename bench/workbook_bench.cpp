// SPDX-License-Identifier: GPL-3.0-or-later
// Reading workbooks against the work they cannot avoid:
//   build/default/bench/workbook_bench [--benchmark_filter=...]
// - an .xlsx of one sheet of 1,000,000 rows of three numbers (4,000,000 cells, near the
//   bound) read to a table, against unpacking its sheet and parsing it with expat alone;
// - a small .xls read to a table: what starting the xls program costs a file.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"
#include "tests/model/measurement/reading/formats/zipped_parts.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

// A sweep as a spreadsheet saves it: a row of names, then a row of three numbers each.
const std::string& MillionRows() {
    static const std::string bytes = [] {
        std::string rows =
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>V</t></is></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>C</t></is></c>"
            "<c r=\"C1\" t=\"inlineStr\"><is><t>G</t></is></c></row>";
        char row[256];
        for (std::size_t i = 1; i < kRows; ++i) {
            const double x = static_cast<double>(i);
            const double v = -5.0 + 5.0 * x / static_cast<double>(kRows);
            const double c = 1e-10 / std::sqrt(0.7 - v) * (1 + 1e-4 * std::sin(x * 0.7));
            const std::size_t r = i + 1;
            rows.append(row, static_cast<std::size_t>(std::snprintf(
                                 row, sizeof row,
                                 "<row r=\"%zu\"><c r=\"A%zu\"><v>%.15g</v></c><c r=\"B%zu\"><v>"
                                 "%.15g</v></c><c r=\"C%zu\"><v>2E-7</v></c></row>",
                                 r, r, v, r, c, r)));
        }
        std::vector<scv_test::TZippedPart> parts =
            scv_test::WorkbookParts({{"Data", "worksheets/sheet1.xml"}});
        parts.push_back({"xl/worksheets/sheet1.xml", scv_test::SheetXml(rows)});
        return scv_test::ZippedParts(parts);
    }();
    return bytes;
}

void ReadXlsxOfAMillionRows(benchmark::State& state) {
    const std::string& bytes = MillionRows();
    for (auto _ : state) {
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(bytes, "bench.xlsx");
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(ReadXlsxOfAMillionRows)->Unit(benchmark::kMillisecond);

// The yardstick: the sheet's part unpacked with libzip and parsed with expat, no handlers.
void UnpackAndParseOnly(benchmark::State& state) {
    const std::string& bytes = MillionRows();
    std::vector<char> piece(std::size_t{1} << 16);
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_file_t* file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
        XML_Parser parser = XML_ParserCreate("UTF-8");
        for (zip_int64_t got; (got = zip_fread(file, piece.data(), piece.size())) > 0;) {
            XML_Parse(parser, piece.data(), static_cast<int>(got), 0);
        }
        XML_Parse(parser, piece.data(), 0, 1);
        XML_ParserFree(parser);
        zip_fclose(file);
        zip_discard(archive);
        zip_error_fini(&error);
    }
}
BENCHMARK(UnpackAndParseOnly)->Unit(benchmark::kMillisecond);

void ReadSmallXls(benchmark::State& state) {
    std::ifstream in(SCV_MEASUREMENT_FIXTURES "/two_runs_mos.xls", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string workbook = bytes.str();
    for (auto _ : state) {
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(workbook, "bench.xls");
        benchmark::DoNotOptimize(table.RowCount());
    }
}
BENCHMARK(ReadSmallXls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
