/*
 * Turns the text of a delimited measurement file into a table of finite numbers, then picks one
 * voltage–capacitance sweep out of that table in SI units. Reading runs in two stages: the header
 * is searched for the first data row, which fixes the separator, the width and the line above it
 * that may name the columns, and then the rows are parsed strictly against that layout. A row that
 * breaks the layout throws with its line and column in the file, so a table that comes back has
 * the same number of values in each row. The later functions tell voltage and capacitance by
 * column name, and ExtractMeasurement falls back on position where names do not help. Views into
 * the text are used while parsing; names and values are copied into the table, which therefore
 * does not depend on the text.
 */
#include "model/measurement/measurement_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "model/exceptions.h"

namespace scv {
namespace {

constexpr std::size_t kProgressEveryLines = 65536;

// ---- Lines and fields ------------------------------------------------------------------

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // '\r' is dropped at the back so that lines cut out of CRLF text without LineCursor, as in
    // LineAbove and AfterBeginMarker, still compare equal to "BEGIN".
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Expects a trimmed line, since the marks are looked for at its very front. A ';' opens a comment
// here although it can also separate fields, so this test has to come before a line is split.
bool IsComment(std::string_view trimmed) {
    return trimmed.starts_with('#') || trimmed.starts_with(';') || trimmed.starts_with("//");
}

// Each value is the character itself, which SplitFields casts back to char to search for. Spaces
// is the exception: it stands for a run of blanks and takes its own branch.
enum class Separator : char { Tab = '\t', Semicolon = ';', Comma = ',', Spaces = ' ' };

// Splits `line` into trimmed fields, dropping empty ones at the end (a trailing tab).
void SplitFields(std::string_view line, Separator separator, std::vector<std::string_view>& out) {
    out.clear();
    // A run of spaces and tabs counts as one separator here, so this branch yields no empty
    // fields. With the other separators two marks in a row do give one: "1;;3" becomes "1", "" and
    // "3", which keeps later fields in their own columns.
    if (separator == Separator::Spaces) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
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
    while (true) {
        const std::size_t end = line.find(mark, start);
        // After a mark at the very end, start equals line.size(); substr accepts that and gives an
        // empty field, which the loop below drops. So "1;2;" ends as two fields.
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

// Reads one field as a number. A decimal comma is taken where the separator allows it.
bool ReadNumber(std::string_view field, bool decimalComma, double& value) {
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (field.starts_with('+')) {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return false;
    }
    char buffer[64];
    // from_chars knows only the point as decimal mark, and the field is a view into the caller's
    // text, so the comma is replaced in a local copy: "1,5" is read as 1.5. All commas are
    // replaced, so "1,234.5" becomes "1.234.5" and is refused below instead of being misread. A
    // field with a comma that does not fit the buffer is refused too.
    if (decimalComma && field.find(',') != std::string_view::npos) {
        if (field.size() >= sizeof buffer) {
            return false;
        }
        std::memcpy(buffer, field.data(), field.size());
        std::replace(buffer, buffer + field.size(), ',', '.');
        field = std::string_view(buffer, field.size());
    }
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be consumed: "12abc" parses as 12 but stops early and is refused. "nan"
    // and "inf" do pass, so the caller has to check for finite values.
    return error == std::errc() && end == field.data() + field.size();
}

// With a comma as separator "1,5" already means two fields, so a decimal comma is taken only with
// tabs and semicolons. Space-separated rows must use a point.
bool AllowsDecimalComma(Separator separator) {
    return separator == Separator::Tab || separator == Separator::Semicolon;
}

// Whether `line` is a data row under `separator`: at least two fields, all numbers.
bool IsDataRow(std::string_view line, Separator separator, std::vector<std::string_view>& fields) {
    SplitFields(line, separator, fields);
    if (fields.size() < 2) {
        return false;
    }
    double value = 0;
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return ReadNumber(field, AllowsDecimalComma(separator), value);
    });
}

// Returns the first separator under which the line is a data row, and leaves that split in
// `fields`, whose size FindDataStart takes as the table's width. The order matters: "1\t2" is a
// row under Tab and under Spaces, and Tab must win because it keeps empty inner fields and allows
// decimal commas. "0,1;2,5" is a single field under Tab and then two numbers, 0.1 and 2.5, under
// Semicolon.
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

// Walks the text line by line, without line ends, counting lines from 1.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    // A '\n' at the end of the text does not start another line: "a\nb\n" gives two lines. Blank
    // lines are returned and counted, so Number() stays the line number a user sees in an editor.
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        const std::size_t found = text_.find('\n', at_);
        const std::size_t end = found == std::string_view::npos ? text_.size() : found;
        line = text_.substr(at_, end - at_);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lineStart_ = at_;
        at_ = end + 1;
        ++number_;
        return true;
    }
    std::size_t Number() const { return number_; }        // of the line last read
    std::size_t LineStart() const { return lineStart_; }  // its offset in the text
    std::size_t Offset() const { return at_; }            // of the next line

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t number_ = 0;
};

