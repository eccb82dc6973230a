// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/workbook_budget.h"

#include "model/exceptions.h"

namespace scv {

// Keeps running totals of the sheets, cells and text bytes a workbook has cost, and throws through
// Fail once a bound would be passed. Names of sheets and texts of cells draw on the same byte
// total. The totals only grow, so one budget serves one workbook, and a charge has to come before
// the memory it stands for is taken.
std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // "µ" is C2 B5: C2 counts one and B5 none. "𝑉" is F0 9D 91 89: F0 counts here and again
        // below, giving 2.
        units += (byte & 0xC0) != 0x80;  // a character starts here
        units += byte >= 0xF0;           // and lies beyond U+FFFF: a surrogate pair
    }
    return units;
}

void TWorkbookBudget::Fail(const std::string& what) const {
    throw Exception("'" + fileName_ + "': ブック（" + format_ + "）として読めません: " + what);
}

void TWorkbookBudget::AddSheet(std::string_view name) {
    if (++sheets_ > kLargestWorkbookSheets) {
        Fail("シートが " + std::to_string(kLargestWorkbookSheets) + " 枚を超えています");
    }
    if (Utf16Length(name) > kLargestCellText) {
        FailLongText("シート " + std::to_string(sheets_) + " の名前");
    }
    AddTextBytes(name.size());
}

void TWorkbookBudget::AddCells(std::size_t count, const std::string& sheet) {
    // cells_ never passes the bound, so the subtraction cannot wrap, whereas cells_ + count could
    // for a huge count.
    if (count > kLargestWorkbookCells - cells_) {
        Fail("シート " + sheet + " のセルが多すぎます");
    }
    cells_ += count;
}

void TWorkbookBudget::CheckColumns(std::size_t columns, const std::string& sheet) {
    if (columns > kMeasurementColumnLimit) {
        Fail("シート " + sheet + " の列が " + std::to_string(kMeasurementColumnLimit) +
             " を超えています");
    }
}

void TWorkbookBudget::FailLongText(const std::string& where) const {
    Fail(where + "が " + std::to_string(kLargestCellText) + " 文字を超えています");
}

void TWorkbookBudget::AddTextBytes(std::size_t bytes) {
    if (bytes > kLargestWorkbookTextBytes - textBytes_) {
        Fail("文字列が合わせて " + std::to_string(kLargestWorkbookTextBytes >> 20) +
             " MiB を超えています");
    }
    textBytes_ += bytes;
}

std::uint32_t TWorkbookBudget::AddCheckedText(TWorkbookTexts& texts, std::string_view text) {
    if (texts.Count() >= kLargestWorkbookTexts) {
        Fail("文字列が " + std::to_string(kLargestWorkbookTexts) + " 個を超えています");
    }
    // Charged before the text is added, so a refused text leaves `texts` as it was.
    AddTextBytes(text.size());
    return texts.Add(text);
}

}  // namespace scv
