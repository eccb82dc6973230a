// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/gamry_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/physical_value.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// "Sample &Area (cm^2)" → "cm^2": the unit a description states in its last parentheses.
std::string_view UnitOfDescription(std::string_view description) {
    // Both searches run from the end, so of "Area (est.) (cm^2)" only "cm^2" is taken. The result
    // is a view into `description`; no parentheses, or a ")" only before the last "(", give an
    // empty one.
    const std::size_t open = description.rfind('(');
    const std::size_t close = description.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return Trimmed(description.substr(open + 1, close - open - 1));
}

// AREA and FREQ of the setup lines, said where they came from, each held to the rule
// (physical_value.h) in SI; one that cannot be read is left out and named in a warning.
void ReadSetupLine(const std::vector<std::string_view>& fields, const TValuePlace& place,
                   TFileHeader& header, std::vector<std::string>& choices) {
    // Fields are name, type, value and an optional description. Any other setup line is passed
    // over silently, so the caller may hand over whatever it meets outside a table.
    if (fields.size() < 3 || fields[1] != "QUANT" || (fields[0] != "AREA" && fields[0] != "FREQ")) {
        return;
    }
    const auto warn = [&](const std::string& what) {
        header.warnings.push_back("ヘッダーの " + std::to_string(place.line) + " 行 " +
                                  Quoted(Trimmed(place.text)) + ": " + what);
    };
    // Read with a decimal comma allowed, so "1,00000E+000" is 1 as "1.00000E+000" is.
    const std::optional<double> value = NumberOfText(fields[2], true);
    const std::string_view description = fields.size() > 3 ? fields[3] : std::string_view();
    // Once an area is set, later AREA lines are ignored. One that only led to a warning sets
    // nothing, so a later AREA line can still give it.
    if (fields[0] == "AREA" && !header.area) {
        if (!value) {
            warn("電極面積として読めませんでした");
            return;
        }
        std::string_view unit = UnitOfDescription(description);
        const bool stated = !unit.empty();
        // `stated` is kept because the choice below must say when cm² was assumed and not read.
        if (!stated) {
            unit = "cm2";
        }
        // 0.5 with "cm^2" or with no unit gives 0.00005 m². Nothing comes back for a unit that is
        // not an area's, and then the value is dropped with a warning, since its scale is unknown.
        const std::optional<double> area = ToSi(*value, unit, TQuantityKind::Area);
        if (!area) {
            warn("単位がわからないので電極面積には使いません");
            return;
        }
        // The rule gets the value in SI. Here a value that was read but is not allowed, such as 0,
        // throws, unlike the unreadable ones above that only warn.
        header.area = PhysicalValue(*area, TPhysicalValue::Area, place);
        header.areaSource = "AREA の行";
        choices.push_back("面積: AREA " + FormatNumber(*value) + " " + std::string(unit) + " = " +
                          FormatNumber(*area) + " m^2" +
                          (stated ? "" : "（単位の記載なし、cm² として）"));
    } else if (fields[0] == "FREQ" && !header.frequency) {
        if (!value) {
            warn("周波数として読めませんでした");
            return;
        }
        // The value is taken as hertz as it stands.
        header.frequency = PhysicalValue(*value, TPhysicalValue::Frequency, place);
    }
}

// A unit as a table's units row writes it: "#" is none.
std::string_view UnitOfRow(const std::vector<std::string_view>& units, std::size_t column) {
    // A units row may be shorter than the names, as trailing empty fields are cut off; the columns
    // beyond its end count as having no unit.
    const std::string_view unit = column < units.size() ? units[column] : std::string_view();
    return unit == "#" ? std::string_view() : unit;
}

// How a later table's column in `unit` is read in the first table's `into`: a unit of one of
// the kinds the program scales (mV into V, kohm into ohm, kHz into Hz), its value turned into
// SI by ToSi and divided by what one `into` is in SI. Nothing where the units are not of one
// such kind (a current, a temperature's offset, one unit missing).
struct UnitChange {
    TQuantityKind kind = TQuantityKind::Plain;
    // The later table's unit, the one its values are written in.
    std::string unit;
    double into = 1;  // one `into` in SI
    // The plain ratio between the two units, 0.001 for mV into V. It goes into the range check,
    // while the values themselves are turned by Converted.
    double factor = 1;

    // ChangeOfUnit fills `kind` and `unit` only after ToSi accepted that pair, which is why the
    // result is dereferenced without a test. For kohm into ohm, 12.5 becomes 12500 / 1 = 12500;
    // for ohm into kohm, 12500 becomes 12500 / 1000 = 12.5.
    double Converted(double value) const { return *ToSi(value, unit, kind) / into; }
};

