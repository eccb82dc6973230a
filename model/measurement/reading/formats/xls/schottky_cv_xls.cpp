// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-xls: reads the legacy workbook on its standard input with FreeXL and writes its
// cells as a cells stream (cells_stream.h) on its standard output. It is started by the
// program that reads the workbook, so that a file that makes FreeXL fault, loop or grow ends
// this process, under the limits it sets itself, and never the window, the command line or
// Python. Its exit status says nothing: the stream's end mark does.
#include <freexl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "model/measurement/reading/formats/xls/cells_stream.h"
#include "model/measurement/reading/formats/xls/xls_limits.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// CPU time (SIGXCPU at the limit), no core file of a fault, and address space beside twice the
// workbook's size.
void LimitSelf() {
    Limit(RLIMIT_CORE, 0);
    const rlimit cpu{scv::kXlsCpuSeconds, scv::kXlsCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    struct stat input {};
    if (!kSanitized && fstat(STDIN_FILENO, &input) == 0) {
        Limit(RLIMIT_AS, scv::kXlsAddressSpace + 2 * static_cast<rlim_t>(input.st_size));
    }
}

// Everything written so far, to standard output; false where it cannot be.
bool Flush(scv::TCellsStreamWriter& out) {
    const std::string bytes = out.Take();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

struct TFreeXl {
    const void* handle = nullptr;
    ~TFreeXl() {
        if (handle != nullptr) {
            freexl_close(handle);
        }
    }
};

void WriteCell(scv::TCellsStreamWriter& out, unsigned int row, unsigned short column,
               const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            out.Number(row, column, value.value.int_value);
            break;
        case FREEXL_CELL_DOUBLE:
            out.Number(row, column, value.value.double_value);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (value.value.text_value != nullptr && *value.value.text_value != '\0') {
                out.Text(row, column, value.value.text_value);
            }
            break;
        default:
            break;
    }
}

// The workbook's cells; false where standard output could not take them.
bool WriteWorkbook(scv::TCellsStreamWriter& out) {
    TFreeXl xl;
    // The standard input is a file in memory: FreeXL opens it again by its name.
    if (freexl_open("/proc/self/fd/0", &xl.handle) != FREEXL_OK) {
        xl.handle = nullptr;
        out.Failure(scv::TCellsFailure::Open, 0);
        return Flush(out);
    }
    unsigned int count = 0;
    if (freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        out.Failure(scv::TCellsFailure::SheetCount, 0);
        return Flush(out);
    }
    out.Book(count);
    // FreeXL numbers sheets by an unsigned short; the reader refuses a count beyond its bound.
    for (unsigned int s = 0; s < count && s <= 0xFFFF; ++s) {
        const auto index = static_cast<unsigned short>(s);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(xl.handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xl.handle, index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xl.handle, &rows, &columns) != FREEXL_OK) {
            out.Failure(scv::TCellsFailure::Sheet, s);
            return Flush(out);
        }
        out.Sheet(name != nullptr ? name : "", rows, columns);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xl.handle, r, c, &value) == FREEXL_OK) {
                    WriteCell(out, r, c, value);
                }
            }
            if (out.Pending() >= (std::size_t{1} << 20) && !Flush(out)) {
                return false;
            }
        }
    }
    out.End();
    return Flush(out);
}

}  // namespace

int main() {
    LimitSelf();
    scv::TCellsStreamWriter out;
    return WriteWorkbook(out) ? EXIT_SUCCESS : EXIT_FAILURE;
}
