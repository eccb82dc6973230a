// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// A legacy Excel workbook (.xls, an OLE compound file of BIFF records), read with FreeXL: every
// sheet's cells, numbers as numbers, texts and dates as texts. FreeXL runs in a process of its
// own, the xls program (xls/xls_program.h), fed the bytes from memory and watched by
// xls/xls_child.h, so that a damaged file that makes it fault or loop is a sentence naming the
// file and never the end of this process; what it hands back is bounded as workbook_budget.h
// says before it is held, and a number that is not finite is refused by its sheet and cell.
// Anything FreeXL cannot read is refused with a sentence naming the file, as is running out of
// memory while it is read.
//   a damaged file → "'m.xls': ブック（xls）として読めません: 読み取りのプログラムがシグナル
//   SIGSEGV で止まりました"
bool IsOleBytes(std::string_view firstBytes);
TWorkbook ReadXlsWorkbook(std::string_view bytes, const std::string& fileName);

}  // namespace scv
