// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// Tells what the columns of a measurement table hold from their names, and in one test from their
// values. Names are first reduced by BaseName to lower case without unit, then matched against
// word lists; the capacitance and voltage searches both turn away names that NamesError
// recognises. DefaultVoltageColumn ranks the voltage matches, and VoltageColumn reuses its choice.
// A second group reads temperatures or frequencies out of names, relying on ToSi to accept or
// refuse a unit. The last functions word columns for messages and questions. Nothing here changes
// the table or keeps state between calls.
bool ContainsAny(const std::string& text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string::npos; });
}

bool NamesVoltage(const std::string& name) {
    const std::string base = BaseName(name);
    // Short names must match whole, since a letter such as "e" or "v" occurs in many unrelated
    // words. "Ewe/V" arrives here as "ewe", its unit already cut off.
    for (const char* exact : {"v", "u", "e", "ewe", "<ewe>", "dcv", "vdc", "vbias", "vg", "vgate",
                              "vmeas", "vdet", "vset", "vapplied", "v_det", "v_meas"}) {
        if (base == exact) {
            return true;
        }
    }
    return ContainsAny(base, {"voltage", "bias", "potential"}) || base.starts_with("v_") ||
           base.starts_with("v ");
}

}  // namespace

bool NamesError(const std::string& name) {
    const std::string base = BaseName(name);
    const std::string lower = LowerAscii(name);
    // The second search runs on the whole lowered name, not the base, so its marks count even
    // inside brackets or after a slash.
    return ContainsAny(base, {"err", "std", "sigma", "uncert", "deviation", "\xCF\x83"}) ||
           ContainsAny(lower, {"\xCE\x94", "\xE2\x88\x86"}) || base == "dc" ||
           base.starts_with("dc ") || base.starts_with("dc_") || base.starts_with("d(c") ||
           base.starts_with("dcp") || base.starts_with("dcs");
}

namespace {

bool NamesCapacitance(const std::string& name) {
    const std::string base = BaseName(name);
    // This has to come before the prefix test below: "C_err" begins with "c_" and would otherwise
    // pass as a capacitance. "Cs-2/µF-2" has the base "cs-2" and stops here.
    if (base.find("-2") != std::string::npos || base.find("^2") != std::string::npos ||
        NamesError(name)) {
        return false;  // 1/C², or an error of C, not C
    }
    // "Cap" is how several instruments' exports abbreviate it.
    for (const char* exact : {"c", "cp", "cs", "cap", "capacitance"}) {
        if (base == exact) {
            return true;
        }
    }
    // Each prefix ends in a space or an underscore, so "C 1000 Hz" passes while "Current" and
    // "Cycle" do not.
    for (const char* prefix :
         {"c ", "c_", "cp ", "cp_", "cs ", "cs_", "cap ", "cap_", "capacitance ", "capacitance_"}) {
        if (base.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

// How surely a voltage column's name says it is the device's own voltage: a measured one
// (2) over a plain one (1) over a set or nominal one (0).
int MeasuresTheDevice(const std::string& name) {
    const std::string base = BaseName(name);
    // Tested before the set words, so a name holding words of both kinds ranks as measured.
    if (ContainsAny(base, {"meas", "actual", "det", "device", "real", "read", "sense"})) {
        return 2;
    }
    if (ContainsAny(base, {"set", "nominal", "nom ", "nom_", "target", "applied", "program",
                           "source", "supply"}) ||
        base.starts_with("nom")) {
        return 0;
    }
    return 1;
}

}  // namespace

std::string BaseName(std::string_view name) {
    std::string base = LowerAscii(name);
    for (const char mark : {'[', '(', '/'}) {
        // A mark at the very start is left alone, so a name that is only "[V]" becomes "[v]"
        // rather than empty.
        if (const std::size_t at = base.find(mark); at != std::string::npos && at > 0) {
            base.erase(at);
        }
    }
    return std::string(Trimmed(base));
}

std::string UnitOfName(const std::string& name) {
    // Square brackets win over parentheses, and the last pair of a kind counts: "C (1 kHz) [pF]"
    // gives "pF". The slash is tried only when neither pair is found. Case is kept, because it
    // tells unit prefixes apart.
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t at = name.rfind(open);
        const std::size_t end = name.rfind(close);
        if (at != std::string::npos && end != std::string::npos && end > at) {
            return name.substr(at + 1, end - at - 1);
        }
    }
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        return name.substr(slash + 1);
    }
    return {};
}

// Unlike VoltageColumns, this does not look at a column's source, so columns that did not come
// from the file are found too.
std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (NamesCapacitance(table.columns[c].name)) {
            found.push_back(c);
        }
    }
    return found;
}

std::vector<std::size_t> VoltageColumns(const TMeasurementTable& table) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        // The error test is needed beside the voltage test: "V_std" begins with "v_" and so passes
        // as a voltage by name.
        if (table.columns[c].source == TColumnSource::File && NamesVoltage(table.columns[c].name) &&
            !NamesError(table.columns[c].name)) {
            found.push_back(c);
        }
    }
    return found;
}