std::optional<UnitChange> ChangeOfUnit(std::string_view unit, std::string_view into) {
    // A unit on one side only says nothing of the ratio. The caller has already passed over
    // columns where both are equal, including both empty.
    if (unit.empty() || into.empty()) {
        return std::nullopt;
    }
    // Kinds are tried in turn and the first that accepts both units is used. V against ohm fits
    // none of them, as each kind accepts at most one of the two, and ends in nullopt.
    for (const TQuantityKind kind :
         {TQuantityKind::Voltage, TQuantityKind::Capacitance, TQuantityKind::Conductance,
          TQuantityKind::Resistance, TQuantityKind::Frequency, TQuantityKind::Area,
          TQuantityKind::Angle}) {
        const std::optional<double> from = ToSi(1, unit, kind);
        const std::optional<double> to = ToSi(1, into, kind);
        if (from && to) {
            return UnitChange{kind, std::string(unit), *to, *from / *to};
        }
    }
    return std::nullopt;
}

}  // namespace

// Decides on the first two lines alone: "EXPLAIN", then a line that starts with TAG and a tab.
bool IsGamryText(std::string_view firstBytes) {
    TLineCursor cursor(firstBytes);
    std::string_view line;
    if (!cursor.Next(line)) {
        return false;
    }
    // A UTF-8 byte order mark is no blank to trim; left in place, it would make the comparison
    // with "EXPLAIN" fail.
    if (line.starts_with("\xEF\xBB\xBF")) {
        line.remove_prefix(3);
    }
    if (Trimmed(line) != "EXPLAIN") {
        return false;
    }
    return cursor.Next(line) && line.starts_with("TAG\t");
}

