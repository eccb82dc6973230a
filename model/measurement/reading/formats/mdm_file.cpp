// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/mdm_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <span>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/physical_value.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// An input or output of the setup: "vb V B D …" names vb, a voltage of node B against D.
struct Terminal {
    std::string name;
    std::string mode;   // V, I, C, G, F, …
    std::string plus;   // the node it is measured or applied at
    std::string minus;  // against this one
};

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The unit a terminal's mode measures in, for its column's name.
std::string UnitOfMode(std::string_view mode) {
    const std::string m = LowerAscii(mode);
    if (m == "v") {
        return "V";
    }
    if (m == "i") {
        return "A";
    }
    if (m == "c") {
        return "F";
    }
    if (m == "g") {
        return "S";
    }
    if (m == "f") {
        return "Hz";
    }
    if (m == "r") {
        return "Ohm";
    }
    return {};
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool IsGateNode(std::string_view node) {
    const std::string upper = Upper(node);
    return upper == "G" || upper.starts_with("GATE") ||
           (upper.size() == 2 && upper[0] == 'G' && upper[1] >= '0' && upper[1] <= '9');
}

// A value of ICCAP_VALUES without its quotes and spaces: TEMP " 27.0000 " gives "27.0000".
std::string_view ValueText(std::string_view rest) {
    rest = Trimmed(rest);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = Trimmed(rest.substr(1, rest.size() - 2));
    }
    return rest;
}

// A value of ICCAP_VALUES: its text, and the line it stands on, for a refusal or a warning.
struct SetupValue {
    std::string text;
    std::size_t line = 0;
    std::string lineText;
};

struct Setup {
    std::vector<Terminal> terminals;                        // inputs, then outputs
    std::map<std::string, SetupValue, std::less<>> values;  // name in upper case → value
};

// The header's inputs, outputs and values, up to END_HEADER; `cursor` then stands after it.
Setup ReadSetup(TLineCursor& cursor, const std::string& fileName) {
    Setup setup;
    enum class Section { None, Inputs, Outputs, Values } section = Section::None;
    std::string_view line;
    while (cursor.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.starts_with('!')) {
            continue;
        }
        if (trimmed == "END_HEADER") {
            return setup;
        }
        if (trimmed == "ICCAP_INPUTS" || trimmed == "ICCAP_OUTPUTS" || trimmed == "ICCAP_VALUES") {
            section = trimmed == "ICCAP_INPUTS"    ? Section::Inputs
                      : trimmed == "ICCAP_OUTPUTS" ? Section::Outputs
                                                   : Section::Values;
            continue;
        }
        const std::vector<std::string_view> words = Words(trimmed);
        if (section == Section::Values) {
            setup.values[Upper(words.front())] = {
                std::string(ValueText(trimmed.substr(words.front().size()))), cursor.Number(),
                std::string(trimmed)};
        } else if (section != Section::None && words.size() >= 2) {
            setup.terminals.push_back({std::string(words[0]), std::string(words[1]),
                                       words.size() > 2 ? std::string(words[2]) : std::string(),
                                       words.size() > 3 ? std::string(words[3]) : std::string()});
        }
    }
    FailLine(fileName, cursor.Number(), "END_HEADER がないままファイルが終わりました");
}

const Terminal* TerminalNamed(const Setup& setup, std::string_view name) {
    for (const Terminal& terminal : setup.terminals) {
        if (terminal.name == name) {
            return &terminal;
        }
    }
    return nullptr;
}

// The setup's temperature, frequency and area in the header, each said where it came from. A
// value is in SI once its SPICE suffix has scaled it and held to the rule there: one that is
// no physical value is refused by its line; one that is no number is left out and named in a
// warning.
void ReadValues(const Setup& setup, const std::string& fileName, TFileHeader& header,
                std::vector<std::string>& choices) {
    const auto value = [&](const char* name, const char* what) -> std::optional<double> {
        const auto found = setup.values.find(name);
        if (found == setup.values.end()) {
            return std::nullopt;
        }
        const std::optional<double> number = SpiceNumber(found->second.text);
        if (!number) {
            header.warnings.push_back("ヘッダーの " + std::to_string(found->second.line) + " 行 " +
                                      Quoted(found->second.lineText) + ": " + what +
                                      "として読めませんでした");
        }
        return number;
    };
    const auto place = [&](const char* name) -> TValuePlace {
        const SetupValue& found = setup.values.find(name)->second;
        return {fileName, found.line, 0, found.lineText};
    };
    if (const std::optional<double> celsius = value("TEMP", "温度")) {
        header.temperature =
            PhysicalValue(*celsius + 273.15, TPhysicalValue::Temperature, place("TEMP"));
        choices.push_back("温度: ICCAP_VALUES の TEMP " + FormatNumber(*celsius) +
                          " °C = " + FormatNumber(*header.temperature) + " K");
    }
    if (const std::optional<double> frequency = value("FREQ", "周波数")) {
        header.frequency = PhysicalValue(*frequency, TPhysicalValue::Frequency, place("FREQ"));
    }
    const std::optional<double> ad = value("AD", "面積");
    const std::optional<double> w = value("W", "幅");
    const std::optional<double> l = value("L", "長さ");
    const std::optional<double> m = value("M", "個数");
    // A zero is how a setup writes a geometry it does not set (SPICE's default), not an area:
    // AD 0 gives way to W·L·M, and W or L 0 gives none. Any other value is held to the rule.
    if (ad && *ad != 0) {
        header.area = PhysicalValue(*ad, TPhysicalValue::Area, place("AD"));
        header.areaSource = "ICCAP_VALUES の AD";
    } else if (w && l && *w != 0 && *l != 0) {
        const double multiplier = m && *m >= 1 ? *m : 1;
        header.areaSource = std::string("ICCAP_VALUES の W·L") + (m ? "·M" : "");
        const double area = *w * *l * multiplier;
        if (const std::optional<std::string> why = WhyNotPhysical(area, TPhysicalValue::Area)) {
            RefuseValue(place("W"),
                        *why + "（" + header.areaSource + " = " + FormatNumber(area) + " m^2）");
        }
        header.area = area;
    }
    if (header.area) {
        choices.push_back("面積: " + header.areaSource + " = " + FormatNumber(*header.area) +
                          " m^2");
    }
}

