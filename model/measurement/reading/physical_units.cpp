// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/physical_units.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "model/exceptions.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"

namespace scv {
namespace {

// Turns a number with a written unit into its value in SI units, for a quantity whose kind the
// caller names. ParseQuantity cuts a text into number and unit and hands the pair to ToSi, which
// picks the spellings allowed for that kind. PrefixedUnit and PowerUnit find a unit's factor, and
// Scaled applies it without losing the decimal digits. An unknown unit travels up as an empty
// optional until ParseQuantity turns it into an exception. The functions share nothing but
// constant tables, so they can be called in any order.
struct Prefix {
    std::string_view text;
    double factor;
};

// SI prefixes, "µ" in its three spellings.
constexpr Prefix kPrefixes[] = {
    {"", 1},      {"k", 1e3},         {"M", 1e6},     {"G", 1e9},         {"m", 1e-3},
    {"u", 1e-6},  {"\xC2\xB5", 1e-6}, {"\xB5", 1e-6}, {"\xCE\xBC", 1e-6}, {"n", 1e-9},
    {"p", 1e-12}, {"f", 1e-15},
};

// `unit` as prefix + base: the prefix's factor when `allowed` names it ("u" names micro in
// every spelling), 1 without a prefix.
std::optional<double> PrefixedUnit(std::string_view unit, std::string_view base,
                                   std::string_view allowed) {
    // The comparison is case-sensitive and leaves everything before the base as the prefix, so the
    // prefix must match a table entry whole: "kHz" with base "Hz" leaves "k".
    if (!unit.ends_with(base)) {
        return std::nullopt;
    }
    const std::string_view prefix = unit.substr(0, unit.size() - base.size());
    for (const Prefix& p : kPrefixes) {
        if (p.text != prefix) {
            continue;
        }
        if (prefix.empty()) {
            return 1.0;
        }
        // Some spellings of micro take more than one byte, so their first byte could not stand for
        // them in `allowed`. The other prefixes are one character and name themselves. A known
        // prefix missing from `allowed` is refused: "mHz" finds "m" in the table, but frequencies
        // allow only "kMG".
        const char name = p.factor == 1e-6 ? 'u' : prefix.front();
        if (allowed.find(name) != std::string_view::npos) {
            return p.factor;
        }
    }
    return std::nullopt;
}

// The length unit of an area or a density: "m", "cm", "mm", "µm" and the Cyrillic "см".
std::optional<double> LengthFactor(std::string_view length) {
    const struct {
        std::string_view text;
        double metres;
    } lengths[] = {{"m", 1},
                   {"cm", 1e-2},
                   {"mm", 1e-3},
                   {"um", 1e-6},
                   {"\xC2\xB5m", 1e-6},
                   {"\xB5m", 1e-6},
                   {"\xCE\xBCm", 1e-6},
                   {"\xD1\x81\xD0\xBC", 1e-2},  // "см" in UTF-8
                   {"\xF1\xEC", 1e-2}};         // "см" in CP1251
    // The whole text must match, so a leftover mark such as the "^" of "cm^" gives no length and
    // the caller goes on to its next mark.
    for (const auto& [text, metres] : lengths) {
        if (length == text) {
            return metres;
        }
    }
    return std::nullopt;
}

// "cm2", "cm²", "cm^2" (power 2); "cm-3", "cm^-3", "cm⁻³", "/cm3", "/cm^3" (power -3).
std::optional<double> PowerUnit(std::string_view unit, int power) {
    // The longer marks first, so that "cm^-3" is not read as "cm^" and "-3".
    const std::string_view squares[] = {"^2", "\xC2\xB2", "\xB2", "2"};
    const std::string_view inverseCubes[] = {"^(-3)", "^-3", "\xE2\x81\xBB\xC2\xB3", "-3"};
    const std::string_view cubes[] = {"^3", "\xC2\xB3", "\xB3", "3"};
    const auto metres = [](std::string_view length) -> std::optional<double> {
        return LengthFactor(length);
    };
    // Any power other than 2 is handled as -3, so another power needs a branch of its own here.
    if (power == 2) {
        for (const std::string_view mark : squares) {
            if (unit.ends_with(mark)) {
                if (const auto m = metres(unit.substr(0, unit.size() - mark.size()))) {
                    // The length's factor is raised along with the unit: "cm2" gives 1e-2 · 1e-2,
                    // about 1e-4 m².
                    return *m * *m;
                }
            }
        }
        return std::nullopt;
    }
    for (const std::string_view mark : inverseCubes) {
        if (unit.ends_with(mark)) {
            if (const auto m = metres(unit.substr(0, unit.size() - mark.size()))) {
                // A density grows as its length unit shrinks: "cm-3" gives 1/(1e-2)³, about 1e6
                // per m³. The quotient may miss the exact power of ten by its last bits, which
                // Scaled tolerates.
                return 1 / (*m * *m * *m);
            }
        }
    }
    if (unit.starts_with('/')) {
        for (const std::string_view mark : cubes) {
            if (unit.ends_with(mark)) {
                // The slash and the mark are both cut off, so "/cm3" leaves "cm". The mark never
                // includes the slash, so the length of the cut cannot go below zero.
                if (const auto m = metres(unit.substr(1, unit.size() - 1 - mark.size()))) {
                    return 1 / (*m * *m * *m);
                }
            }
        }
    }
    return std::nullopt;
}

bool IsCelsius(std::string_view unit) {
    // The "C" stands in a literal of its own because a \x escape takes in every hex digit after
    // it, and C is one.
    for (const std::string_view celsius : {"\xC2\xB0"
                                           "C",
                                           "\xB0"
                                           "C",
                                           "\xC2\xBA"
                                           "C",
                                           "\xE2\x84\x83", "C", "degC", "deg C"}) {
        if (unit == celsius) {
            return true;
        }
    }
    return false;
}

// Text for ParseQuantity's error message only. What is accepted is decided in ToSi, so a unit
// added there does not appear here by itself.
std::string UnitsTaken(TQuantityKind kind) {
    switch (kind) {
        case TQuantityKind::Plain:
            return "なし";
        case TQuantityKind::Area:
            return "m2, cm2, mm2, µm2";
        case TQuantityKind::Density:
            return "m-3, cm-3";
        case TQuantityKind::Temperature:
            return "K, °C";
        case TQuantityKind::Frequency:
            return "Hz, kHz, MHz";
        case TQuantityKind::Capacitance:
            return "F, mF, µF, nF, pF, fF";
        case TQuantityKind::Voltage:
            return "V, mV";
        case TQuantityKind::Conductance:
            return "S, mS, µS, nS, pS";
        case TQuantityKind::Resistance:
            return "Ω, mΩ, kΩ, MΩ (ohm)";
        case TQuantityKind::Angle:
            return "°, deg, rad";
    }
    return "";
}

}  // namespace

namespace {

// `value` times a power of ten, as the double nearest the decimal it stands for: 0.0026 mm² is
// 2.6e-09 m², as the text "0.0026e-6" reads, where 0.0026 · 1e-6 gives 2.5999999999999997e-09.
// The value's shortest text keeps its decimal digits; its exponent is moved. Any other factor
// multiplies.
double Scaled(double value, double factor) {
    // An infinity or NaN has no decimal digits to shift, and a factor of 1 must return the value
    // untouched.
    if (factor == 1 || !std::isfinite(value)) {
        return value * factor;
    }
    // A power of ten, or one made of others (cm⁻³: (1e-2)⁻³) to its last bits.
    const int power = static_cast<int>(std::lround(std::log10(std::fabs(factor))));
    // The tolerance is relative, so it serves 1e-15 and 1e6 alike: a factor within 1e-12 of a
    // power of ten is taken to be that power.
    if (!(factor > 0) || std::fabs(factor / std::pow(10.0, power) - 1) > 1e-12) {
        return value * factor;
    }
    const std::string text = ShortestRoundTrip(value);
    const std::size_t e = text.find('e');
    // A text without an exponent counts as exponent 0. With one, the two are added: "1e+15" per
    // cm³ has 15, the factor adds 6, and the text read back is "1e21".
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const std::string decimal = text.substr(0, e) + "e" + std::to_string(exponent + power);
    double scaled = 0;
    const auto [end, error] =
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), scaled);
    // A result outside the range of a double makes from_chars report an error; the plain product
    // then stands in, overflowing or underflowing as usual.
    return error == std::errc() && end == decimal.data() + decimal.size() ? scaled : value * factor;
}

}  // namespace

