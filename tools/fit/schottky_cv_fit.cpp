// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-fit: the Mott–Schottky analysis of measured C–V sweeps, on the command line.
//
//   schottky-cv-fit FILE... [--permittivity EPS] [--area S] [--from V1] [--to V2] [--csv]
//                   [--profile] [--each [COLUMN]] ...
//
// Exit status: 0 success, 1 a file that cannot be read, a choice the program cannot make, or a
// fit that fails, 2 wrong usage.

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
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/reading/value_text.h"
#include "model/measurement/series/fit_csv.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"
#include "model/numeric_settings.h"
#include "model/sweep_csv.h"
#include "tools/command_line.h"
#include "tools/fit/fit_options.h"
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

TAnalysisSettings SettingsOf(const TFitOptions& options) {
    TAnalysisSettings settings;
    settings.convention =
        options.convention == "device" ? TConvention::Device : TConvention::Electrochemical;
    settings.carrier = options.carrier == "n" ? TCarrier::N : TCarrier::P;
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
        settings.statesAt300 =
            settings.carrier == TCarrier::N ? material->conductionStates : material->valenceStates;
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

// "COLUMN=VALUE" of --select.
std::pair<std::string, double> Selection(const std::string& text) {
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        throw EBadOption("--select: '" + text + "' は COLUMN=VALUE の形ではありません");
    }
    return {text.substr(0, equals),
            NumberOption("--select", text.substr(equals + 1), TQuantityKind::Plain)};
}

std::size_t CapacitanceColumnOf(const TMeasurementTable& table, const TFitOptions& options) {
    if (!options.column.empty()) {
        const auto column = FindColumn(table, options.column);
        if (!column) {
            std::vector<std::size_t> all(table.ColumnCount());
            std::iota(all.begin(), all.end(), std::size_t{0});
            throw Exception("--column: '" + options.column +
                            "' という列はありません。列は:" + ColumnList(table, all));
        }
        return *column;
    }
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    if (!guess.column) {
        throw Exception("'" + table.fileName +
                        "': どの列が容量か決められません。--column で選んでください:" +
                        ColumnList(table, guess.candidates));
    }
    return *guess.column;
}

// The sweep --select asks for, or a refusal when the file holds several and none is asked for.
std::optional<TSweepRows> SweepOf(const TMeasurementTable& table, std::size_t capacitance,
                                  const TFitOptions& options) {
    const std::size_t voltage = VoltageColumnOrFirst(table);
    if (options.select.empty()) {
        const std::vector<TSweepSelector> selectors = SweepSelectors(table, voltage, capacitance);
        if (selectors.empty()) {
            return std::nullopt;
        }
        std::string list;
        for (const TSweepSelector& selector : selectors) {
            list += "\n  " + table.ColumnLabel(selector.column) + ": " + SweepValueList(selector);
        }
        throw Exception("'" + table.fileName + "' には掃引が複数あります（" +
                        SweepQuantityName(selectors.front().quantity) +
                        "ごと）。一つとして当てはめることはできません。--select '" +
                        table.ColumnLabel(selectors.front().column) +
                        "=値' で一つ選ぶか、--each ですべてを当てはめてください:" + list);
    }
    const auto [name, wanted] = Selection(options.select);
    const auto column = FindColumn(table, name);
    if (!column) {
        throw Exception("--select: '" + name + "' という列はありません");
    }
    const TSweepSelector selector = SelectorOfColumn(table, voltage, capacitance, *column);
    const TSweepValue& chosen = NearestSweep(table, selector, wanted);
    if (chosen.value != wanted) {
        Note(kProgram, "--select: " + table.ColumnLabel(*column) + " = " +
                           FormatNumber(chosen.value) + " の掃引を選びました（指定は " +
                           FormatNumber(wanted) + "）");
    }
    return TSweepRows{*column, chosen.value, chosen.low, chosen.high};
}

void NoteFileConstants(const TAnalysisSettings& given, const TAnalysisSettings& used) {
    if (given.permittivity == 0) {
        Note(kProgram,
             "比誘電率はファイルの値 " + FormatNumber(used.permittivity) + " を使いました");
    }
    if (given.area == 0) {
        Note(kProgram, "電極面積はファイルの値 " + FormatNumber(used.area) + " m² を使いました");
    }
}

// The sweep the options take out of the file; the table goes once the sweep is out.
TMeasurement MeasurementOf(const TFitOptions& options) {
    TMeasurementTable table = ReadMeasurementFile(options.files.front());
    TSweepChoice choice;
    choice.capacitanceColumn = CapacitanceColumnOf(table, options);
    choice.sweep = SweepOf(table, *choice.capacitanceColumn, options);
    choice.flipVoltage = options.flipVoltage;
    return TakeMeasurement(table, choice);
}

int RunOne(const TFitOptions& options) {
    const TAnalysisSettings given = SettingsOf(options);
    const TMeasurement measurement = MeasurementOf(options);
    const TAnalysisSettings settings = WithFileConstants(given, measurement);
    NoteFileConstants(given, settings);
    if (options.profile) {
        const TDopingProfile profile = ProfileOf(measurement, settings);
        PrintProfile(measurement, profile);
        if (!profile.wrongSign.empty()) {
            Note(kProgram, std::to_string(profile.wrongSign.size()) +
                               " 点は 1/C² の傾きの符号が規約と逆なので除きました");
        }
        // Noise is judged where the fit finds the depletion region; a sweep that cannot be
        // fitted has its profile all the same.
        std::optional<TFitRange> fitted;
        try {
            fitted = AnalyseSweep(measurement, settings).fit.range;
        } catch (const Exception&) {
        }
        if (const auto noisy = fitted
                                   ? NoisyProfileWarning(profile, *fitted, settings.profileWindow)
                                   : std::nullopt) {
            Note(kProgram, "警告: " + *noisy);
        }
        return kExitSuccess;
    }
    const TSweepAnalysis analysis = AnalyseSweep(measurement, settings);
    if (options.csv) {
        const TCsvExtras extras = ExtrasOf({&analysis}, settings.fullDepletion);
        std::printf("%s\n%s\n", CsvLine(FitCsvNames(settings, extras)).c_str(),
                    CsvLine(FitCsvValues(analysis, extras)).c_str());
    } else {
        PrintReadable(measurement, settings, analysis);
    }
    for (const std::string& warning : analysis.warnings) {
        Note(kProgram, "警告: " + warning);
    }
    return kExitSuccess;
}

int RunSeries(const TFitOptions& options) {
    const TAnalysisSettings settings = SettingsOf(options);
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
    TSeriesRequest request;
    request.flipVoltage = options.flipVoltage;
    if (!options.column.empty()) {
        request.capacitanceName = options.column;
    }
    request.eachColumn = options.eachColumn;
    if (!options.select.empty()) {
        std::tie(request.selectColumn, request.selectValue) = Selection(options.select);
    }
    const TSeries series = SeriesOf(tables, request);
    const std::vector<TSeriesRow> rows = AnalyseSeries(tables, series, settings);
    if (options.csv) {
        PrintSeriesCsv(tables, series, rows, unread, settings);
    } else {
        PrintSeriesTable(tables, series, rows, unread, settings);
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
    return scv::FinishOutput(scv::kProgram, scv::Run(options));
}
