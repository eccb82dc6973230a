// SPDX-License-Identifier: GPL-3.0-or-later
// An .xls workbook read from any bytes, by the .xls program in a process of its own as the
// program reads one, its data sheets made a table, then every sweep analysed. The program is
// waited for 3 s, not the program's 30 (the sanitizers' build of it is several times slower):
// an input then ends well within the fuzzer's own bound even when the fuzzer runs it twice to
// look for a leak, and a timeout means the wait did not hold.
#include <chrono>

#include "model/measurement/reading/formats/workbook.h"
#include "model/measurement/reading/formats/xls/xls_child.h"
#include "model/measurement/reading/formats/xls/xls_program.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const scv::TXlsChild child{{scv::XlsProgram()}, std::chrono::seconds(3)};
    scv::fuzz::ReadAndAnalyse([&] {
        return scv::TableOfWorkbook(
            scv::ReadXlsInChild(scv::fuzz::Bytes(data, size), "fuzz.xls", child), "fuzz.xls");
    });
    return 0;
}
