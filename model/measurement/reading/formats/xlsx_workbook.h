// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// An Office Open XML workbook (.xlsx): a zip, read with libzip, of XML parts read with expat:
// the sheets' names from xl/workbook.xml and its relations, the texts from
// xl/sharedStrings.xml, each sheet's cells from its part (numbers, shared and inline texts;
// a formula's cached value). A part larger than kLargestWorkbookPart once unpacked is refused,
// as is anything that is not such a zip, with a sentence naming the file.
inline constexpr std::size_t kLargestWorkbookPart = std::size_t{1} << 30;
bool IsZipBytes(std::string_view firstBytes);
TWorkbook ReadXlsxWorkbook(std::string_view bytes, const std::string& fileName);

}  // namespace scv
