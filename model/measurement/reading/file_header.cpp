// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/file_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/exceptions.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/physical_value.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// The key without a unit in brackets or parentheses, trimmed, in lower case: what the kinds of
// entry are told by. "Temperature [K]" gives "temperature"; the unit is "K".
struct KeyParts {
    // The base owns its text because it is lowered; the unit is a view into the key passed to
    // PartsOf, in its original case, and must not outlive it.
    std::string base;
    std::string_view unit;
};

KeyParts PartsOf(std::string_view key) {
    key = Trimmed(key);
    KeyParts parts;
    std::string_view base = key;
    // Square brackets are tried first, and the first kind with both ends wins: "Freq (set) [Hz]"
    // gives the base "freq (set)" and the unit "Hz". Anything after the closing bracket is
    // dropped.
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t at = key.find(open);
        // The search starts at the opening bracket, so a closing one before it cannot match. With
        // no opening bracket the start is 0 only to keep the call valid; the test below discards
        // the result.
        const std::size_t end = key.find(close, at == std::string_view::npos ? 0 : at);
        if (at != std::string_view::npos && end != std::string_view::npos) {
            parts.unit = Trimmed(key.substr(at + 1, end - at - 1));
            base = key.substr(0, at);
            break;
        }
    }
    parts.base = LowerAscii(Trimmed(base));
    return parts;
}

// Overflow is told apart from plain text because the two end differently: a quantity of 1e999 is
// refused, while one that reads "unknown" only earns a warning.
enum class NumberRead { Number, OutOfRange, NotANumber };

// A value's number and the unit after it: "0.001 cm²" gives 0.001 and "cm²".
NumberRead NumberAndUnit(std::string_view value, double& number, std::string_view& unit) {
    value = Trimmed(value);
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() && error != std::errc::result_out_of_range) {
        return NumberRead::NotANumber;
    }
    unit = Trimmed(value.substr(static_cast<std::size_t>(end - value.data())));
    return error == std::errc() ? NumberRead::Number : NumberRead::OutOfRange;
}

// How a value of a quantity the program uses was read: a number in SI (finite or not, for the
// rule to judge), or why it could not be.
enum class ValueRead { Taken, NoUnit, UnknownUnit, NotANumber };
struct HeaderQuantity {
    // `si` has a meaning only when `read` is Taken; the other outcomes carry 0.
    ValueRead read = ValueRead::NotANumber;
    double si = 0;
};

// The value in SI when it carries a unit of `kind`, in the key or after the number.
HeaderQuantity Quantity(const KeyParts& key, std::string_view value, TQuantityKind kind,
                        bool bareIsSi = false) {
    double number = 0;
    std::string_view unit;
    switch (NumberAndUnit(value, number, unit)) {
        case NumberRead::OutOfRange:
            return {ValueRead::Taken, INFINITY};
        case NumberRead::NotANumber:
            return {ValueRead::NotANumber, 0};
        case NumberRead::Number:
            break;
    }
    if (!std::isfinite(number)) {
        return {ValueRead::Taken, number};
    }
    if (unit.empty()) {
        unit = key.unit;
    }
    if (unit.empty()) {
        return bareIsSi ? HeaderQuantity{ValueRead::Taken, number}
                        : HeaderQuantity{ValueRead::NoUnit, 0};
    }
    const std::optional<double> si = ToSi(number, unit, kind);
    if (!si) {
        return {ValueRead::UnknownUnit, 0};
    }
    return {ValueRead::Taken, *si};
}

bool NamesOwn(const std::string& base, std::initializer_list<std::string_view> names,
              std::string_view endsWith) {
    for (const std::string_view name : names) {
        if (base == name) {
            return true;
        }
    }
    // The endings passed here begin with a space, so "gate area" counts as an area but "subarea"
    // does not. An empty ending has to be excluded, since every string ends with it.
    return !endsWith.empty() && base.ends_with(endsWith);
}

