// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/carrier.h"
#include "model/measurement/reading/device_kind.h"

namespace scv {

// One "key: value" of a measurement file's header, in UTF-8.
struct THeaderEntry {
    std::string key;
    std::string value;
};

// One frequency of a header's list, as written ("1 kHz") and in Hz.
struct TListedFrequency {
    std::string text;
    double hertz = 0;
};

// What the header lines of a measurement file, the lines before its data, say about the
// measurement. Instruments write them in several ways, all read here:
//   Temperature [K]: 303            key: value, the unit in the key or after the value
//   Cell Area (cm²) <tab>0.57       key <tab> number
//   :temperature [C]                a ":key" line, its value on the next line
//   19.949626
//   # Function Mode=Cp-G            "#" lines and key=value, several to a line between tabs
// Quantities are taken only with a unit that says what they are (a frequency may be bare Hz)
// and are given in SI: K, Hz, m²; a relative permittivity is a bare number. Keys that name a set
// point's range ("Set Temp from (K)") are not the measurement's own value and are not taken.
struct TFileHeader {
    std::vector<THeaderEntry> entries;   // every entry read, in file order
    std::optional<double> temperature;   // K
    std::optional<double> frequency;     // Hz
    std::optional<double> area;          // m²
    std::string areaSource;              // where a format's setup gave the area; else empty
    std::optional<double> permittivity;  // relative, as stated
    std::string sample;
    std::string cell;
    std::vector<TListedFrequency> frequencies;  // ":List of frequencies", one per column of a kind
    std::vector<std::string> legend;            // the column names of a ":legend" entry
    // The type of the depleted side where a line says it ("p-type", "n-bulk", "p FZ", "p+n",
    // "N_A = …"), with that line as "3 行 'Bulk: p FZ'"; none where no line or lines of both.
    std::optional<TCarrier> carrier;
    std::string carrierLine;
    // The kind of device a line names (DeviceOfLine), with that line; none where lines name
    // different kinds.
    std::optional<TDeviceKind> device;
    std::string deviceLine;
    std::size_t deviceLineNumber = 0;
    // Values of the quantities above that could not be read, each named with its line:
    // "ヘッダーの 3 行 'Temperature: 20': 単位がないので温度には使いません（…）".
    std::vector<std::string> warnings;
};

// Reads the header `text`: the lines before the data (or before a "BEGIN" line), the first of
// them the file's line `firstLine`. A value that is no physical quantity in SI (not finite as
// written or once its unit scales it, beyond a double's range, a temperature not above 0 K, an
// area, a permittivity or a frequency not above zero: the rule of physical_value.h) is refused:
// throws Exception
//   "'<fileName>' の 5 行（'Cell Area (cm2): -1'）: 電極面積は正の数でなければなりません"
// in the words an option's refusal uses. One that cannot be read (no unit where the unit
// decides, a unit not of its kind, no number) is left out and named in `warnings`.
TFileHeader ReadFileHeader(std::string_view text, const std::string& fileName = "",
                           std::size_t firstLine = 1);

// "1 kHz", "100 Hz", "2 MHz" in Hz (infinite where the number is beyond a double's range, for
// the rule to refuse); nothing for anything else.
std::optional<double> FrequencyOfText(std::string_view text);

}  // namespace scv
