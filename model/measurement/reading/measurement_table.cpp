// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "model/exceptions.h"
#include "model/file_hash.h"
#include "model/measurement/reading/formats/lab_format.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/physical_value.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

constexpr std::size_t kProgressEveryLines = 65536;

// ---- Fields ------------------------------------------------------------------------------------

bool IsComment(std::string_view trimmed) {
    return trimmed.starts_with('#') || trimmed.starts_with(';') || trimmed.starts_with("//");
}

enum class Separator : char { Tab = '\t', Semicolon = ';', Comma = ',', Spaces = ' ' };

// Splits `line` into trimmed fields, at most `limit` of them, dropping empty ones at the end (a
// trailing tab). A line of more fields than the limit gives exactly `limit`.
void SplitFields(std::string_view line, Separator separator, std::vector<std::string_view>& out,
                 std::size_t limit) {
    out.clear();
    if (separator == Separator::Spaces) {
        std::size_t i = 0;
        while (i < line.size() && out.size() < limit) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                ++i;
            }
            if (i > start) {
                out.push_back(line.substr(start, i - start));
            }
        }
        return;
    }
    // A field in double quotes may hold the separator ("1,5" in a comma-separated export); the
    // quotes stay on the field, for the number and the name to take off.
    const char mark = static_cast<char>(separator);
    std::size_t start = 0;
    while (out.size() < limit) {
        std::size_t end = start;
        while (end < line.size() && (line[end] == ' ' || line[end] == '\t') && line[end] != mark) {
            ++end;
        }
        if (end < line.size() && line[end] == '"') {
            const std::size_t close = line.find('"', end + 1);
            end = close == std::string_view::npos ? line.size() : close + 1;
        }
        end = line.find(mark, end);
        out.push_back(
            Trimmed(line.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    while (!out.empty() && out.back().empty()) {
        out.pop_back();
    }
}

// A field without the double quotes around it, if it has them.
std::string_view Unquoted(std::string_view field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        return Trimmed(field.substr(1, field.size() - 2));
    }
    return field;
}

enum class NumberText { Number, OutOfRange, NotANumber };

// The marks a table's numbers were found written with, beyond the plain "-1.5e-12".
// A mark is kept as the first line that used it, 0 where none did.
struct NumberMarks {
    std::size_t decimalComma = 0;  // "-1,5"
    std::size_t decimalPoint = 0;  // "-1.5", where a decimal comma could have stood
    std::size_t dotGroups = 0;     // "1.000.000", "1.234,5"
    std::size_t commaGroups = 0;   // "1,000,000", "1,234.5"
    std::size_t quoted = 0;        // "\"-1.5\""

    void Use(std::size_t& mark, std::size_t line) {
        if (mark == 0) {
            mark = line;
        }
    }
};

// Whether `digits` are a group of one to three digits, then groups of three, each begun by
// `mark` ("1.000.000": true under '.'; "1.5", "1000.000": false).
bool GroupedDigits(std::string_view digits, char mark) {
    std::size_t group = 0;
    bool first = true;
    for (const char c : digits) {
        if (c == mark) {
            if (group == 0 || group > 3 || (!first && group != 3)) {
                return false;
            }
            first = false;
            group = 0;
        } else if (c >= '0' && c <= '9') {
            ++group;
        } else {
            return false;
        }
    }
    return !first && group == 3;
}

// Whether `text` has a digit on either side of `at`: a decimal comma has ("-1,5"); a comma
// that ends a field ("-1,") separates.
bool DigitsAround(std::string_view text, std::size_t at) {
    const auto digit = [&](std::size_t k) {
        return k < text.size() && text[k] >= '0' && text[k] <= '9';
    };
    return at > 0 && digit(at - 1) && digit(at + 1);
}

// Reads one field as a number. A decimal comma is taken where the separator allows it, or
// within quotes; digits in groups are read where the marks leave no doubt ("1.234,5",
// "1.000.000", "1,234.5", "1,000,000"): a single comma is a decimal comma, a single point a
// decimal point. `marks`, if given, collects what the field used.
NumberText ReadNumber(std::string_view field, bool decimalComma, double& value,
                      NumberMarks* marks = nullptr, std::size_t line = 0) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = Unquoted(field);
        decimalComma = true;  // within quotes a comma can be no separator
        if (marks != nullptr) {
            marks->Use(marks->quoted, line);
        }
    }
    if (field.starts_with('+')) {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return NumberText::NotANumber;
    }
    // The mantissa, its sign aside, up to an exponent: where the marks are.
    const std::size_t digitsFrom = field.starts_with('-') ? 1 : 0;
    const std::size_t exponent = std::min(field.find_first_of("eE"), field.size());
    const std::string_view mantissa = field.substr(digitsFrom, exponent - digitsFrom);
    const auto commas = static_cast<std::size_t>(std::ranges::count(mantissa, ','));
    const auto points = static_cast<std::size_t>(std::ranges::count(mantissa, '.'));
    char buffer[64];
    if (commas > 0 || points > 1) {
        // The decimal mark is the later of two kinds, a lone comma, or none where one kind
        // repeats; the other kind groups the digits before it.
        char decimal = 0;
        char group = 0;
        if (commas > 0 && points > 0) {
            decimal = mantissa.rfind(',') > mantissa.rfind('.') ? ',' : '.';
            group = decimal == ',' ? '.' : ',';
        } else if (commas == 1) {
            decimal = ',';
        } else {
            group = commas > 0 ? ',' : '.';
        }
        const std::size_t decimalAt = decimal != 0 ? mantissa.rfind(decimal) : mantissa.size();
        if ((decimal != 0 && mantissa.find(decimal) != decimalAt) ||
            (group != 0 && (mantissa.find(group) > decimalAt ||
                            !GroupedDigits(mantissa.substr(0, decimalAt), group))) ||
            (decimal == ',' && (!decimalComma || !DigitsAround(mantissa, decimalAt))) ||
            field.size() >= sizeof buffer) {
            return NumberText::NotANumber;
        }
        std::size_t length = 0;
        for (std::size_t k = 0; k < field.size(); ++k) {
            const bool inMantissa = k >= digitsFrom && k < exponent;
            if (!(inMantissa && field[k] == group)) {
                buffer[length++] = inMantissa && field[k] == ',' ? '.' : field[k];
            }
        }
        if (marks != nullptr) {
            if (decimal != 0) {
                marks->Use(decimal == ',' ? marks->decimalComma : marks->decimalPoint, line);
            }
            if (group != 0) {
                marks->Use(group == '.' ? marks->dotGroups : marks->commaGroups, line);
            }
        }
        field = std::string_view(buffer, length);
    } else if (marks != nullptr && points == 1) {
        marks->Use(marks->decimalPoint, line);
    }
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (end != field.data() + field.size()) {
        return NumberText::NotANumber;
    }
    if (error == std::errc::result_out_of_range) {
        return NumberText::OutOfRange;
    }
    return error == std::errc() ? NumberText::Number : NumberText::NotANumber;
}