// The line that ends just before `offset`, skipping blank lines and "BEGIN"; empty when none.
std::string_view LineAbove(std::string_view text, std::size_t offset) {
    std::size_t end = offset;
    // `offset` must be the start of a line, so the character before `end` is the '\n' of the line
    // above. In "V\tC\n\n1\t2" the data start at 5: the first pass finds the blank line at 4 and
    // moves `end` there, the second returns "V\tC". The lineEnd == 0 cases cover a text that
    // begins with '\n', where there is nothing further to search and lineEnd - 1 would wrap
    // around.
    while (end > 0) {
        const std::size_t lineEnd = end - 1;  // the '\n' before `end`
        const std::size_t previous = text.rfind('\n', lineEnd == 0 ? 0 : lineEnd - 1);
        const std::size_t start =
            (previous == std::string_view::npos || lineEnd == 0) ? 0 : previous + 1;
        const std::string_view line = Trimmed(text.substr(start, lineEnd - start));
        if (!line.empty() && line != "BEGIN") {
            return line;
        }
        end = start;
    }
    return {};
}

// Where the data start in a file with a line "BEGIN": the offset after that line.
std::optional<std::size_t> AfterBeginMarker(std::string_view text) {
    // "BEGIN" may also occur inside a header sentence, so a hit counts only when it is the whole
    // trimmed line; otherwise the search goes on from the next character.
    for (std::size_t at = text.find("BEGIN"); at != std::string_view::npos;
         at = text.find("BEGIN", at + 1)) {
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t lineStart = (start == std::string_view::npos || at == 0) ? 0 : start + 1;
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end;
        if (Trimmed(text.substr(lineStart, end - lineStart)) == "BEGIN") {
            // When the marker is the last line and has no '\n', end + 1 would lie past the text,
            // hence the limit.
            return std::min(end + 1, text.size());
        }
    }
    return std::nullopt;
}

// ---- Column names and units --------------------------------------------------------------

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. 0x80–0xBF are continuation bytes and
        // 0xC0 and 0xC1 can only start overlong forms, so the next test refuses them as leads,
        // along with leads above 0xF4 and sequences cut off by the end of the text.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Keeps column names and the fields quoted in error messages valid UTF-8, whatever the file's
