// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/remedied_text.h"
#include "model/measurement/reading/sweep_selection.h"

namespace scv {

// The rows of one sweep: those whose value in every key column lies in its key's range (every
// row without keys). Where the rows were found before (a series of many sweeps finds them all
// in one pass), they are kept, so that taking the sweep out costs its own rows only.
struct TSweepRows {
    std::vector<TKeyValue> keys;

    TSweepRows() = default;
    TSweepRows(std::size_t column, double value, double low, double high)
        : keys{{column, value, low, high}} {}
    explicit TSweepRows(std::vector<TKeyValue> keyValues,
                        std::shared_ptr<const std::vector<std::uint32_t>> found = {})
        : keys(std::move(keyValues)), rowStore_(std::move(found)) {
        rowCount_ = rowStore_ ? rowStore_->size() : 0;
    }
    // The rows [from, from + count) of a store that the sweeps of one table share.
    TSweepRows(std::vector<TKeyValue> keyValues,
               std::shared_ptr<const std::vector<std::uint32_t>> store, std::size_t from,
               std::size_t count)
        : keys(std::move(keyValues)),
          rowStore_(std::move(store)),
          rowFrom_(from),
          rowCount_(count) {}

    // Whether the rows were found before; else they are found by the keys.
    bool HasRows() const { return rowStore_ != nullptr; }
    // In file order.
    std::span<const std::uint32_t> Rows() const {
        return rowStore_ ? std::span(*rowStore_).subspan(rowFrom_, rowCount_)
                         : std::span<const std::uint32_t>();
    }

    // "Freq [Hz] = 1000, area(mm2) = 0.04": the keys as the file writes them.
    std::string Label(const TMeasurementTable& table) const;

private:
    std::shared_ptr<const std::vector<std::uint32_t>> rowStore_;  // none: found by the keys
    std::size_t rowFrom_ = 0;
    std::size_t rowCount_ = 0;
};

// A column as a sweep's name shows it: its label (TMeasurementTable::ColumnLabel), shortened.
std::string ShownColumnName(const TMeasurementTable& table, std::size_t column);
// "Freq [Hz] = 1000, area(mm2) = 0.04": `keys`, each column named by `name(column)`.
std::string KeysLabel(const std::vector<TKeyValue>& keys,
                      const std::function<std::string(std::size_t column)>& name);

// A capacitance unit the user states for a column that states none (or that states another):
// its name as the user wrote it ("pF") and the farads of one.
struct TCapacitanceUnit {
    std::string name;
    double farads = 1;
};

// What to take out of a table.
struct TSweepChoice {
    std::optional<std::size_t> capacitanceColumn;     // default: DefaultCapacitanceColumn
    std::optional<std::size_t> voltageColumn;         // default: DefaultVoltageColumn
    std::optional<TCapacitanceUnit> capacitanceUnit;  // default: the column's own, or F
    std::optional<TSweepRows> sweep;                  // default: every row
    bool flipVoltage = false;  // V becomes −V (reverse bias written as positive magnitudes)
};

// The conditions of a measurement, in SI, where its file says them: the sweep's own keys (its
// frequency, temperature or area), the frequency its capacitance column is of, an area column
// that holds one area over the sweep, then the header.
struct TMeasurementConditions {
    std::optional<double> temperature;   // K
    std::optional<double> frequency;     // Hz
    std::optional<double> area;          // m²
    std::optional<double> permittivity;  // relative
    std::string areaSource;              // "ヘッダー", "列 'area(mm2)'"; empty without an area
    std::optional<TCarrier> carrier;     // where the header says the type of the depleted side
    std::string carrierSource;           // "ヘッダーの 3 行 'Bulk: p FZ'"
    std::optional<TDeviceKind> device;   // where a word of the header suggests the kind
    std::string deviceSource;
};

// One C–V sweep in SI units, and what the program chose to make it.
struct TMeasurement {
    std::string fileName;
    std::string capacitanceLabel;
    std::string conductanceLabel;         // the G column's, where there is one
    std::string sweepLabel;               // "Freq [Hz] = 1000"; empty for every row of the file
    std::vector<double> voltage;          // V, after the flip
    std::vector<double> capacitance;      // F, every one > 0
    std::vector<double> conductance;      // S, beside each capacitance: the parallel capacitance's
                                          // own G column, where the file has one; else empty
    std::vector<double> dissipation;      // D = G/(ωCp) = ωRsCs beside each capacitance, where
                                          // the file gives its loss (NaN where a row's is
                                          // unknown); else empty
    std::size_t skippedRows = 0;          // rows with C ≤ 0, left out
    std::vector<double> leftOutVoltages;  // V of each, after the flip: where a sweep fell apart
    bool flipped = false;                 // the voltages are the file's with their sign turned
    TMeasurementConditions conditions;
    std::vector<TRemediedText> readingWarnings;  // what reading the file left out, and why

