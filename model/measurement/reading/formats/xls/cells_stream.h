// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_source.h"
#include "model/exceptions.h"
#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// The cells of a legacy workbook as the xls program hands them to the program that started
// it, on a pipe: a mark of the stream's kind and version, then records, each a tag byte and
// its fields in the machine's byte order (both ends are one build on one machine):
//   'B' sheets:u32                                      the book, first and once
//   'S' length:u64 name rows:u32 columns:u32            a sheet, then its cells
//   'N' row:u32 column:u32 value:f64                    a number cell of the last sheet
//   'T' row:u32 column:u32 length:u64 text              a text cell of the last sheet (UTF-8)
//   'F' what:u8 sheet:u32                               what FreeXL could not read, last
//   'E'                                                 the end: every sheet was given
// Empty cells are left out. Only an end mark or a failure ends the stream: a program that died
// half way has given neither.
inline constexpr std::string_view kCellsStreamMark{"schottky-cv cells 1\n"};

enum class TCellsFailure : std::uint8_t {
    Open = 1,        // FreeXL cannot open the file
    SheetCount = 2,  // nor tell how many sheets it has
    Sheet = 3,       // nor read sheet `sheet` (from 0)
};

// The records, written into a buffer the caller empties as it likes (Take).
//   TCellsStreamWriter w; w.Book(1); w.Sheet("Run1", 2, 2); w.Number(1, 0, -1.5); w.End();
class TCellsStreamWriter {
public:
    TCellsStreamWriter() : bytes_(kCellsStreamMark) {}

    void Book(std::uint32_t sheets);
    void Sheet(std::string_view name, std::uint32_t rows, std::uint32_t columns);
    void Number(std::uint32_t row, std::uint32_t column, double value);
    void Text(std::uint32_t row, std::uint32_t column, std::string_view text);
    void Failure(TCellsFailure what, std::uint32_t sheet);
    void End();

    std::size_t Pending() const { return bytes_.size(); }
    // What was written since the last Take.
    std::string Take();

private:
    std::string bytes_;
};

// A stream that ended before its end mark or its failure: the program that wrote it stopped
// half way. Its message says so; the caller that started the program can say how it ended.
class ECellsStreamCut : public Exception {
public:
    explicit ECellsStreamCut(const std::string& fileName)
        : Exception("'" + fileName +
                    "': ブック（xls）として読めません: "
                    "読み取りのプログラムの出力が途中で終わっています") {}
};

// The workbook a cells stream gives, every record checked against what it declared and every
// count and byte against workbook_budget.h before it is held; a number that is not finite is
// refused by its sheet and cell. Throws Exception naming `fileName`
// ("'<file>': ブック（xls）として読めません: …") for a stream beyond the bounds, one that breaks
// its own form, and a failure it reports; ECellsStreamCut for one that ends early.
//   mark, B 1, S "Run1" 2×2, N (1, 1) NaN → "… シート Run1 の B2 が有限の数値ではありません（NaN）"
TWorkbook ReadCellsStream(TByteSource& input, const std::string& fileName);

}  // namespace scv