// How a voltage column of the file is taken: as written, or turned to the gate's voltage.
struct VoltageWay {
    bool turned = false;
    std::string name;  // the column's name
};

VoltageWay WayOfVoltage(const Terminal& terminal, std::vector<std::string>& choices) {
    const std::string against = terminal.minus.empty() || Upper(terminal.minus) == "GROUND"
                                    ? std::string("接地")
                                    : "節点 " + terminal.minus + " ";
    if (IsGateNode(terminal.minus) && !IsGateNode(terminal.plus) && !terminal.plus.empty()) {
        choices.push_back(terminal.name + ": 節点 " + terminal.plus + " の" + against +
                          "に対する電圧。ゲートの電圧（" + terminal.minus + " 対 " + terminal.plus +
                          "）として符号を反転して読みました");
        return {true, "V(" + terminal.minus + "," + terminal.plus + ") [V]"};
    }
    choices.push_back(terminal.name + ": 節点 " + terminal.plus + " の" + against +
                      "に対する電圧（ファイルの定義のまま）");
    return {false, terminal.name + " [V]"};
}

// Whether a variable is a frequency: by its terminal's mode, or by its name.
bool IsFrequency(const Setup& setup, std::string_view name) {
    const Terminal* terminal = TerminalNamed(setup, name);
    return (terminal != nullptr && Upper(terminal->mode) == "F") ||
           LowerAscii(name).starts_with("freq");
}

std::string ColumnName(const Setup& setup, std::string_view name) {
    if (const Terminal* terminal = TerminalNamed(setup, name)) {
        const std::string unit = UnitOfMode(terminal->mode);
        if (!unit.empty()) {
            return std::string(name) + " [" + unit + "]";
        }
    }
    return std::string(name);
}

}  // namespace

bool IsMdmText(std::string_view firstBytes) {
    TLineCursor cursor(firstBytes);
    std::string_view line;
    bool header = false;
    while (cursor.Next(line) && cursor.Number() < 64) {
        const std::string_view trimmed = Trimmed(line);
        header = header || trimmed == "BEGIN_HEADER";
        if (header && (trimmed == "ICCAP_INPUTS" || trimmed == "ICCAP_OUTPUTS")) {
            return true;
        }
    }
    return false;
}