bool AllowsDecimalComma(Separator separator) {
    return separator == Separator::Tab || separator == Separator::Semicolon;
}

// Whether `line` is a data row under `separator`: at least two fields, all numbers (in range
// or not: an out-of-range number is reported where it stands, not taken for a header).
bool IsDataRow(std::string_view line, Separator separator, std::vector<std::string_view>& fields) {
    SplitFields(line, separator, fields, kMeasurementColumnLimit + 1);
    if (fields.size() < 2) {
        return false;
    }
    double value = 0;
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return ReadNumber(field, AllowsDecimalComma(separator), value) != NumberText::NotANumber;
    });
}

// The fields of a plain data row read in one walk: `width` finite numbers and nothing else but
// the separators and blanks around them. False for any other line (a comment, "END", a decimal
// comma, a sign, a field that is no number, fewer or more fields), which the general reading
// then takes, word for word as before: where this walk succeeds, the general one gives the same
// numbers.
bool ReadPlainRow(std::string_view line, Separator separator, std::size_t width, double* row) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const bool spaces = separator == Separator::Spaces;
    const char mark = static_cast<char>(separator);
    // What surrounds a field: spaces, and tabs where they are not the separator.
    const auto blank = [&](char c) {
        return c == ' ' || (c == '\t' && separator != Separator::Tab);
    };
    const auto skipBlanks = [&] {
        while (p < end && blank(*p)) {
            ++p;
        }
    };
    skipBlanks();
    for (std::size_t k = 0; k < width; ++k) {
        if (k > 0) {
            if (spaces) {
                if (p == end || !blank(*p)) {
                    return false;
                }
                skipBlanks();
            } else {
                if (p == end || *p != mark) {
                    return false;
                }
                ++p;
                skipBlanks();
            }
        }
        const auto [next, error] = std::from_chars(p, end, row[k]);
        if (error != std::errc() || next == p || !std::isfinite(row[k])) {
            return false;
        }
        p = next;
        if (!spaces) {
            skipBlanks();
        }
    }
    // Nothing more but blanks, or empty fields at the end (a trailing tab).
    for (; p < end; ++p) {
        if (!blank(*p) && (spaces || *p != mark)) {
            return false;
        }
    }
    return true;
}

std::optional<Separator> DataSeparatorOf(std::string_view line,
                                         std::vector<std::string_view>& fields) {
    for (const Separator separator :
         {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Spaces}) {
        if (IsDataRow(line, separator, fields)) {
            return separator;
        }
    }
    return std::nullopt;
}

// ---- Errors ------------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& fileName, std::size_t line, std::size_t column,
                       const std::string& what) {
    throw Exception("'" + fileName + "' の " + std::to_string(line) + " 行 " +
                    std::to_string(column) + " 列目: " + what);
}

[[noreturn]] void FailWholeFile(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': " + what);
}

[[noreturn]] void FailTooWide(const std::string& fileName, std::size_t line) {
    throw Exception("'" + fileName + "' の " + std::to_string(line) + " 行: 列が " +
                    std::to_string(kMeasurementColumnLimit) + " を超えています（測定データの表は " +
                    std::to_string(kMeasurementColumnLimit) + " 列までです）");
}

// ---- Where the data start ----------------------------------------------------------------------

struct DataStart {
    std::size_t offset = 0;  // of the first data row in the text
    std::size_t line = 0;    // its number, from 1
    Separator separator = Separator::Tab;
    std::size_t width = 0;      // 0: the line after "BEGIN" is not a data row
    std::string_view nameLine;  // the nearest line above, "BEGIN" and blank lines aside
    std::size_t headerEnd = 0;  // where the header ends: the "BEGIN" line, or the data
    bool afterBegin = false;    // the data follow a line "BEGIN"
    // Columns beyond the data's that hold a constant of the file: written on the first row
    // only, or the same on every row (an instrument's unit, a frequency, a date). Their values,
    // trimmed, as the first row writes them, held as copies: every row is compared with them
    // after the header's text is let go of (`nameLine` is used before, never after).
    std::vector<std::string> constants;
    bool constantsOnFirstRowOnly = false;
    // Columns beyond the data's whose text changes from row to row (a note, a time of day):
    // read by no one, said once.
    std::size_t textColumns = 0;
    // The fields beyond the data's a row may hold without being too wide.
    std::size_t Beside() const { return constants.size() + textColumns; }
};

// The fields from `from` on, trimmed, as strings of their own.
std::vector<std::string> TrimmedCopies(const std::vector<std::string_view>& fields,
                                       std::size_t from) {
    std::vector<std::string> copies;
    for (std::size_t k = from; k < fields.size(); ++k) {
        copies.emplace_back(Trimmed(fields[k]));
    }
    return copies;
}

// How many of the fields of `line` under `separator` are numbers before the first that is
// not, and the fields.
std::size_t LeadingNumbers(std::string_view line, Separator separator,
                           std::vector<std::string_view>& fields) {
    SplitFields(line, separator, fields, kMeasurementColumnLimit + 1);
    std::size_t count = 0;
    double value = 0;
    while (count < fields.size() &&
           ReadNumber(fields[count], AllowsDecimalComma(separator), value) == NumberText::Number) {
        ++count;
    }
    return count;
}

