// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/lab_format.h"

#include <string>

#include "model/measurement/reading/formats/easy_expert_file.h"
#include "model/measurement/reading/formats/gamry_file.h"
#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/formats/mdm_file.h"
#include "model/measurement/reading/formats/workbook.h"
#include "model/measurement/reading/formats/xls_workbook.h"
#include "model/measurement/reading/formats/xlsx_workbook.h"

namespace scv {

std::optional<TMeasurementTable> ReadLabFormat(TPeekedSource& source,
                                               const TReadProgress& progress) {
    // All tests look at these peeked bytes; WholeInput runs only in the branch that matched, so an
    // unmatched source is not read through.
    const std::string_view start = source.First();
    if (IsOleBytes(start)) {
        return TableOfWorkbook(ReadXlsWorkbook(WholeInput(source, progress), source.Name()),
                               source.Name());
    }
    if (IsZipBytes(start)) {
        return TableOfWorkbook(ReadXlsxWorkbook(WholeInput(source, progress), source.Name()),
                               source.Name());
    }
    if (IsMdmText(start)) {
        // The string from WholeInput is a temporary that lives until this return expression ends.
        // A reader may work with views into it, but the table it returns must own its text. The
        // same holds for the other branches.
        return ReadMdmText(WholeInput(source, progress), source.Name());
    }
    if (IsGamryText(start)) {
        return ReadGamryText(WholeInput(source, progress), source.Name());
    }
    if (IsEasyExpertText(start)) {
        return ReadEasyExpertText(WholeInput(source, progress), source.Name());
    }
    // No exception here: an empty result tells the caller that the input is none of these formats.
    return std::nullopt;
}

}  // namespace scv