// encoding. Text that fails the check is taken as Latin-1, where each byte is its own code point:
// 0xB5 (µ) becomes 0xC2 0xB5.
std::string AsUtf8(std::string_view text) {
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;  // Latin-1, byte by byte
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// Changes ASCII letters only; the bytes of multi-byte characters pass through untouched and the
// locale plays no part.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The SI factor of a unit, or nothing for a unit this reader does not scale.
std::optional<double> UnitScale(std::string_view unit) {
    unit = Trimmed(unit);
    // Micro appears as "u", as the micro sign in UTF-8 and in Latin-1, and as the Greek letter mu,
    // because ColumnOf passes the raw bytes of the file and not the converted name. Case counts,
    // so "pF" is scaled and "PF" is not.
    const struct {
        std::string_view prefix;
        double scale;
    } prefixes[] = {{"", 1},        {"m", 1e-3},        {"u", 1e-6}, {"\xC2\xB5", 1e-6},
                    {"\xB5", 1e-6}, {"\xCE\xBC", 1e-6}, {"n", 1e-9}, {"p", 1e-12},
                    {"f", 1e-15}};
    for (const auto& [prefix, scale] : prefixes) {
        for (const char* base : {"F", "V"}) {
            // The size test makes the match exact, prefix plus one letter, so the empty prefix
            // accepts just "F" and "V". "fV" is left out on purpose and stays unscaled.
            if (unit.size() == prefix.size() + 1 && unit.starts_with(prefix) &&
                unit.back() == *base && !(prefix == "f" && *base == 'V')) {
                return scale;
            }
        }
    }
    return std::nullopt;
}

// Splits "Cs [pF]", "Voltage (mV)" or "Cs/µF" into the name and the SI factor of its unit.
TMeasurementColumn ColumnOf(std::string_view field) {
    field = Trimmed(field);
    // Comment and colon marks may stand before a single name as well, as in "#V"; they are removed
    // so that the name tests see the bare name.
    while (field.starts_with('#') || field.starts_with(':')) {
        field = Trimmed(field.substr(1));
    }
    // The name keeps its unit, for labels and for FindColumn; BaseName cuts it off where needed.
    // The scale stays 1 unless a known unit turns up below.
    TMeasurementColumn column{AsUtf8(field), 1};
    const auto bracketed = [&](char open, char close) -> std::optional<std::string_view> {
        if (!field.ends_with(close)) {
            return std::nullopt;
        }
        const std::size_t at = field.rfind(open);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        // For "Cs [pF]", '[' is at 3 and the size is 7, so 7 − 3 − 2 = 2 characters from position
        // 4 give "pF". Taking the last opening mark leaves earlier brackets in the name alone.
        return field.substr(at + 1, field.size() - at - 2);
    };
    std::optional<std::string_view> unit = bracketed('[', ']');
    if (!unit) {
        unit = bracketed('(', ')');
    }
    if (!unit) {
        // The slash is tried last, so that brackets win in a name that has both. What follows it
        // need not be a unit: in "1/C" UnitScale does not know "C", and the scale stays 1.
        if (const std::size_t slash = field.rfind('/'); slash != std::string_view::npos) {
            unit = field.substr(slash + 1);
        }
    }
    if (unit) {
        if (const auto scale = UnitScale(*unit)) {
            column.siScale = *scale;
        }
    }
    return column;
}

// The name without its unit, in lower case: what the column kinds are told by.
std::string BaseName(const std::string& name) {
    std::string base = Lower(name);
    for (const char mark : {'[', '(', '/'}) {
        // A mark at position 0 is not cut, since that would leave an empty name. "Cs [pF]" becomes
        // "cs", and "<Ewe>/V" becomes "<ewe>", which is why the voltage list holds that form.
        if (const std::size_t at = base.find(mark); at != std::string::npos && at > 0) {
            base.erase(at);
        }
    }
    return std::string(Trimmed(base));
}

// The short names must match exactly, because a search for "v" or "e" inside a name would hit
// almost anything. "voltage" and "bias" are distinctive enough to be found anywhere in it.
bool NamesVoltage(const std::string& name) {
    const std::string base = BaseName(name);
    for (const char* exact : {"v", "u", "e", "ewe", "<ewe>", "dcv", "vdc", "vbias"}) {
        if (base == exact) {
            return true;
        }
    }
    return base.find("voltage") != std::string::npos || base.find("bias") != std::string::npos ||
           base.starts_with("v_") || base.starts_with("v ");
}

bool NamesCapacitance(const std::string& name) {
    const std::string base = BaseName(name);
    if (base.find("-2") != std::string::npos || base.find("^2") != std::string::npos) {
        return false;  // 1/C², not C
    }
    // Short names must match whole or be followed by a space or underscore, so "Cs_1kHz" counts
    // while "current" and "cycle" do not.
    for (const char* exact : {"c", "cp", "cs", "capacitance"}) {
        if (base == exact) {
            return true;
        }
    }
    for (const char* prefix :
         {"c ", "c_", "cp ", "cp_", "cs ", "cs_", "capacitance ", "capacitance_"}) {
        if (base.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

// ---- Errors ----------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& fileName, std::size_t line, std::size_t column,
                       const std::string& what) {
    throw Exception("'" + fileName + "' の " + std::to_string(line) + " 行 " +
                    std::to_string(column) + " 列目: " + what);
}

[[noreturn]] void FailWholeFile(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': " + what);
}

// ---- The reader ------------------------------------------------------------------------------

struct DataStart {
    std::size_t offset = 0;  // of the first data row in the text
    std::size_t line = 0;    // its number, from 1
    Separator separator = Separator::Tab;
    std::size_t width = 0;  // 0: the line after "BEGIN" is not a data row
};

// Without a marker, header lines are passed over until one reads as two or more numbers. After
// "BEGIN" the first line that is neither blank nor a comment has to be data: if it is not, width 0
// tells ReadMeasurementTable to report that line rather than search on. "END" before any data
// means there is none.
std::optional<DataStart> FindDataStart(std::string_view text) {
    const std::optional<std::size_t> afterBegin = AfterBeginMarker(text);
    LineCursor lines(text);
    std::vector<std::string_view> fields;
    std::string_view line;
    while (lines.Next(line)) {
        // The skipped lines still go through the cursor, so the line number in the result counts
        // from the top of the file.
        if (afterBegin && lines.LineStart() < *afterBegin) {
            continue;  // before the marker everything is header
        }
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        if (afterBegin && trimmed == "END") {
            return std::nullopt;
        }
        if (const auto separator = DataSeparatorOf(line, fields)) {
            return DataStart{lines.LineStart(), lines.Number(), *separator, fields.size()};
        }
        if (afterBegin) {
            return DataStart{lines.LineStart(), lines.Number(), Separator::Tab, 0};
        }
    }
    return std::nullopt;
}

// The names of the columns: the nearest line above the data (a "BEGIN" marker aside), when it
// splits into as many fields as the data have; otherwise the columns are unnamed.
std::vector<TMeasurementColumn> ColumnsOf(std::string_view text, const DataStart& start) {
    std::string_view line = LineAbove(text, start.offset);
    // The names may stand in a comment line, possibly behind several marks such as "## V"; all of
    // them are removed before the split.
    while (line.starts_with('#') || line.starts_with("//")) {
        line = Trimmed(line.substr(line.starts_with('#') ? 1 : 2));
    }
    std::vector<std::string_view> fields;
    // Some files separate the names with commas although the data use another mark: for
    // tab-separated data, "# V, Cs [pF]" is one field under Tab but two under Comma, which fits a
    // width of 2. The count has to match exactly, since otherwise a line of prose could be taken
    // for names.
    for (const Separator separator : {start.separator, Separator::Comma}) {
        SplitFields(line, separator, fields);
        if (fields.size() == start.width) {
            std::vector<TMeasurementColumn> columns;
            for (const std::string_view field : fields) {
                columns.push_back(ColumnOf(field));
            }
            return columns;
        }
    }
    return std::vector<TMeasurementColumn>(start.width);
}

[[noreturn]] void FailOverTheLimit(const std::string& fileName) {
    FailWholeFile(fileName, "50 MB を超えるファイルは読めません");
}

// Reads the whole of `in`, or refuses once it holds more than the limit. `expectedSize`, when
// known, is reserved at once, so that a large file is not copied while the text grows.
std::string ReadAtMostTheLimit(std::istream& in, const std::string& fileName,
                               std::uintmax_t expectedSize = 0) {
    // This check must come before the reserve, or a huge reported size would be allocated first.
    if (expectedSize > kMeasurementFileLimit) {
        FailOverTheLimit(fileName);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(expectedSize));
    char chunk[1 << 16];
    // The last, short chunk makes read() fail but still leaves its bytes in gcount(), so both are
    // tested. The limit is checked again after each chunk because the expected size may be 0 for
    // unknown, as with standard input, or the file may have grown since.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMeasurementFileLimit) {
            FailOverTheLimit(fileName);
        }
    }
    return text;
}

}  // namespace