// Whether `line` is a data row of `width` numbers followed by a constant's fields: a first row
// whose extra fields hold the file's unit, frequency or date ("-5,1e-12,1e-6,1000000 Hz,0.1"
// above rows "-4,1.1e-12,1e-6,,"), or a row whose trailing fields are `same` as another's.
bool RowWithConstants(std::string_view line, Separator separator, std::size_t width,
                      std::vector<std::string_view>& fields) {
    return width >= 2 && LeadingNumbers(line, separator, fields) >= width && fields.size() > width;
}

// What a look at the first part of a text found: where the data start, or nothing; or that the
// part ends before it can tell, and more of the text must be read.
struct HeaderSearch {
    std::optional<DataStart> start;
    bool needMore = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The offsets of the first line "BEGIN" and of the line after it. Each "BEGIN" found is tried
// by the spaces around it alone, never by a walk to both ends of its line, so that a line of a
// million of them is still read once.
std::optional<std::pair<std::size_t, std::size_t>> BeginLine(std::string_view text) {
    constexpr std::string_view kMarker = "BEGIN";
    for (std::size_t at = text.find(kMarker); at != std::string_view::npos;
         at = text.find(kMarker, at + 1)) {
        std::size_t start = at;
        while (start > 0 && IsBlank(text[start - 1])) {
            --start;
        }
        std::size_t end = at + kMarker.size();
        while (end < text.size() && IsBlank(text[end])) {
            ++end;
        }
        if ((start == 0 || IsLineEnd(text[start - 1])) &&
            (end == text.size() || IsLineEnd(text[end]))) {
            if (end < text.size() && text[end] == '\r') {
                ++end;
            }
            if (end < text.size() && text[end] == '\n') {
                ++end;
            }
            return std::pair{start, end};
        }
    }
    return std::nullopt;
}

// The number (from 1) of the field that byte `at` of `line` lies in, whatever the separator.
std::size_t FieldNumberAt(std::string_view line, std::size_t at) {
    std::size_t field = 1;
    for (std::size_t i = 0; i < at; ++i) {
        field += line[i] == '\t' || line[i] == ',' || line[i] == ';' ? 1U : 0U;
    }
    return field;
}

// Whether the fields of a row are whole numbers of zero or more, and with `increasing`, three or
// more, each above the one before: the temperatures (10, 30, 50, …, 300) or the frequencies
// that name a table's columns.
bool WholeNumbers(std::string_view row, Separator separator, bool increasing) {
    std::vector<std::string_view> fields;
    SplitFields(row, separator, fields, kMeasurementColumnLimit + 1);
    if (increasing && fields.size() < 3) {
        return false;
    }
    double previous = -INFINITY;
    for (const std::string_view field : fields) {
        double value = 0;
        if (ReadNumber(field, AllowsDecimalComma(separator), value) != NumberText::Number ||
            value != std::floor(value) || value < 0 || (increasing && !(value > previous))) {
            return false;
        }
        previous = value;
    }
    return true;
}

// Whether the fields of a row are numbers above zero, each above the one before: temperatures
// or frequencies that name columns, as a line one name short writes them.
bool IncreasingPositiveNumbers(std::string_view row, Separator separator) {
    std::vector<std::string_view> fields;
    SplitFields(row, separator, fields, kMeasurementColumnLimit + 1);
    double previous = 0;
    for (const std::string_view field : fields) {
        double value = 0;
        if (ReadNumber(field, AllowsDecimalComma(separator), value) != NumberText::Number ||
            !(value > previous)) {
            return false;
        }
        previous = value;
    }
    return !fields.empty();
}

// A first row of numbers that names the columns, as labs write tables of one capacitance
// column per temperature or frequency:
//  - one field short of the rows below it, of increasing numbers above zero: the names of every
//    column but the first (bias), which is unnamed ("10,30,50" above "-1,1e-10,2e-10,3e-10");
//    a short row of other numbers is neither sure: throws Exception;
//  - as wide as the rows below, of increasing whole numbers, where the row below holds a
//    negative or a fractional number (a bias, a capacitance): every column's name.
// Then the data start at the next row, and `firstRow` names them. Where the row below holds
// whole numbers of zero or more too, neither is sure: throws Exception, asking for a line of
// names. Nothing where the first row is data.
// `complete` says whether `lines` walk the whole text: where they do not, and end before the
// row below, more of the text must be read to tell.
HeaderSearch NamesOfNumbers(TLineCursor lines, std::string_view firstRow, const DataStart& first,
                            const std::string& fileName, bool complete) {
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        std::vector<std::string_view> fields;
        if (trimmed == "END" || !IsDataRow(line, first.separator, fields)) {
            return {};
        }
        DataStart next{lines.LineStart(),
                       lines.Number(),
                       first.separator,
                       fields.size(),
                       firstRow,
                       first.headerEnd,
                       first.afterBegin,
                       {},
                       false};
        if (fields.size() == first.width + 1) {
            if (IncreasingPositiveNumbers(firstRow, first.separator)) {
                return {next};
            }
            Fail(fileName, first.line, 1,
                 "この行 " + Quoted(firstRow) +
                     " は次の行より 1 列少なく、列の名前（温度や周波数）"
                     "の行とも数値の行とも決められません。列の名前の行を置くか、行の列をそろえてく"
                     "ださい");
        }
        if (fields.size() != first.width || !WholeNumbers(firstRow, first.separator, true)) {
            return {};
        }
        if (WholeNumbers(line, first.separator, false)) {
            Fail(fileName, first.line, 1,
                 "この行 " + Quoted(firstRow) +
                     " が列の名前（温度や周波数）の行か数値の行か決められません: 次の行も 0 以上の"
                     "整数です。名前の行なら先頭の列の名前を書き足すか（例: 'V" +
                     std::string(1, static_cast<char>(first.separator)) +
                     "10…'）、数値の行なら"
                     "その上に列の名前の行を置いてください");
        }
        return {next};
    }
    return {std::nullopt, !complete};
}

