// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// An Office Open XML workbook (.xlsx): a zip, read with libzip, of XML parts read with expat:
// the sheets' names from xl/workbook.xml and its relations, the texts from
// xl/sharedStrings.xml, each sheet's cells from its part (numbers, shared and inline texts;
// a formula's cached value). Each part is unpacked as it is parsed, never held whole, and a
// sheet's part is read once: two sheets that name one part are refused. A workbook that unpacks
// to more than kLargestWorkbookUnpacked over all its parts, whatever its zip says of their
// sizes, is refused, as is one beyond the bounds of workbook_budget.h, XML nested more than 64
// deep or with a document type, and anything that is not such a zip, with a sentence naming
// the file; so is running out of memory while it is read.
//   a cell <c r="B2" t="s"><v>3</v></c> → row 1, column 1: text 3 of the workbook's texts,
//   shared string 3 itself, held once however many cells show it
inline constexpr std::size_t kLargestWorkbookUnpacked = std::size_t{1} << 30;
bool IsZipBytes(std::string_view firstBytes);
TWorkbook ReadXlsxWorkbook(std::string_view bytes, const std::string& fileName);

}  // namespace scv
