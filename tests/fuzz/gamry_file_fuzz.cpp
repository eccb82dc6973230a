// SPDX-License-Identifier: GPL-3.0-or-later
// A potentiostat's .DTA file read from any bytes, then every sweep of it analysed.
#include "model/measurement/reading/formats/gamry_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::ReadAndAnalyse(
        [&] { return scv::ReadGamryText(scv::fuzz::Bytes(data, size), "fuzz.DTA"); });
    return 0;
}