// Where `line` and the next row are numbers followed by as many texts, the data start there:
// the same texts on both are constants of the file ("-5,1e-12,...,1 MHz" on each), differing
// ones a column of notes beside the numbers.
std::optional<DataStart> RowsOfConstantText(TLineCursor lines, std::string_view line,
                                            std::string_view above, std::size_t headerEnd,
                                            bool afterBegin) {
    std::vector<std::string_view> fields;
    std::vector<std::string_view> next;
    for (const Separator separator : {Separator::Tab, Separator::Semicolon, Separator::Comma}) {
        const std::size_t width = LeadingNumbers(line, separator, fields);
        if (width < 2 || fields.size() <= width) {
            continue;
        }
        TLineCursor ahead = lines;
        std::string_view following;
        while (ahead.Next(following) && Trimmed(following).empty()) {
        }
        if (LeadingNumbers(following, separator, next) != width || next.size() != fields.size()) {
            continue;
        }
        DataStart start{lines.LineStart(), lines.Number(), separator, width, above,
                        headerEnd,         afterBegin,     {},        false};
        if (std::equal(fields.begin() + static_cast<std::ptrdiff_t>(width), fields.end(),
                       next.begin() + static_cast<std::ptrdiff_t>(width))) {
            start.constants = TrimmedCopies(fields, width);
        } else {
            start.textColumns = fields.size() - width;
        }
        return start;
    }
    return std::nullopt;
}

// Where the data of `text` start, as the header of this file describes it. `complete` says
// whether `text` is the whole file or only its first lines (each of them whole): then a search
// that reaches its end without an answer asks for more. A line "BEGIN" beyond the lines given
// is not known here: the data found before it are the reader's to take back (ReadTable).
HeaderSearch FindDataStart(std::string_view text, const std::string& fileName, bool complete) {
    const auto begin = BeginLine(text);
    TLineCursor lines(text);
    std::vector<std::string_view> fields;
    std::string_view line;
    std::string_view above;
    std::string_view aboveAbove;  // the nearest line above `above`
    std::size_t aboveOffset = 0;
    std::size_t aboveNumber = 0;
    const auto setAbove = [&](std::string_view trimmed) {
        aboveAbove = above;
        above = trimmed;
        aboveOffset = lines.LineStart();
        aboveNumber = lines.Number();
    };
    while (lines.Next(line)) {
        // A NUL byte is never text: it would make a data row look like a header line and be
        // passed over without a word.
        if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
            Fail(fileName, lines.Number(), FieldNumberAt(line, nul),
                 "NUL バイトがあります（テキストのファイルではないか、UTF-16 で書かれています）");
        }
        const std::string_view trimmed = Trimmed(line);
        if (begin && lines.LineStart() < begin->second) {
            if (!trimmed.empty() && trimmed != "BEGIN") {
                setAbove(trimmed);  // before the marker everything is header
            }
            continue;
        }
        if (trimmed.empty() || (IsComment(trimmed) && !begin)) {
            if (!trimmed.empty()) {
                setAbove(trimmed);
            }
            continue;
        }
        if (IsComment(trimmed)) {
            continue;
        }
        if (begin && trimmed == "END") {
            return {};
        }
        const std::size_t headerEnd = begin ? begin->first : lines.LineStart();
        if (const auto separator = DataSeparatorOf(line, fields)) {
            if (fields.size() > kMeasurementColumnLimit) {
                FailTooWide(fileName, lines.Number());
            }
            DataStart start{lines.LineStart(), lines.Number(),    *separator, fields.size(), above,
                            headerEnd,         begin.has_value(), {},         false};
            // The row above may be the first of the data, with the file's constants beside.
            std::vector<std::string_view> first;
            std::vector<std::string_view> names;
            SplitFields(aboveAbove, *separator, names, kMeasurementColumnLimit + 1);
            // Named, each of its fields, by the line above it: a row of numbers among header
            // lines is no data row.
            if (!above.empty() && aboveOffset >= (begin ? begin->second : 0) &&
                RowWithConstants(above, *separator, start.width, first) &&
                names.size() >= first.size() &&
                LeadingNumbers(aboveAbove, *separator, names) == 0) {
                start.offset = aboveOffset;
                start.line = aboveNumber;
                start.nameLine = aboveAbove;
                start.headerEnd = begin ? begin->first : aboveOffset;
                start.constants = TrimmedCopies(first, start.width);
                start.constantsOnFirstRowOnly = true;
                return {start};
            }
            // The first row of numbers may name the columns: temperatures or frequencies.
            HeaderSearch named = NamesOfNumbers(lines, trimmed, start, fileName, complete);
            if (named.start || named.needMore) {
                return named;
            }
            return {start};
        }
        // Rows of numbers whose last fields are the same text on every row: a constant of the
        // file beside its data ("-5,1e-12,...,1 MHz" on each).
        if (const std::optional<DataStart> same =
                RowsOfConstantText(lines, line, above, headerEnd, begin.has_value())) {
            return {same};
        }
        if (begin) {
            return {DataStart{lines.LineStart(),
                              lines.Number(),
                              Separator::Tab,
                              0,
                              above,
                              headerEnd,
                              true,
                              {},
                              false}};
        }
        setAbove(trimmed);
    }
    return {std::nullopt, !complete};
}

// ---- Column names and units --------------------------------------------------------------------

