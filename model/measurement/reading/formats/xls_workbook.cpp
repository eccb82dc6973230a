// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls_workbook.h"

#include <new>

#include "model/exceptions.h"
#include "model/measurement/reading/formats/xls/xls_child.h"
#include "model/measurement/reading/formats/xls/xls_limits.h"
#include "model/measurement/reading/formats/xls/xls_program.h"

namespace scv {

bool IsOleBytes(std::string_view firstBytes) {
    // An input shorter than eight bytes gives false; true marks only the OLE container, which
    // other legacy Office files share.
    return firstBytes.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

TWorkbook ReadXlsWorkbook(std::string_view bytes, const std::string& fileName) {
    try {
        // The program is looked up anew on each call, inside the try, so its own allocations are
        // covered too.
        return ReadXlsInChild(bytes, fileName,
                              {{XlsProgram()}, std::chrono::seconds(kXlsWaitSeconds)});
    } catch (const std::bad_alloc&) {
        // Only this process's failed allocations are reworded here; other exceptions pass through
        // unchanged.
        throw Exception("'" + fileName + "': ブック（xls）として読めません: メモリが足りません");
    }
}

}  // namespace scv