TMeasurementTable ReadMdmText(std::string_view text, const std::string& fileName) {
    TLineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line) && Trimmed(line) != "BEGIN_HEADER") {
    }
    const Setup setup = ReadSetup(cursor, fileName);
    TFileHeader header;
    std::vector<std::string> choices{"IC-CAP の測定ファイル（.mdm）として読みました"};
    ReadValues(setup, fileName, header, choices);

    std::vector<std::string> names;      // the first block's columns, then its variables
    std::vector<std::string> variables;  // the first block's ICCAP_VAR names
    std::vector<std::vector<double>> columns;
    std::size_t width = 0;  // of a block's rows
    bool inBlock = false;
    // The block being read. Its names and variables may come in either order before its rows;
    // its columns are settled at its first row, so that every row of every block fills the
    // same columns.
    std::vector<std::string> blockNames;
    std::size_t blockNamesLine = 0;
    std::vector<double> blockValues;  // this block's variables, in `blockVariables` order
    std::vector<std::string> blockVariables;
    std::size_t blockLine = 0;
    bool rowsBegun = false;
    while (cursor.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.starts_with('!')) {
            continue;
        }
        if (trimmed == "BEGIN_DB") {
            inBlock = true;
            blockNames.clear();
            blockVariables.clear();
            blockValues.clear();
            blockLine = cursor.Number();
            rowsBegun = false;
            continue;
        }
        if (!inBlock) {
            continue;
        }
        if (trimmed == "END_DB") {
            inBlock = false;
            continue;
        }
        const std::vector<std::string_view> words = Words(trimmed);
        if (words.front() == "ICCAP_VAR") {
            if (words.size() < 3) {
                FailLine(fileName, cursor.Number(), "ICCAP_VAR に名前と値がありません");
            }
            if (rowsBegun) {
                FailLine(fileName, cursor.Number(),
                         "ICCAP_VAR の行がこのブロック（" + std::to_string(blockLine) +
                             " 行の BEGIN_DB）の数値の行のあとにあります");
            }
            if (std::ranges::find(blockVariables, words[1]) != blockVariables.end()) {
                FailLine(fileName, cursor.Number(),
                         "ICCAP_VAR " + Quoted(words[1]) + " がこのブロックに 2 度あります");
            }
            const std::optional<double> value = SpiceNumber(words[2]);
            if (!value) {
                FailLine(fileName, cursor.Number(),
                         "ICCAP_VAR の値が数値ではありません: " + Quoted(words[2]));
            }
            // The value keys the block's sweep: a frequency's is one the sweep is measured at.
            blockVariables.emplace_back(words[1]);
            blockValues.push_back(PhysicalValue(
                *value,
                IsFrequency(setup, words[1]) ? TPhysicalValue::Frequency : TPhysicalValue::Any,
                {fileName, cursor.Number(), 0, trimmed}));
            continue;
        }
        if (trimmed.starts_with('#')) {
            std::vector<std::string> fields;
            for (const std::string_view field : Words(trimmed.substr(1))) {
                fields.emplace_back(field);
            }
            if (!blockNames.empty() && fields != blockNames) {
                FailLine(fileName, cursor.Number(),
                         "このブロックの列の名前が " + std::to_string(blockNamesLine) +
                             " 行のものと違います");
            }
            if (fields.size() < 2) {
                FailLine(fileName, cursor.Number(), "列が 2 つもありません");
            }
            blockNames = std::move(fields);
            blockNamesLine = cursor.Number();
            continue;
        }
        if (blockNames.empty()) {
            FailLine(fileName, cursor.Number(), "列の名前（#…）の行より前に数値の行があります");
        }
        if (!rowsBegun) {
            rowsBegun = true;
            if (names.empty()) {
                width = blockNames.size();
                names = blockNames;
                variables = blockVariables;
                names.insert(names.end(), variables.begin(), variables.end());
                columns.resize(names.size());
            } else if (!std::ranges::equal(blockNames, std::span(names).first(width)) ||
                       blockVariables != variables) {
                FailLine(fileName, blockNamesLine,
                         "この BEGIN_DB（" + std::to_string(blockLine) +
                             " 行）の列か ICCAP_VAR が最初のブロックと違います");
            }
        }
        if (words.size() < width) {
            FailLine(fileName, cursor.Number(),
                     "列が足りません（" + std::to_string(width) + " 列のはずが " +
                         std::to_string(words.size()) + " 列）");
        }
        for (std::size_t k = 0; k < width; ++k) {
            const std::optional<double> value = NumberOfText(words[k]);
            if (!value) {
                FailLine(fileName, cursor.Number(), "数値ではありません: " + Quoted(words[k]));
            }
            columns[k].push_back(PhysicalValue(*value, TPhysicalValue::Any,
                                               {fileName, cursor.Number(), k + 1, words[k]}));
        }
        for (std::size_t k = 0; k < blockValues.size(); ++k) {
            columns[width + k].push_back(blockValues[k]);
        }
    }
    if (inBlock) {
        FailLine(fileName, cursor.Number(), "END_DB がないままファイルが終わりました");
    }
    // Each column named with its unit, a voltage taken the way round the device needs.
    std::vector<std::string> described;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const Terminal* terminal = TerminalNamed(setup, names[k]);
        if (terminal != nullptr && Upper(terminal->mode) == "V" && k < width) {
            const VoltageWay way = WayOfVoltage(*terminal, choices);
            if (way.turned) {
                for (double& v : columns[k]) {
                    v = -v + 0.0;
                }
            }
            described.push_back(way.name);
        } else {
            described.push_back(ColumnName(setup, names[k]));
        }
    }
    // A single frequency variable over every block is the file's frequency.
    for (std::size_t k = width; k < names.size(); ++k) {
        const Terminal* terminal = TerminalNamed(setup, names[k]);
        const bool frequency = IsFrequency(setup, names[k]);
        if (frequency && !columns[k].empty() &&
            std::ranges::all_of(columns[k], [&](double f) { return f == columns[k].front(); }) &&
            columns[k].front() > 0 && !header.frequency) {
            header.frequency = columns[k].front();
        }
        if (frequency && (terminal == nullptr || UnitOfMode(terminal->mode).empty())) {
            described[k] = names[k] + " [Hz]";
        }
    }
    return LabTable(fileName, described, std::move(columns), std::move(header), std::move(choices));
}

}  // namespace scv