// Splits "Cs [pF]", "Voltage (mV)" or "Cs/µF" into the name and the SI factor of its unit.
TMeasurementColumn ColumnOf(std::string_view field) {
    field = Unquoted(Trimmed(field));
    while (field.starts_with('#') || field.starts_with(':')) {
        field = Trimmed(field.substr(1));
    }
    TMeasurementColumn column;
    column.name = AsUtf8(field);
    const auto bracketed = [&](char open, char close) -> std::optional<std::string_view> {
        if (!field.ends_with(close)) {
            return std::nullopt;
        }
        const std::size_t at = field.rfind(open);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        return field.substr(at + 1, field.size() - at - 2);
    };
    std::optional<std::string_view> unit = bracketed('[', ']');
    if (!unit) {
        unit = bracketed('(', ')');
    }
    if (!unit) {
        if (const std::size_t slash = field.rfind('/'); slash != std::string_view::npos) {
            unit = field.substr(slash + 1);
        }
    }
    if (unit && !Trimmed(*unit).empty()) {
        for (const TQuantityKind kind :
             {TQuantityKind::Capacitance, TQuantityKind::Voltage, TQuantityKind::Conductance,
              TQuantityKind::Resistance, TQuantityKind::Angle}) {
            if (const auto scale = ToSi(1.0, *unit, kind)) {
                column.siScale = *scale;
                column.unitStated = true;
                break;
            }
        }
    }
    return column;
}

// A legend shorter than the rows whose last names repeat once per listed frequency: with L
// names, F frequencies and W fields, the last M = (W − L) / (F − 1) names repeat.
std::optional<std::vector<TMeasurementColumn>> ColumnsOfLegend(
    const std::vector<std::string_view>& legend, const TFileHeader& header, std::size_t width) {
    const std::size_t names = legend.size();
    const std::size_t frequencies = header.frequencies.size();
    if (names == 0 || frequencies < 2 || width <= names || (width - names) % (frequencies - 1)) {
        return std::nullopt;
    }
    const std::size_t repeated = (width - names) / (frequencies - 1);
    if (repeated > names) {
        return std::nullopt;
    }
    std::vector<TMeasurementColumn> columns;
    for (std::size_t k = 0; k < names - repeated; ++k) {
        columns.push_back(ColumnOf(legend[k]));
    }
    for (std::size_t k = names - repeated; k < names; ++k) {
        for (const TListedFrequency& frequency : header.frequencies) {
            TMeasurementColumn column = ColumnOf(legend[k]);
            column.name += " " + frequency.text;
            column.frequency = frequency.hertz;
            columns.push_back(std::move(column));
        }
    }
    return columns;
}

// The names of the columns: the nearest line above the data (a "BEGIN" marker aside), when it
// splits into as many fields as the data have, or a legend that repeats per frequency;
// otherwise the columns are unnamed.
std::vector<TMeasurementColumn> ColumnsOf(const DataStart& start, const TFileHeader& header) {
    std::string_view line = start.nameLine;
    while (line.starts_with('#') || line.starts_with("//")) {
        line = Trimmed(line.substr(line.starts_with('#') ? 1 : 2));
    }
    std::vector<std::string_view> fields;
    // Names for the fields beside the data too: the first ones are the columns'.
    if (start.Beside() > 0) {
        SplitFields(line, start.separator, fields, kMeasurementColumnLimit + 1);
        if (fields.size() >= start.width + start.Beside()) {
            std::vector<TMeasurementColumn> columns;
            for (std::size_t k = 0; k < start.width; ++k) {
                columns.push_back(ColumnOf(fields[k]));
            }
            return columns;
        }
    }
    for (const Separator separator : {start.separator, Separator::Comma}) {
        SplitFields(line, separator, fields, start.width + 1);
        if (fields.size() == start.width) {
            std::vector<TMeasurementColumn> columns;
            for (const std::string_view field : fields) {
                columns.push_back(ColumnOf(field));
            }
            return columns;
        }
        if (separator == Separator::Comma || fields.size() < start.width) {
            if (auto columns = ColumnsOfLegend(fields, header, start.width)) {
                return *columns;
            }
        }
    }
    // One name short: the first (bias) column is the one without a name.
    SplitFields(line, start.separator, fields, start.width + 1);
    if (!fields.empty() && fields.size() + 1 == start.width) {
        std::vector<TMeasurementColumn> columns(1);
        for (const std::string_view field : fields) {
            columns.push_back(ColumnOf(field));
        }
        return columns;
    }
    return std::vector<TMeasurementColumn>(start.width);
}

// ---- Reading the text ---------------------------------------------------------------------------

// The first part of a text that ends at a line end whose line is whole: a CR at its very end
// waits for the next byte, which may make it a CRLF.
std::string_view WholeLines(std::string_view text, bool ended) {
    if (ended) {
        return text;
    }
    std::size_t end = text.find_last_of("\r\n");
    if (end != std::string_view::npos && end + 1 == text.size() && text[end] == '\r') {
        end = end == 0 ? std::string_view::npos : text.find_last_of("\r\n", end - 1);
    }
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Found among the rows: a line "BEGIN" after data that were taken as the file's first rows.
// The rows before it are header: the text is read again from its start.
struct BeginAmongTheRows {
    std::uint64_t lineEnd = 0;  // the offset just after the "BEGIN" line
    std::size_t line = 0;
};

// The rest of the text after a row that is not data, searched for a line "BEGIN" (which makes
// every row above it header); nothing where there is none.
std::optional<BeginAmongTheRows> BeginInTheRest(TLineStream& lines, std::string_view current) {
    std::string_view line = current;
    do {
        if (Trimmed(line) == "BEGIN") {
            return BeginAmongTheRows{lines.Offset(), lines.Number()};
        }
    } while (lines.Next(line));
    return std::nullopt;
}

// The header of the text: read from `source` until the data start is known. Past a BEGIN line
// found among the rows of an earlier reading (`beginEnd`), the text is always read that far.
struct Header {
    std::string text;                       // the bytes read, from the first
    std::optional<std::string_view> whole;  // or the whole text in place
    HeaderSearch search;
    std::string_view lines;  // the whole lines the search looked at, after a BOM
    std::size_t bom = 0;     // the bytes of a UTF-8 byte-order mark before them
};

Header ReadHeader(TByteSource& source, const std::string& fileName, std::uint64_t beginEnd,
                  const TReadProgress& progress) {
    Header header;
    header.whole = source.Whole();
    const std::optional<std::uint64_t> size = source.Size();
    bool ended = header.whole.has_value();
    std::size_t searched = 0;  // the length of the text last searched
    while (true) {
        const std::string_view text = header.whole ? *header.whole : header.text;
        // Searched again only once the text has doubled, so that a long header is read in a
        // time that grows with its length.
        const bool worthASearch = ended || (text.size() >= 2 * searched && text.size() > beginEnd);
        if (worthASearch) {
            header.lines = WholeLines(text, ended);
            header.bom = header.lines.starts_with("\xEF\xBB\xBF") ? 3 : 0;
            header.lines.remove_prefix(header.bom);
            header.search = FindDataStart(header.lines, fileName, ended);
            searched = text.size();
            if (!header.search.needMore) {
                return header;
            }
        }
        const std::size_t held = header.text.size();
        header.text.resize(held + TLineStream::kChunk);
        const std::size_t got = source.Read(header.text.data() + held, TLineStream::kChunk);
        header.text.resize(held + got);
        ended = got == 0;
        if (progress && size && *size > 0 &&
            !progress(static_cast<double>(header.text.size()) / static_cast<double>(*size))) {
            throw EAbort();
        }
    }
}

}  // namespace