// An unnamed column is shown by its position from 1, the same number FindColumn accepts.
std::string TMeasurementTable::ColumnLabel(std::size_t column) const {
    const std::string& name = columns[column].name;
    return name.empty() ? std::to_string(column + 1) : name;
}

// Depends on `columns` being filled in already, as that gives the number of values per row.
void TMeasurementTable::Reserve(std::size_t rows) {
    values_.reserve(rows * columns.size());
    rowLines_.reserve(rows);
}

// `values` must point to at least columns.size() numbers. Rows are stored one after another in
// values_, so the column count must not change once the first row is in; rowLines_ keeps one line
// number per row.
void TMeasurementTable::AppendRow(const double* values, std::size_t line) {
    values_.insert(values_.end(), values, values + columns.size());
    rowLines_.push_back(static_cast<std::uint32_t>(line));
}

TMeasurementTable ReadMeasurementTable(std::string_view text, std::string fileName,
                                       const TReadProgress& progress) {
    // A UTF-8 byte order mark would otherwise stick to the first name or number of the file and
    // spoil it.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const std::optional<DataStart> start = FindDataStart(text);
    if (!start) {
        FailWholeFile(fileName, "データ行がありません");
    }
    if (start->width == 0) {
        std::string_view line = text.substr(start->offset);
        line = line.substr(0, line.find('\n'));
        Fail(fileName, start->line, 1, "数値ではありません: '" + AsUtf8(Trimmed(line)) + "'");
    }
    TMeasurementTable table;
    table.fileName = std::move(fileName);
    // Which line names the columns is decided once the data's separator and width are known.
    table.columns = ColumnsOf(text, *start);
    const std::string_view data = text.substr(start->offset);
    // Room for as many rows as the data hold if the rest are as long as the first (and a
    // third more), so that a large file is not copied while it grows.
    const std::size_t firstRowLength = std::max<std::size_t>(data.find('\n'), 1);
    // With 1,000,000 bytes of data and a first row of 20, this reserves 50,000 · 4 / 3 + 1 =
    // 66,667 rows. If the data have no '\n', find returns npos, the quotient is 0 and one row is
    // reserved. The estimate affects speed alone, as the vectors grow when it is too small.
    table.Reserve(data.size() / firstRowLength * 4 / 3 + 1);

    const bool decimalComma = AllowsDecimalComma(start->separator);
    std::vector<std::string_view> fields;
    std::vector<double> row(start->width);
    LineCursor lines(data);
    std::string_view line;
    while (lines.Next(line)) {
        const std::size_t number = start->line + lines.Number() - 1;
        // Asked before blank and comment lines are skipped, so these count towards the interval
        // too. A callback that returns false ends the reading with EAbort, and the partial table
        // is discarded.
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
        SplitFields(line, start->separator, fields);
        // A short row is an error placed at the first missing column. Fields beyond the width set
        // by the first row are ignored.
        if (fields.size() < start->width) {
            Fail(table.fileName, number, fields.size() + 1,
                 "列が足りません（" + std::to_string(start->width) + " 列のはずが " +
                     std::to_string(fields.size()) + " 列）");
        }
        for (std::size_t k = 0; k < start->width; ++k) {
            if (!ReadNumber(fields[k], decimalComma, row[k])) {
                Fail(table.fileName, number, k + 1,
                     "数値ではありません: '" + AsUtf8(fields[k]) + "'");
            }
            // Infinities and NaN are refused here because later steps rely on it: DistinctValues
            // sorts the values, and NaN has no place in that order.
            if (!std::isfinite(row[k])) {
                Fail(table.fileName, number, k + 1,
                     "有限の数値ではありません: '" + AsUtf8(fields[k]) + "'");
            }
        }
        table.AppendRow(row.data(), number);
    }
    // Reports completion even for files shorter than one interval; returning false cancels here as
    // well.
    if (progress && !progress(1.0)) {
        throw EAbort();
    }
    return table;
}

