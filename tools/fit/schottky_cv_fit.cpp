// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-fit: the Mott–Schottky analysis of measured C–V sweeps, on the command line.
//
//   schottky-cv-fit FILE... [--permittivity EPS] [--area S] [--from V1] [--to V2] [--csv]
//                   [--profile] [--each [COLUMN]] ...
//
// Exit status: 0 success, 1 a file that cannot be read, a choice the program cannot make, or a
// fit that fails, 2 wrong usage.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/reading/value_text.h"
#include "model/measurement/series/fit_csv.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"
#include "model/numeric_settings.h"
#include "model/quoted_text.h"
#include "model/sweep_csv.h"
#include "tools/command_line.h"
#include "tools/fit/fit_options.h"
#include "tools/fit/fit_pdf_report.h"
#include "tools/fit/fit_report.h"

namespace scv {
namespace {

constexpr const char* kProgram = "schottky-cv-fit";

// A value an option does not take: wrong usage, whatever the files hold.
class EBadOption : public Exception {
public:
    using Exception::Exception;
};

// A number option read as the help says; the message names the option.
double NumberOption(const char* option, const std::string& text, TQuantityKind kind) {
    try {
        return ParseQuantity(text, kind, DecimalMark);
    } catch (const Exception& error) {
        throw EBadOption(std::string(option) + ": " + error.Message());
    }
}

// "V1:V2" of --rise and --plateau, in either order.
TFitRange RangeOption(const char* option, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        throw EBadOption(std::string(option) + ": '" + text + "' は V1:V2 の形ではありません");
    }
    TFitRange range{NumberOption(option, text.substr(0, colon), TQuantityKind::Voltage),
                    NumberOption(option, text.substr(colon + 1), TQuantityKind::Voltage)};
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

// A MOS capacitor's gate stack: the oxide by name or by its permittivity, the gate by name
// (its work function difference needs the substrate's material) or φ_ms as a number.
void ReadMosOptions(const TFitOptions& options, TAnalysisSettings& settings) {
    if (!options.oxide.empty() && !options.oxidePermittivity.empty()) {
        throw EBadOption("--oxide と --oxide-permittivity はどちらか一つにしてください");
    }
    if (!options.oxide.empty()) {
        const TOxide* oxide = FindOxide(options.oxide);
        if (oxide == nullptr) {
            throw EBadOption("--oxide: '" + options.oxide + "' という酸化膜はありません（" +
                             OxideNames() + "）");
        }
        settings.oxidePermittivity = oxide->permittivity;
        settings.oxideName = oxide->name;
    }
    if (!options.oxidePermittivity.empty()) {
        settings.oxidePermittivity =
            NumberOption("--oxide-permittivity", options.oxidePermittivity, TQuantityKind::Plain);
        if (!(*settings.oxidePermittivity > 0)) {
            throw EBadOption("--oxide-permittivity: 比誘電率は正の数でなければなりません");
        }
    }
    if (!options.gate.empty() && !options.workFunctionDifference.empty()) {
        throw EBadOption("--gate と --work-function-difference はどちらか一つにしてください");
    }
    if (!options.gate.empty()) {
        settings.gate = FindGate(options.gate);
        if (settings.gate == nullptr) {
            throw EBadOption("--gate: '" + options.gate + "' というゲートはありません（" +
                             GateNames() + "）");
        }
        const TMaterial* material = settings.material;
        if (material == nullptr || !material->electronAffinity || !material->intrinsicDensity) {
            throw EBadOption(
                "--gate: 仕事関数差には基板の材料（--material Si など、電子親和力と"
                "真性キャリア密度のわかるもの）が要ります");
        }
    }
    if (!options.workFunctionDifference.empty()) {
        settings.workFunctionDifference = NumberOption(
            "--work-function-difference", options.workFunctionDifference, TQuantityKind::Voltage);
    }
}

TAnalysisSettings SettingsOf(const TFitOptions& options) {
    TAnalysisSettings settings;
    settings.convention = options.convention == "electrochemical" ? TConvention::Electrochemical
                                                                  : TConvention::Device;
    settings.carrier = options.carrier == "p" ? TCarrier::P : TCarrier::N;
    settings.carrierStated = !options.carrier.empty();
    // --convention electrochemical names the device an electrochemical cell, as --device does.
    if (!options.device.empty()) {
        settings.device = DeviceNamed(options.device);
    } else if (settings.convention == TConvention::Electrochemical) {
        settings.device = TDeviceKind::Electrochemical;
    }
    settings.deviceStated = !options.device.empty() || !options.convention.empty();
    if (settings.device == TDeviceKind::Electrochemical) {
        settings.convention = TConvention::Electrochemical;
    }
    if (!options.permittivity.empty()) {
        settings.permittivity =
            NumberOption("--permittivity", options.permittivity, TQuantityKind::Plain);
        if (!(settings.permittivity > 0)) {
            throw EBadOption("--permittivity: 比誘電率は正の数でなければなりません");
        }
    }
    if (!options.area.empty()) {
        settings.area = NumberOption("--area", options.area, TQuantityKind::Area);
        if (!(settings.area > 0)) {
            throw EBadOption("--area: 電極面積は正の数でなければなりません");
        }
    }
    if (!options.from.empty() || !options.to.empty()) {
        TFitRange range{-std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        if (!options.from.empty()) {
            range.from = NumberOption("--from", options.from, TQuantityKind::Voltage);
        }
        if (!options.to.empty()) {
            range.to = NumberOption("--to", options.to, TQuantityKind::Voltage);
        }
        if (range.from > range.to) {
            std::swap(range.from, range.to);  // a range typed backward, as the window takes it
        }
        settings.range = range;
    }
    const TMaterial* material = nullptr;
    if (!options.material.empty()) {
        material = FindMaterial(options.material);
        if (material == nullptr) {
            throw EBadOption("--material: '" + options.material + "' という材料はありません（" +
                             MaterialNames() + "）");
        }
        if (options.permittivity.empty()) {
            settings.permittivity = material->permittivity;
        }
        settings.bandGap = material->bandGap;
    }
    if (!options.states.empty()) {
        settings.statesAt300 = NumberOption("--states", options.states, TQuantityKind::Density);
        if (!(*settings.statesAt300 > 0)) {
            throw EBadOption("--states: 有効状態密度は正の数でなければなりません");
        }
    }
    if (!options.temperature.empty()) {
        settings.temperature =
            NumberOption("--temperature", options.temperature, TQuantityKind::Temperature);
        if (!PlausibleTemperature(*settings.temperature)) {
            throw EBadOption("--temperature: " + TemperatureRule());
        }
    }
    settings.material = material;
    ReadMosOptions(options, settings);
    settings.fullDepletion = options.depletion || !options.rise.empty() || !options.plateau.empty();
    if (!options.rise.empty()) {
        settings.depletionRanges.rising = RangeOption("--rise", options.rise);
    }
    if (!options.plateau.empty()) {
        settings.depletionRanges.plateau = RangeOption("--plateau", options.plateau);
    }
    if (!options.profileWindow.empty()) {
        const double window =
            NumberOption("--profile-window", options.profileWindow, TQuantityKind::Plain);
        if (!(window >= 1 && window <= 1e6) ||
            window != static_cast<double>(static_cast<long>(window))) {
            throw EBadOption("--profile-window: '" + options.profileWindow +
                             "' は点の数ではありません");
        }
        settings.profileWindow = static_cast<std::size_t>(window);
        try {
            CheckProfileWindow(settings.profileWindow);
        } catch (const Exception& error) {
            throw EBadOption("--profile-window: " + error.Message());
        }
    }
    return settings;
}

// The density of states of the material for the carrier type the settings have come to (the
// header may have said it), unless --states says another.
void TakeMaterialStates(const TFitOptions& options, TAnalysisSettings& settings) {
    if (options.material.empty() || !options.states.empty()) {
        return;
    }
    const TMaterial* material = FindMaterial(options.material);
    settings.statesAt300 =
        settings.carrier == TCarrier::N ? material->conductionStates : material->valenceStates;
}

// "COLUMN=VALUE" of --select.
TKeySelection Selection(const std::string& text) {
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        throw EBadOption("--select: " + Quoted(text) + " は COLUMN=VALUE の形ではありません");
    }
    return {text.substr(0, equals),
            NumberOption("--select", text.substr(equals + 1), TQuantityKind::Plain)};
}

std::vector<TKeySelection> Selections(const TFitOptions& options) {
    std::vector<TKeySelection> selections;
    for (const std::string& text : options.selects) {
        selections.push_back(Selection(text));
    }
    return selections;
}

std::optional<TCapacitanceUnit> UnitOption(const TFitOptions& options) {
    if (options.capacitanceUnit.empty()) {
        return std::nullopt;
    }
    const auto unit = CapacitanceUnitNamed(options.capacitanceUnit);
    if (!unit) {
        throw EBadOption("--capacitance-unit: '" + options.capacitanceUnit +
                         "' は容量の単位ではありません（F, mF, µF, uF, nF, pF, fF）");
    }
    return unit;
}

// A column an option names, or a refusal that lists the columns.
std::size_t NamedColumn(const TMeasurementTable& table, const char* option,
                        const std::string& name) {
    const auto column = FindColumn(table, name);
    if (!column) {
        std::vector<std::size_t> all(table.ColumnCount());
        std::iota(all.begin(), all.end(), std::size_t{0});
        throw Exception(std::string(option) + ": " + Quoted(name) +
                        " という列はありません。列は:" + ColumnList(table, all));
    }
    return *column;
}

std::size_t CapacitanceColumnOf(const TMeasurementTable& table, const TFitOptions& options) {
    if (!options.column.empty()) {
        return NamedColumn(table, "--column", options.column);
    }
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    if (!guess.column) {
        throw Exception("'" + table.fileName +
                        "': どの列が容量か決められません。--column で選んでください:" +
                        ColumnList(table, guess.candidates));
    }
    return *guess.column;
}

// The one sweep the options take, or a refusal that lists what still tells sweeps apart.
std::optional<TSweepRows> SweepOf(const TMeasurementTable& table, std::size_t voltage,
                                  std::size_t capacitance, const TFitOptions& options) {
    TTableSweeps found = SweepsOfTable(table, voltage, capacitance, Selections(options));
    for (const std::string& note : found.notes) {
        Note(kProgram, note);
    }
    if (found.sweeps.size() > 1) {
        std::string columns;
        for (const TSweepSelector& key : found.keys) {
            columns += (columns.empty() ? "" : "、") + SweepQuantityName(key.quantity);
        }
        throw Exception("'" + table.fileName + "' には掃引が " +
                        std::to_string(found.sweeps.size()) + " 本あります（" + columns +
                        "ごと）。一つとして当てはめることはできません。列ごとに --select '" +
                        Shortened(table.ColumnLabel(found.keys.front().column)) +
                        "=値' で選ぶか、--each ですべてを当てはめてください:" +
                        SweepQuestion(table, found.keys));
    }
    if (found.sweeps.front().keys.empty()) {
        return std::nullopt;  // every row
    }
    return found.sweeps.front();
}

// What the program took from the file where the options said nothing, on standard error.
void NoteFileConstants(const TAnalysisSettings& given, const TAnalysisSettings& used,
                       const TMeasurement& measurement) {
    if (given.permittivity == 0) {
        Note(kProgram,
             "比誘電率はファイルの値 " + FormatNumber(used.permittivity) + " を使いました");
    }
    const TMeasurementConditions& file = measurement.conditions;
    if (given.area == 0) {
        Note(kProgram, "電極面積は" +
                           (file.areaSource == "ヘッダー" ? std::string("ファイルの値 ")
                                                          : file.areaSource + " の値 ") +
                           FormatNumber(used.area) + " m² を使いました");
    } else if (file.area && *file.area != given.area) {
        Note(kProgram,
             "電極面積は --area の " + FormatNumber(given.area) + " m² を使いました（" +
                 (file.areaSource == "ヘッダー" ? std::string("ファイル") : file.areaSource) +
                 "の値 " + FormatNumber(*file.area) + " m² ではなく）");
    }
    if (!given.deviceStated && file.device) {
        Note(kProgram, "デバイスの種類は" + file.deviceSource + " から " +
                           DeviceName(*file.device) + " としました（--device で変えられます）");
    }
    if (!given.carrierStated && file.carrier) {
        Note(kProgram, std::string("伝導型は") + file.carrierSource + " から " +
                           (*file.carrier == TCarrier::N ? "n" : "p") +
                           " 型としました（--carrier で変えられます）");
    }
}

// How the capacitance column was found.
std::string CapacitanceReason(const TMeasurementTable& table, const TFitOptions& options) {
    if (!options.column.empty()) {
        return "--column で指定";
    }
    const std::vector<std::size_t> named = CapacitanceColumns(table);
    return std::ranges::any_of(
               named, [&](std::size_t c) { return table.columns[c].source == TColumnSource::File; })
               ? "容量と名のつくただ一つの列"
               : "値が容量でありうるただ一つの列";
}

// The first lines of a readable result: what the program chose, and from where.
std::vector<TChoiceLine> ChoiceLines(const TMeasurementTable& table, const TMeasurement& m,
                                     const TFitOptions& options, const TAnalysisSettings& given,
                                     const TAnalysisSettings& used) {
    std::vector<TChoiceLine> lines;
    const TMeasurementColumn& column = table.columns[m.capacitanceColumn];
    std::string text = ColumnNamed(table, m.capacitanceColumn) + ": " +
                       CapacitanceReason(table, options) + "。単位 " + m.capacitanceUnit + "（" +
                       m.unitSource + "）";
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
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (table.columns[c].madeFrom == m.capacitanceColumn) {
            text += "（C と G からの直列モデルは --column " + Quoted(table.columns[c].name) + "）";
        }
    }
    lines.push_back({"column", text});
    lines.push_back({"voltage", ColumnNamed(table, m.voltageColumn) + ": " + m.voltageReason});
    if (!m.sweepLabel.empty()) {
        lines.push_back({"sweep", m.sweepLabel + (options.selects.empty() ? "" : "（--select）")});
    }
    if (used.device) {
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
        lines.push_back(
            {"carrier", carrier + "（" +
                            (!options.carrier.empty() ? std::string("--carrier")
                             : m.conditions.carrier   ? m.conditions.carrierSource
                                                    : std::string("既定。ヘッダーに記載なし")) +
                            "）"});
    }
    if (used.device == TDeviceKind::Mos && used.oxidePermittivity) {
        lines.push_back({"oxide", (used.oxideName.empty() ? std::string() : used.oxideName + ", ") +
                                      "eps_ox " + FormatNumber(*used.oxidePermittivity) + "（" +
                                      (options.oxide.empty() ? "--oxide-permittivity" : "--oxide") +
                                      "）"});
    }
    if (used.device == TDeviceKind::Mos && used.gate != nullptr) {
        lines.push_back({"gate", std::string(used.gate->name) + " on " +
                                     std::string(used.material->name) + "（--gate）"});
    }
    const std::string areaSource = given.area != 0 ? "--area"
                                   : m.conditions.areaSource == "ヘッダー"
                                       ? "ファイルのヘッダー"
                                       : m.conditions.areaSource;
    lines.push_back({"constants", "eps_s " + FormatNumber(used.permittivity) + "（" +
                                      (given.permittivity != 0 ? "指定" : "ファイルのヘッダー") +
                                      "）, S " + FormatNumber(used.area) + " m^2（" + areaSource +
                                      "）"});
    return lines;
}

// The choices the program made on its own that a CSV does not show: where it had others.
void NoteChoices(const TMeasurementTable& table, const TMeasurement& m) {
    if (m.voltageReason != "指定" && DefaultVoltageColumn(table).named.size() > 1) {
        Note(kProgram, "電圧は " + ColumnNamed(table, m.voltageColumn) +
                           " を使いました: " + m.voltageReason + "（--voltage-column で選べます）");
    }
}

// The sweep the options take out of the file; the table goes once the sweep is out.
TMeasurement MeasurementOf(const TFitOptions& options, TMeasurementTable& table) {
    TSweepChoice choice;
    if (!options.voltageColumn.empty()) {
        choice.voltageColumn = NamedColumn(table, "--voltage-column", options.voltageColumn);
    }
    choice.capacitanceColumn = CapacitanceColumnOf(table, options);
    choice.capacitanceUnit = UnitOption(options);
    const std::size_t voltage = choice.voltageColumn.value_or(VoltageColumnOrFirst(table));
    // The voltage column taken for the capacitance is refused as such, before its unit.
    if (!choice.capacitanceUnit && *choice.capacitanceColumn != voltage) {
        if (const auto question = CapacitanceUnitQuestion(table, *choice.capacitanceColumn)) {
            throw Exception("'" + table.fileName + "': 容量の列 " +
                            ColumnNamed(table, *choice.capacitanceColumn) +
                            "に単位がなく、値がファラドではありえません（" + question->text +
                            "）。--capacitance-unit で単位を指定してください");
        }
    }
    choice.sweep = SweepOf(table, voltage, *choice.capacitanceColumn, options);
    choice.flipVoltage = options.flipVoltage;
    return TakeMeasurement(table, choice);
}

// The gate stack means something only to a MOS capacitor; given for another device, it is
// named as unused rather than dropped without a word.
void NoteUnusedMosOptions(const TFitOptions& options, const TAnalysisSettings& settings) {
    if (settings.device == TDeviceKind::Mos) {
        return;
    }
    std::string given;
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

int RunOne(const TFitOptions& options) {
    const TAnalysisSettings given = SettingsOf(options);
    UnitOption(options);  // a wrong unit is wrong usage, before the file is read
    TMeasurementTable table = ReadMeasurementFile(options.files.front());
    const TMeasurement measurement = MeasurementOf(options, table);
    TAnalysisSettings settings = WithFileConstants(given, measurement);
    TakeMaterialStates(options, settings);
    NoteUnusedMosOptions(options, settings);
    NoteFileConstants(given, settings, measurement);
    if (options.csv || options.profile) {
        NoteChoices(table, measurement);  // the readable result's first lines say them
    }
    for (const std::string& warning : measurement.readingWarnings) {
        if (options.profile) {
            Note(kProgram, "警告: " + warning);
        }
    }
    if (options.profile) {
        // The fit tells where the profile is doping; a sweep that cannot be fitted has its
        // profile all the same, of every point.
        std::optional<TSweepAnalysis> analysis;
        try {
            TAnalysisSettings whole = settings;
            whole.range.reset();
            analysis = AnalyseSweep(measurement, whole);
        } catch (const Exception&) {
        }
        const TDopingProfile profile = ProfileOf(measurement, settings, analysis);
        PrintProfile(measurement, profile);
        if (const std::string leftOut = LeftOutLine(profile); !leftOut.empty()) {
            Note(kProgram, leftOut);
        }
        if (const auto noisy =
                analysis ? NoisyProfileWarning(profile, analysis->fit.range, settings.profileWindow)
                         : std::nullopt) {
            Note(kProgram, "警告: " + *noisy);
        }
        return kExitSuccess;
    }
    const TSweepAnalysis analysis = AnalyseSweep(measurement, settings);
    if (options.csv) {
        const TCsvExtras extras = ExtrasOf({&analysis}, settings);
        std::printf("%s\n%s\n", CsvLine(FitCsvNames(settings, extras)).c_str(),
                    CsvLine(FitCsvValues(analysis, extras)).c_str());
    } else {
        PrintReadable(ChoiceLines(table, measurement, options, given, settings), measurement,
                      settings, analysis);
    }
    // The readable output says on its own lines why a quantity sought is missing; the CSV's
    // empty cells are explained here.
    for (const std::string& warning : options.csv ? RowWarnings(analysis) : analysis.warnings) {
        Note(kProgram, "警告: " + warning);
    }
    if (!options.report.empty()) {
        TFitReport report;
        report.files = options.files;
        const TCsvExtras extras = ExtrasOf({&analysis}, settings);
        report.names = FitCsvNames(settings, extras);
        report.rows = {FitCsvValues(analysis, extras)};
        report.warnings = RowWarnings(analysis);
        report.measurement = &measurement;
        report.fit = &analysis.fit;
        WriteFitReport(options.report, report);
    }
    return kExitSuccess;
}

// Without --carrier, the files' headers decide where they agree (after the kind of device is
// settled: a MOS capacitor's substrate, said nowhere, is left to its curves).
void SettleCarrier(TAnalysisSettings& settings, const std::vector<TMeasurementTable>& tables) {
    if (settings.carrierStated) {
        return;
    }
    std::vector<std::string> n;
    std::vector<std::string> p;
    for (const TMeasurementTable& table : tables) {
        if (table.header.carrier) {
            (*table.header.carrier == TCarrier::N ? n : p).push_back(table.fileName);
        }
    }
    if (!n.empty() && !p.empty()) {
        throw Exception("ファイルのヘッダーの伝導型が揃っていません（n 型: '" + n.front() +
                        "'、p 型: '" + p.front() + "'）。--carrier で指定してください");
    }
    if (!n.empty() || !p.empty()) {
        settings.carrier = n.empty() ? TCarrier::P : TCarrier::N;
        Note(kProgram, std::string("伝導型はファイルのヘッダーから ") + (n.empty() ? "p" : "n") +
                           " 型としました（--carrier で変えられます）");
        settings.carrierStated = true;
    }
    // A junction is n-type unless said otherwise; a MOS capacitor's curves say its substrate.
    if (settings.device != TDeviceKind::Mos) {
        settings.carrierStated = true;
    }
}

// Without --device, the files' headers suggest one where they agree.
void SettleDevice(TAnalysisSettings& settings, const std::vector<TMeasurementTable>& tables) {
    if (settings.deviceStated) {
        return;
    }
    std::optional<TDeviceKind> suggested;
    bool agree = true;
    for (const TMeasurementTable& table : tables) {
        if (table.header.device) {
            agree = agree && (!suggested || *suggested == *table.header.device);
            suggested = table.header.device;
        }
    }
    if (suggested && agree) {
        settings.device = suggested;
        if (settings.device == TDeviceKind::Electrochemical) {
            settings.convention = TConvention::Electrochemical;
        }
        Note(kProgram, "デバイスの種類はファイルのヘッダーから " + DeviceName(*suggested) +
                           " としました（--device で変えられます）");
    }
    settings.deviceStated = true;
}

int RunSeries(const TFitOptions& options) {
    TAnalysisSettings settings = SettingsOf(options);
    TSeriesRequest request;
    request.capacitanceUnit = UnitOption(options);
    request.selections = Selections(options);
    std::vector<TMeasurementTable> tables;
    std::vector<TUnreadFile> unread;  // a file that cannot be read is a row of its own
    for (const std::string& file : options.files) {
        try {
            tables.push_back(ReadMeasurementFile(file));
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& error) {
            unread.push_back({file, error.Message()});
        }
    }
    SettleDevice(settings, tables);
    NoteUnusedMosOptions(options, settings);
    SettleCarrier(settings, tables);
    TakeMaterialStates(options, settings);
    request.flipVoltage = options.flipVoltage;
    request.capacitanceName = options.column;
    request.voltageName = options.voltageColumn;
    request.eachColumn = options.eachColumn;
    const TSeries series = SeriesOf(tables, request);
    const std::vector<TSeriesRow> rows = AnalyseSeries(tables, series, settings, {}, false);
    if (options.csv) {
        PrintSeriesCsv(tables, series, rows, unread, settings);
    } else {
        PrintSeriesTable(tables, series, rows, unread, settings);
    }
    if (!options.report.empty()) {
        TFitReport report;
        report.files = options.files;
        const TCsvRows csv = SeriesCsvRows(tables, series, rows, settings);
        report.names = csv.header;
        report.rows = csv.rows;
        report.sweepAxis = series.keys.empty() ? "sweep" : series.keys.front().name;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (rows[k].analysis) {
                report.densities.push_back(
                    {rows[k].sweep.value.value_or(static_cast<double>(k + 1)),
                     rows[k].analysis->fit.density});
            }
        }
        WriteFitReport(options.report, report);
    }
    const bool anyFitted = std::any_of(
        rows.begin(), rows.end(), [](const TSeriesRow& row) { return row.analysis.has_value(); });
    if (!anyFitted) {
        return Failure(kProgram, "当てはめられた掃引がありません");
    }
    return kExitSuccess;
}

int Run(const TFitOptions& options) {
    try {
        if (options.files.size() > 1 || options.each) {
            return RunSeries(options);
        }
        return RunOne(options);
    } catch (const EAbort&) {
        return kExitFailure;
    } catch (const EBadOption& error) {
        return UsageError(kProgram, error.Message());
    } catch (const Exception& error) {
        return Failure(kProgram, error.Message());
    }
}

}  // namespace
}  // namespace scv

int main(int argc, char** argv) {
    scv::StartCommandLineProgram();
    scv::TFitOptions options;
    if (!scv::ReadFitOptions(argc, argv, options)) {
        return scv::kExitUsage;
    }
    if (const auto answered =
            scv::AnswerHelpOrVersion(scv::kProgram, scv::kFitHelp, options.help, options.version)) {
        return scv::FinishOutput(scv::kProgram, *answered);
    }
    if (!options.report.empty()) {
        try {
            scv::RunReportProgram(argv);  // returns in the program that draws the report
        } catch (const scv::Exception& error) {
            return scv::Failure(scv::kProgram, error.Message());
        }
    }
    return scv::FinishOutput(scv::kProgram, scv::Run(options));
}