// Returns nothing when the unit does not belong to the kind; it does not throw, so the caller
// chooses how to report it. Spellings are case-sensitive, since "mΩ" and "MΩ" differ by a factor
// of 1e9.
std::optional<double> ToSi(double value, std::string_view unit, TQuantityKind kind) {
    unit = Trimmed(unit);
    // A bare number is taken to be in SI already, whatever its kind: a temperature of 300 is
    // kelvin and an angle of 1 is a radian.
    if (unit.empty()) {
        return value;
    }
    switch (kind) {
        case TQuantityKind::Plain:
            // A plain number has no units, so any text left after trimming ends in the empty
            // result below.
            break;
        case TQuantityKind::Capacitance:
            if (const auto factor = PrefixedUnit(unit, "F", "mufnp")) {
                return Scaled(value, *factor);
            }
            break;
        case TQuantityKind::Voltage:
            if (const auto factor = PrefixedUnit(unit, "V", "mk")) {
                return Scaled(value, *factor);
            }
            break;
        case TQuantityKind::Conductance:
            if (const auto factor = PrefixedUnit(unit, "S", "munp")) {
                return Scaled(value, *factor);
            }
            break;
        case TQuantityKind::Resistance:
            // PrefixedUnit compares the end of the unit with one base at a time, so each spelling
            // is tried in turn; "kohms" fails on "ohm" and matches on "ohms".
            for (const std::string_view base :
                 {"\u03A9", "\u2126", "ohm", "Ohm", "OHM", "Ohms", "ohms"}) {
                if (const auto factor = PrefixedUnit(unit, base, "mkM")) {
                    return Scaled(value, *factor);
                }
            }
            break;
        case TQuantityKind::Angle:
            if (unit == "rad") {
                return value;
            }
            if (unit == "deg" || unit == "\u00B0" || unit == "\xB0" || unit == "degree" ||
                unit == "degrees") {
                // This factor is no power of ten, so shifting the decimal exponent would not help
                // and a plain product is used.
                return value * (std::numbers::pi / 180);
            }
            break;
        case TQuantityKind::Frequency:
            for (const std::string_view base : {"Hz", "hz", "HZ"}) {
                if (const auto factor = PrefixedUnit(unit, base, "kMG")) {
                    return Scaled(value, *factor);
                }
            }
            // The prefix table knows only the small "k", so these capital spellings are matched
            // whole.
            if (unit == "KHz" || unit == "KHZ") {
                return Scaled(value, 1e3);
            }
            break;
        case TQuantityKind::Temperature:
            if (unit == "K") {
                return value;
            }
            if (IsCelsius(unit)) {
                // Celsius differs by an offset and not by a factor, so it cannot go through
                // Scaled: 25 °C gives 298.15 K.
                return value + 273.15;
            }
            break;
        case TQuantityKind::Area:
            if (const auto factor = PowerUnit(unit, 2)) {
                return Scaled(value, *factor);
            }
            break;
        case TQuantityKind::Density:
            if (const auto factor = PowerUnit(unit, -3)) {
                return Scaled(value, *factor);
            }
            break;
    }
    return std::nullopt;
}

