// SPDX-License-Identifier: GPL-3.0-or-later
// An .xlsx workbook read from any bytes, its data sheets made a table, then every sweep
// analysed. A mutated zip rarely survives its checksums, so an input that is no zip is taken as
// the workbook's XML parts themselves, split at each NUL byte, in the order of kParts: they are
// packed into a zip here, and what the fuzzer changes reaches the XML readers.
#include <zip.h>

#include <array>
#include <memory>
#include <string>

#include "model/measurement/reading/formats/workbook.h"
#include "model/measurement/reading/formats/xlsx_workbook.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr std::array<const char*, 8> kParts = {
    "[Content_Types].xml",      "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
    "xl/sharedStrings.xml",     "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
    "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml"};

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The parts of `text` as the members of a zip, stored as they are.
std::string Zipped(std::string_view text) {
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_source_t, SourceFree> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_source_keep(buffer.get());
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        return {};
    }
    for (const char* name : kParts) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        const std::string_view part = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        zip_source_t* member = zip_source_buffer(archive, part.data(), part.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, member, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(member);
        } else {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    std::string zipped;
    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0) {
        return {};
    }
    zipped.resize(stat.size);
    const zip_int64_t got = zip_source_read(buffer.get(), zipped.data(), stat.size);
    zip_source_close(buffer.get());
    zipped.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return zipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = scv::fuzz::Bytes(data, size);
    const std::string workbook = scv::IsZipBytes(bytes) ? std::string(bytes) : Zipped(bytes);
    scv::fuzz::ReadAndAnalyse([&] {
        return scv::TableOfWorkbook(scv::ReadXlsxWorkbook(workbook, "fuzz.xlsx"), "fuzz.xlsx");
    });
    return 0;
}