    std::size_t capacitanceColumn = 0;
    std::size_t voltageColumn = 0;
    std::string voltageLabel;
    std::string voltageReason;                // why this voltage column, where the program chose it
    std::vector<std::string> readingChoices;  // what reading the file chose (the table's)
    std::string capacitanceUnit;              // the unit the values were read in: "pF", "F"
    TCapacitanceModel capacitanceModel = TCapacitanceModel::Unknown;  // the column's
    std::string unitSource;  // "列の名前", "指定", or "単位の記載なし、F として"
};

// The capacitance column a table offers without a question: its one column named for a
// capacitance or, in a table without such names, its one column other than the voltage whose
// values can be capacitances (CanBeCapacitance). Columns the program made (Cs(Z), ...) are no
// reason to ask, nor are columns of errors (NamesError). Nothing when there are several, or
// none: then the user must choose, and `candidates` are the columns to choose from.
struct TCapacitanceGuess {
    std::optional<std::size_t> column;
    std::vector<std::size_t> candidates;
};
TCapacitanceGuess DefaultCapacitanceColumn(const TMeasurementTable& table);

// The voltage column: DefaultVoltageColumn's.
std::size_t VoltageColumnOrFirst(const TMeasurementTable& table);

// Where a capacitance column states no unit and its values cannot be farads for any junction
// (any of 1e-3 or more), the unit they look like in, for the question the user must answer:
// "20〜200 の値は pF のようです". Nothing where the column states its unit, or its values can
// be farads.
inline constexpr double kLargestFarads = 1e-3;
struct TUnitQuestion {
    std::string text;             // "20〜200 の値は pF のようです"
    TCapacitanceUnit suggestion;  // pF
};
std::optional<TUnitQuestion> CapacitanceUnitQuestion(const TMeasurementTable& table,
                                                     std::size_t column);

// The unit the user types ("pF", "uF", "µF", "F"); nothing for one that is not a capacitance's.
std::optional<TCapacitanceUnit> CapacitanceUnitNamed(const std::string& name);

// The temperature a sweep is at, in K, where its file states one: its own key's, else its
// capacitance column's ("C 300 K"; a bare "300" where the first column's name says the names
// are temperatures), else the header's.
std::optional<double> SweepTemperature(const TMeasurementTable& table, const TSweepChoice& choice);

// Takes one sweep out of `table`: V from the voltage column, C from the chosen capacitance
// column (or the default one) in its unit, the chosen sweep's rows only. Rows with C ≤ 0 are
// left out and counted. Throws Exception when no column can be taken without a question
// (naming the columns and their first values), when the voltage column is chosen as the
// capacitance, when no row is left, or at the first of the sweep's rows whose voltage or
// capacitance is no finite number (in SI units), counted from 1 among the data rows:
//   V 0, NaN, −2 under "V" → "'f.xlsx' のデータの 2 行目、列 'V': 有限の数値ではありません（NAN）"
TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice);

// Takes sweeps out of one table under one choice of columns, unit and sign (the sweeps of one
// file of a series), what the table says of them worked out once: each then costs its rows.
// Extract(choice) is ExtractMeasurement(table, choice) for every choice it Takes.
struct TTakenColumns;
class TSweepTaker {
public:
    // Throws as ExtractMeasurement does where no capacitance column can be taken.
    TSweepTaker(const TMeasurementTable& table, const TSweepChoice& choice);
    bool Takes(const TSweepChoice& choice) const;
    TMeasurement Extract(const TSweepChoice& choice) const;

private:
    const TMeasurementTable* table_;
    TSweepChoice columns_;  // without its sweep
    std::shared_ptr<const TTakenColumns> taken_;
    std::vector<std::string> columnNames_;  // ShownColumnName of each
};

// The same, for a choice of every row, without a copy: the table hands its values over and
// keeps only its names and header (TMeasurementTable::TakeColumns). A choice of some rows
// copies them, and the table keeps its values.
TMeasurement TakeMeasurement(TMeasurementTable& table, const TSweepChoice& choice);

}  // namespace scv