std::string TMeasurementTable::ColumnLabel(std::size_t column) const {
    const std::string& name = columns[column].name;
    return name.empty() ? std::to_string(column + 1) : name;
}

void TMeasurementTable::Reserve(std::size_t rows) {
    values_.resize(columns.size());
    for (std::vector<double>& column : values_) {
        column.reserve(rows);
    }
}

void TMeasurementTable::AppendRow(const double* values) {
    if (values_.size() != columns.size()) {
        values_.resize(columns.size());
    }
    for (std::vector<double>& column : values_) {
        column.push_back(*values++);
    }
    ++rows_;
}

std::pair<std::vector<double>, std::vector<double>> TMeasurementTable::TakeColumns(
    std::size_t first, std::size_t second) {
    // One column asked for twice is copied once rather than moved out twice.
    std::pair<std::vector<double>, std::vector<double>> taken;
    taken.second = first == second ? values_.at(second) : std::move(values_.at(second));
    taken.first = std::move(values_.at(first));
    values_.assign(columns.size(), {});
    rows_ = 0;
    return taken;
}

void TMeasurementTable::SetColumns(std::vector<TMeasurementColumn> described,
                                   std::vector<std::vector<double>> values) {
    columns = std::move(described);
    rows_ = values.empty() ? 0 : values.front().size();
    values_ = std::move(values);
}

void TMeasurementTable::AppendColumns(const std::vector<TMeasurementColumn>& added,
                                      std::vector<std::vector<double>> values) {
    values_.resize(columns.size());
    for (std::vector<double>& column : values) {
        values_.push_back(std::move(column));
    }
    columns.insert(columns.end(), added.begin(), added.end());
}