TMeasurementTable ReadGamryText(std::string_view text, const std::string& fileName) {
    TLineCursor cursor(text);
    std::string_view line;
    TFileHeader header;
    std::vector<std::string> choices{"電気化学測定の DTA ファイルとして読みました"};
    std::vector<std::string> names;  // the first table's, with their units
    // Views into `text`, which outlives the loop. They hold the bare names, while `names` adds the
    // units and is what the finished table gets.
    std::vector<std::string_view> firstNames;
    std::vector<std::vector<double>> columns;
    std::vector<double> curves;
    // Counts TABLE lines; its value while a row is read becomes that row's Curve number.
    std::size_t tables = 0;
    std::size_t firstTableLine = 0;
    bool decimalComma = false;
    // Where a table is read: its names, then its units, then its rows.
    enum class Part { None, Names, Units, Rows } part = Part::None;
    std::vector<std::string_view> tableNames;
    std::vector<std::string_view> firstUnits;  // the first table's units row
    std::size_t firstUnitsLine = 0;
    std::vector<double> growth;  // what the first table's unit scales a column by to SI
    std::vector<std::optional<UnitChange>> changes;  // this table's units into the first's
    while (cursor.Next(line)) {
        // The leading tab is what tells a table's lines from setup lines. The first line without
        // one ends the table, so rows can resume only after another TABLE line.
        const bool inTable = line.starts_with('\t');
        if (!inTable) {
            part = Part::None;
            const std::vector<std::string_view> fields = FieldsAt(line, '\t');
            if (fields.size() >= 2 && fields[0] == "TAG" && !header.device) {
                // A potentiostat's file: the potential is an electrode's, against its reference.
                header.device = TDeviceKind::Electrochemical;
                header.deviceLine = std::to_string(cursor.Number()) + " 行 " +
                                    Quoted("TAG " + std::string(fields[1])) + "（電気化学の測定）";
                header.deviceLineNumber = cursor.Number();
            }
            // The next tabbed line is then taken as the names, whatever it holds.
            if (fields.size() >= 2 && fields[1] == "TABLE") {
                part = Part::Names;
                ++tables;
            } else {
                // Setup lines are read after a table too, but an area or frequency already set
                // stays.
                ReadSetupLine(fields, {fileName, cursor.Number(), 0, line}, header, choices);
            }
            continue;
        }
        // The leading tab is dropped first, so that field 0 is the first column.
        std::vector<std::string_view> fields = FieldsAt(line.substr(1), '\t');
        // Tabs at the end of a line would count as extra columns: "Pt\tTime\t" must give two
        // names, not three. A data row whose last cells are blank gets shorter too, and is refused
        // below as too short.
        while (!fields.empty() && fields.back().empty()) {
            fields.pop_back();
        }
        switch (part) {
            case Part::None:
                continue;  // a note's lines
            case Part::Names:
                tableNames.assign(fields.begin(), fields.end());
                // Only the first table sets the width and names. Later ones must repeat them
                // exactly and in the same order, since rows are filed by position.
                if (firstNames.empty()) {
                    if (tableNames.size() < 2 || tableNames.size() > kMeasurementColumnLimit) {
                        FailLine(fileName, cursor.Number(),
                                 "表の列は 2 から " + std::to_string(kMeasurementColumnLimit) +
                                     " までです");
                    }
                    firstNames = tableNames;
                    firstTableLine = cursor.Number();
                    columns.resize(firstNames.size());
                } else if (tableNames != firstNames) {
                    FailLine(
                        fileName, cursor.Number(),
                        "この表の列が " + std::to_string(firstTableLine) + " 行の表と違います");
                }
                // The `continue` statements in this switch go on to the next line of the file;
                // only Part::Rows breaks out to the code that stores values.
                part = Part::Units;
                continue;
            case Part::Units:
                // Each table in its own units, read in the first table's: a later table in mV
                // beside a first in V holds the same potentials.
                changes.assign(firstNames.size(), std::nullopt);
                // `names` stays empty until the first units row is read, so this tells the first
                // table from later ones. `growth` is filled in the same pass and has one entry per
                // column.
                if (names.empty()) {
                    firstUnits.assign(fields.begin(), fields.end());
                    firstUnitsLine = cursor.Number();
                    for (std::size_t k = 0; k < firstNames.size(); ++k) {
                        const std::string_view unit = UnitOfRow(fields, k);
                        // "Zreal" with "ohm" becomes "Zreal [ohm]"; "Pt" with "#" stays "Pt".
                        // ColumnOfName below reads the unit back out of this name, so the two must
                        // be joined before it is called.
                        names.push_back(
                            std::string(firstNames[k]) +
                            (unit.empty() ? std::string() : " [" + std::string(unit) + "]"));
                        growth.push_back(UnitGrowth(ColumnOfName(names.back())));
                    }
                } else {
                    std::string changed;
                    for (std::size_t k = 0; k < firstNames.size(); ++k) {
                        const std::string_view unit = UnitOfRow(fields, k);
                        const std::string_view into = UnitOfRow(firstUnits, k);
                        // Equal units leave the entry in `changes` empty, and the cells are then
                        // stored just as read.
                        if (unit == into) {
                            continue;
                        }
                        changes[k] = ChangeOfUnit(unit, into);
                        // Rows of all tables share one column, so a unit without a known ratio
                        // stops the reading instead of mixing scales.
                        if (!changes[k]) {
                            const auto said = [](std::string_view u) {
                                return u.empty() ? std::string("単位なし") : Quoted(u);
                            };
                            FailLine(fileName, cursor.Number(),
                                     "列 " + Quoted(firstNames[k]) + " の単位（" + said(unit) +
                                         "）が " + std::to_string(firstUnitsLine) + " 行の表（" +
                                         said(into) + "）と違い、換算できません");
                        }
                        // Collected over the columns, so that one choice names every change of
                        // this table, as in "Vdc mV → V".
                        changed += (changed.empty() ? "" : "、") + std::string(firstNames[k]) +
                                   " " + std::string(unit) + " → " + std::string(into);
                    }
                    if (!changed.empty()) {
                        choices.push_back(std::to_string(cursor.Number()) + " 行の表の単位を " +
                                          std::to_string(firstUnitsLine) +
                                          " 行の表の単位に換えて読みました: " + changed);
                    }
                }
                part = Part::Rows;
                continue;
            case Part::Rows:
                break;
        }
        // Only too few fields are refused; those beyond the last named column are not read. The
        // check must precede the loop, which indexes `fields` up to the width.
        if (fields.size() < firstNames.size()) {
            FailLine(fileName, cursor.Number(),
                     "列が足りません（" + std::to_string(firstNames.size()) + " 列のはずが " +
                         std::to_string(fields.size()) + " 列）");
        }
        for (std::size_t k = 0; k < firstNames.size(); ++k) {
            const std::optional<double> value = NumberOfText(fields[k], true);
            if (!value) {
                // The empty field before the leading tab counts as the first, so column 0 is
                // reported as 2.
                FailLine(fileName, cursor.Number(),
                         std::to_string(k + 2) + " 列目が数値ではありません: " + Quoted(fields[k]));
            }
            // One comma in any cell is enough for the choice to be noted, once, after the loop.
            decimalComma = decimalComma || fields[k].find(',') != std::string_view::npos;
            const std::optional<UnitChange>& change = changes[k];
            // Called only for the rule's check; the result is not used. The product scales the
            // cell's own unit to SI: for a first table in V and a later one in mV it is 1 × 0.001.
            // The cell is passed as written with its own unit, so a refusal quotes what the file
            // says and not the converted number.
            PhysicalCell(*value, growth[k] * (change ? change->factor : 1.0),
                         change ? std::string_view(change->unit) : UnitOfRow(firstUnits, k),
                         {fileName, cursor.Number(), k + 2, fields[k]});
            // Stored in the first table's unit, so -500 in a mV table goes in as -0.5 beside a
            // first table in V.
            columns[k].push_back(change ? change->Converted(*value) : *value);
        }
        // Added once per row after all its cells passed, which keeps it as long as the other
        // columns.
        curves.push_back(static_cast<double>(tables));
    }
    if (decimalComma) {
        choices.push_back("小数点はコンマ");
    }
    // With no units row read there are no rows either, and `names` is empty; adding only "Curve"
    // would then serve nothing. LabTable refuses such a file as having no data rows.
    if (tables > 1 && !names.empty()) {
        names.emplace_back("Curve");
        columns.push_back(std::move(curves));
        choices.push_back(std::to_string(tables) + " 個の表を列 Curve（1〜" +
                          std::to_string(tables) + "）で分けました");
    }
    return LabTable(fileName, names, std::move(columns), std::move(header), std::move(choices));
}

}  // namespace scv
