// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scv_test {

// A part of a zip a test makes: its head, then `piece` `times` times, then its tail. A part
// too large to hold (a gigabyte of one tag) is made as it is deflated, never held whole.
struct TZippedPart {
    std::string name;
    std::string head;
    std::string piece = {};
    std::size_t times = 0;
    std::string tail = {};
};

// The bytes of a zip of `parts`, deflated fast, made with libzip in memory.
std::string ZippedParts(const std::vector<TZippedPart>& parts);

// `zip` with the unpacked size of part `name` said to be `size`, in its local header and its
// central directory alike: a zip whose word on a size is not to be trusted.
std::string WithStatedSize(std::string zip, const std::string& name, std::uint32_t size);

// A workbook's sheet: its name and its part, as its relation names it (from xl/).
struct TSheetEntry {
    std::string name;
    std::string target;
};

// xl/workbook.xml naming `sheets` in order, and the relations that place them.
std::vector<TZippedPart> WorkbookParts(const std::vector<TSheetEntry>& sheets);

// A sheet's part around `rows` (what <sheetData> holds).
std::string SheetXml(const std::string& rows);

// An xlsx of one sheet "S1" holding `rows`, with shared strings where `sharedStrings` (what
// <sst> holds) is not empty.
std::string OneSheetXlsx(const std::string& rows, const std::string& sharedStrings = {});

}  // namespace scv_test