namespace {

[[noreturn]] void FailRow(const std::string& fileName, std::size_t line, std::size_t column,
                          const std::string& what, TLineStream& lines, std::string_view row,
                          bool beginMayFollow) {
    if (beginMayFollow) {
        if (const auto begin = BeginInTheRest(lines, row)) {
            throw *begin;
        }
    }
    Fail(fileName, line, column, what);
}

// The constants beside the data, read as header lines are ("Frequency: 1000000 Hz"), each
// named by its column; what they set is said in a line, as are columns of notes left unread.
void ReadFieldsBeside(const DataStart& start, TMeasurementTable& table) {
    if (start.Beside() == 0) {
        return;
    }
    std::vector<std::string_view> names;
    std::string_view nameLine = start.nameLine;
    while (nameLine.starts_with('#')) {
        nameLine = Trimmed(nameLine.substr(1));
    }
    SplitFields(nameLine, start.separator, names, kMeasurementColumnLimit + 1);
    if (start.textColumns > 0) {
        std::string list;
        for (std::size_t k = start.width; k < start.width + start.textColumns; ++k) {
            list += (list.empty() ? "" : "、") + (k < names.size() && !Trimmed(names[k]).empty()
                                                      ? Shortened(std::string(Trimmed(names[k])))
                                                      : std::to_string(k + 1) + " 列目");
        }
        table.header.warnings.push_back("行ごとに違う文字の列は読みませんでした: " + list);
        return;
    }
    TFileHeader constants;
    const auto later = [](auto& into, const auto& from) {
        if (from) {
            into = from;
        }
    };
    std::vector<std::string> said;
    for (std::size_t k = 0; k < start.constants.size(); ++k) {
        const std::size_t column = start.width + k;
        const std::string name =
            column < names.size() ? std::string(Trimmed(names[column])) : std::string();
        const std::string& value = start.constants[k];
        if (name.empty() || value.empty()) {
            continue;
        }
        // Each read as a header line of the row it stands on, which a refusal names.
        const TFileHeader one = ReadFileHeader(name + ": " + value, table.fileName, start.line);
        later(constants.temperature, one.temperature);
        later(constants.frequency, one.frequency);
        later(constants.area, one.area);
        later(constants.permittivity, one.permittivity);
        if (!one.sample.empty()) {
            constants.sample = one.sample;
        }
        said.push_back(Shortened(name) + " = " + Shortened(value));
    }
    TFileHeader& header = table.header;
    const auto take = [](auto& into, const auto& from) {
        if (!into && from) {
            into = from;
        }
    };
    take(header.temperature, constants.temperature);
    take(header.frequency, constants.frequency);
    take(header.area, constants.area);
    take(header.permittivity, constants.permittivity);
    if (header.sample.empty()) {
        header.sample = constants.sample;
    }
    if (!said.empty()) {
        std::string list;
        for (const std::string& one : said) {
            list += (list.empty() ? "" : "、") + one;
        }
        header.warnings.push_back(
            std::string(start.constantsOnFirstRowOnly ? "1 行目だけ" : "どの行も同じ") +
            "の列はファイルの定数として読みました: " + list);
    }
}

// Whether a row's fields beyond the data's are the constants: the first row's own, or on
// every row the same.
bool HoldsTheConstants(const DataStart& start, const std::vector<std::string_view>& fields,
                       std::size_t line) {
    if (start.constants.empty()) {
        return false;
    }
    if (start.constantsOnFirstRowOnly && line == start.line) {
        return true;
    }
    for (std::size_t k = start.width; k < fields.size(); ++k) {
        const std::size_t at = k - start.width;
        if (at >= start.constants.size() || Trimmed(fields[k]) != start.constants[at]) {
            return false;
        }
    }
    return true;
}

// How the numbers of a table were written, where it is more than points and plain fields
// ("';' 区切り、小数点はコンマ、桁の区切りは '.'"); empty for the plain. Refuses a table whose
// marks contradict each other: a point that is a decimal point on one line and groups digits
// on another cannot be read either way with confidence.
std::string NumberFormatOf(const DataStart& start, const NumberMarks& marks,
                           const std::string& fileName) {
    const auto line = [](std::size_t number) { return std::to_string(number) + " 行"; };
    if (marks.dotGroups != 0 && marks.decimalPoint != 0) {
        FailWholeFile(fileName, "'.' が " + line(marks.decimalPoint) + "では小数点、" +
                                    line(marks.dotGroups) +
                                    "では桁の区切りです。どちらの数も確かには読めません。数の書き方"
                                    "をそろえてください");
    }
    if (marks.decimalComma != 0 && (marks.decimalPoint != 0 || marks.commaGroups != 0)) {
        const std::size_t other = marks.decimalPoint != 0 ? marks.decimalPoint : marks.commaGroups;
        FailWholeFile(fileName,
                      "小数点が " + line(marks.decimalComma) + "ではコンマ、" + line(other) +
                          (marks.decimalPoint != 0 ? "では '.'" : "ではコンマが桁の区切り") +
                          "です。どちらの数も確かには読めません。数の書き方をそろえてく"
                          "ださい");
    }
    if (marks.decimalComma == 0 && marks.dotGroups == 0 && marks.commaGroups == 0 &&
        marks.quoted == 0) {
        return {};
    }
    const char* separators[] = {"タブ", "';' ", "',' ", "空白"};
    const std::size_t which = start.separator == Separator::Tab         ? 0
                              : start.separator == Separator::Semicolon ? 1
                              : start.separator == Separator::Comma     ? 2
                                                                        : 3;
    std::string text = std::string(separators[which]) + "区切り";
    if (marks.quoted != 0) {
        text += "、数は引用符の中";
    }
    text += marks.decimalComma != 0 ? "、小数点はコンマ" : "、小数点は '.'";
    if (marks.dotGroups != 0) {
        text += "、桁の区切りは '.'";
    }
    if (marks.commaGroups != 0) {
        text += "、桁の区切りはコンマ";
    }
    return text;
}

// One reading of the text from its first byte; throws BeginAmongTheRows where a line "BEGIN"
// turns out to stand below rows taken as data.
TMeasurementTable ReadTableOnce(TByteSource& source, const std::string& fileName,
                                std::uint64_t beginEnd, const TReadProgress& progress) {
    Header header = ReadHeader(source, fileName, beginEnd, progress);
    const std::string_view text = header.lines;
    const std::optional<DataStart>& start = header.search.start;
    if (!start) {
        FailWholeFile(fileName, "データ行がありません");
    }
    if (start->width == 0) {
        std::string_view line;
        TLineCursor(text.substr(start->offset)).Next(line);
        Fail(fileName, start->line, 1, "数値ではありません: " + Quoted(Trimmed(line)));
    }
    TMeasurementTable table;
    table.fileName = fileName;
    table.header = ReadFileHeader(text.substr(0, start->headerEnd), table.fileName);
    // The columns' names are no words about the device ("V_detector" names a voltage).
    if (table.header.device && !start->nameLine.empty() && start->nameLine.data() >= text.data() &&
        start->nameLine.data() < text.data() + start->headerEnd &&
        table.header.deviceLineNumber ==
            1 + static_cast<std::size_t>(std::count(text.data(), start->nameLine.data(), '\n'))) {
        table.header.device.reset();
        table.header.deviceLine.clear();
    }
    // Which line names the columns is decided once the data's separator and width are known.
    table.columns = ColumnsOf(*start, table.header);
    ReadFieldsBeside(*start, table);
    for (TMeasurementColumn& column : table.columns) {
        column.quantity = SweepQuantityOfName(column.name);
    }
    const std::uint64_t dataOffset = header.bom + start->offset;
    const std::optional<std::uint64_t> size = source.Size();
    // Room for as many rows as the data hold if the rest are as long as the first (and a
    // third more), so that a large file is not copied while it grows.
    std::size_t expected = 0;
    if (size && *size > dataOffset) {
        std::string_view firstRow;
        TLineCursor(text.substr(start->offset)).Next(firstRow);
        expected = static_cast<std::size_t>(
            (*size - dataOffset) / std::max<std::size_t>(firstRow.size() + 1, 2) * 4 / 3 + 1);
    }
    table.Reserve(expected);
    // The rest is read row by row; what the header's reading took beyond the data's start comes
    // first.
    TLineStream lines =
        header.whole
            ? TLineStream(header.whole->substr(dataOffset), dataOffset, start->line - 1)
            : TLineStream(source, header.text.substr(dataOffset), dataOffset, start->line - 1);
    std::string().swap(header.text);

    // Rows taken as data before any "BEGIN" may yet be header: a later "BEGIN" says so.
    const bool beginMayFollow = !start->afterBegin;
    const bool decimalComma = AllowsDecimalComma(start->separator);
    const std::size_t width = start->width;
    std::vector<std::string_view> fields;
    std::vector<double> row(width);
    NumberMarks marks;
    std::size_t wideRows = 0;  // rows of more fields than the first: what is beyond is not read
    std::size_t firstWideRow = 0;
    std::string_view line;
    // The columns whose unit makes their values grow in SI (kΩ, MHz): each value of theirs is
    // held to the rule as it will be used, so that "1e305" under "R [MOhm]" is refused here
    // rather than become an infinity later. Most tables have none.
    std::vector<std::pair<std::size_t, double>> growing;
    for (std::size_t k = 0; k < width; ++k) {
        if (const double growth = UnitGrowth(table.columns[k]); growth > 1) {
            growing.emplace_back(k, growth);
        }
    }
    const auto holdGrownValues = [&](std::size_t number) {
        for (const auto& [k, growth] : growing) {
            if (const auto why = WhyNotPhysical(row[k] * growth, TPhysicalValue::Any)) {
                SplitFields(line, start->separator, fields, width);
                FailRow(
                    table.fileName, number, k + 1,
                    *why + ": " +
                        Quoted(std::string(fields[k]) + " " + UnitOfName(table.columns[k].name)),
                    lines, line, beginMayFollow);
            }
        }
    };
    while (lines.Next(line)) {
        const std::size_t number = lines.Number();
        if (progress && (number - start->line + 1) % kProgressEveryLines == 0 &&
            !progress(size && *size > 0
                          ? static_cast<double>(lines.Offset()) / static_cast<double>(*size)
                          : 0.0)) {
            throw EAbort();
        }
        if (ReadPlainRow(line, start->separator, width, row.data())) {
            holdGrownValues(number);
            table.AppendRow(row.data());  // the common row, read in one walk
            // Where a decimal comma may stand, whether a point was one: looked for until found.
            if (decimalComma && marks.decimalPoint == 0 &&
                line.find('.') != std::string_view::npos) {
                marks.decimalPoint = number;
            }
            continue;
        }
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        if (trimmed == "END") {
            if (beginMayFollow) {
                if (const auto begin = BeginInTheRest(lines, line)) {
                    throw *begin;
                }
            }
            break;
        }
        SplitFields(line, start->separator, fields, width + start->Beside() + 1);
        if (fields.size() > width && !HoldsTheConstants(*start, fields, number) &&
            fields.size() > width + start->textColumns && wideRows++ == 0) {
            firstWideRow = number;
        }
        if (fields.size() < width) {
            FailRow(table.fileName, number, fields.size() + 1,
                    "列が足りません（" + std::to_string(width) + " 列のはずが " +
                        std::to_string(fields.size()) + " 列）",
                    lines, line, beginMayFollow);
        }
        for (std::size_t k = 0; k < width; ++k) {
            switch (ReadNumber(fields[k], decimalComma, row[k], &marks, number)) {
                case NumberText::NotANumber:
                    FailRow(table.fileName, number, k + 1,
                            "数値ではありません: " + Quoted(fields[k]), lines, line,
                            beginMayFollow);
                case NumberText::OutOfRange:
                    FailRow(table.fileName, number, k + 1,
                            "数値が double の範囲を外れています: " + Quoted(fields[k]), lines, line,
                            beginMayFollow);
                case NumberText::Number:
                    break;
            }
            if (const auto why = WhyNotPhysical(row[k], TPhysicalValue::Any)) {
                FailRow(table.fileName, number, k + 1, *why + ": " + Quoted(fields[k]), lines, line,
                        beginMayFollow);
            }
        }
        holdGrownValues(number);
        table.AppendRow(row.data());
    }
    if (progress && !progress(1.0)) {
        throw EAbort();
    }
    if (wideRows > 0) {
        table.header.warnings.push_back(
            std::to_string(wideRows) + " 行に " + std::to_string(width) +
            " 列より多くの値があり、" + std::to_string(width + 1) +
            " 列目から後ろは読みませんでした（最初は " + std::to_string(firstWideRow) +
            " 行。列の名前の行か最初の行が短いのかもしれません）");
    }
    if (std::string format = NumberFormatOf(*start, marks, table.fileName); !format.empty()) {
        table.readingChoices.push_back(std::move(format));
    }
    AddModelCapacitances(table);
    return table;
}

}  // namespace

