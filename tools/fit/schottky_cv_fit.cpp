// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-fit: the Mott–Schottky analysis of measured C–V sweeps, on the command line.
//
//   schottky-cv-fit FILE... [--permittivity EPS] [--area S] [--from V1] [--to V2] [--csv]
//                   [--profile] [--each [COLUMN]] ...
//
// It takes the analysis's one road (model/measurement/analysis/): the options become settings
// and a request, the questions a file raises become refusals naming the options, the run
// analyses, and its results table is printed. Exit status: 0 success, 1 a file that cannot be
// read, a choice the program cannot make, a fit that fails, or memory that ran out, 2 wrong
// usage.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/exceptions.h"
#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/result_table.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/file_questions.h"
#include "model/measurement/series/series.h"
#include "model/out_of_memory.h"
#include "model/report/report_of.h"
#include "tools/command_line.h"
#include "tools/fit/fit_choices.h"
#include "tools/fit/fit_file_guard.h"
#include "tools/fit/fit_one.h"
#include "tools/fit/fit_options.h"
#include "tools/fit/fit_readable.h"
#include "tools/fit/fit_recipe.h"
#include "tools/fit/fit_report.h"
#include "tools/fit/fit_series_output.h"
#include "tools/fit/fit_settings.h"
#include "tools/fit/fit_wording.h"
#include "tools/terminal_progress.h"