// Names the unit in which ToSi gives its result, so the two must change together; a plain number
// has an empty name.
std::string SiUnit(TQuantityKind kind) {
    switch (kind) {
        case TQuantityKind::Plain:
            return "";
        case TQuantityKind::Capacitance:
            return "F";
        case TQuantityKind::Voltage:
            return "V";
        case TQuantityKind::Temperature:
            return "K";
        case TQuantityKind::Frequency:
            return "Hz";
        case TQuantityKind::Area:
            return "m²";
        case TQuantityKind::Density:
            return "m⁻³";
        case TQuantityKind::Conductance:
            return "S";
        case TQuantityKind::Resistance:
            return "Ω";
        case TQuantityKind::Angle:
            return "rad";
    }
    return "";
}

// Throws EConvertError both for a malformed number and for a unit the kind does not take, with a
// different message for each. "1,5 kHz" with ',' as the decimal mark gives 1500.
double ParseQuantity(std::string_view text, TQuantityKind kind, char decimalMark) {
    const std::string_view trimmed = Trimmed(text);
    // The number: up to the first character that cannot continue it.
    std::size_t end = 0;
    while (end < trimmed.size()) {
        const char c = trimmed[end];
        const bool exponentSign = (c == '-' || c == '+') && end > 0 &&
                                  (trimmed[end - 1] == 'e' || trimmed[end - 1] == 'E');
        // An "e" belongs to the number only when a sign or digit follows, so that a unit beginning
        // with that letter is not swallowed.
        const bool exponent = (c == 'e' || c == 'E') && end > 0 && end + 1 < trimmed.size() &&
                              (trimmed[end + 1] == '-' || trimmed[end + 1] == '+' ||
                               (trimmed[end + 1] >= '0' && trimmed[end + 1] <= '9'));
        // The scan is lenient and lets "1.2.3" through whole; from_chars below then stops early,
        // and the text is refused.
        if ((c >= '0' && c <= '9') || c == '.' || c == decimalMark || exponent || exponentSign ||
            ((c == '-' || c == '+') && end == 0)) {
            ++end;
        } else {
            break;
        }
    }
    std::string number(trimmed.substr(0, end));
    // from_chars reads only a point. A number that already holds one is left as it is, so
    // "1.234,5" is refused rather than guessed at.
    if (decimalMark != '.' && number.find('.') == std::string::npos) {
        for (char& c : number) {
            if (c == decimalMark) {
                c = '.';
            }
        }
    }
    // from_chars accepts a leading minus but no plus.
    if (number.starts_with('+')) {
        number.erase(0, 1);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || stop != number.data() + number.size()) {
        throw EConvertError(Quoted(text) + " は浮動小数点数ではありません");
    }
    const std::string_view unit = Trimmed(trimmed.substr(end));
    // A digit or mark here means that the number broke off early. With '.' as the decimal mark,
    // "1,5" leaves ",5", which must be reported as a bad number and not as an unknown unit.
    if (!unit.empty() && (unit.front() == ',' || unit.front() == '.' ||
                          (unit.front() >= '0' && unit.front() <= '9'))) {
        throw EConvertError(Quoted(text) + " は浮動小数点数ではありません");
    }
    const std::optional<double> si = ToSi(value, unit, kind);
    if (!si) {
        throw EConvertError(Quoted(text) + " の単位 " + Quoted(unit) +
                            " は使えません（使える単位: " + UnitsTaken(kind) + "）");
    }
    return *si;
}

}  // namespace scv
