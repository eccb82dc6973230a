// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a measurement file, read piece by piece as from a file: told apart by their first
// bytes and read as a text table (or the lab format they start like), then every sweep analysed.
#include "model/measurement/reading/measurement_table.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::ReadAndAnalyse([&] {
        TPiecesSource source = scv::fuzz::AsFile(scv::fuzz::Bytes(data, size), "fuzz.csv");
        return scv::ReadMeasurementTable(source);
    });
    return 0;
}
