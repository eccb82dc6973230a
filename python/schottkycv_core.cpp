// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis for Python: the command line's own run of one sweep, its results handed over as
// Python values rather than printed. Options arrive as the command line's arguments (the
// package's Python turns keywords into them), so that every number is the command line's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <exception>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "model/byte_source.h"
#include "model/data_table.h"
#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/analysis/result_table.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/out_of_memory.h"
#include "tools/fit/fit_choices.h"
#include "tools/fit/fit_one.h"
#include "tools/fit/fit_options.h"
#include "tools/fit/fit_recipe.h"
#include "tools/fit/fit_series_output.h"
#include "tools/fit/fit_settings.h"
#include "tools/fit/fit_wording.h"

namespace py = pybind11;

namespace scv {
namespace {

// The command line's option in a sentence as Python's keyword: "--capacitance-unit pF" →
// "capacitance_unit='pF'", "--flip-voltage" → "flip_voltage=True", "--select 'Freq=値'" →
// "select={'Freq': 値}".
std::string PythonWords(std::string text) {
    static const std::regex select(R"(--select '([^=']*)=([^']*)')");
    text = std::regex_replace(text, select, "select={'$1': $2}");
    static const std::regex flag(R"(--(flip-voltage|depletion)\b)");
    text = std::regex_replace(text, flag, "$1=True");
    static const std::regex valued(R"(--([a-z]+(-[a-z]+)*) ([^\s（）、。,]+))");
    text = std::regex_replace(text, valued, "$1='$3'");
    static const std::regex bare(R"(--([a-z]+(-[a-z]+)*))");
    text = std::regex_replace(text, bare, "$1=");
    // The keywords' dashes, after the options are gone: "capacitance-unit=" → "capacitance_unit=".
    static const std::regex dashed(R"(([a-z]+)-(?=[a-z_-]*=))");
    std::string previous;
    while (previous != text) {
        previous = text;
        text = std::regex_replace(text, dashed, "$1_");
    }
    return text;
}

// A text of the program's as Python's str: a file's name in it that is no UTF-8 comes back as
// os.fsdecode gives it (its bytes as surrogates), so that no sentence is lost to a name.
py::str Text(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(decoded);
}

py::list Texts(const std::vector<std::string>& texts) {
    py::list list;
    for (const std::string& text : texts) {
        list.append(Text(text));
    }
    return list;
}

// Raises the Python exception `type` with the program's sentence.
[[noreturn]] void Raise(PyObject* type, const std::string& text) {
    PyErr_SetObject(type, Text(text).ptr());
    throw py::error_already_set();
}

std::string InPython(const TRemediedText& text) {
    return PythonWords(Worded(text));
}

TFitOptions OptionsOf(const std::vector<std::string>& files,
                      const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"schottkycv", "--"};
    // The files after "--", so that no name of one reads as an option; the options before.
    words.insert(words.begin() + 1, arguments.begin(), arguments.end());
    words.insert(words.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    TFitOptions options;
    std::string usage;
    if (!ReadFitOptions(static_cast<int>(argv.size()), argv.data(), options, &usage)) {
        Raise(PyExc_ValueError, PythonWords(usage));
    }
    // A recipe's settings and choices where the keywords leave them.
    if (!options.recipe.empty()) {
        try {
            (void)ApplyRecipeFile(options.recipe, options);
        } catch (const Exception& error) {
            Raise(PyExc_ValueError, PythonWords(error.Message()));
        }
    }
    return options;
}

py::object CellValue(const TDataTable::Cell& cell) {
    if (const auto* number = std::get_if<double>(&cell)) {
        return py::float_(*number);
    }
    if (const auto* count = std::get_if<std::uint64_t>(&cell)) {
        return py::int_(*count);
    }
    const std::string& text = std::get<std::string>(cell);
    return text.empty() ? py::none() : py::object(Text(text));
}

py::array_t<double> Array(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

std::string QuestionKind(TQuestionKind kind) {
    switch (kind) {
        case TQuestionKind::CapacitanceColumn:
            return "capacitance_column";
        case TQuestionKind::CapacitanceUnit:
            return "capacitance_unit";
        case TQuestionKind::VoltageColumn:
            return "voltage_column";
        case TQuestionKind::Sweeps:
            return "sweeps";
    }
    return "";
}

// What to choose from: the columns by name, the unit the values look like in, the sweeps'
// keys with their values.
py::dict QuestionOf(const TFileQuestion& question, const TMeasurementTable& table) {
    py::dict asked;
    asked["kind"] = QuestionKind(question.kind);
    asked["text"] = Text(InPython(question.text));
    py::list choices;
    if (question.kind == TQuestionKind::Sweeps) {
        for (const TSweepSelector& key : question.keys) {
            py::list values;
            for (const TSweepValue& value : key.values) {
                values.append(value.value);
            }
            choices.append(py::make_tuple(Text(table.ColumnLabel(key.column)), values));
        }
    } else if (question.kind == TQuestionKind::CapacitanceUnit) {
        if (question.unit) {
            choices.append(Text(question.unit->suggestion.name));
        }
    } else {
        for (const std::size_t column : question.columns) {
            choices.append(Text(table.ColumnLabel(column)));
        }
    }
    asked["choices"] = choices;
    return asked;
}

// The results of the one sweep, as the command line's --csv and readable output give them.
py::dict ResultOf(TOneSweepRun& one, std::vector<TMeasurementTable>& tables,
                  const TFitOptions& options) {
    const TSweepRun& run = one.runs.front();
    if (!run.measurement || !run.resolved || !run.analysis) {
        Raise(PyExc_ValueError, InPython(run.failure));
    }
    const TResultTable results = ResultTableOf(one.runs, tables, one.series.keys, one.settings);
    py::dict values;
    const std::vector<std::string> names = ResultCsvNames(results.columns);
    const std::vector<TDataTable::Cell> cells =
        ResultCells(results.columns, results.rows.front().values);
    for (std::size_t k = 0; k < names.size(); ++k) {
        values[Text(names[k])] = CellValue(cells[k]);
    }
    py::list warnings;
    for (const TWarning& warning : run.analysis->warnings) {
        warnings.append(
            py::make_tuple(WarningKindName(warning.kind), Text(InPython(warning.text))));
    }
    py::list choices;
    for (const TChoiceLine& line : ChoiceLines(tables.front(), run, options, one.given)) {
        choices.append(py::make_tuple(Text(line.what), Text(PythonWords(line.text))));
    }
    py::list notes;
    for (const auto* list : {&one.series.notes, &one.agreementNotes}) {
        for (const TRemediedText& note : *list) {
            notes.append(Text(InPython(note)));
        }
    }
    for (const std::string& note : run.analysis->notes) {
        notes.append(Text(note));
    }
    const TMeasurement& m = *run.measurement;
    const TSweepAnalysis& a = *run.analysis;
    std::vector<double> voltage;
    std::vector<double> inverseSquare;
    for (std::size_t k = 0; k < m.voltage.size(); ++k) {
        voltage.push_back(a.FileVoltage(m.voltage[k]));
        inverseSquare.push_back(1 / (m.capacitance[k] * m.capacitance[k]));
    }
    py::dict result;
    result["values"] = values;
    result["warnings"] = warnings;
    result["choices"] = choices;
    result["notes"] = notes;
    result["voltage"] = Array(voltage);
    result["capacitance"] = Array(m.capacitance);
    result["inverse_square"] = Array(inverseSquare);
    // The fitted line over its range, in the file's voltages.
    const std::vector<double> ends{a.fit.range.from, a.fit.range.to};
    std::vector<double> line;
    std::vector<double> fileEnds;
    for (const double v : ends) {
        line.push_back(a.fit.intercept + a.fit.slope * v);
        fileEnds.push_back(a.FileVoltage(v));
    }
    result["fit_voltage"] = Array(fileEnds);
    result["fit_inverse_square"] = Array(line);
    std::vector<double> depth;
    std::vector<double> density;
    std::string profileFailure;
    try {
        const TRunProfile profile = ProfileOfRun(run, one.given.range);
        for (const TProfilePoint& point : profile.profile.points) {
            depth.push_back(point.depth);
            density.push_back(point.doping);
        }
    } catch (const Exception& error) {
        profileFailure = error.Message();  // the fit stands without it
    }
    result["profile_failure"] = Text(profileFailure);
    result["depth"] = Array(depth);
    result["density"] = Array(density);
    return result;
}

// The program's failures as Python's: a ValueError with the sentence, options named as keywords.
template <class Work>
py::dict AsPython(Work work) {
    try {
        return work();
    } catch (const EBadOption& error) {
        Raise(PyExc_ValueError, PythonWords(error.Message()));
    } catch (const ERemedied& error) {
        Raise(PyExc_ValueError, InPython(error.Text()));
    } catch (const Exception& error) {
        Raise(PyExc_ValueError, error.Message());
    }
}

py::dict Analysed(const TFitOptions& options, std::vector<TMeasurementTable>& tables) {
    return AsPython([&] {
        try {
            TOneSweepRun one = RunOneSweep(options, tables);
            return ResultOf(one, tables, options);
        } catch (const EQuestion& question) {
            py::dict asked;
            asked["question"] = QuestionOf(question.Question(), tables.front());
            return asked;
        }
    });
}

// A path as Python's open takes it: a NUL cannot stand in one (the name would end before it).
void CheckPath(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw py::value_error("embedded null byte");  // open's own words
    }
}

py::dict AnalyseFile(const std::string& path, const std::vector<std::string>& arguments) {
    CheckPath(path);
    const TFitOptions options = OptionsOf({path}, arguments);
    std::vector<TMeasurementTable> tables;
    {
        py::gil_scoped_release unlocked;  // a large file reads without holding the interpreter
        try {
            // Always the file of that name, "-" too: the interpreter's standard input is not
            // the module's to read.
            TRegularFile file(path);
            tables.push_back(ReadMeasurementTable(file));
        } catch (const Exception& error) {
            std::error_code missing;
            const bool there = std::filesystem::exists(path, missing);
            py::gil_scoped_acquire locked;
            Raise(!there ? PyExc_FileNotFoundError
                  : error.Message().find("開けません") != std::string::npos ? PyExc_OSError
                                                                            : PyExc_ValueError,
                  error.Message());
        }
    }
    return Analysed(options, tables);
}

py::dict AnalyseArrays(const py::array_t<double, py::array::c_style | py::array::forcecast>& v,
                       const py::array_t<double, py::array::c_style | py::array::forcecast>& c,
                       const std::vector<std::string>& arguments) {
    if (v.ndim() != 1 || c.ndim() != 1 || v.size() != c.size()) {
        Raise(PyExc_ValueError,
              "voltage と capacitance は同じ長さの 1 次元の配列でなければなりません");
    }
    // What a file's row of such values is refused for, at its index.
    for (const auto& [name, values] : {std::pair{"voltage", &v}, std::pair{"capacitance", &c}}) {
        for (py::ssize_t k = 0; k < values->size(); ++k) {
            const double value = values->data()[k];
            if (!std::isfinite(value)) {
                Raise(PyExc_ValueError, std::string(name) + "[" + std::to_string(k) +
                                            "] が有限の数ではありません（" + FormatNumber(value) +
                                            "）");
            }
        }
    }
    const TFitOptions options = OptionsOf({"(arrays)"}, arguments);
    TMeasurementTable table;
    table.fileName = "(arrays)";
    std::vector<TMeasurementColumn> columns{ColumnOfName("V"), ColumnOfName("C")};
    table.SetColumns(std::move(columns), {std::vector<double>(v.data(), v.data() + v.size()),
                                          std::vector<double>(c.data(), c.data() + c.size())});
    std::vector<TMeasurementTable> tables;
    tables.push_back(std::move(table));
    return Analysed(options, tables);
}

// A series of files, as the command line's --csv of several files or --each gives it: the
// header, then a row a sweep (File, its keys, every column, Warning) and a row of each file
// that gave none, with why.
py::dict SeriesOfFilesFor(const std::vector<std::string>& paths,
                          const std::vector<std::string>& arguments) {
    for (const std::string& path : paths) {
        CheckPath(path);
    }
    return AsPython([&] {
        const TFitOptions options = OptionsOf(paths, arguments);
        TSeriesOfFiles many;
        std::vector<TSweepRun> runs;
        {
            py::gil_scoped_release unlocked;
            many = SeriesOfFiles(options, {}, TDash::File);
            runs = RunSeries(many.tables, many.series, many.agreement.settings);
        }
        const TResultTable results =
            ResultTableOf(runs, many.tables, many.series.keys, many.agreement.settings);
        const TDataTable data = ResultData(
            results, [](const TRemedy& remedy) { return PythonWords(OptionWording(remedy)); });
        py::list rows;
        for (const std::vector<TDataTable::Cell>& row : data.rows) {
            py::list cells;
            for (const TDataTable::Cell& cell : row) {
                cells.append(CellValue(cell));
            }
            rows.append(cells);
        }
        for (const TUnreadFile& failure : many.failures) {
            py::list cells;
            cells.append(Text(failure.file));
            for (std::size_t k = 2; k < data.header.size(); ++k) {
                cells.append(py::none());
            }
            cells.append(Text(PythonWords(failure.reason)));
            rows.append(cells);
        }
        py::list notes;
        for (const auto* list : {&many.agreement.notes, &many.series.notes}) {
            for (const TRemediedText& note : *list) {
                notes.append(Text(InPython(note)));
            }
        }
        py::dict series;
        series["header"] = Texts(data.header);
        series["keys"] = Texts(results.keyNames);
        series["rows"] = rows;
        series["notes"] = notes;
        return series;
    });
}

}  // namespace
}  // namespace scv

PYBIND11_MODULE(_core, module) {
    module.doc() = "The analysis of schottky-cv, as its command line runs it";
    // Memory that ran out, in the analysis or in any thread of it, is Python's own MemoryError,
    // with the program's sentence.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const std::exception& error) {
            if (!scv::IsOutOfMemory(error)) {
                throw;  // the next translator's
            }
            PyErr_SetString(PyExc_MemoryError, scv::kOutOfMemoryMessage);
        }
    });
    module.def("analyse_file", &scv::AnalyseFile, py::arg("path"), py::arg("arguments"));
    module.def("analyse_arrays", &scv::AnalyseArrays, py::arg("voltage"), py::arg("capacitance"),
               py::arg("arguments"));
    module.def("series_of_files", &scv::SeriesOfFilesFor, py::arg("paths"), py::arg("arguments"));
}