namespace {

TMeasurementTable ReadTable(TByteSource& input, const TReadProgress& progress) {
    TPeekedSource source(input, kLabFormatFirstBytes);
    if (std::optional<TMeasurementTable> lab = ReadLabFormat(source, progress)) {
        return std::move(*lab);
    }
    try {
        return ReadTableOnce(source, source.Name(), 0, progress);
    } catch (const BeginAmongTheRows& begin) {
        if (!source.Rewind()) {
            Fail(source.Name(), begin.line, 1,
                 "データの行のあとに BEGIN の行があります。その上の行をヘッダーとして読み直す"
                 "には、標準入力ではなくファイルとして開いてください");
        }
        return ReadTableOnce(source, source.Name(), begin.lineEnd, progress);
    }
}

}  // namespace

TMeasurementColumn ColumnOfName(std::string_view name) {
    TMeasurementColumn column = ColumnOf(name);
    column.quantity = SweepQuantityOfName(column.name);
    return column;
}

TMeasurementTable ReadMeasurementTable(TByteSource& source, const TReadProgress& progress,
                                       bool hash) {
    if (!hash) {
        return ReadTable(source, progress);
    }
    THashingSource hashing(source);
    TMeasurementTable table = ReadTable(hashing, progress);
    // The data may end before the file does ("END"): its every byte is hashed all the same.
    std::vector<char> rest(1 << 16);
    while (hashing.Read(rest.data(), rest.size()) > 0) {
    }
    table.sha256 = hashing.HexDigest();
    return table;
}

TMeasurementTable ReadMeasurementTable(std::string_view text, std::string fileName,
                                       const TReadProgress& progress) {
    TTextSource source(text, std::move(fileName));
    return ReadMeasurementTable(source, progress);
}

TMeasurementTable ReadMeasurementFile(const std::string& path, const TReadProgress& progress,
                                      bool hash) {
    if (path == "-") {
        TStandardInput input;
        return ReadMeasurementTable(input, progress, hash);
    }
    TRegularFile file(path);
    return ReadMeasurementTable(file, progress, hash);
}

}  // namespace scv
