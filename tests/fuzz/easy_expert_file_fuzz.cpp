// SPDX-License-Identifier: GPL-3.0-or-later
// A parameter analyser's CSV export read from any bytes, then every sweep of it analysed.
#include "model/measurement/reading/formats/easy_expert_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::ReadAndAnalyse(
        [&] { return scv::ReadEasyExpertText(scv::fuzz::Bytes(data, size), "fuzz.csv"); });
    return 0;
}
