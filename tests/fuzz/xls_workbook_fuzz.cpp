// SPDX-License-Identifier: GPL-3.0-or-later
// An .xls workbook read from any bytes, its data sheets made a table, then every sweep analysed.
#include "model/measurement/reading/formats/workbook.h"
#include "model/measurement/reading/formats/xls_workbook.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::ReadAndAnalyse([&] {
        return scv::TableOfWorkbook(scv::ReadXlsWorkbook(scv::fuzz::Bytes(data, size), "fuzz.xls"),
                                    "fuzz.xls");
    });
    return 0;
}
