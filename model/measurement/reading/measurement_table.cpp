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
#include <iostream>
#include <memory>

#include "model/exceptions.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/physical_units.h"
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
    const char mark = static_cast<char>(separator);
    std::size_t start = 0;
    while (out.size() < limit) {
        const std::size_t end = line.find(mark, start);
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

enum class NumberText { Number, OutOfRange, NotANumber };

// Reads one field as a number. A decimal comma is taken where the separator allows it.
NumberText ReadNumber(std::string_view field, bool decimalComma, double& value) {
    if (field.starts_with('+')) {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return NumberText::NotANumber;
    }
    char buffer[64];
    if (decimalComma && field.find(',') != std::string_view::npos) {
        if (field.size() >= sizeof buffer) {
            return NumberText::NotANumber;
        }
        std::memcpy(buffer, field.data(), field.size());
        std::replace(buffer, buffer + field.size(), ',', '.');
        field = std::string_view(buffer, field.size());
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

[[noreturn]] void FailOverTheLimit(const std::string& fileName) {
    FailWholeFile(fileName, "50 MB を超えるファイルは読めません");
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
std::optional<DataStart> NamesOfNumbers(TLineCursor lines, std::string_view firstRow,
                                        const DataStart& first, const std::string& fileName) {
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        std::vector<std::string_view> fields;
        if (trimmed == "END" || !IsDataRow(line, first.separator, fields)) {
            return std::nullopt;
        }
        DataStart next{lines.LineStart(), lines.Number(), first.separator, fields.size(),
                       firstRow,          first.headerEnd};
        if (fields.size() == first.width + 1) {
            if (IncreasingPositiveNumbers(firstRow, first.separator)) {
                return next;
            }
            Fail(fileName, first.line, 1,
                 "この行 " + Quoted(firstRow) + " は次の行より 1 列少なく、列の名前（温度や周波数）"
                 "の行とも数値の行とも決められません。列の名前の行を置くか、行の列をそろえてください");
        }
        if (fields.size() != first.width || !WholeNumbers(firstRow, first.separator, true)) {
            return std::nullopt;
        }
        if (WholeNumbers(line, first.separator, false)) {
            Fail(fileName, first.line, 1,
                 "この行 " + Quoted(firstRow) +
                     " が列の名前（温度や周波数）の行か数値の行か決められません: 次の行も 0 以上の"
                     "整数です。名前の行なら先頭の列の名前を書き足すか（例: 'V" +
                     std::string(1, static_cast<char>(first.separator)) + "10…'）、数値の行なら"
                     "その上に列の名前の行を置いてください");
        }
        return next;
    }
    return std::nullopt;
}

std::optional<DataStart> FindDataStart(std::string_view text, const std::string& fileName) {
    const auto begin = BeginLine(text);
    TLineCursor lines(text);
    std::vector<std::string_view> fields;
    std::string_view line;
    std::string_view above;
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
                above = trimmed;  // before the marker everything is header
            }
            continue;
        }
        if (trimmed.empty() || (IsComment(trimmed) && !begin)) {
            if (!trimmed.empty()) {
                above = trimmed;
            }
            continue;
        }
        if (IsComment(trimmed)) {
            continue;
        }
        if (begin && trimmed == "END") {
            return std::nullopt;
        }
        const std::size_t headerEnd = begin ? begin->first : lines.LineStart();
        if (const auto separator = DataSeparatorOf(line, fields)) {
            if (fields.size() > kMeasurementColumnLimit) {
                FailTooWide(fileName, lines.Number());
            }
            DataStart start{lines.LineStart(), lines.Number(), *separator,
                            fields.size(),     above,          headerEnd};
            // The first row of numbers may name the columns: temperatures or frequencies.
            if (auto named = NamesOfNumbers(lines, trimmed, start, fileName)) {
                return named;
            }
            return start;
        }
        if (begin) {
            return DataStart{lines.LineStart(), lines.Number(), Separator::Tab, 0, above,
                             headerEnd};
        }
        above = trimmed;
    }
    return std::nullopt;
}

// ---- Column names and units --------------------------------------------------------------------

