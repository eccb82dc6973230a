// SPDX-License-Identifier: GPL-3.0-or-later
// The cells stream's reading half, on the side of the program that started the xls program.
#include <cmath>
#include <cstring>
#include <vector>

#include "model/measurement/reading/formats/workbook_budget.h"
#include "model/measurement/reading/formats/xls/cells_stream.h"

namespace scv {
namespace {

// The stream read field by field through a buffer of its own.
class TFields {
public:
    // The name is kept by reference, so the caller's string must outlive this object.
    TFields(TByteSource& input, const std::string& fileName)
        : input_(input), fileName_(fileName), buffer_(std::size_t{1} << 16) {}

    // The next `size` bytes; throws ECellsStreamCut where the stream ends before them.
    void Read(char* into, std::size_t size) {
        while (size > 0) {
            // Refilled only when used up, so a field may straddle two fills: with 3 bytes left, an
            // 8-byte number takes those 3, refills, then takes the other 5.
            if (at_ == held_) {
                at_ = 0;
                held_ = input_.Read(buffer_.data(), buffer_.size());
                if (held_ == 0) {
                    throw ECellsStreamCut(fileName_);
                }
            }
            const std::size_t n = std::min(size, held_ - at_);
            std::memcpy(into, buffer_.data() + at_, n);
            at_ += n;
            into += n;
            size -= n;
        }
    }

    template <class Field>
    Field Next() {
        char raw[sizeof(Field)];
        Read(raw, sizeof raw);
        Field field;
        // Copied rather than cast, because the bytes carry no alignment or object of type Field;
        // their order is the machine's own.
        std::memcpy(&field, raw, sizeof field);
        return field;
    }

    // `size` bytes of text, its size checked by the caller.
    std::string_view Text(std::size_t size) {
        // One string serves every text, so the returned view holds only until the next call of
        // Text; reading other fields leaves it intact.
        text_.resize(size);
        Read(text_.data(), size);
        return text_;
    }

private:
    TByteSource& input_;
    const std::string& fileName_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t held_ = 0;
    std::string text_;
};

std::string NonFinite(double value) {
    // NaN is tested first because it compares false with everything and would otherwise come out
    // as "-inf". Finite values must not be passed in.
    return std::isnan(value) ? "NaN" : value > 0 ? "+inf" : "-inf";
}

class TStreamReader {
public:
    TStreamReader(TByteSource& input, const std::string& fileName)
        : fields_(input, fileName), budget_("xls", fileName) {
        workbook_.format = "xls";
    }

    TWorkbook Read() {
        // Byte by byte: another program's output is told as soon as it differs.
        for (const char expected : kCellsStreamMark) {
            if (fields_.Next<char>() != expected) {
                Broken("始まりの印がありません");
            }
        }
        const char first = fields_.Next<char>();
        // A failure may stand in place of the book record, when the workbook could not be opened
        // or its sheets counted. ReadFailure always throws, so control never goes on to the test
        // for 'B'.
        if (first == 'F') {
            ReadFailure();
        }
        if (first != 'B') {
            Broken("ブックの記録がありません");
        }
        declared_ = fields_.Next<std::uint32_t>();
        if (declared_ > kLargestWorkbookSheets) {
            budget_.Fail("シートが " + std::to_string(kLargestWorkbookSheets) +
                         " 枚を超えています");
        }
        while (true) {
            switch (const char tag = fields_.Next<char>()) {
                case 'S':
                    ReadSheet();
                    break;
                case 'N':
                    ReadNumber();
                    break;
                case 'T':
                    ReadText();
                    break;
                case 'F':
                    // No break is needed: ReadFailure does not return.
                    ReadFailure();
                case 'E':
                    // Only too few sheets can show up here, since ReadSheet already refuses one
                    // beyond the declared count.
                    if (workbook_.sheets.size() != declared_) {
                        Broken("シートが " + std::to_string(declared_) + " 枚のはずが " +
                               std::to_string(workbook_.sheets.size()) + " 枚です");
                    }
                    // Moves the workbook out, so a reader is good for one Read.
                    return std::move(workbook_);
                default:
                    Broken("知らない記録 " + std::to_string(static_cast<unsigned char>(tag)) +
                           " があります");
            }
        }
    }

private:
    [[noreturn]] void Broken(const std::string& what) const {
        budget_.Fail("読み取りのプログラムの出力が壊れています（" + what + "）");
    }

