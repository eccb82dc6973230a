// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scv {

// The kinds of quantity a measurement file, a field or an option may state with a unit; a
// plain number (a relative permittivity, a window size) takes none.
enum class TQuantityKind {
    Plain,
    Capacitance,
    Voltage,
    Temperature,
    Frequency,
    Area,
    Density,
    Conductance,
    Resistance,  // Ω
    Angle        // radians
};

// The SI value of `value` given in `unit` ("pF", "cm²", "kHz", "°C", ...), or nothing for a
// unit this program does not know for the kind. The unit is read as written, in UTF-8 or
// Latin-1 ("µ" as 0xB5, "²" as 0xB2, "°" as 0xB0); an empty unit is the SI unit itself. Units
// of the SI: F, V, K, Hz, m², m⁻³, S, Ω (also "ohm", "Ohm"), with their usual prefixes; °C;
// cm², mm², µm²; cm⁻³ (written cm-3, cm^-3 or cm⁻³); an angle in "deg" or "°" (to radians) or
// "rad". An area in "см2" (Cyrillic, in UTF-8 or CP1251) is in cm².
std::optional<double> ToSi(double value, std::string_view unit, TQuantityKind kind);

// The SI unit of a kind, for messages and labels: "F", "V", "K", "Hz", "m²", "m⁻³".
std::string SiUnit(TQuantityKind kind);

// A number and its unit as a user types them, "0.57 cm2", "1e17 cm-3", "300K", "11.9": read
// with "." as the decimal mark, or with `decimalMark` where that is the locale's other mark,
// and turned into SI. Throws EConvertError naming the text and the units the kind takes.
double ParseQuantity(std::string_view text, TQuantityKind kind, char decimalMark = '.');

}  // namespace scv
