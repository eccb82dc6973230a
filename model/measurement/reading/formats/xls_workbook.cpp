// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls_workbook.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/exceptions.h"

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

TWorkbookCell CellOf(const FreeXL_CellValue& value) {
    TWorkbookCell cell;
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.number = value.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            cell.number = value.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            cell.text = value.value.text_value != nullptr ? value.value.text_value : "";
            break;
        default:
            break;
    }
    return cell;
}

}  // namespace

bool IsOleBytes(std::string_view firstBytes) {
    return firstBytes.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

TWorkbook ReadXlsWorkbook(std::string_view bytes, const std::string& fileName) {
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
    std::size_t cells = 0;  // of every sheet so far, empty ones among them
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
        if (columns > kMeasurementColumnLimit) {
            FailWorkbook(fileName, "シート " + sheet.name + " の列が " +
                                       std::to_string(kMeasurementColumnLimit) + " を超えています");
        }
        cells += std::size_t{rows} * (std::size_t{columns} + 1);
        if (cells > kLargestWorkbookCells) {
            FailWorkbook(fileName, "シート " + sheet.name + " のセルが多すぎます");
        }
        sheet.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            auto& row = sheet.rows[r];
            row.resize(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xl.handle, r, c, &value) == FREEXL_OK) {
                    row[c] = CellOf(value);
                }
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

}  // namespace scv