// Keys of a set point's range, not of the measurement itself.
bool NamesARange(const std::string& base) {
    // The leading spaces make these match only after an earlier word, so a key that merely starts
    // with "stop" is not caught; "range" has none and matches anywhere.
    for (const std::string_view word :
         {" from", " thru", " to", " step", " start", " stop", " limit", " min", " max", "range"}) {
        if (base.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> CommaList(std::string_view text) {
    std::vector<std::string_view> items;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trimmed(text.substr(0, comma));
        // Empty items are dropped, so "1 kHz,, 10 kHz," gives two. The items are views into the
        // text passed in.
        if (!item.empty()) {
            items.push_back(item);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return items;
}

// The header being read, and where: what a refusal or a warning names.
struct HeaderReader {
    // Made afresh for each line, holding references to the header and the file name, which must
    // outlive it. Its const methods can still add warnings, because constness does not reach
    // through a reference.
    TFileHeader& header;
    const std::string& fileName;
    std::size_t line = 0;
    std::string_view text;  // the whole line

    TValuePlace Place() const { return {fileName, line, 0, text}; }
    void Warn(const std::string& what) const {
        header.warnings.push_back("ヘッダーの " + std::to_string(line) + " 行 " +
                                  Quoted(Trimmed(text)) + ": " + what);
    }

    // A quantity the program uses: taken when it is one, refused when it is no physical value
    // (PhysicalValue), named in a warning when it cannot be read. `what` is the quantity's name
    // in a message.
    std::optional<double> Take(const HeaderQuantity& value, const char* what,
                               TPhysicalValue kind) const {
        switch (value.read) {
            case ValueRead::Taken:
                return PhysicalValue(value.si, kind, Place());
            case ValueRead::NoUnit:
                Warn(std::string("単位がないので") + what +
                     "には使いません（単位を書いてください）");
                return std::nullopt;
            case ValueRead::UnknownUnit:
                Warn(std::string("単位がわからないので") + what + "には使いません");
                return std::nullopt;
            case ValueRead::NotANumber:
                Warn(std::string(what) + "として読めませんでした");
                return std::nullopt;
        }
        return std::nullopt;
    }
};

void Understand(const HeaderReader& reader, std::string_view rawKey, std::string_view rawValue) {
    TFileHeader& header = reader.header;
    const KeyParts key = PartsOf(rawKey);
    header.entries.push_back({AsUtf8(Trimmed(rawKey)), AsUtf8(Trimmed(rawValue))});
    if (key.base.empty() || NamesARange(key.base)) {
        return;
    }
    if (NamesOwn(key.base, {"temperature", "temp", "t"}, " temperature")) {
        // One at or below 0 K is refused here; one no measurement is made at (5000 K) is set
        // aside by the analysis, with a word.
        if (auto t = reader.Take(Quantity(key, rawValue, TQuantityKind::Temperature), "温度",
                                 TPhysicalValue::Temperature)) {
            header.temperature = t;
        }
    } else if (NamesOwn(key.base, {"frequency", "freq", "f"}, " frequency")) {
        if (auto f = reader.Take(Quantity(key, rawValue, TQuantityKind::Frequency, true), "周波数",
                                 TPhysicalValue::Frequency)) {
            header.frequency = f;
        }
    } else if (NamesOwn(key.base, {"area", "s"}, " area")) {
        if (auto a = reader.Take(Quantity(key, rawValue, TQuantityKind::Area), "電極面積",
                                 TPhysicalValue::Area)) {
            header.area = a;
        }
    } else if (NamesOwn(key.base, {"epsilon", "eps", "permittivity", "epsilon_r", "eps_r"},
                        " permittivity")) {
        double number = 0;
        std::string_view unit;
        const NumberRead read = NumberAndUnit(rawValue, number, unit);
        if (read != NumberRead::NotANumber) {
            PhysicalValue(read == NumberRead::OutOfRange ? INFINITY : number,
                          TPhysicalValue::Permittivity, reader.Place());
        }
        if (read == NumberRead::Number && unit.empty()) {
            header.permittivity = number;
        } else {
            reader.Warn("比誘電率として読めませんでした（単位のない数のはずです）");
        }
    } else if (NamesOwn(key.base, {"sample", "sample name", "sample id"}, "")) {
        header.sample = AsUtf8(Trimmed(rawValue));
    } else if (NamesOwn(key.base, {"cell", "cell name"}, "")) {
        header.cell = AsUtf8(Trimmed(rawValue));
    } else if (key.base == "list of frequencies") {
        header.frequencies.clear();
        for (const std::string_view item : CommaList(rawValue)) {
            const std::optional<double> f = FrequencyOfText(item);
            if (!f) {
                reader.Warn("周波数の一覧として読めませんでした（" + Quoted(item) + "）");
                header.frequencies.clear();
                return;
            }
            if (const auto why = WhyNotPhysical(*f, TPhysicalValue::Frequency)) {
                RefuseValue(reader.Place(), *why + "（" + Quoted(item) + "）");
            }
            header.frequencies.push_back({AsUtf8(item), *f});
        }
    } else if (key.base == "legend") {
        header.legend.clear();
        for (const std::string_view item : CommaList(rawValue)) {
            header.legend.push_back(AsUtf8(item));
        }
    }
}

// One header line without its ":key" form: "key: value", "key = value" (several between tabs)
// or "key <tab> value".
void ReadLine(const HeaderReader& reader, std::string_view line) {
    while (line.starts_with('#')) {
        line = Trimmed(line.substr(1));
    }
    // The equals sign is looked for before the colon, so a line with both is split at '='. "T=300
    // K", a tab and "f=1 MHz" make two entries; a stretch between tabs that has no '=' is skipped.
    if (line.find('=') != std::string_view::npos) {
        while (!line.empty()) {
            const std::size_t tab = line.find('\t');
            const std::string_view part = line.substr(0, tab);
            const std::size_t equals = part.find('=');
            if (equals != std::string_view::npos) {
                Understand(reader,
                           Trimmed(part.substr(0, equals)).starts_with('#')
                               ? Trimmed(part.substr(0, equals)).substr(1)
                               : part.substr(0, equals),
                           part.substr(equals + 1));
            }
            if (tab == std::string_view::npos) {
                break;
            }
            line = Trimmed(line.substr(tab + 1));
        }
        return;
    }
    // Only the first colon splits, so "Time: 12:30" keeps "12:30" as its value. A colon in front
    // leaves no key and is passed over.
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        Understand(reader, line.substr(0, colon), line.substr(colon + 1));
        return;
    }
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
        const std::string_view value = Trimmed(line.substr(tab + 1));
        double number = 0;
        std::string_view unit;
        // Only a single value that begins with a number makes an entry, which keeps out a row of
        // column titles such as "V", tab, "C". A number too large for double still counts, so that
        // Understand can refuse it.
        if (value.find('\t') == std::string_view::npos &&
            NumberAndUnit(value, number, unit) != NumberRead::NotANumber) {
            Understand(reader, line.substr(0, tab), value);
        }
    }
}

// The carrier type a header line names, by its words: "p-type", "n-bulk", "p FZ" (a float-zone
// bulk), "p+n" (a p⁺ layer on an n bulk, which depletes), or a key "N_A" or "N_D".
std::optional<TCarrier> CarrierOfLine(std::string_view line) {
    std::string text = LowerAscii(line);
    const std::size_t keyEnd = text.find_first_of(":=");
    // The key without the comment mark a header line may begin with: "# N_A = 1e16".
    std::string_view keyText = Trimmed(std::string_view(text).substr(0, keyEnd));
    while (!keyText.empty() &&
           std::string_view("#!;%*").find(keyText.front()) != std::string_view::npos) {
        keyText = Trimmed(keyText.substr(1));
    }
    const std::string key(keyText);
    // The colon or equals sign is required, so that a line consisting of just "na" is not taken
    // for an acceptor density.
    if (keyEnd != std::string::npos && (key == "n_a" || key == "na")) {
        return TCarrier::P;
    }
    if (keyEnd != std::string::npos && (key == "n_d" || key == "nd")) {
        return TCarrier::N;
    }
    // Punctuation becomes blanks so that words can be split at spaces. '+', '-' and '/' stay,
    // because "p+n", "n-type" and "Au/n-GaAs" are recognised whole.
    for (char& c : text) {
        if (c == '\t' || c == ',' || c == ';' || c == ':' || c == '=' || c == '(' || c == ')' ||
            c == '[' || c == ']' || c == '"' || c == '\'' || c == '#') {
            c = ' ';
        }
    }
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Neighbouring blanks give an empty stretch, which is skipped. Taking the smaller of the
        // found position and the size ends the last word at the end of the text.
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    // Tries the fixed n words, then the p words, and only then the parts between slashes, so
    // "p+/n" is settled before it could be split.
    const auto typeOf = [](const std::string& word) -> std::optional<TCarrier> {
        for (const char* n : {"n-type", "ntype", "n_type", "n-bulk", "n-substrate", "n-doped",
                              "p+n", "p+/n", "p+-n", "n-fz", "n-si"}) {
            if (word == n) {
                return TCarrier::N;
            }
        }
        for (const char* p : {"p-type", "ptype", "p_type", "p-bulk", "p-substrate", "p-doped",
                              "n+p", "n+/p", "n+-p", "p-fz", "p-si"}) {
            if (word == p) {
                return TCarrier::P;
            }
        }
        // "Au/n-GaAs", "Pt/p-InP": a contact on a semiconductor named with its type.
        std::optional<TCarrier> layered;
        // "au/n-gaas" is cut into "au", which matches nothing, and "n-gaas", which gives N. After
        // the last part `at` is one past the size and the loop ends.
        for (std::size_t at = 0; at <= word.size();) {
            const std::size_t end = std::min(word.find('/', at), word.size());
            const std::string_view part = std::string_view(word).substr(at, end - at);
            for (const char* semiconductor : {"si", "ge", "gaas", "inp", "gan", "sic", "4h-sic",
                                              "zno", "ingaas", "algaas", "cdte", "cigs", "ga2o3"}) {
                for (const auto& [letter, type] :
                     {std::pair{'n', TCarrier::N}, std::pair{'p', TCarrier::P}}) {
                    // The size test guards the two index accesses after it. The rest has to equal
                    // a semiconductor's name exactly, so "n-side" does not pass for "n-si".
                    if (part.size() > 2 && part[0] == letter && part[1] == '-' &&
                        part.substr(2) == semiconductor) {
                        if (layered && *layered != type) {
                            return std::nullopt;  // "n-Si/p-Si": both sides named
                        }
                        layered = type;
                    }
                }
            }
            at = end + 1;
        }
        return layered;
    };
    std::optional<TCarrier> found;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::optional<TCarrier> type = typeOf(words[k]);
        // "p FZ", "n type": a lone letter before the bulk's kind.
        if (!type && (words[k] == "p" || words[k] == "n") && k + 1 < words.size() &&
            (words[k + 1].starts_with("fz") || words[k + 1] == "type" ||
             words[k + 1].starts_with("bulk") || words[k + 1] == "substrate")) {
            type = words[k] == "p" ? TCarrier::P : TCarrier::N;
        }
        if (type) {
            if (found && *found != *type) {
                return std::nullopt;  // a line of both says nothing sure
            }
            found = type;
        }
    }
    return found;
}

}  // namespace