// Splits "Cs [pF]", "Voltage (mV)" or "Cs/µF" into the name and the SI factor of its unit.
TMeasurementColumn ColumnOf(std::string_view field) {
    field = Trimmed(field);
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
        for (const TQuantityKind kind : {TQuantityKind::Capacitance, TQuantityKind::Voltage,
                                         TQuantityKind::Conductance}) {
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

// ---- Reading the bytes -------------------------------------------------------------------------

// Reads the whole of `in`, or refuses once it holds more than the limit.
std::string ReadAtMostTheLimit(std::istream& in, const std::string& fileName) {
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMeasurementFileLimit) {
            FailOverTheLimit(fileName);
        }
    }
    return text;
}

// What a file is, when it is not a regular file.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "フォルダ";
    }
    if (S_ISFIFO(mode)) {
        return "FIFO（名前付きパイプ）";
    }
    if (S_ISSOCK(mode)) {
        return "ソケット";
    }
    if (S_ISCHR(mode)) {
        return "キャラクタデバイス";
    }
    if (S_ISBLK(mode)) {
        return "ブロックデバイス";
    }
    return "特殊なファイル";
}

[[noreturn]] void FailToOpen(const std::string& path) {
    FailWholeFile(path, std::string("開けません: ") + std::strerror(errno));
}

void CheckRegularFile(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        FailWholeFile(
            path, std::string("通常のファイルではありません（") + KindOf(status.st_mode) + "）");
    }
    if (static_cast<std::uintmax_t>(status.st_size) > kMeasurementFileLimit) {
        FailOverTheLimit(path);
    }
}

// The bytes of a file, in a buffer that is not cleared first: the reads write every byte kept.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;

    std::string_view View() const { return {data.get(), size}; }
    void Grow(std::size_t wanted) {
        auto larger = std::make_unique_for_overwrite<char[]>(wanted);
        std::copy_n(data.get(), size, larger.get());
        data = std::move(larger);
        capacity = wanted;
    }
};

