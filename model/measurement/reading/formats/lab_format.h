// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "model/byte_source.h"
#include "model/measurement/reading/measurement_table.h"

namespace scv {

// Files a lab program writes in its own format, told from their first bytes and read into the
// table a text table of the same numbers would give, with what their setup says (frequency,
// temperature, area) in the header and how they were read in the table's readingChoices:
//  - a model-extraction file (.mdm): "BEGIN_HEADER" with ICCAP_INPUTS (see mdm_file.h);
//  - a parameter analyser's CSV export: "SetupTitle," or "DataName," lines (easy_expert_file.h);
//  - an electrochemistry workstation's .DTA: "EXPLAIN" and TAG TYPE VALUE lines (gamry_file.h);
//  - a workbook: .xls (an OLE compound file) or .xlsx (a zip) (workbook_file.h).
// Anything else gives nothing, and nothing more is read of the source than its first bytes.
inline constexpr std::size_t kLabFormatFirstBytes = 1 << 16;
std::optional<TMeasurementTable> ReadLabFormat(TPeekedSource& source,
                                               const TReadProgress& progress = {});

}  // namespace scv
