// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/measurement/reading/formats/zipped_parts.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace scv_test {
namespace {

// A part's bytes as libzip asks for them.
struct TPartReading {
    explicit TPartReading(const TZippedPart& of) : part(&of) { zip_error_init(&error); }
    ~TPartReading() { zip_error_fini(&error); }

    // Not owned. The part has to outlive the archive's zip_close, which is when its bytes are
    // read.
    const TZippedPart* part;
    std::size_t at = 0;  // of the part's bytes, given so far
    zip_error_t error;

    // Has to equal what Give hands out in all, since it is both the size told to libzip and the
    // end of Give's loop.
    std::size_t Size() const {
        return part->head.size() + part->piece.size() * part->times + part->tail.size();
    }

    // Up to `size` bytes from where it is.
    std::size_t Give(char* into, std::size_t size) {
        // Each turn copies from one stretch, the head, one repeat of the piece or the tail, and
        // the loop goes on across their borders until the buffer is full or the part ends. With a
        // head of 5 bytes and a piece of 3 given twice, at = 9 lies in the second repeat, at
        // offset (9 - 5) % 3 = 1.
        std::size_t given = 0;
        const std::size_t pieces = part->piece.size() * part->times;
        while (given < size && at < Size()) {
            std::string_view from;
            std::size_t offset = 0;
            // An empty head is passed over. With no repeats or an empty piece, `pieces` is 0 and
            // the middle branch is not entered, so the remainder is never taken by zero.
            if (at < part->head.size()) {
                from = part->head;
                offset = at;
            } else if (at < part->head.size() + pieces) {
                from = part->piece;
                offset = (at - part->head.size()) % part->piece.size();
            } else {
                from = part->tail;
                offset = at - part->head.size() - pieces;
            }
            // At least 1 here, as `at` lies inside the chosen stretch, so each turn moves on.
            const std::size_t n = std::min(size - given, from.size() - offset);
            std::memcpy(into + given, from.data() + offset, n);
            given += n;
            at += n;
        }
        return given;
    }
};

// The callback behind zip_source_function: `state` is the TPartReading made in ZippedParts, and
// what `data` holds depends on the command.
zip_int64_t GivePart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& reading = *static_cast<TPartReading*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // Starts over, so a source opened again gives the same bytes from the beginning.
            reading.at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            // Fewer bytes than asked for come only at the part's end, and 0 tells libzip that the
            // part is finished.
            return static_cast<zip_int64_t>(
                reading.Give(static_cast<char*>(data), static_cast<std::size_t>(length)));
        case ZIP_SOURCE_CLOSE:
            // Nothing to let go of yet: the state stays until ZIP_SOURCE_FREE, as the source may
            // be opened again.
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = reading.Size();
            // libzip heeds only the fields whose bits are set in `valid`; the size is the one
            // given here.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&reading.error, data, length);
        case ZIP_SOURCE_FREE:
            // Ends the life of the object made with new in ZippedParts; libzip sends no command
            // after this one.
            delete &reading;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends at -1. Seeking is not in it, so libzip reads a part only from front to
            // back.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            return -1;
    }
}

// Turns a failed libzip call into an exception, so a zip that could not be made is not mistaken
// for a refusal by the reader under test.
void Check(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string("the test's zip: ") + what);
    }
}

}  // namespace

std::string ZippedParts(const std::vector<TZippedPart>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    Check(memory != nullptr, "no buffer");
    // The archive takes over one reference to the buffer and drops it on closing. This second one
    // keeps the written bytes alive to be read back below.
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    Check(archive != nullptr, "not opened");
    for (const TZippedPart& part : parts) {
        // From here the source owns the TPartReading and frees it through GivePart; once added,
        // the archive owns the source.
        zip_source_t* source = zip_source_function(archive, GivePart, new TPartReading(part));
        Check(source != nullptr, "no source");
        // Without the overwrite flag, a name that is already in the archive is refused, so two
        // parts can't share one.
        const zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, 0);
        Check(index >= 0, "part not added");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The parts are read and deflated here, through GivePart, not when they were added. The buffer
    // holds the zip only after this.
    Check(zip_close(archive) == 0, "not written");
    std::string bytes;
    Check(zip_source_open(memory) == 0, "not read back");
    char buffer[1 << 16];
    for (zip_int64_t got; (got = zip_source_read(memory, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    zip_source_close(memory);
    // Drops the reference kept above, and the buffer with it.
    zip_source_free(memory);
    zip_error_fini(&error);
    return bytes;
}

// Works on its own copy and overwrites four bytes in place, so no offset in the zip moves, and the
// data and checksum stay as they were.
std::string WithStatedSize(std::string zip, const std::string& name, std::uint32_t size) {
    // A local header holds the unpacked size 22 bytes in and its name 30 bytes in; a central
    // directory entry 24 bytes in and 46 bytes in.
    const struct {
        std::string_view signature;
        std::size_t sizeAt;
        std::size_t nameAt;
    } headers[] = {{"PK\x03\x04", 22, 30}, {"PK\x01\x02", 24, 46}};
    for (const auto& header : headers) {
        bool found = false;
        // The signature may also turn up by chance in deflated data, so a find counts only if the
        // name stands at its place after it.
        for (std::size_t at = zip.find(header.signature); at != std::string::npos;
             at = zip.find(header.signature, at + 1)) {
            if (zip.compare(at + header.nameAt, name.size(), name) == 0) {
                // Copied in the host's byte order; zip fields are little-endian, so this needs a
                // little-endian host.
                std::memcpy(zip.data() + at + header.sizeAt, &size, sizeof size);
                found = true;
            }
        }
        // Checked for each kind of header, so that the two can't be left stating different sizes.
        Check(found, "no such part to state the size of");
    }
    return zip;
}

// Gives only the workbook and its relations; the caller adds the sheets' parts. Names and targets
// go in unescaped.
std::vector<TZippedPart> WorkbookParts(const std::vector<TSheetEntry>& sheets) {
    std::string workbook =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships\"><sheets>";
    std::string relations =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The id joins the two parts: the sheet names it and the relation of the same id gives the
        // target. The first sheet has rId1.
        const std::string id = "rId" + std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) +
                    "\" r:id=\"" + id + "\"/>";
        relations += "<Relationship Id=\"" + id + "\" Type=\"worksheet\" Target=\"" +
                     sheets[i].target + "\"/>";
    }
    return {{"xl/workbook.xml", workbook + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", relations + "</Relationships>"}};
}

std::string SheetXml(const std::string& rows) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
           "spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

std::string OneSheetXlsx(const std::string& rows, const std::string& sharedStrings) {
    std::vector<TZippedPart> parts = WorkbookParts({{"S1", "worksheets/s1.xml"}});
    parts.push_back({"xl/worksheets/s1.xml", SheetXml(rows)});
    // With nothing to share, the part is left out altogether and not written as an empty list.
    if (!sharedStrings.empty()) {
        parts.push_back({"xl/sharedStrings.xml",
                         "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                         "spreadsheetml/2006/main\">" +
                             sharedStrings + "</sst>"});
    }
    return ZippedParts(parts);
}

}  // namespace scv_test
