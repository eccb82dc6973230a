// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// What a workbook may make its reader hold, as a text table may: no more columns than a table,
// no more cells than fit in memory with room to spare (empty rows and empty cells among them,
// over all its sheets), no more sheets than any lab writes, no cell text longer than a
// spreadsheet cell holds (in UTF-16 units, as a spreadsheet counts them), no more texts or
// bytes of text than its cells could show. A reader refuses a workbook beyond any of them with
// a sentence naming the file before it holds what is beyond.
inline constexpr std::size_t kLargestWorkbookCells = std::size_t{1} << 22;  // 4,194,304
inline constexpr std::size_t kLargestWorkbookSheets = 4096;
inline constexpr std::size_t kLargestCellText = 32767;                           // characters
inline constexpr std::size_t kLargestWorkbookTexts = kLargestWorkbookCells;      // distinct texts
inline constexpr std::size_t kLargestWorkbookTextBytes = std::size_t{64} << 20;  // 64 MiB

// The length of a UTF-8 text in UTF-16 units, as a spreadsheet counts a cell's characters: one
// for each character, two for one beyond U+FFFF.   "V" → 1, "µ" → 1, "𝑉" → 2
std::size_t Utf16Length(std::string_view utf8);

// The count a reader keeps of what a workbook has made it hold so far, and the sentence it
// refuses one with: "'<file>': ブック（<format>）として読めません: <what>".
class TWorkbookBudget {
public:
    TWorkbookBudget(std::string format, std::string fileName)
        : format_(std::move(format)), fileName_(std::move(fileName)) {}

    [[noreturn]] void Fail(const std::string& what) const;

    // A sheet more, named `name`: refused beyond kLargestWorkbookSheets, or for a name longer
    // than a cell's text. Its name's bytes count among the workbook's texts.
    void AddSheet(std::string_view name);
    // `count` cells more of sheet `sheet` (an empty row costs one).
    void AddCells(std::size_t count, const std::string& sheet);
    // A sheet of `columns` columns: refused beyond kMeasurementColumnLimit.
    void CheckColumns(std::size_t columns, const std::string& sheet);
    // Bytes of text the workbook makes its reader hold beside its cells' texts (its sheets'
    // names, the names of their parts): refused beyond kLargestWorkbookTextBytes with them.
    void AddTextBytes(std::size_t bytes);
    // `text` added to `texts`, or refused by `where()` ("シート Run1 の C5 の文字列", "共有の文字列
    // 12 番": "… が 32767 文字を超えています") for a text longer than a cell holds, or beyond the
    // count or the bytes of texts a workbook may hold. Returns its index. `where` is called only to
    // refuse.
    template <class Where>
    std::uint32_t AddText(TWorkbookTexts& texts, std::string_view text, Where where) {
        CheckTextSoFar(text.size(), where);
        if (text.size() > kLargestCellText && Utf16Length(text) > kLargestCellText) {
            FailLongText(where());
        }
        return AddCheckedText(texts, text);
    }
    // Refuses a text of `bytes` bytes, still being read, that is already longer than any cell
    // (a UTF-16 unit is at most three bytes of UTF-8).
    template <class Where>
    void CheckTextSoFar(std::size_t bytes, Where where) const {
        if (bytes > 3 * kLargestCellText) {
            FailLongText(where());
        }
    }

private:
    [[noreturn]] void FailLongText(const std::string& where) const;
    std::uint32_t AddCheckedText(TWorkbookTexts& texts, std::string_view text);

    std::string format_;
    std::string fileName_;
    std::size_t sheets_ = 0;
    std::size_t cells_ = 0;
    std::size_t textBytes_ = 0;  // of the texts and the sheets' names
};

}  // namespace scv
