// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_source.h"
#include "model/measurement/reading/file_header.h"

namespace scv {

// The reading room (model/measurement/reading/): a file becomes a table, and the table the sweeps
// it holds, without knowing how a sweep will be analysed (nothing here includes junction/ or
// series/).
//
// Reading a C–V measurement file: a text table of numbers with optional header lines, as
// instruments and analysis programs write them.
//
// Lines end in LF, CRLF or a lone CR, in any mix; the last one may lack its line end; a UTF-8
// byte-order mark is skipped. The data start at the first row whose fields are all numbers (at
// least two) or, in a file with a line "BEGIN", at the line after it; a line "END" ends them.
// Before the data any line may stand: metadata (read by ReadFileHeader), descriptions,
// comments. Among the data, blank lines and comment lines (starting with "#", ";" or "//") are
// skipped.
//
// Separator: tab, then ";", then ",", then runs of spaces, whichever first splits the first
// data row into numbers. Fields are trimmed of spaces; empty fields at the end of a row (a
// trailing tab) are dropped. A decimal comma is read only with ";" or a tab as separator.
// Numbers are read with std::from_chars, whatever the locale ("+" allowed before them); one
// beyond the range of a double is an error wherever it stands, also in the first row.
//
// Column names: the last line before the data that splits, with the same separator (or, with
// tabs, commas), into as many fields as the first data row; a leading "#" of the line or of
// each name is dropped, so "# Nominal Voltage [V]<tab>Cs [F]" and "#Bias (V)<tab>#C 1 MHz"
// both name their columns. Names that are not UTF-8 are read as Latin-1. A unit in brackets,
// in parentheses or after "/" ("Cs [pF]", "Voltage (mV)", "Cs/µF") scales the column to SI:
// F, mF, µF (uF), nF, pF, fF; V, mV. Where the header has a legend of fewer names than the rows
// have fields and a list of frequencies, the last names of the legend repeat once per
// frequency: "bias [V],T[C],C[F],G[S]" with "1 kHz,10 kHz," names six columns, "C[F] 1 kHz",
// "C[F] 10 kHz", "G[S] 1 kHz", ... Otherwise a file whose header names a different number of
// columns than its rows hold has unnamed columns, known by their numbers (1, 2, ...).
//
// Rows may come in any order. A row wider than the first data row keeps only its first fields.
//
// Where the file holds an impedance (Re(Z) and −Im(Z), with a frequency) or a capacitance of
// the parallel model with its conductance (Cp–G, as LCR meters write them), the capacitance of
// the other model is added as columns of the program's own, after the file's: see
// AddModelCapacitances.
//
// Every failure throws Exception with a message that names the file, the line and the column,
// and nothing is kept of a file that fails: no data rows, a row with too few columns, a field
// that is not a number or not finite, a table of more than kMeasurementColumnLimit columns, and
// anything that is not a regular file. Quoted fields are cut to a few dozen characters (Quoted).
//
// A file of any size is read in one pass, in chunks: memory holds the table's numbers, the
// header and one chunk, never the whole text. Where a line "BEGIN" turns up below rows that
// were taken for data, those rows were header, and the text is read again from its start (from
// standard input only while its first TStandardInput::kRetained bytes are still at hand;
// after, the file is refused with a sentence that says to open it as a file).

inline constexpr std::size_t kMeasurementColumnLimit = 1000;

// How a capacitance column was measured or made: an impedance analyser reports the capacitance
// of a series (Cs) or a parallel (Cp) circuit of a capacitor and a resistor; the program makes
// them from an impedance (Z′ and Z″) or turns a parallel one (Cp with G) into a series one.
enum class TCapacitanceModel { Unknown, Series, Parallel };

// What a column that keys sweeps holds (see sweep_selection.h).
enum class TSweepQuantity { Frequency, Temperature, Cycle, Area, Code };
enum class TColumnSource { File, FromImpedance, FromParallel, FromLoss, DualFrequency };

// The loss a capacitance column's circuit has beside it in the file, from which each point's
// dissipation D = G/(ωCp) = ωRsCs = 1/Q is known.
enum class TLossKind {
    None,
    Conductance,         // G beside Cp: D = G/(ωCp)
    ParallelResistance,  // Rp beside Cp: D = 1/(ωCpRp)
    SeriesResistance,    // Rs beside Cs: D = ωRsCs
    Dissipation,         // D itself
    Quality,             // Q: D = 1/Q
    Impedance,           // Re(Z) and Im(Z): D = |Re Z / Im Z|
};

struct TMeasurementColumn {
    std::string name;    // as the header gives it, without a leading "#"; empty when unnamed
    double siScale = 1;  // turns the column's values into SI units
    std::optional<double> frequency;  // Hz, where the header says the column is of one frequency
    TCapacitanceModel model = TCapacitanceModel::Unknown;
    TColumnSource source = TColumnSource::File;
    bool unitStated = false;  // its name states a unit of capacitance or voltage (or it is ours)
    std::optional<std::size_t> madeFrom;     // the capacitance column a Cs(C,G) was made from
    std::optional<std::size_t> conductance;  // the G column beside a parallel capacitance
    bool conductanceOverOmega = false;       // that column holds G/2πf (a header says so)
    TLossKind loss = TLossKind::None;        // of a capacitance: the loss beside it
    std::optional<std::size_t> lossColumn;   // its column (Re(Z) of an impedance)
    std::optional<std::size_t> lossOther;    // Im(Z) of an impedance
    std::string madeOf;                      // of a column the program made: "Cp と Rp"
    std::optional<TSweepQuantity> quantity;  // what its name says it holds (SweepQuantityOfName)
};

// The numbers of a measurement file, row by row, as written (before the unit scale), and what
// its header says.
class TMeasurementTable {
public:
    std::string fileName;
    std::vector<TMeasurementColumn> columns;  // one per field of the first data row
    TFileHeader header;
    std::string sha256;  // of every byte of the file as it was read, where that was asked for
    // What reading the file chose on its own: how its numbers were written ("';' 区切り、小数点
    // はコンマ"), the format it was read as, which way round a voltage was taken. None for a
    // plain table.
    std::vector<std::string> readingChoices;
    // What bare numbers naming its columns ("300" under "Bias") are in, where the user says:
    // a unit of temperature or frequency ("K", "°C", "kHz"); empty: what the first column's
    // name says (KindOfNamedValues).
    std::string namedValuesUnit;

