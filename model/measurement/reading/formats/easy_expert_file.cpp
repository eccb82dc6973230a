// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/easy_expert_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_value.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// A setup's frequency or temperature: a TestParameter of that name with one number, held to
// the rule (physical_value.h) on `place`, its line.
void ReadParameter(const std::vector<std::string_view>& fields, const TValuePlace& place,
                   TFileHeader& header, std::vector<std::string>& choices) {
    // A line counts only with exactly a keyword, a name and one value; a parameter that lists
    // several values is passed over without a warning.
    if (fields.size() != 3) {
        return;
    }
    // Only the lowered copy is searched, so "Frequency" and "FREQ" both match; the reading choice
    // quotes the name as the file writes it.
    const std::string name = LowerAscii(fields[1]);
    const std::optional<double> value = NumberOfText(fields[2]);
    // Settings such as "CMU1:MF/SC" end here: text in the value's place is ordinary in these lines
    // and no error.
    if (!value) {
        return;
    }
    // The first value found stands, and a later setup's frequency does not replace it.
    // PhysicalValue comes before push_back, so a refused value leaves by its exception before any
    // choice is noted.
    if (name.find("freq") != std::string::npos && !header.frequency) {
        header.frequency = PhysicalValue(*value, TPhysicalValue::Frequency, place);
        choices.push_back("周波数: TestParameter の " + std::string(fields[1]) + " = " +
                          FormatNumber(*value) + " Hz");
    } else if (name.find("temp") != std::string::npos && !header.temperature) {
        // Kelvin where the name says so or no Celsius could be that warm; else Celsius.
        const bool kelvin = name.ends_with("(k)") || name.ends_with("[k]") || *value > 150;
        // The rule sees kelvin either way: 25 becomes 298.15 and 150 still counts as Celsius
        // (423.15 K), while 151 is taken as 151 K. The choice below quotes the number as written,
        // with the unit assumed for it.
        header.temperature =
            PhysicalValue(kelvin ? *value : *value + 273.15, TPhysicalValue::Temperature, place);
        choices.push_back("温度: TestParameter の " + std::string(fields[1]) + " = " +
                          FormatNumber(*value) + (kelvin ? " K" : " °C"));
    }
}

}  // namespace

// Needs two signs in order: a setup line, then a DataName line. The first DataName settles the
// answer, so one with no setup line before it gives false.
bool IsEasyExpertText(std::string_view firstBytes) {
    TLineCursor cursor(firstBytes);
    std::string_view line;
    bool setup = false;
    // Lines from number 4096 on are not looked at, which bounds the work on a long text that never
    // has a DataName line.
    while (cursor.Next(line) && cursor.Number() < 4096) {
        const std::string_view trimmed = Trimmed(line);
        setup = setup || trimmed.starts_with("SetupTitle,") ||
                trimmed.starts_with("PrimitiveTest,") || trimmed.starts_with("TestParameter,");
        if (trimmed.starts_with("DataName,")) {
            return setup;
        }
    }
    return false;
}

TMeasurementTable ReadEasyExpertText(std::string_view text, const std::string& fileName) {
    TLineCursor cursor(text);
    std::string_view line;
    TFileHeader header;
    std::vector<std::string> choices{
        "パラメータ・アナライザの CSV（DataName / DataValue）として読みました"};
    std::vector<std::string> names;
    // What the unit in each name scales its cells by, and the unit, for the rule on them.
    std::vector<double> growth;
    std::vector<std::string> units;
    std::vector<std::vector<double>> columns;
    std::vector<double> setups;  // the setup of every row, from 1
    std::size_t setup = 0;
    std::size_t namesLine = 0;
    while (cursor.Next(line)) {
        // FieldsAt gives at least one field even for an empty line, so front() has something to
        // return. Its fields are trimmed, so the space after a comma is part of neither a name nor
        // a number.
        const std::vector<std::string_view> fields = FieldsAt(line, ',');
        const std::string_view kind = fields.front();
        if (kind == "TestParameter") {
            ReadParameter(fields, {fileName, cursor.Number(), 0, line}, header, choices);
        } else if (kind == "DataName") {
            // The names after the keyword, copied as strings so that they compare directly with
            // `names`.
            const std::vector<std::string> these(fields.begin() + 1, fields.end());
            if (names.empty()) {
                // At least two columns, since a single one gives nothing to plot against.
                if (these.size() < 2 || these.size() > kMeasurementColumnLimit) {
                    FailLine(fileName, cursor.Number(),
                             "DataName の列は 2 から " + std::to_string(kMeasurementColumnLimit) +
                                 " までです");
                }
                names = these;
                columns.resize(names.size());
                // `growth` and `units` run parallel to `names` and are filled once, from the first
                // DataName; the check on later ones keeps them right for every setup.
                for (const std::string& name : names) {
                    growth.push_back(UnitGrowth(ColumnOfName(name)));
                    units.push_back(UnitOfName(name));
                }
            } else if (these != names) {
                FailLine(fileName, cursor.Number(),
                         "DataName の列が " + std::to_string(namesLine) + " 行のものと違います");
            }
            // Moves on with each DataName. As all of them hold equal names, an error may point at
            // the nearest one before it.
            namesLine = cursor.Number();
            // Rows that follow carry this number until the next DataName, so the first setup's
            // rows get 1.
            ++setup;
        } else if (kind == "DataValue") {
            // Without names there are no columns to fill and no width to hold the row to.
            if (names.empty()) {
                FailLine(fileName, cursor.Number(),
                         "DataName の行より前に DataValue の行があります");
            }
            // The one more is the keyword itself: three names need four fields.
            if (fields.size() != names.size() + 1) {
                FailLine(fileName, cursor.Number(),
                         "値が " + std::to_string(fields.size() - 1) + " 個あります（DataName は " +
                             std::to_string(names.size()) + " 列）");
            }
            for (std::size_t k = 0; k < names.size(); ++k) {
                const std::optional<double> value = NumberOfText(fields[k + 1]);
                if (!value) {
                    // The keyword is field 1, so the value of names[0] is reported as field 2.
                    FailLine(fileName, cursor.Number(),
                             std::to_string(k + 2) +
                                 " 列目が数値ではありません: " + Quoted(fields[k + 1]));
                }
                columns[k].push_back(
                    PhysicalCell(*value, growth[k], units[k],
                                 {fileName, cursor.Number(), k + 2, fields[k + 1]}));
            }
            // One entry per row, after all its cells passed, so this list stays as long as each
            // column and can become one itself.
            setups.push_back(static_cast<double>(setup));
        }
    }
    // A single setup gets no Setup column, as it would hold nothing but 1. The name and the column
    // are added together because LabTable wants as many of one as of the other.
    if (setup > 1) {
        names.emplace_back("Setup");
        columns.push_back(std::move(setups));
        choices.push_back(std::to_string(setup) + " 回の測定を列 Setup（1〜" +
                          std::to_string(setup) + "）で分けました");
    }
    // A file with names but no DataValue line is refused in LabTable, which finds the first column
    // empty.
    return LabTable(fileName, names, std::move(columns), std::move(header), std::move(choices));
}

}  // namespace scv
