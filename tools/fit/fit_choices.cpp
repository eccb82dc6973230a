// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_choices.h"

#include <algorithm>
#include <string>

#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/quoted_text.h"
#include "tools/command_line.h"

namespace scv {
namespace {

// Puts into Japanese where each choice behind a fit came from: an option, the file, the material
// or a default. ChoiceLines collects these as key and text pairs and leaves the printing to its
// caller, with ColumnLine and SourceText building the longer texts. The functions named Note…
// write to standard error through Note instead, and stay silent when there is nothing to say. Most
// of the wording comes from comparing the settings as given by the options with the resolved ones
// the run used. No state is kept between calls, and the functions need no order among themselves.
constexpr const char* kProgram = "schottky-cv-fit";

// How the capacitance column was found.
std::string CapacitanceReason(const TMeasurementTable& table, const TFitOptions& options) {
    // An explicit --column settles the reason before the table is searched for candidates.
    if (!options.column.empty()) {
        return "--column で指定";
    }
    const std::vector<std::size_t> named = CapacitanceColumns(table);
    // One candidate with source File is enough for the "named" wording; with none, or an empty
    // list, the column is said to have been found by its values.
    return std::ranges::any_of(
               named, [&](std::size_t c) { return table.columns[c].source == TColumnSource::File; })
               ? "容量と名のつくただ一つの列"
               : "値が容量でありうるただ一つの列";
}

std::string ColumnLine(const TMeasurementTable& table, const TMeasurement& m,
                       const TFitOptions& options) {
    const TMeasurementColumn& column = table.columns[m.capacitanceColumn];
    std::string text = ColumnNamed(table, m.capacitanceColumn) + ": " +
                       CapacitanceReason(table, options) + "。単位 " + m.capacitanceUnit + "（" +
                       m.unitSource + "）";
    // Unknown adds no text, so the line claims no model for such a column. With no default label,
    // a compiler can warn when a new model is left out here.
    switch (column.model) {
        case TCapacitanceModel::Parallel:
            text += "。測ったままの並列モデル Cp";
            break;
        case TCapacitanceModel::Series:
            text += "。直列モデル Cs";
            break;
        case TCapacitanceModel::Unknown:
            break;
    }
    if (column.source != TColumnSource::File) {
        text += ModelNote(column);
    }
    // Looks for columns derived from the chosen one, so that the reader learns the exact --column
    // value that selects the other model. Each match adds its own parenthesis; with no match the
    // text stays as it is.
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const TMeasurementColumn& other = table.columns[c];
        if (other.madeFrom == m.capacitanceColumn) {
            // The other model, and what it is made of: "C と G", "Cs と Rs", …
            const std::string of = other.madeOf.empty() ? "C と G" : other.madeOf;
            text += "（" + of + " からの" +
                    (other.model == TCapacitanceModel::Parallel ? "並列" : "直列") +
                    "モデルは --column " + Quoted(other.name) + "）";
        }
    }
    return text;
}

// Where a constant of the resolved settings came from, as the readable result names it.
std::string SourceText(TConstantSource source, const char* option, const std::string& detail,
                       const TAnalysisSettings& used) {
    // Detail matters only for Header and Column. A header detail that is empty or just "ヘッダー"
    // becomes "ファイルのヘッダー", while a more specific one is passed on unchanged. Default leaves the
    // switch and reaches the final return.
    switch (source) {
        case TConstantSource::Given:
            return option;
        case TConstantSource::Header:
            return detail.empty() || detail == "ヘッダー" ? std::string("ファイルのヘッダー")
                                                          : detail;
        case TConstantSource::Column:
            return detail;
        case TConstantSource::Material:
            return "材料 " + std::string(used.material != nullptr ? used.material->name : "");
        case TConstantSource::Series:
            return "ファイルのヘッダー";
        case TConstantSource::Default:
            break;
    }
    return "既定";
}

}  // namespace

