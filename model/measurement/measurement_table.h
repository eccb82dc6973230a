#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scv {

// Reading a C–V measurement file: a text table of numbers with optional header lines, as
// instruments and analysis programs write them.
//
// Lines end in LF, CRLF or both mixed; the last one may lack its line end; a UTF-8 byte-order
// mark is skipped. The data start at the first row whose fields are all numbers (at least two)
// or, in a file with a line "BEGIN", at the line after it; a line "END" ends them. Before the
// data any line may stand: metadata, descriptions, comments. Among the data, blank lines and
// comment lines (starting with "#", ";" or "//") are skipped.
//
// Separator: tab, then ";", then ",", then runs of spaces, whichever first splits the first
// data row into numbers. Fields are trimmed of spaces; empty fields at the end of a row (a
// trailing tab) are dropped. A decimal comma is read only with ";" or a tab as separator.
// Numbers are read with std::from_chars, whatever the locale ("+" allowed before them).
//
// Column names: the last line before the data that splits, with the same separator (or, with
// tabs, commas), into as many fields as the first data row; a leading "#" of the line or of
// each name is dropped, so "# Nominal Voltage [V]<tab>Cs [F]" and "#Bias (V)<tab>#C 1 MHz"
// both name their columns. Names that are not UTF-8 are read as Latin-1. A unit in brackets,
// in parentheses or after "/" ("Cs [pF]", "Voltage (mV)", "Cs/µF") scales the column to SI:
// F, mF, µF (uF), nF, pF, fF; V, mV. A file whose header names a different number of columns
// than its rows hold has unnamed columns, known by their numbers (1, 2, ...).
//
// Rows may come in any order. A row wider than the first data row keeps only its first fields.
//
// Every failure throws Exception with a message that names the file, the line and the column,
// and nothing is kept of a file that fails: no data rows, a row with too few columns, a field
// that is not a number, a value that is not finite, a file over kMeasurementFileLimit bytes.

inline constexpr std::uintmax_t kMeasurementFileLimit = 50ULL * 1024 * 1024;  // 50 MB

struct TMeasurementColumn {
    std::string name;    // as the header gives it, without a leading "#"; empty when unnamed
    double siScale = 1;  // turns the column's values into SI units
};

// The numbers of a measurement file, row by row, as written (before the unit scale).
class TMeasurementTable {
public:
    std::string fileName;
    std::vector<TMeasurementColumn> columns;  // one per field of the first data row

    std::size_t RowCount() const { return rowLines_.size(); }
    std::size_t ColumnCount() const { return columns.size(); }
    double Value(std::size_t row, std::size_t column) const {
        return values_[row * columns.size() + column];
    }
    std::size_t LineOf(std::size_t row) const { return rowLines_[row]; }
    // "Cs [F]" or, for an unnamed column, its number ("3").
    std::string ColumnLabel(std::size_t column) const;

    void Reserve(std::size_t rows);
    void AppendRow(const double* values, std::size_t line);

private:
    std::vector<double> values_;           // row-major, ColumnCount() values a row
    std::vector<std::uint32_t> rowLines_;  // the file's line number of each row, from 1
};

// Called now and then while a large text is read, with the fraction read; returning false
// cancels the read, which then throws EAbort.
using TReadProgress = std::function<bool(double fraction)>;

// Reads the table of a measurement file's `text`; `fileName` is what messages call it.
TMeasurementTable ReadMeasurementTable(std::string_view text, std::string fileName,
                                       const TReadProgress& progress = {});

// Reads the file at `path`; "-" reads standard input.
TMeasurementTable ReadMeasurementFile(const std::string& path, const TReadProgress& progress = {});

// The columns whose names say they hold a capacitance ("C", "Cp", "Cs [F]", "Capacitance",
// "C 1000 Hz", ...), in file order; not those of 1/C² ("Cs-2/µF-2").
std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table);

// The column whose name says it holds the bias voltage ("V", "Voltage", "Bias", "VBias",
// "DCV", "<Ewe>", ...): the first such one.
std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table);

// A column that may tell several sweeps apart (a frequency, a temperature, a cycle), with its
// distinct values, ascending.
struct TSweepSelector {
    std::size_t column = 0;
    std::vector<double> values;
};

// The columns that are neither the voltage nor a capacitance and hold between 2 and half as
// many distinct values as there are rows. Each costs a sort of its values: ask once a table.
std::vector<TSweepSelector> SweepSelectors(const TMeasurementTable& table);

// The distinct values of a column, ascending.
std::vector<double> DistinctValues(const TMeasurementTable& table, std::size_t column);

// The column a user names: its number from 1, or its name or label, in any case.
std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name);

// What to take out of a table.
struct TSweepChoice {
    std::optional<std::size_t> capacitanceColumn;  // default: the first capacitance column
    std::optional<std::size_t> selectorColumn;     // with selectorValue: only these rows
    double selectorValue = 0;
    bool flipVoltage = false;  // V becomes −V (reverse bias written as positive magnitudes)
};

// One C–V sweep in SI units.
struct TMeasurement {
    std::string fileName;
    std::string capacitanceLabel;
    std::vector<double> voltage;      // V
    std::vector<double> capacitance;  // F, every one > 0
    std::size_t skippedRows = 0;      // rows with C ≤ 0, left out
};

// Takes one sweep out of `table`: V from the voltage column (or, in a file without such
// names, the first column), C from the chosen capacitance column (or the first, or the second
// column), the selected rows only. Rows with C ≤ 0 are left out and counted. Throws Exception
// when no row is left.
TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice);

}  // namespace scv