    void ReadSheet() {
        if (workbook_.sheets.size() >= declared_) {
            Broken("シートが " + std::to_string(declared_) + " 枚より多くあります");
        }
        const auto length = fields_.Next<std::uint64_t>();
        const std::size_t number = workbook_.sheets.size() + 1;
        // The length comes from the stream as 64 bits, so it is bounded before Text allocates for
        // it: at most 3 × 32767 = 98301 bytes pass. AddSheet then counts the exact UTF-16 units.
        budget_.CheckTextSoFar(length,
                               [&] { return "シート " + std::to_string(number) + " の名前"; });
        TWorksheet sheet;
        sheet.name = fields_.Text(static_cast<std::size_t>(length));
        budget_.AddSheet(sheet.name);
        const auto rows = fields_.Next<std::uint32_t>();
        const auto columns = fields_.Next<std::uint32_t>();
        budget_.CheckColumns(columns, sheet.name);
        // A row costs a cell beside its cells, as an empty row of a text table does.
        budget_.AddCells(std::size_t{rows} * (std::size_t{columns} + 1), sheet.name);
        // Allocated only once the budget has accepted the size; a sheet of 2 rows and 2 columns
        // was charged 2 × (2 + 1) = 6 cells. Every cell starts empty, which is what the cells left
        // out of the stream stay.
        sheet.rows.assign(rows, std::vector<TWorkbookCell>(columns));
        workbook_.sheets.push_back(std::move(sheet));
    }

    // The cell at the record's row and column of the last sheet, which must hold it.
    TWorkbookCell& Cell(std::uint32_t row, std::uint32_t column) {
        if (workbook_.sheets.empty()) {
            Broken("シートの前にセルがあります");
        }
        TWorksheet& sheet = workbook_.sheets.back();
        // The row is tested first, because rows[row] may be looked at only when that row exists.
        if (row >= sheet.rows.size() || column >= sheet.rows[row].size()) {
            Broken("シート " + sheet.name + " の " + CellName(row, column) + " がシートの外です");
        }
        // The reference points into the last sheet's rows and must be used before another sheet is
        // pushed, which may move the sheets.
        return sheet.rows[row][column];
    }

    void ReadNumber() {
        const auto row = fields_.Next<std::uint32_t>();
        const auto column = fields_.Next<std::uint32_t>();
        const auto value = fields_.Next<double>();
        // Looked up before the value is judged: Cell refuses a number that comes before any sheet,
        // so the message below can rely on sheets.back().
        TWorkbookCell& cell = Cell(row, column);
        if (!std::isfinite(value)) {
            budget_.Fail("シート " + workbook_.sheets.back().name + " の " + CellName(row, column) +
                         " が有限の数値ではありません（" + NonFinite(value) + "）");
        }
        // A second record for the same cell replaces the first.
        cell = TWorkbookCell::Number(value);
    }

    void ReadText() {
        const auto row = fields_.Next<std::uint32_t>();
        const auto column = fields_.Next<std::uint32_t>();
        const auto length = fields_.Next<std::uint64_t>();
        // The cell is found before the text is read, so a misplaced record is refused without
        // taking in its text. AddText changes only the workbook's texts, so the reference stays
        // good.
        TWorkbookCell& cell = Cell(row, column);
        const auto where = [&] {
            return "シート " + workbook_.sheets.back().name + " の " + CellName(row, column) +
                   " の文字列";
        };
        budget_.CheckTextSoFar(length, where);
        const std::string_view text = fields_.Text(static_cast<std::size_t>(length));
        // An empty text becomes an empty cell and gets no index, which keeps the rule that a text
        // cell is never empty. Any other text goes through the exact length check and the budget
        // first.
        cell = text.empty() ? TWorkbookCell()
                            : TWorkbookCell::Text(budget_.AddText(workbook_.texts, text, where));
    }

    [[noreturn]] void ReadFailure() {
        // The byte may match no enumerator; such a value passes through the switch and is reported
        // as unknown at the end.
        const auto what = static_cast<TCellsFailure>(fields_.Next<std::uint8_t>());
        const auto sheet = fields_.Next<std::uint32_t>();
        switch (what) {
            case TCellsFailure::Open:
                budget_.Fail("FreeXL が開けません");
            case TCellsFailure::SheetCount:
                budget_.Fail("シートの数がわかりません");
            case TCellsFailure::Sheet:
                // Widened before adding 1, so that 4294967295 does not wrap to 0. The stream
                // counts sheets from 0 and the message from 1: sheet 0 is "シート 1".
                budget_.Fail("シート " + std::to_string(std::uint64_t{sheet} + 1) +
                             " を読めません");
        }
        Broken("知らない失敗 " + std::to_string(static_cast<unsigned>(what)) + " があります");
    }

    TFields fields_;
    TWorkbookBudget budget_;
    TWorkbook workbook_;
    // Set by the book record before any sheet is read; ReadSheet and the end mark both hold the
    // stream to it.
    std::uint32_t declared_ = 0;
};

}  // namespace

TWorkbook ReadCellsStream(TByteSource& input, const std::string& fileName) {
    return TStreamReader(input, fileName).Read();
}

}  // namespace scv
