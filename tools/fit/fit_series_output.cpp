// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_series_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/measurement/analysis/readable_series.h"
#include "model/measurement/reading/value_text.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"
#include "tools/fit/fit_wording.h"

namespace scv {
namespace {

// Whether a character takes two columns on a terminal: the CJK ideographs, kana and hangul,
// and the full-width forms.
bool IsWide(char32_t code) {
    // The full-width range stops at U+FF60 because the half-width katakana after it take one
    // column.
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

// The width of a text of UTF-8 on a terminal: one column a character, two for the wide ones.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the character has: below 0x80 one, from 0xF0 four,
        // from 0xE0 three, otherwise two.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = lead;
        if (length > 1) {
            // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
            // for four. For あ (E3 81 82) that leaves 3, and the loop below makes it 0xC1 and then
            // 0x3042, a wide character.
            code &= 0x7FU >> length;
        }
        // The bound on i + k keeps a sequence cut off at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        width += IsWide(code) ? 2U : 1U;
        i += length;
    }
    return width;
}

std::string Padded(const std::string& text, std::size_t width) {
    // A text already wider than the column is left whole; the comparison also keeps the unsigned
    // subtraction from wrapping round.
    return text + std::string(width > DisplayWidth(text) ? width - DisplayWidth(text) : 0, ' ');
}

}  // namespace

TCsvRows SeriesCsvRows(const TResultTable& results) {
    const TDataTable data = ResultData(results, OptionWording);
    TCsvRows csv;
    csv.header = data.header;
    for (const std::vector<TDataTable::Cell>& row : data.rows) {
        std::vector<std::string> fields;
        for (const TDataTable::Cell& cell : row) {
            fields.push_back(CellText(cell));
        }
        csv.rows.push_back(std::move(fields));
    }
    return csv;
}

namespace {

// A file that gave no sweep, as a row of `width` fields: its name, empty cells and why.
void PrintUnread(const std::vector<TUnreadFile>& failures, std::size_t width) {
    for (const TUnreadFile& failure : failures) {
        std::vector<std::string> fields = {failure.file};
        // With 9 columns this adds 7 empty cells between name and reason, so the row has as many
        // fields as the header. The header must have at least two.
        fields.insert(fields.end(), width - 2, "");  // all but File and Warning
        fields.push_back(failure.reason);
        std::printf("%s\n", CsvLine(fields).c_str());
    }
}

}  // namespace

void PrintSeriesCsv(const TResultTable& results, const std::vector<TUnreadFile>& failures) {
    const TCsvRows csv = SeriesCsvRows(results);
    std::printf("%s\n", CsvLine(csv.header).c_str());
    for (const std::vector<std::string>& fields : csv.rows) {
        std::printf("%s\n", CsvLine(fields).c_str());
    }
    PrintUnread(failures, csv.header.size());
}

// Prints each row as the stream yields it instead of collecting the table first, and returns how
// many rows carry fitted values. Files that gave no sweep follow at the end and are not counted.
std::size_t PrintSeriesCsv(TSeriesStream& stream, const std::vector<TUnreadFile>& failures,
                           const TRowsDone& rows) {
    const std::vector<std::string> header = ResultDataHeader(stream.KeyNames(), stream.Columns());
    std::printf("%s\n", CsvLine(header).c_str());
    std::size_t fitted = 0;
    // The cells and the line live outside the loop so that their storage can serve row after row.
    std::vector<TDataTable::Cell> cells;
    std::string line;
    std::size_t done = 0;
    while (const TResultTable::Row* row = stream.Next()) {
        if (rows) {
            // Called with the count so far, starting from 1, before the row is printed.
            rows(++done);
        }
        FillResultDataRow(stream.Columns(), *row, OptionWording, cells);
        line.clear();
        AppendCsvCells(line, cells);
        line += '\n';
        // Writes the line by its length, so a percent sign in a cell is not taken as a format.
        std::fwrite(line.data(), 1, line.size(), stdout);
        fitted += row->values.empty() ? 0U : 1U;
    }
    PrintUnread(failures, header.size());
    return fitted;
}

TResultTable Collected(TSeriesStream& stream, const TRowsDone& rows) {
    TResultTable table;
    table.keyNames = stream.KeyNames();
    table.columns = stream.Columns();
    while (const TResultTable::Row* row = stream.Next()) {
        // Copies the row, since the stream hands out only a pointer to it.
        table.rows.push_back(*row);
        if (rows) {
            rows(table.rows.size());
        }
    }
    return table;
}

void PrintSeriesTable(const TResultTable& results, const std::vector<TSeriesKey>& keys,
                      const std::vector<TUnreadFile>& failures) {
    const TReadableTable readable = ReadableSeries(results, keys, OptionWording);
    std::vector<std::vector<std::string>> lines = {readable.header};
    lines.insert(lines.end(), readable.rows.begin(), readable.rows.end());
    const std::vector<std::string>& header = readable.header;
    // A file of which nothing was taken: its name, dashes, and why.
    for (const TUnreadFile& failure : failures) {
        std::vector<std::string> line = {failure.file};
        // For 6 columns the name is followed by 4 dashes, and the reason becomes the sixth cell.
        line.resize(header.size() - 1, "-");
        line.push_back((failure.read ? "not fitted: " : "not read: ") + OneLine(failure.reason));
        lines.push_back(std::move(line));
    }
    // A file's name may hold any byte: every cell is shown as a terminal shows it safely.
    for (auto& line : lines) {
        for (std::string& cell : line) {
            cell = Printable(cell);
        }
    }
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        // The last column is not measured because nothing follows it: a long reason there does not
        // widen the table.
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            widths[k] = std::max(widths[k], DisplayWidth(line[k]));
        }
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            text += k + 1 < line.size() ? Padded(line[k], widths[k]) + "  " : line[k];
        }
        // An empty last cell would leave the padding of the column before it at the end of the
        // line.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        std::printf("%s\n", text.c_str());
    }
    std::printf("(± is one standard error of the fit)\n");
}

}  // namespace scv