namespace scv {
namespace {

// Turns the command line into analysis settings, runs the fit on one sweep or on a series, and
// maps the outcome to an exit status. SettingsOf checks the option texts before a measurement file
// is opened; what the file's header says is merged in afterwards, and the density of states comes
// last because it depends on the carrier type settled by then. RunOne and RunSeries share these
// steps and differ in how they settle conflicts and report failures. Results go to standard
// output, while notes and warnings pass through Note. Errors travel as exceptions up to Run, where
// their class decides the status.
constexpr const char* kProgram = "schottky-cv-fit";

void NoteAll(const std::vector<TRemediedText>& notes) {
    for (const TRemediedText& note : notes) {
        Note(kProgram, Worded(note));
    }
}

void Warn(const std::vector<TWarning>& warnings) {
    for (const TWarning& warning : warnings) {
        Note(kProgram, "警告: " + Worded(warning));
    }
}

int PrintProfileOf(const TSweepRun& run, const TAnalysisSettings& given) {
    for (const TRemediedText& warning : run.measurement->readingWarnings) {
        Note(kProgram, "警告: " + Worded(warning));
    }
    // The fit tells where the profile is doping; a sweep that cannot be fitted has its profile
    // all the same, of every point.
    const TRunProfile profile = ProfileOfRun(run, given.range);
    PrintProfile(*run.measurement, profile.profile);
    if (const std::string leftOut = LeftOutLine(profile.profile); !leftOut.empty()) {
        Note(kProgram, leftOut);
    }
    if (profile.warning) {
        Note(kProgram, "警告: " + Worded(*profile.warning));
    }
    return kExitSuccess;
}

// The date a report is made, to the second, in the local time with its offset.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

void WriteReport(const TFitOptions& options, const std::vector<TMeasurementTable>& tables,
                 const std::vector<TSweepRun>& runs, const std::vector<TSeriesKey>& keys,
                 const TAnalysisSettings& settings, TConstantSource carrierSource,
                 TConstantSource deviceSource) {
    TReportSource source;
    source.carrierSource = carrierSource;
    source.deviceSource = deviceSource;
    source.tables = &tables;
    source.runs = &runs;
    source.keys = keys;
    source.settings = settings;
    std::error_code noFolder;
    source.workingFolder = std::filesystem::current_path(noFolder).string();
    // Each file's hash as it was read; a file that could not be read has none.
    for (const std::string& file : options.files) {
        const auto read = std::ranges::find(tables, file, &TMeasurementTable::fileName);
        source.files.push_back(
            {file, read != tables.end() ? read->sha256 : std::string(), std::string()});
    }
    const TReportTitle title{options.sample, options.operatorName, options.note};
    WriteReport(options.report, ReportOf(source, title, OptionWording, Now(),
                                         std::string("schottky-cv ") + SCV_VERSION));
}

int RunOne(const TFitOptions& options) {
    const TAnalysisSettings given = SettingsOf(options);
    RequestOf(options);                         // a wrong unit before the file is read
    const bool hash = !options.report.empty();  // a report names the bytes that were read
    std::vector<TMeasurementTable> tables;      // not a list: its elements would be copied
    tables.push_back(ReadMeasurementFile(options.files.front(), {}, hash));
    const TOneSweepRun one = RunOneSweep(options, tables);
    NoteAll(one.series.notes);
    NoteUnusedMosOptions(options, one.settings);
    const TSeries& series = one.series;
    const TAnalysisSettings& settings = one.settings;
    const std::vector<TSweepRun>& runs = one.runs;
    const TSweepRun& run = runs.front();
    if (!run.measurement || !run.resolved) {
        throw ERemedied(run.failure);
    }
    NoteFileConstants(run, given);
    NoteAll(one.agreementNotes);
    if (options.csv || options.profile) {
        NoteVoltageChoice(tables.front(), *run.measurement);  // a readable result says it
    }
    if (options.profile) {
        return PrintProfileOf(run, given);
    }
    if (!run.analysis) {
        throw ERemedied(run.failure);
    }
    const TResultTable results = ResultTableOf(runs, tables, series.keys, settings);
    if (options.csv) {
        std::printf("%s\n%s\n", CsvLine(ResultCsvNames(results.columns)).c_str(),
                    [&] {
                        std::vector<std::string> fields;
                        for (const TDataTable::Cell& cell :
                             ResultCells(results.columns, results.rows.front().values)) {
                            fields.push_back(CellText(cell));
                        }
                        return CsvLine(fields);
                    }()
                        .c_str());
        // The CSV's empty cells are explained here.
        Warn(RowWarnings(*run.analysis));
    } else {
        PrintReadable(ChoiceLines(tables.front(), run, options, given), *run.measurement,
                      run.resolved->settings, *run.analysis);
        // The readable output says on its own lines why a quantity sought is missing.
        Warn(run.analysis->warnings);
    }
    if (!options.report.empty()) {
        WriteReport(options, tables, runs, series.keys, settings, one.carrierSource,
                    one.deviceSource);
    }
    return kExitSuccess;
}

int RunMany(const TFitOptions& options) {
    TTerminalProgress line(kProgram);
    TSeriesOfFiles many = SeriesOfFiles(options, [&](std::size_t done) {
        line.Show("読み込み", done, options.files.size(), "ファイル");
    });
    line.Clear();
    std::vector<TMeasurementTable>& tables = many.tables;
    const TSeriesAgreement& agreement = many.agreement;
    const TSeries& series = many.series;
    const std::vector<TUnreadFile>& failures = many.failures;
    NoteAll(agreement.notes);
    NoteUnusedMosOptions(options, agreement.settings);
    NoteAll(series.notes);
    std::size_t fitted = 0;
    if (!options.report.empty()) {
        // The report draws every sweep: they are kept.
        const std::vector<TSweepRun> runs = RunSeries(tables, series, agreement.settings);
        const TResultTable results = ResultTableOf(runs, tables, series.keys, agreement.settings);
        if (options.csv) {
            PrintSeriesCsv(results, failures);
        } else {
            PrintSeriesTable(results, series.keys, failures);
        }
        WriteReport(options, tables, runs, series.keys, agreement.settings, agreement.carrierSource,
                    agreement.deviceSource);
        fitted = static_cast<std::size_t>(std::ranges::count_if(
            runs, [](const TSweepRun& sweep) { return sweep.analysis.has_value(); }));
    } else {
        TSeriesStream stream(tables, series, agreement.settings);
        TTerminalProgress analysed(kProgram, options.csv);
        const auto rowsDone = [&](std::size_t rows) {
            analysed.Show("解析", rows, series.sweeps.size(), "掃引");
        };
        if (options.csv) {
            fitted = PrintSeriesCsv(stream, failures, rowsDone);
        } else {
            const TResultTable results = Collected(stream, rowsDone);
            analysed.Clear();
            PrintSeriesTable(results, series.keys, failures);
            fitted = static_cast<std::size_t>(std::ranges::count_if(
                results.rows, [](const TResultTable::Row& row) { return !row.values.empty(); }));
        }
    }
    if (fitted == 0) {
        return Failure(kProgram, "当てはめられた掃引がありません");
    }
    // A batch never stops at one bad file or sweep; its exit status says that some failed.
    const std::size_t unfitted = series.sweeps.size() - fitted;
    if (unfitted > 0 || !failures.empty()) {
        return Failure(kProgram,
                       std::to_string(fitted) + " 本の掃引を当てはめました。" +
                           std::to_string(unfitted + failures.size()) +
                           " 件は当てはめられませんでした（それぞれの行に理由があります）");
    }
    return kExitSuccess;
}

int Run(TFitOptions options) {
    try {
        RefuseWritingOverInputs(options);
        if (!options.recipe.empty()) {
            for (const std::string& line : ApplyRecipeFile(options.recipe, options)) {
                Note(kProgram, line);
            }
        }
        if (options.files.size() > 1 || options.each) {
            return RunMany(options);
        }
        return RunOne(options);
    } catch (const EAbort&) {
        return kExitFailure;
    } catch (const EReportFailed&) {
        return kExitFailure;  // the report program said why
    } catch (const EBadOption& error) {
        return UsageError(kProgram, error.Message());
    } catch (const ERemedied& error) {
        return Failure(kProgram, Worded(error.Text()));
    } catch (const Exception& error) {
        return Failure(kProgram, error.Message());
    } catch (const std::exception& error) {
        if (!IsOutOfMemory(error)) {
            throw;
        }
        return Failure(kProgram, kOutOfMemoryMessage);  // from any thread of the run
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
