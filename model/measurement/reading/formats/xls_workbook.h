// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// A legacy Excel workbook (.xls, an OLE compound file of BIFF records), read with FreeXL: every
// sheet's cells, numbers as numbers, texts and dates as texts. FreeXL reads from a path: the
// bytes are handed to it through an anonymous in-memory file, so a workbook from standard
// input reads alike and nothing is written to disk. Anything FreeXL cannot read is refused
// with a sentence naming the file.
bool IsOleBytes(std::string_view firstBytes);
TWorkbook ReadXlsWorkbook(std::string_view bytes, const std::string& fileName);

}  // namespace scv
