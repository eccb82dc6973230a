// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/lab_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/exceptions.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/text_lines.h"

namespace scv {

std::string WholeInput(TByteSource& source, const TReadProgress& progress) {
    // A source that already holds everything is copied at once, without a call of `progress`.
    if (const std::optional<std::string_view> whole = source.Whole()) {
        return std::string(*whole);
    }
    constexpr std::size_t kChunk = 1 << 20;
    const std::optional<std::uint64_t> size = source.Size();
    std::string text;
    while (true) {
        // The string grows by 1 MiB, is filled from the old end, then cut to what arrived. A short
        // read is therefore no end of input; only a read of 0 bytes is.
        const std::size_t held = text.size();
        text.resize(held + kChunk);
        const std::size_t got = source.Read(text.data() + held, kChunk);
        text.resize(held + got);
        if (got == 0) {
            return text;
        }
        // A share can be given only for a known size above zero, which also keeps the division
        // defined: 1 MiB of 4 gives 0.25. A callback that returns false cancels the reading
        // through EAbort.
        if (progress && size && *size > 0 &&
            !progress(static_cast<double>(text.size()) / static_cast<double>(*size))) {
            throw EAbort();
        }
    }
}

TMeasurementTable LabTable(const std::string& fileName, const std::vector<std::string>& names,
                           std::vector<std::vector<double>> columns, TFileHeader header,
                           std::vector<std::string> choices) {
    // Tested first, so a file without rows is told so and does not get a message about names. The
    // second half also guards the front() used below.
    if (columns.empty() || columns.front().empty()) {
        throw Exception("'" + fileName + "': データ行がありません");
    }
    if (names.size() != columns.size() || names.size() > kMeasurementColumnLimit) {
        throw Exception("'" + fileName + "': 列の名前と列の数が合いません");
    }
    for (const std::vector<double>& column : columns) {
        if (column.size() != columns.front().size()) {
            throw Exception("'" + fileName + "': 列の長さがそろっていません");
        }
    }
    TMeasurementTable table;
    table.fileName = fileName;
    table.header = std::move(header);
    table.readingChoices = std::move(choices);
    std::vector<TMeasurementColumn> described;
    for (const std::string& name : names) {
        // Same order as `names`, so described[k] belongs to columns[k].
        described.push_back(ColumnOfName(name));
    }
    table.SetColumns(std::move(described), std::move(columns));
    // Must follow SetColumns, as it works on the columns the table now holds.
    AddModelCapacitances(table);
    return table;
}

// n marks give n + 1 fields, so an empty line gives one empty field and "a,,b" keeps its empty
// middle. The fields are views into `line` and last only as long as its text.
std::vector<std::string_view> FieldsAt(std::string_view line, char mark) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(mark, start);
        fields.push_back(
            Trimmed(line.substr(start, at == std::string_view::npos ? at : at - start)));
        if (at == std::string_view::npos) {
            return fields;
        }
        start = at + 1;
    }
}

namespace {

// The number `text` begins with, as std::from_chars reads it, and where it ends. One beyond a
// double's range either way ("1e400", "1e-400") is an infinity of its sign: no instrument
// writes such a value, and the rule refuses it by its place.
std::optional<double> LeadingNumber(std::string_view text, const char*& end) {
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    end = stop;
    // No characters used means no number. Out of range is let through here because the text was a
    // number, only too large or too small.
    if (stop == text.data() || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves `value` untouched in this case, so the sign has to come from the text.
        return text.starts_with('-') ? -INFINITY : INFINITY;
    }
    return value;
}

}  // namespace

std::optional<double> NumberOfText(std::string_view text, bool decimalComma) {
    char buffer[64];
    // "1,5E+3" is read as 1500. Text with both marks, like "1.234,5", is refused, since the dot
    // could be a thousands mark. The length test keeps the copy within the buffer.
    if (decimalComma && text.find(',') != std::string_view::npos) {
        if (text.size() >= sizeof buffer || text.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        std::ranges::replace_copy(text, buffer, ',', '.');
        text = std::string_view(buffer, text.size());
    }
    const char* end = nullptr;
    const std::optional<double> value = LeadingNumber(text, end);
    // The whole text must be the number: "5 V" stops after 5 and gives nothing, and so does
    // "1,2,3", which as "1.2.3" stops after "1.2".
    if (!value || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void FailLine(const std::string& fileName, std::size_t line, const std::string& what) {
    throw Exception("'" + fileName + "' の " + std::to_string(line) + " 行: " + what);
}

std::optional<double> SpiceNumber(std::string_view text) {
    text = Trimmed(text);
    const char* end = nullptr;
    const std::optional<double> number = LeadingNumber(text, end);
    if (!number) {
        return std::nullopt;
    }
    const double value = *number;
    // Lowering makes the case of a suffix meaningless, as in SPICE: "1M" and "1m" are both 0.001,
    // and a million is "1MEG".
    const std::string suffix = LowerAscii(text.substr(static_cast<std::size_t>(end - text.data())));
    // A suffix and a unit's letters after it, or nothing but letters ("1.0V"): no other mark.
    if (!std::ranges::all_of(suffix, [](char c) { return (c >= 'a' && c <= 'z') || c == ' '; })) {
        // Digits or signs after the number, as in "5%" or "1.2.3", mean that it is no such value.
        return std::nullopt;
    }
    // The order matters, because the first match wins: "meg" and "mil" must stand before "m", or
    // "10meg" would be read as 0.01.
    const struct {
        const char* letters;
        double scale;
    } suffixes[] = {{"meg", 1e6}, {"mil", 25.4e-6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9},
                    {"u", 1e-6},  {"m", 1e-3},      {"k", 1e3},   {"g", 1e9},   {"t", 1e12}};
    for (const auto& s : suffixes) {
        // Only the start is compared, so unit letters may follow: "10pF" gives 1e-11. A lone "F"
        // is the suffix femto, so "1F" is 1e-15.
        if (suffix.starts_with(s.letters)) {
            return value * s.scale;
        }
    }
    // No suffix, or letters that start with none of them, as in "1.0V", leave the number unscaled.
    return value;
}

}  // namespace scv