std::optional<double> FrequencyOfText(std::string_view text) {
    double number = 0;
    std::string_view unit;
    const NumberRead read = NumberAndUnit(text, number, unit);
    if (read == NumberRead::NotANumber || unit.empty()) {
        return std::nullopt;
    }
    return ToSi(read == NumberRead::OutOfRange ? INFINITY : number, unit, TQuantityKind::Frequency);
}

TFileHeader ReadFileHeader(std::string_view text, const std::string& fileName,
                           std::size_t firstLine) {
    TFileHeader header;
    TLineCursor lines(text);
    // The file's number of the line last read: the text begins at its line `firstLine`.
    const auto number = [&] { return lines.Number() + firstLine - 1; };
    std::string_view line;
    std::string_view pendingKey;  // a ":key" line waits for its value on the next line
    std::string_view pendingLine;
    std::size_t pendingNumber = 0;
    bool keyPending = false;
    std::optional<TCarrier> carrier;
    bool carrierConflicts = false;
    std::optional<TDeviceKind> device;
    bool devicesConflict = false;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty()) {
            continue;
        }
        if (const std::optional<TCarrier> said = CarrierOfLine(trimmed)) {
            if (carrier && *carrier != *said) {
                carrierConflicts = true;
                header.warnings.push_back("ヘッダーに n 型と p 型の両方の記載があります（" +
                                          header.carrierLine + "、" + std::to_string(number()) +
                                          " 行 " + Quoted(trimmed) +
                                          "）: 伝導型は指定してください");
            } else if (!carrier) {
                carrier = said;
                header.carrierLine = std::to_string(number()) + " 行 " + Quoted(trimmed);
            }
        }
        if (const std::optional<TDeviceKind> kind = DeviceOfLine(trimmed)) {
            if (device && MoreTelling(*device, *kind)) {
                // A line of a more telling word stands.
            } else if (device && MoreTelling(*kind, *device)) {
                device = kind;
                header.deviceLine = std::to_string(number()) + " 行 " + Quoted(trimmed);
                header.deviceLineNumber = number();
            } else if (device && *device != *kind) {
                devicesConflict = true;
            } else if (!device) {
                device = kind;
                header.deviceLine = std::to_string(number()) + " 行 " + Quoted(trimmed);
                header.deviceLineNumber = number();
            }
        }
        if (keyPending) {
            keyPending = false;
            if (!trimmed.starts_with(':')) {
                // Named by the key's line, where the user looks for what the value is.
                Understand({header, fileName, pendingNumber, pendingLine}, pendingKey, trimmed);
                continue;
            }
        }
        if (trimmed.starts_with(':') && trimmed.size() > 1) {
            pendingKey = trimmed.substr(1);
            pendingLine = trimmed;
            pendingNumber = number();
            keyPending = true;
            continue;
        }
        ReadLine({header, fileName, number(), trimmed}, trimmed);
    }
    if (!carrierConflicts) {
        header.carrier = carrier;
    } else {
        header.carrierLine.clear();
    }
    if (!devicesConflict) {
        header.device = device;
    } else {
        header.deviceLine.clear();
    }
    return header;
}

}  // namespace scv