TVoltageGuess DefaultVoltageColumn(const TMeasurementTable& table) {
    TVoltageGuess guess;
    guess.named = VoltageColumns(table);
    if (guess.named.empty()) {
        guess.column = 0;
        guess.reason = "電圧と名のつく列がないので 1 列目";
        return guess;
    }
    // The rank outweighs the position as long as column indices stay below 100000. A measured
    // column at index 5 scores 199995 and beats a plain one at index 1 with 99999; between equal
    // ranks the smaller index scores higher. The list is not empty here, so the iterator can be
    // dereferenced.
    guess.column = *std::ranges::max_element(guess.named, {}, [&](std::size_t c) {
        // The most surely measured; of equals, the first.
        return MeasuresTheDevice(table.columns[c].name) * 100000 - static_cast<int>(c);
    });
    if (guess.named.size() == 1) {
        guess.reason = "電圧の列";
    } else if (MeasuresTheDevice(table.columns[guess.column].name) == 2) {
        guess.reason = "素子で測った電圧の列（設定値の列より優先）";
    } else if (MeasuresTheDevice(table.columns[guess.column].name) == 1 &&
               std::ranges::any_of(guess.named, [&](std::size_t c) {
                   return MeasuresTheDevice(table.columns[c].name) == 0;
               })) {
        guess.reason = "設定値でない電圧の列";
    } else {
        // Reached only when all the named columns share one rank, either all plain or all set, so
        // position alone decided.
        guess.reason = "電圧の列のうち最初のもの";
        guess.told = false;
    }
    return guess;
}

std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table) {
    const std::vector<std::size_t> named = VoltageColumns(table);
    // Checked first because DefaultVoltageColumn answers 0 when no name matches, which would look
    // like a real match in the first column.
    if (named.empty()) {
        return std::nullopt;
    }
    return DefaultVoltageColumn(table).column;
}

std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name) {
    // A name first: columns may be named by numbers ("300" for 300 K).
    const std::string wanted = LowerAscii(Trimmed(name));
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (LowerAscii(table.columns[c].name) == wanted) {
            return c;
        }
    }
    // A separate pass, so that a full match anywhere beats an earlier match without unit: with
    // columns "Freq [Hz]" and "freq", the request "freq" takes the second.
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (!wanted.empty() && BaseName(table.columns[c].name) == wanted) {
            return c;
        }
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must be the number: "3" gives index 2, while "3a" and "0" give nothing.
    if (error == std::errc() && end == name.data() + name.size() && number >= 1 &&
        number <= table.ColumnCount()) {
        return number - 1;
    }
    return std::nullopt;
}

// "C 300 K [pF]" loses its unit, then its "C", and leaves "300 K": the number 300 and a rest "K"
// that converts as a temperature.
std::optional<TNamedValue> ValueInName(const std::string& name) {
    // Without the capacitance's own unit: "[pF]" or "(F)" wherever it stands, "/µF" at the end.
    std::string withoutUnit(Trimmed(name));
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t at = withoutUnit.rfind(open);
        const std::size_t end = at == std::string::npos ? at : withoutUnit.find(close, at);
        // Only a bracket whose content converts as a capacitance is cut, so "C (300 K)" keeps its
        // value. Text after the bracket survives: "C[F] 10 kHz" becomes "C 10 kHz".
        if (end != std::string::npos &&
            ToSi(1, withoutUnit.substr(at + 1, end - at - 1), TQuantityKind::Capacitance)) {
            withoutUnit.erase(at, end - at + 1);
        }
    }
    if (const std::size_t slash = withoutUnit.rfind('/');
        slash != std::string::npos &&
        ToSi(1, withoutUnit.substr(slash + 1), TQuantityKind::Capacitance)) {
        withoutUnit.erase(slash);
    }
    // A view into withoutUnit, which must therefore stay unchanged from here to the end of the
    // function.
    std::string_view rest = Trimmed(withoutUnit);
    // The quantity's letters before the value: "C ", "Cp_", "T=", "f = ".
    const std::string lower = LowerAscii(rest);
    for (const std::string_view letters :
         {"capacitance", "temperature", "frequency", "temp", "freq", "cp", "cs", "c", "t", "f"}) {
        if (lower.starts_with(letters) && lower.size() > letters.size()) {
            const char next = lower[letters.size()];
            // The letters go only when a separator or a digit follows, so "Tc 300" is not taken
            // for a "T" with a value. At most one word is removed.
            if (next == ' ' || next == '_' || next == '=' || next == '@' || next == '(' ||
                (next >= '0' && next <= '9')) {
                rest = Trimmed(rest.substr(letters.size()));
                break;
            }
        }
    }
    while (!rest.empty() && (rest.front() == '_' || rest.front() == '=' || rest.front() == '@' ||
                             rest.front() == '(' || rest.front() == ' ')) {
        rest.remove_prefix(1);
    }
    // Drops the closing partner of a "(" removed above: "(300 K)" is now "300 K)".
    while (!rest.empty() && rest.back() == ')') {
        rest.remove_suffix(1);
    }
    double number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // from_chars also accepts "inf" and "nan", hence the test for a finite number.
    if (error != std::errc() || end == rest.data() || !std::isfinite(number)) {
        return std::nullopt;
    }
    const std::string_view after =
        Trimmed(rest.substr(static_cast<std::size_t>(end - rest.data())));
    if (after.empty()) {
        return TNamedValue{number, TQuantityKind::Plain};
    }
    for (const TQuantityKind kind : {TQuantityKind::Temperature, TQuantityKind::Frequency}) {
        // The sign is judged after conversion, so a temperature below 0 °C can pass while "0 Hz"
        // cannot. Text that is no unit of either kind yields nothing, not a Plain number.
        if (const auto si = ToSi(number, after, kind); si && *si > 0) {
            return TNamedValue{*si, kind};
        }
    }
    return std::nullopt;
}

