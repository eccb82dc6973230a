// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {

// Turns a workbook already split into sheets and cells into one measurement table. The sheets that
// hold data are chosen first, then their rows are appended to one shared set of columns, and the
// other sheets are searched for a frequency before LabTable builds the result. Texts sit end to
// end in one store and a text cell carries only an index into it, so reading a cell's text takes
// the workbook as well as the cell. Sheets that do not agree on their column names are refused,
// not merged.
std::uint32_t TWorkbookTexts::Add(std::string_view text) {
    bytes_.append(text);
    // Only the end of each text is kept, its start being the end before it: adding "ab" and then
    // "" records 2 and 2, and index 1 reads back as empty.
    ends_.push_back(bytes_.size());
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

// The index must be one that Add returned. The view points into the store, so a later Add may move
// the bytes and leave it dangling.
std::string_view TWorkbookTexts::operator[](std::uint32_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

// Takes infinities and NaN too: TableOfWorkbook refuses them among the data, and ReadSettings does
// not accept them as a frequency.
TWorkbookCell TWorkbookCell::Number(double value) {
    TWorkbookCell cell;
    cell.kind_ = Kind::Number;
    cell.number_ = value;
    return cell;
}

TWorkbookCell TWorkbookCell::Text(std::uint32_t index) {
    TWorkbookCell cell;
    cell.kind_ = Kind::Text;
    cell.text_ = index;
    return cell;
}

namespace {

// The number of a sheet "Run12", or nothing for any other name.
std::optional<std::size_t> RunNumber(std::string_view name) {
    const std::string lower = LowerAscii(Trimmed(name));
    // Case and outer spaces do not matter, and a bare "run" has no number to give.
    if (!lower.starts_with("run") || lower.size() == 3) {
        return std::nullopt;
    }
    std::size_t number = 0;
    const char* first = lower.data() + 3;
    const char* last = lower.data() + lower.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The digits must reach the end of the name and fit the type: "Run007" gives 7, while "Run12b"
    // and "Run 12" give nothing.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return number;
}

// The row that names a sheet's columns: the first with two texts or more, numbers below it.
std::optional<std::size_t> NamesRow(const TWorksheet& sheet) {
    // The last row has none below it to hold numbers. Adding to r, not subtracting from the size,
    // keeps an empty sheet from wrapping round.
    for (std::size_t r = 0; r + 1 < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        const auto texts =
            std::ranges::count_if(row, [](const TWorkbookCell& c) { return c.IsText(); });
        const auto& next = sheet.rows[r + 1];
        const auto numbers =
            std::ranges::count_if(next, [](const TWorkbookCell& c) { return c.IsNumber(); });
        // Only the row directly below counts, so a title of one cell is passed over, and of names,
        // units and numbers in three rows it is the units row that is returned.
        if (texts >= 2 && numbers >= 2) {
            return r;
        }
    }
    return std::nullopt;
}

// Borrows its sheet from the workbook, which must outlive it; ReadSettings recognises data sheets
// by this address.
struct DataSheet {
    const TWorksheet* sheet = nullptr;
    std::size_t namesRow = 0;
    double key = 0;
};

// The sheets that hold the data: the runs, or "Data", or the first of names over numbers.
std::vector<DataSheet> DataSheets(const TWorkbook& workbook) {
    std::vector<DataSheet> runs;
    for (const TWorksheet& sheet : workbook.sheets) {
        if (const std::optional<std::size_t> run = RunNumber(sheet.name)) {
            if (const std::optional<std::size_t> names = NamesRow(sheet)) {
                // Runs keep the order of the workbook, not of their numbers, and one without a
                // names row is left out.
                runs.push_back({&sheet, *names, static_cast<double>(*run)});
            }
        }
    }
    if (!runs.empty()) {
        return runs;
    }
    // Two passes, so that a sheet called "Data" wins even when another usable sheet stands before
    // it.
    for (const bool byName : {true, false}) {
        for (const TWorksheet& sheet : workbook.sheets) {
            if (byName && LowerAscii(Trimmed(sheet.name)) != "data") {
                continue;
            }
            if (const std::optional<std::size_t> names = NamesRow(sheet)) {
                return {{&sheet, *names, 1}};
            }
        }
    }
    return {};
}

// A settings sheet's frequency: a name holding "freq" with one number to its right.
void ReadSettings(const TWorkbook& workbook, const std::vector<DataSheet>& data,
                  TFileHeader& header, std::vector<std::string>& choices) {
    // Distinct values only: the same frequency written in two places still counts as one.
    std::vector<double> found;
    std::string where;
    for (const TWorksheet& sheet : workbook.sheets) {
        if (std::ranges::any_of(data, [&](const DataSheet& d) { return d.sheet == &sheet; })) {
            continue;
        }
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            for (std::size_t c = 0; c + 1 < row.size(); ++c) {
                if (!row[c].IsText() ||
                    LowerAscii(workbook.Text(row[c])).find("freq") == std::string::npos) {
                    continue;
                }
                // Empty cells are stepped over, but the first filled one ends the search: "Freq",
                // empty, 1e6 gives 1e6, while "Freq", "Hz", 1e6 gives nothing.
                for (std::size_t k = c + 1; k < row.size(); ++k) {
                    if (row[k].IsNumber() && row[k].Number() > 0 &&
                        std::isfinite(row[k].Number())) {
                        if (std::ranges::find(found, row[k].Number()) == found.end()) {
                            found.push_back(row[k].Number());
                        }
                        where = sheet.name + " の " + CellName(r, k);
                        break;
                    }
                    if (!row[k].Empty()) {
                        break;
                    }
                }
            }
        }
    }
    // Two different values leave the header's frequency unset, and the choice says so.
    if (found.size() == 1) {
        header.frequency = found.front();
        choices.push_back("周波数: シート " + where + " = " + FormatNumber(found.front()) + " Hz");
    } else if (found.size() > 1) {
        choices.push_back("周波数: 設定のシートに値が " + std::to_string(found.size()) +
                          " つあり、どれとも決めませんでした");
    }
}

}  // namespace

std::string CellName(std::size_t row, std::size_t column) {
    std::string letters;
    // Letters count from 1 with no zero digit, hence the c - 1: column 25 is Z, 26 is AA and 27 is
    // AB.
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

TMeasurementTable TableOfWorkbook(const TWorkbook& workbook, const std::string& fileName) {
    const std::vector<DataSheet> data = DataSheets(workbook);
    if (data.empty()) {
        throw Exception("'" + fileName + "': 列の名前の下に数値が並ぶシートがありません");
    }
    const TWorksheet& first = *data.front().sheet;
    std::vector<std::string> names;
    for (const TWorkbookCell& cell : first.rows[data.front().namesRow]) {
        // The first empty cell ends the table, so columns beyond a gap are not read.
        if (cell.Empty()) {
            break;
        }
        names.push_back(cell.IsNumber() ? FormatNumber(cell.Number())
                                        : std::string(Trimmed(workbook.Text(cell))));
    }
    if (names.size() < 2 || names.size() > kMeasurementColumnLimit) {
        throw Exception("'" + fileName + "': シート " + first.name + " の列は 2 から " +
                        std::to_string(kMeasurementColumnLimit) + " までです");
    }
    // The extra last column holds the run number; it must match the condition under which "Run"
    // joins the names below, or names and columns would differ in count.
    std::vector<std::vector<double>> columns(names.size() + (data.size() > 1 ? 1 : 0));
    std::string sheetList;
    for (const DataSheet& d : data) {
        const TWorksheet& sheet = *d.sheet;
        const auto& header = sheet.rows[d.namesRow];
        for (std::size_t k = 0; k < names.size(); ++k) {
            const bool same = k < header.size() && header[k].IsText() &&
                              Trimmed(workbook.Text(header[k])) == names[k];
            if (!same) {
                throw Exception("'" + fileName + "': シート " + sheet.name + " の " +
                                CellName(d.namesRow, k) + " の列の名前がシート " + first.name +
                                " と違います");
            }
        }
        for (std::size_t r = d.namesRow + 1; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            // Blank rows are skipped wherever they stand, but a cell filled to the right of the
            // named columns makes a row count as data.
            if (std::ranges::all_of(row, [](const TWorkbookCell& c) { return c.Empty(); })) {
                continue;
            }
            for (std::size_t k = 0; k < names.size(); ++k) {
                // A row may be shorter than the names row; a missing cell is refused like an empty
                // one, since a skipped value would leave the columns out of step.
                if (k >= row.size() || !row[k].IsNumber()) {
                    throw Exception("'" + fileName + "': シート " + sheet.name + " の " +
                                    CellName(r, k) + " が数値ではありません" +
                                    (k < row.size() && row[k].IsText()
                                         ? ": " + Quoted(workbook.Text(row[k]))
                                         : std::string("（空）")));
                }
                if (!std::isfinite(row[k].Number())) {
                    // The readers hand over finite numbers only; a workbook made otherwise
                    // is refused here rather than sorted or fitted.
                    throw Exception("'" + fileName + "': シート " + sheet.name + " の " +
                                    CellName(r, k) + " が有限の数値ではありません");
                }
                columns[k].push_back(row[k].Number());
            }
            if (data.size() > 1) {
                // Repeated on each row, so 50 rows of Run3 add 50 threes and the column stays as
                // long as the others.
                columns.back().push_back(d.key);
            }
        }
        sheetList += (sheetList.empty() ? "" : "、") + sheet.name;
    }
    std::vector<std::string> choices{"ブック（" + workbook.format + "）のシート " + sheetList +
                                     " を読みました"};
    if (data.size() > 1) {
        // Added only after the loops above, which use names as the list of columns to read from
        // the sheets.
        names.emplace_back("Run");
        choices.push_back(std::to_string(data.size()) + " 枚のシートを列 Run で分けました");
    }
    TFileHeader header;
    ReadSettings(workbook, data, header, choices);
    return LabTable(fileName, names, std::move(columns), std::move(header), std::move(choices));
}

}  // namespace scv