TMeasurementTable ReadMeasurementFile(const std::string& path, const TReadProgress& progress) {
    if (path == "-") {
        // The string is a temporary that lives until the call returns, which is long enough
        // because the table holds no views into it.
        return ReadMeasurementTable(ReadAtMostTheLimit(std::cin, path), path, progress);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        FailWholeFile(path, std::string("開けません: ") + std::strerror(errno));
    }
    std::error_code noSize;  // a pipe or a device has none: it is read until the limit
    const std::uintmax_t size = std::filesystem::file_size(path, noSize);
    // When the size cannot be had, file_size returns the largest uintmax_t, which would count as
    // over the limit; 0 is passed instead and the limit is enforced while reading.
    return ReadMeasurementTable(ReadAtMostTheLimit(file, path, noSize ? 0 : size), path, progress);
}

std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (NamesCapacitance(table.columns[c].name)) {
            found.push_back(c);
        }
    }
    return found;
}

// The first matching column from the left wins, so a second voltage column is not considered.
std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (NamesVoltage(table.columns[c].name)) {
            return c;
        }
    }
    return std::nullopt;
}

std::vector<double> DistinctValues(const TMeasurementTable& table, std::size_t column) {
    std::vector<double> values;
    values.reserve(table.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        values.push_back(table.Value(r, column));
    }
    std::sort(values.begin(), values.end());
    // unique removes only neighbouring duplicates, hence the sort before it. Values are compared
    // exactly, so two readings that differ in the last digit stay separate.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table) {
    const std::optional<std::size_t> voltage = VoltageColumn(table);
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    std::vector<TSweepSelector> selectors;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c == voltage ||
            std::find(capacitances.begin(), capacitances.end(), c) != capacitances.end()) {
            continue;
        }
        std::vector<double> values = DistinctValues(table, c);
        // A selector must take at least two values and on average cover two rows or more per
        // value. In a table of 200 rows a column with 2 frequencies qualifies (4 ≤ 200), a running
        // index with 200 values does not (400 > 200), and a constant column selects nothing.
        if (values.size() >= 2 && values.size() * 2 <= table.RowCount()) {
            selectors.push_back({c, std::move(values)});
        }
    }
    return selectors;
}

