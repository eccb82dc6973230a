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
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// "Sample &Area (cm^2)" → "cm^2": the unit a description states in its last parentheses.
std::string_view UnitOfDescription(std::string_view description) {
    const std::size_t open = description.rfind('(');
    const std::size_t close = description.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return Trimmed(description.substr(open + 1, close - open - 1));
}

// AREA and FREQ of the setup lines, said where they came from.
void ReadSetupLine(const std::vector<std::string_view>& fields, TFileHeader& header,
                   std::vector<std::string>& choices) {
    if (fields.size() < 3 || fields[1] != "QUANT") {
        return;
    }
    const std::optional<double> value = FiniteNumber(fields[2], true);
    if (!value || *value <= 0) {
        return;
    }
    const std::string_view description = fields.size() > 3 ? fields[3] : std::string_view();
    if (fields[0] == "AREA" && !header.area) {
        std::string_view unit = UnitOfDescription(description);
        const bool stated = !unit.empty();
        if (!stated) {
            unit = "cm2";
        }
        if (const std::optional<double> area = ToSi(*value, unit, TQuantityKind::Area)) {
            header.area = *area;
            header.areaSource = "AREA の行";
            choices.push_back("面積: AREA " + FormatNumber(*value) + " " + std::string(unit) +
                              " = " + FormatNumber(*area) + " m^2" +
                              (stated ? "" : "（単位の記載なし、cm² として）"));
        }
    } else if (fields[0] == "FREQ" && !header.frequency) {
        header.frequency = *value;
    }
}

}  // namespace

bool IsGamryText(std::string_view firstBytes) {
    TLineCursor cursor(firstBytes);
    std::string_view line;
    if (!cursor.Next(line)) {
        return false;
    }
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
    std::vector<std::string_view> firstNames;
    std::vector<std::vector<double>> columns;
    std::vector<double> curves;
    std::size_t tables = 0;
    std::size_t firstTableLine = 0;
    bool decimalComma = false;
    // Where a table is read: its names, then its units, then its rows.
    enum class Part { None, Names, Units, Rows } part = Part::None;
    std::vector<std::string_view> tableNames;
    while (cursor.Next(line)) {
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
            if (fields.size() >= 2 && fields[1] == "TABLE") {
                part = Part::Names;
                ++tables;
            } else {
                ReadSetupLine(fields, header, choices);
            }
            continue;
        }
        std::vector<std::string_view> fields = FieldsAt(line.substr(1), '\t');
        while (!fields.empty() && fields.back().empty()) {
            fields.pop_back();
        }
        switch (part) {
            case Part::None:
                continue;  // a note's lines
            case Part::Names:
                tableNames.assign(fields.begin(), fields.end());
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
                part = Part::Units;
                continue;
            case Part::Units:
                if (names.empty()) {
                    for (std::size_t k = 0; k < firstNames.size(); ++k) {
                        const std::string_view unit = k < fields.size() ? fields[k] : "";
                        names.push_back(std::string(firstNames[k]) +
                                        (unit.empty() || unit == "#"
                                             ? std::string()
                                             : " [" + std::string(unit) + "]"));
                    }
                }
                part = Part::Rows;
                continue;
            case Part::Rows:
                break;
        }
        if (fields.size() < firstNames.size()) {
            FailLine(fileName, cursor.Number(),
                     "列が足りません（" + std::to_string(firstNames.size()) + " 列のはずが " +
                         std::to_string(fields.size()) + " 列）");
        }
        for (std::size_t k = 0; k < firstNames.size(); ++k) {
            const std::optional<double> value = FiniteNumber(fields[k], true);
            if (!value) {
                FailLine(fileName, cursor.Number(),
                         std::to_string(k + 2) + " 列目が数値ではありません: " + Quoted(fields[k]));
            }
            decimalComma = decimalComma || fields[k].find(',') != std::string_view::npos;
            columns[k].push_back(*value);
        }
        curves.push_back(static_cast<double>(tables));
    }
    if (decimalComma) {
        choices.push_back("小数点はコンマ");
    }
    if (tables > 1 && !names.empty()) {
        names.emplace_back("Curve");
        columns.push_back(std::move(curves));
        choices.push_back(std::to_string(tables) + " 個の表を列 Curve（1〜" +
                          std::to_string(tables) + "）で分けました");
    }
    return LabTable(fileName, names, std::move(columns), std::move(header), std::move(choices));
}

}  // namespace scv
