// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/file_header.h"

#include <charconv>

#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// The key without a unit in brackets or parentheses, trimmed, in lower case: what the kinds of
// entry are told by. "Temperature [K]" gives "temperature"; the unit is "K".
struct KeyParts {
    std::string base;
    std::string_view unit;
};

KeyParts PartsOf(std::string_view key) {
    key = Trimmed(key);
    KeyParts parts;
    std::string_view base = key;
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t at = key.find(open);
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

// A value's number and the unit after it: "0.001 cm²" gives 0.001 and "cm²".
bool NumberAndUnit(std::string_view value, double& number, std::string_view& unit) {
    value = Trimmed(value);
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc()) {
        return false;
    }
    unit = Trimmed(value.substr(static_cast<std::size_t>(end - value.data())));
    return true;
}

// The value in SI when it carries a unit of `kind`, in the key or after the number.
std::optional<double> Quantity(const KeyParts& key, std::string_view value, TQuantityKind kind,
                               bool bareIsSi = false) {
    double number = 0;
    std::string_view unit;
    if (!NumberAndUnit(value, number, unit)) {
        return std::nullopt;
    }
    if (!unit.empty()) {
        return ToSi(number, unit, kind);
    }
    if (!key.unit.empty()) {
        return ToSi(number, key.unit, kind);
    }
    return bareIsSi ? std::optional(number) : std::nullopt;
}

bool NamesOwn(const std::string& base, std::initializer_list<std::string_view> names,
              std::string_view endsWith) {
    for (const std::string_view name : names) {
        if (base == name) {
            return true;
        }
    }
    return !endsWith.empty() && base.ends_with(endsWith);
}

// Keys of a set point's range, not of the measurement itself.
bool NamesARange(const std::string& base) {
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

void Understand(TFileHeader& header, std::string_view rawKey, std::string_view rawValue) {
    const KeyParts key = PartsOf(rawKey);
    header.entries.push_back({AsUtf8(Trimmed(rawKey)), AsUtf8(Trimmed(rawValue))});
    if (key.base.empty() || NamesARange(key.base)) {
        return;
    }
    if (NamesOwn(key.base, {"temperature", "temp", "t"}, " temperature")) {
        if (auto t = Quantity(key, rawValue, TQuantityKind::Temperature)) {
            header.temperature = t;
        }
    } else if (NamesOwn(key.base, {"frequency", "freq", "f"}, " frequency")) {
        if (auto f = Quantity(key, rawValue, TQuantityKind::Frequency, true)) {
            header.frequency = f;
        }
    } else if (NamesOwn(key.base, {"area", "s"}, " area")) {
        if (auto a = Quantity(key, rawValue, TQuantityKind::Area)) {
            header.area = a;
        }
    } else if (NamesOwn(key.base, {"epsilon", "eps", "permittivity", "epsilon_r", "eps_r"},
                        " permittivity")) {
        double number = 0;
        std::string_view unit;
        if (NumberAndUnit(rawValue, number, unit) && unit.empty() && number > 0) {
            header.permittivity = number;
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
                header.frequencies.clear();
                return;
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
void ReadLine(TFileHeader& header, std::string_view line) {
    while (line.starts_with('#')) {
        line = Trimmed(line.substr(1));
    }
    if (line.find('=') != std::string_view::npos) {
        while (!line.empty()) {
            const std::size_t tab = line.find('\t');
            const std::string_view part = line.substr(0, tab);
            const std::size_t equals = part.find('=');
            if (equals != std::string_view::npos) {
                Understand(header,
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
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        Understand(header, line.substr(0, colon), line.substr(colon + 1));
        return;
    }
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
        const std::string_view value = Trimmed(line.substr(tab + 1));
        double number = 0;
        std::string_view unit;
        if (value.find('\t') == std::string_view::npos && NumberAndUnit(value, number, unit)) {
            Understand(header, line.substr(0, tab), value);
        }
    }
}

}  // namespace

std::optional<double> FrequencyOfText(std::string_view text) {
    double number = 0;
    std::string_view unit;
    if (!NumberAndUnit(text, number, unit) || unit.empty()) {
        return std::nullopt;
    }
    return ToSi(number, unit, TQuantityKind::Frequency);
}

TFileHeader ReadFileHeader(std::string_view text) {
    TFileHeader header;
    TLineCursor lines(text);
    std::string_view line;
    std::string_view pendingKey;  // a ":key" line waits for its value on the next line
    bool keyPending = false;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty()) {
            continue;
        }
        if (keyPending) {
            keyPending = false;
            if (!trimmed.starts_with(':')) {
                Understand(header, pendingKey, trimmed);
                continue;
            }
        }
        if (trimmed.starts_with(':') && trimmed.size() > 1) {
            pendingKey = trimmed.substr(1);
            keyPending = true;
            continue;
        }
        ReadLine(header, trimmed);
    }
    return header;
}

}  // namespace scv
