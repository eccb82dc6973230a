// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls_workbook.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "model/exceptions.h"
#include "model/measurement/reading/formats/workbook_budget.h"

namespace scv {
namespace {

[[noreturn]] void FailWorkbook(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': ブック（xls）として読めません: " + what);
}

// An anonymous file in memory holding `bytes`, closed when it goes.
class TMemoryFile {
public:
    TMemoryFile(std::string_view bytes, const std::string& fileName)
        : fd_(::memfd_create("workbook", MFD_CLOEXEC)) {
        if (fd_ < 0) {
            FailWorkbook(fileName, std::string("メモリ上のファイルを作れません（") +
                                       std::strerror(errno) + "）");
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ::close(fd_);
                FailWorkbook(fileName, "メモリ上のファイルに書けません");
            }
            written += static_cast<std::size_t>(n);
        }
    }
    ~TMemoryFile() { ::close(fd_); }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

struct TFreeXl {
    const void* handle = nullptr;
    ~TFreeXl() {
        if (handle != nullptr) {
            freexl_close(handle);
        }
    }
};

// A cell of sheet `sheet`, its text added to the workbook's texts; a number that is not finite
// is refused by its cell.
TWorkbookCell CellOf(const FreeXL_CellValue& value, TWorkbook& workbook, TWorkbookBudget& budget,
                     const std::string& sheet, unsigned int row, unsigned short column) {
    const auto where = [&] { return "シート " + sheet + " の " + CellName(row, column); };
    double number = 0;
    switch (value.type) {
        case FREEXL_CELL_INT:
            return TWorkbookCell::Number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            number = value.value.double_value;
            if (!std::isfinite(number)) {
                budget.Fail(where() + " が有限の数値ではありません（" +
                            (std::isnan(number) ? "NaN"
                             : number > 0       ? "+inf"
                                                : "-inf") +
                            "）");
            }
            return TWorkbookCell::Number(number);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (value.value.text_value != nullptr && *value.value.text_value != '\0') {
                return TWorkbookCell::Text(budget.AddText(workbook.texts, value.value.text_value,
                                                          [&] { return where() + " の文字列"; }));
            }
            return {};
        default:
            return {};
    }
}

TWorkbook ReadFreeXl(std::string_view bytes, const std::string& fileName, TWorkbookBudget& budget) {
    const TMemoryFile file(bytes, fileName);
    TFreeXl xl;
    if (freexl_open(file.Path().c_str(), &xl.handle) != FREEXL_OK) {
        xl.handle = nullptr;
        FailWorkbook(fileName, "FreeXL が開けません");
    }
    unsigned int count = 0;
    if (freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        FailWorkbook(fileName, "シートの数がわかりません");
    }
    TWorkbook workbook;
    workbook.format = "xls";
    for (unsigned int s = 0; s < count && s < 65536; ++s) {
        const auto index = static_cast<unsigned short>(s);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(xl.handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xl.handle, index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xl.handle, &rows, &columns) != FREEXL_OK) {
            FailWorkbook(fileName, "シート " + std::to_string(s + 1) + " を読めません");
        }
        TWorksheet sheet;
        sheet.name = name != nullptr ? name : "";
        budget.AddSheet(sheet.name);
        budget.CheckColumns(columns, sheet.name);
        budget.AddCells(std::size_t{rows} * (std::size_t{columns} + 1), sheet.name);
        sheet.rows.assign(rows, std::vector<TWorkbookCell>(columns));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xl.handle, r, c, &value) == FREEXL_OK) {
                    sheet.rows[r][c] = CellOf(value, workbook, budget, sheet.name, r, c);
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

}  // namespace

bool IsOleBytes(std::string_view firstBytes) {
    return firstBytes.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

TWorkbook ReadXlsWorkbook(std::string_view bytes, const std::string& fileName) {
    TWorkbookBudget budget("xls", fileName);
    try {
        return ReadFreeXl(bytes, fileName, budget);
    } catch (const std::bad_alloc&) {
        budget.Fail("メモリが足りません");
    }
}

}  // namespace scv