// The bytes of the regular file at `path`. Its kind is looked at before it is opened, and the
// open itself does not wait (O_NONBLOCK), so a FIFO put in its place meanwhile does not block
// either; the opened file is checked again.
FileBytes ReadRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        FailToOpen(path);
    }
    CheckRegularFile(path, status);
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        FailToOpen(path);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{file};
    if (::fstat(file, &status) != 0) {
        FailToOpen(path);
    }
    CheckRegularFile(path, status);
    FileBytes bytes;
    // One byte more than the file holds, to see whether it grew meanwhile.
    bytes.Grow(static_cast<std::size_t>(status.st_size) + 1);
    while (true) {
        if (bytes.size == bytes.capacity) {
            if (bytes.size > kMeasurementFileLimit) {
                FailOverTheLimit(path);
            }
            bytes.Grow(std::min<std::size_t>(bytes.capacity * 2, kMeasurementFileLimit + 2));
        }
        const ssize_t got =
            ::read(file, bytes.data.get() + bytes.size, bytes.capacity - bytes.size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWholeFile(path, std::string("読めません: ") + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        bytes.size += static_cast<std::size_t>(got);
    }
    if (bytes.size > kMeasurementFileLimit) {
        FailOverTheLimit(path);
    }
    // A file of /proc or /sys says it holds 0 or 4096 bytes and is made anew at each read; a
    // file written while it is read is no measurement either.
    if (bytes.size != static_cast<std::size_t>(status.st_size)) {
        FailWholeFile(path, "ファイルの大きさ（" + std::to_string(status.st_size) +
                                " バイト）と読めた量（" + std::to_string(bytes.size) +
                                " バイト）が違います: /proc や /sys のように読むたびに作られる"
                                "ファイルか、読んでいる間に書き換えられたファイルです");
    }
    return bytes;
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
    values_.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        values_[c].push_back(values[c]);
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

void TMeasurementTable::AppendColumns(const std::vector<TMeasurementColumn>& added,
                                      std::vector<std::vector<double>> values) {
    values_.resize(columns.size());
    for (std::vector<double>& column : values) {
        values_.push_back(std::move(column));
    }
    columns.insert(columns.end(), added.begin(), added.end());
}

TMeasurementTable ReadMeasurementTable(std::string_view text, std::string fileName,
                                       const TReadProgress& progress) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const std::optional<DataStart> start = FindDataStart(text, fileName);
    if (!start) {
        FailWholeFile(fileName, "データ行がありません");
    }
    if (start->width == 0) {
        std::string_view line;
        TLineCursor(text.substr(start->offset)).Next(line);
        Fail(fileName, start->line, 1, "数値ではありません: " + Quoted(Trimmed(line)));
    }
    TMeasurementTable table;
    table.fileName = std::move(fileName);
    table.header = ReadFileHeader(text.substr(0, start->headerEnd), table.fileName);
    // The columns' names are no words about the device ("V_detector" names a voltage).
    if (table.header.device && !start->nameLine.empty() &&
        start->nameLine.data() >= text.data() &&
        start->nameLine.data() < text.data() + start->headerEnd &&
        table.header.deviceLineNumber ==
            1 + static_cast<std::size_t>(std::count(
                    text.data(), start->nameLine.data(), '\n'))) {
        table.header.device.reset();
        table.header.deviceLine.clear();
    }
    // Which line names the columns is decided once the data's separator and width are known.
    table.columns = ColumnsOf(*start, table.header);
    for (TMeasurementColumn& column : table.columns) {
        column.quantity = SweepQuantityOfName(column.name);
    }
    const std::string_view data = text.substr(start->offset);
    // Room for as many rows as the data hold if the rest are as long as the first (and a
    // third more), so that a large file is not copied while it grows.
    std::string_view firstRow;
    TLineCursor(data).Next(firstRow);
    table.Reserve(data.size() / std::max<std::size_t>(firstRow.size() + 1, 2) * 4 / 3 + 1);

    const bool decimalComma = AllowsDecimalComma(start->separator);
    std::vector<std::string_view> fields;
    std::vector<double> row(start->width);
    std::size_t wideRows = 0;  // rows of more fields than the first: what is beyond is not read
    std::size_t firstWideRow = 0;
    TLineCursor lines(data);
    std::string_view line;
    while (lines.Next(line)) {
        const std::size_t number = start->line + lines.Number() - 1;
        if (progress && lines.Number() % kProgressEveryLines == 0 &&
            !progress(static_cast<double>(lines.Offset()) / static_cast<double>(data.size()))) {
            throw EAbort();
        }
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        if (trimmed == "END") {
            break;
        }
        SplitFields(line, start->separator, fields, start->width + 1);
        if (fields.size() > start->width && wideRows++ == 0) {
            firstWideRow = number;
        }
        if (fields.size() < start->width) {
            Fail(table.fileName, number, fields.size() + 1,
                 "列が足りません（" + std::to_string(start->width) + " 列のはずが " +
                     std::to_string(fields.size()) + " 列）");
        }
        for (std::size_t k = 0; k < start->width; ++k) {
            switch (ReadNumber(fields[k], decimalComma, row[k])) {
                case NumberText::NotANumber:
                    Fail(table.fileName, number, k + 1, "数値ではありません: " + Quoted(fields[k]));
                case NumberText::OutOfRange:
                    Fail(table.fileName, number, k + 1,
                         "数値が double の範囲を外れています: " + Quoted(fields[k]));
                case NumberText::Number:
                    break;
            }
            if (!std::isfinite(row[k])) {
                Fail(table.fileName, number, k + 1,
                     "有限の数値ではありません: " + Quoted(fields[k]));
            }
        }
        table.AppendRow(row.data());
    }
    if (progress && !progress(1.0)) {
        throw EAbort();
    }
    if (wideRows > 0) {
        table.header.warnings.push_back(
            std::to_string(wideRows) + " 行に " + std::to_string(start->width) +
            " 列より多くの値があり、" + std::to_string(start->width + 1) +
            " 列目から後ろは読みませんでした（最初は " + std::to_string(firstWideRow) +
            " 行。列の名前の行か最初の行が短いのかもしれません）");
    }
    AddModelCapacitances(table);
    return table;
}

TMeasurementTable ReadMeasurementFile(const std::string& path, const TReadProgress& progress) {
    if (path == "-") {
        return ReadMeasurementTable(ReadAtMostTheLimit(std::cin, path), path, progress);
    }
    const FileBytes bytes = ReadRegularFile(path);
    return ReadMeasurementTable(bytes.View(), path, progress);
}

}  // namespace scv
