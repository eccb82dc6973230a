// SPDX-License-Identifier: GPL-3.0-or-later
// The cells stream the .xls program hands back, from any bytes and piece by piece as a pipe
// gives it: what a program that went wrong could write. Its workbook's data sheets made a table,
// then every sweep analysed. (The .xls target starts the program for each input; this one reads
// its side of the pipe in process, thousands of times faster.)
#include "model/measurement/reading/formats/workbook.h"
#include "model/measurement/reading/formats/xls/cells_stream.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::ReadAndAnalyse([&] {
        TPiecesSource stream = scv::fuzz::AsFile(scv::fuzz::Bytes(data, size), "fuzz.xls");
        return scv::TableOfWorkbook(scv::ReadCellsStream(stream, "fuzz.xls"), "fuzz.xls");
    });
    return 0;
}