std::optional<TQuantityKind> KindOfKeyUnit(const std::string& unit) {
    for (const TQuantityKind kind : {TQuantityKind::Temperature, TQuantityKind::Frequency}) {
        // The 1 is only a probe: what counts is whether the unit converts, not the result.
        if (!unit.empty() && ToSi(1, unit, kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

double NamedValueInSi(const TMeasurementTable& table, double value) {
    if (const std::optional<TQuantityKind> kind = KindOfKeyUnit(table.namedValuesUnit)) {
        return ToSi(value, table.namedValuesUnit, *kind).value_or(value);
    }
    return value;
}

TQuantityKind KindOfNamedValues(const TMeasurementTable& table) {
    if (const std::optional<TQuantityKind> kind = KindOfKeyUnit(table.namedValuesUnit)) {
        return *kind;
    }
    // Guards the access to the first column below.
    if (table.ColumnCount() == 0) {
        return TQuantityKind::Plain;
    }
    // "Bias/Temp", "V \\ T (K)", "voltage_frequency": the words of the first column's name.
    std::string words = LowerAscii(table.columns[0].name);
    for (char& c : words) {
        if (c == '/' || c == '\\' || c == '_' || c == '(' || c == ')' || c == '[' || c == ']' ||
            c == ',' || c == ';') {
            c = ' ';
        }
    }
    words = " " + words + " ";
    if (ContainsAny(words, {" temp", " t ", " k "})) {
        return TQuantityKind::Temperature;
    }
    if (ContainsAny(words, {" freq", " f ", " hz ", " khz ", " mhz "})) {
        return TQuantityKind::Frequency;
    }
    return TQuantityKind::Plain;
}

std::string ColumnNamed(const TMeasurementTable& table, std::size_t column) {
    const std::string& name = table.columns[column].name;
    return (name.empty() ? std::string("名前のない列") : Quoted(name)) + "（" +
           std::to_string(column + 1) + " 列目）";
}

bool CanBeCapacitance(const TMeasurementTable& table, std::size_t column) {
    const double scale = table.columns[column].siScale;
    bool positive = false;
    bool negative = false;
    bool varies = false;
    const double first = table.RowCount() > 0 ? table.Value(0, column) : 0;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const double value = table.Value(r, column);
        // The limit applies to the value in SI: 20 in a pF column is 2e-11 and passes, while 300
        // in a column with scale 1 rules it out at once.
        if (std::fabs(value * scale) >= 1) {
            return false;
        }
        positive = positive || value > 0;
        negative = negative || value < 0;
        varies = varies || value != first;
    }
    // A table with no rows or a single row never varies, so the answer is false for it.
    return varies && !(positive && negative);
}

std::string FirstValues(const TMeasurementTable& table, std::size_t column, std::size_t count) {
    // Instruments log rows of zeros while they settle (an impedance run's rest before its first
    // frequency); the values a user recognises a column by come after them.
    const std::size_t rows = table.RowCount();
    std::size_t first = 0;
    while (first < rows && table.Value(first, column) == 0) {
        ++first;
    }
    // A column of nothing but zeros is shown from its first row, not as an empty list.
    if (first == rows) {
        first = 0;
    }
    std::string text = first > 0 ? "…, " : "";
    const std::size_t end = std::min(rows, first + count);
    for (std::size_t r = first; r < end; ++r) {
        text += (r > first ? ", " : "") + FormatSignificant(table.Value(r, column), 6);
    }
    if (rows > end) {
        text += ", …";
    }
    return text;
}

std::string ColumnList(const TMeasurementTable& table, const std::vector<std::size_t>& columns) {
    std::string list;
    // Each entry of `columns` must be a valid index into the table. The list stops at
    // kListedItems, and the line after the loop counts the rest.
    for (std::size_t k = 0; k < columns.size() && k < kListedItems; ++k) {
        const std::size_t c = columns[k];
        list +=
            "\n  " + std::to_string(c + 1) + "  " +
            (table.columns[c].name.empty() ? "（名前なし）" : Shortened(table.columns[c].name)) +
            "  (" + FirstValues(table, c) + ")";
    }
    if (columns.size() > kListedItems) {
        list += "\n  … ほか " + std::to_string(columns.size() - kListedItems) + " 列";
    }
    return list;
}

}  // namespace scv