std::vector<TChoiceLine> ChoiceLines(const TMeasurementTable& table, const TSweepRun& run,
                                     const TFitOptions& options, const TAnalysisSettings& given) {
    // Both pointers are dereferenced unchecked, so the run must already hold a measurement and
    // resolved settings.
    const TMeasurement& m = *run.measurement;
    const TResolvedSettings& resolved = *run.resolved;
    const TAnalysisSettings& used = resolved.settings;
    std::vector<TChoiceLine> lines;
    // These come first, one line per choice, so the key "reading" can occur several times or not
    // at all.
    for (const std::string& choice : m.readingChoices) {
        lines.push_back({"reading", choice});
    }
    lines.push_back({"column", ColumnLine(table, m, options)});
    lines.push_back({"voltage", ColumnNamed(table, m.voltageColumn) + ": " + m.voltageReason});
    if (!m.sweepLabel.empty()) {
        lines.push_back({"sweep", m.sweepLabel + (options.selects.empty() ? "" : "（--select）")});
    }
    if (used.device) {
        // A device present in the given settings came from an option: --device if that text is
        // filled, otherwise --convention. Failing that, the source is the one recorded with the
        // measurement's conditions.
        lines.push_back(
            {"device",
             DeviceName(*used.device) + "（" +
                 (given.device ? std::string(options.device.empty() ? "--convention" : "--device")
                               : m.conditions.deviceSource) +
                 "）"});
    }
    // A MOS capacitor's substrate type, where nothing states it, is its curve's (a note says).
    if (used.carrierStated) {
        const std::string carrier = used.carrier == TCarrier::N ? "n 型" : "p 型";
        // The order of the tests is the order of precedence: the option, then the file's own
        // statement, then the default. With neither of the first two, an Lgad gets the default
        // worded for its gain layer and any other device the plain one.
        lines.push_back({"carrier", carrier + "（" +
                                        (!options.carrier.empty() ? std::string("--carrier")
                                         : m.conditions.carrier   ? m.conditions.carrierSource
                                         : used.device == TDeviceKind::Lgad
                                             ? std::string("既定: 利得層つき検出器の空乏する側")
                                             : std::string("既定。ヘッダーに記載なし")) +
                                        "）"});
    }
    if (used.device == TDeviceKind::Mos && used.oxidePermittivity) {
        // The name is optional: a permittivity given by number alone yields "eps_ox …" with no
        // leading comma, and --oxide is cited only when its text is filled.
        lines.push_back({"oxide", (used.oxideName.empty() ? std::string() : used.oxideName + ", ") +
                                      "eps_ox " + FormatNumber(*used.oxidePermittivity) + "（" +
                                      (options.oxide.empty() ? "--oxide-permittivity" : "--oxide") +
                                      "）"});
    }
    if (used.device == TDeviceKind::Mos && used.gate != nullptr) {
        lines.push_back({"gate", std::string(used.gate->name) + " on " +
                                     std::string(used.material->name) + "（--gate）"});
    }
    // Zero stands for "not given" here, as it does for the area in NoteFileConstants.
    const bool typed = given.permittivity != 0;
    lines.push_back(
        {"constants",
         "eps_s " + FormatNumber(used.permittivity) + "（" +
             (typed ? std::string("指定")
                    : SourceText(resolved.permittivitySource, "--permittivity", "", used)) +
             "）, S " + FormatNumber(used.area) + " m^2（" +
             SourceText(resolved.areaSource, "--area", resolved.areaDetail, used) + "）"});
    return lines;
}

void NoteFileConstants(const TSweepRun& run, const TAnalysisSettings& given) {
    const TResolvedSettings& resolved = *run.resolved;
    const TAnalysisSettings& used = resolved.settings;
    const TMeasurementConditions& file = run.measurement->conditions;
    if (resolved.permittivitySource == TConstantSource::Header) {
        Note(kProgram,
             "比誘電率はファイルの値 " + FormatNumber(used.permittivity) + " を使いました");
    }
    if (given.area == 0) {
        // An areaSource of "ヘッダー" is worded as the file's value; any other source is named as it
        // stands.
        Note(kProgram, "電極面積は" +
                           (file.areaSource == "ヘッダー" ? std::string("ファイルの値 ")
                                                          : file.areaSource + " の値 ") +
                           FormatNumber(used.area) + " m² を使いました");
    } else if (file.area && *file.area != given.area) {
        // Reached only when the option and the file disagree: with --area giving 1e-6 and the file
        // 2e-6, the note shows both, while equal values or a file without an area give no note.
        Note(kProgram,
             "電極面積は --area の " + FormatNumber(given.area) + " m² を使いました（" +
                 (file.areaSource == "ヘッダー" ? std::string("ファイル") : file.areaSource) +
                 "の値 " + FormatNumber(*file.area) + " m² ではなく）");
    }
}

void NoteVoltageChoice(const TMeasurementTable& table, const TMeasurement& m) {
    // The reason is compared as text, so "指定" must stay identical to what the reading code stores.
    // A sole named voltage column gives no note, since there was no other to take.
    if (m.voltageReason != "指定" && DefaultVoltageColumn(table).named.size() > 1) {
        Note(kProgram, "電圧は " + ColumnNamed(table, m.voltageColumn) +
                           " を使いました: " + m.voltageReason + "（--voltage-column で選べます）");
    }
}

void NoteUnusedMosOptions(const TFitOptions& options, const TAnalysisSettings& settings) {
    // An unset device also differs from Mos, so the warning is given then too.
    if (settings.device == TDeviceKind::Mos) {
        return;
    }
    std::string given;
    // The pairs hold pointers, which spares copying the option texts. Filled ones are joined in
    // this order: --gate and --oxide together give "--oxide, --gate", in a single warning.
    for (const auto& [name, value] :
         {std::pair{"--oxide", &options.oxide},
          std::pair{"--oxide-permittivity", &options.oxidePermittivity},
          std::pair{"--gate", &options.gate},
          std::pair{"--work-function-difference", &options.workFunctionDifference}}) {
        if (!value->empty()) {
            given += (given.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!given.empty()) {
        Note(kProgram, "警告: " + given +
                           " は MOS キャパシタ（--device mos）にだけ使います。このデバイスでは"
                           "使いません");
    }
}

}  // namespace scv