std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // A name that is entirely a number is a position from 1, so "2" gives index 1, and "0" or one
    // past the last column gives none. "1/C" parses as 1 but stops at the slash, so it is looked
    // up as a name.
    if (error == std::errc() && end == name.data() + name.size()) {
        if (number >= 1 && number <= table.ColumnCount()) {
            return number - 1;
        }
        return std::nullopt;
    }
    const std::string wanted = Lower(Trimmed(name));
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        // Accepts the name with its unit or without: "Cs [pF]" is found by "cs [pf]" and by "cs".
        // The leftmost match is returned.
        if (Lower(table.columns[c].name) == wanted || BaseName(table.columns[c].name) == wanted) {
            return c;
        }
    }
    return std::nullopt;
}

TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice) {
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    const std::optional<std::size_t> namedVoltage = VoltageColumn(table);
    std::optional<std::size_t> chosen = choice.capacitanceColumn;
    if (!chosen && !capacitances.empty()) {
        chosen = capacitances.front();
    }
    // Without usable names the first two columns are V and C.
    const std::size_t voltage = namedVoltage.value_or(chosen == std::size_t{0} ? 1 : 0);
    const std::size_t capacitance = chosen.value_or(voltage == 0 ? 1 : 0);
    TMeasurement measurement;
    measurement.fileName = table.fileName;
    measurement.capacitanceLabel = table.ColumnLabel(capacitance);
    // Flipping the voltage is folded into the scale: −500 in a column in mV becomes −500 · 1e-3 ·
    // −1 = 0.5 V.
    const double voltageScale = table.columns[voltage].siScale * (choice.flipVoltage ? -1 : 1);
    const double capacitanceScale = table.columns[capacitance].siScale;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        // Exact comparison works when selectorValue comes from DistinctValues, which returns the
        // table's own numbers. A value typed or computed elsewhere has to equal the stored one
        // exactly.
        if (choice.selectorColumn &&
            table.Value(r, *choice.selectorColumn) != choice.selectorValue) {
            continue;
        }
        const double c = table.Value(r, capacitance) * capacitanceScale;
        // Written as a negation so that NaN would be dropped as well as zero and negative values.
        // Rows of other sweeps have already been passed over, so skippedRows counts just the
        // unusable points of the chosen one.
        if (!(c > 0)) {
            ++measurement.skippedRows;
            continue;
        }
        // Both vectors grow together after all tests have passed, so equal indices always belong
        // to the same row.
        measurement.voltage.push_back(table.Value(r, voltage) * voltageScale);
        measurement.capacitance.push_back(c);
    }
    if (measurement.voltage.empty()) {
        FailWholeFile(table.fileName, "選んだ行に C > 0 の点がありません");
    }
    return measurement;
}

}  // namespace scv