    std::size_t RowCount() const { return rows_; }
    std::size_t ColumnCount() const { return columns.size(); }
    double Value(std::size_t row, std::size_t column) const { return values_[column][row]; }
    // Every value of a column, as written.
    const std::vector<double>& ColumnValues(std::size_t column) const { return values_[column]; }
    // "Cs [F]" or, for an unnamed column, its number ("3").
    std::string ColumnLabel(std::size_t column) const;

    void Reserve(std::size_t rows);
    void AppendRow(const double* values);
    // Adds columns after the file's own, one value a row each.
    void AppendColumns(const std::vector<TMeasurementColumn>& added,
                       std::vector<std::vector<double>> values);
    // The whole table at once, one vector of values a column, all of one length.
    void SetColumns(std::vector<TMeasurementColumn> described,
                    std::vector<std::vector<double>> values);
    // Hands over the values of two columns and lets go of the others: the table keeps its
    // names and its header, and no rows.
    std::pair<std::vector<double>, std::vector<double>> TakeColumns(std::size_t first,
                                                                    std::size_t second);

private:
    std::vector<std::vector<double>> values_;  // one vector a column
    std::size_t rows_ = 0;
};

// A column as a header's name describes it ("Cs [pF]": its unit, its scale to SI, the model
// of its capacitance, the quantity a sweep key of that name holds), for readers of other
// formats.
TMeasurementColumn ColumnOfName(std::string_view name);

// Called now and then while a large text is read, with the fraction read; returning false
// cancels the read, which then throws EAbort. It may be called from the thread that reads.
using TReadProgress = std::function<bool(double fraction)>;

// Reads the table of the text `source` gives; messages call it by the source's name. With `hash`,
// the SHA-256 of every byte the source gives (read to its end) is kept as the table's sha256,
// taken in the same read.
TMeasurementTable ReadMeasurementTable(TByteSource& source, const TReadProgress& progress = {},
                                       bool hash = false);

// Reads the table of a measurement file's `text`; `fileName` is what messages call it.
TMeasurementTable ReadMeasurementTable(std::string_view text, std::string fileName,
                                       const TReadProgress& progress = {});

// Reads the file at `path` (TRegularFile: anything but a regular file is refused by its kind
// before it is opened for reading, so nothing blocks on it); "-" reads standard input.
TMeasurementTable ReadMeasurementFile(const std::string& path, const TReadProgress& progress = {},
                                      bool hash = false);

}  // namespace scv
