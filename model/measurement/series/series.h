// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/remedied_text.h"
#include "model/measurement/reading/sweep_selection.h"

namespace scv {

// The series room (model/measurement/series/): which sweeps of which files make a series, and
// in what order; it builds on reading/ alone, and knows nothing of how a sweep is analysed.
//
// A series of sweeps analysed alike: every sweep of a file (by its key columns, or by its
// capacitance columns where each is of one temperature or frequency), or the sweeps of several
// files, ordered by the values that tell them apart.

// A value the user chose of a column: --select COLUMN=VALUE.
struct TKeySelection {
    std::string column;
    double value = 0;
};

// The sweeps of one table after the user's selections. Each selection takes the value of its
// column nearest to the one asked for (NearestSweep), and the rows that hold it; of the rows
// left, the key columns (SweepSelectors), or only `eachColumn` where one is named, split them
// into sweeps, one for each combination of their values that some rows hold.
struct TTableSweeps {
    // The key columns whose values still tell the rows left apart, each value with the points
    // it holds among them: what a question lists. A key that holds one value over the rows
    // left is a key of every sweep, not of this list.
    std::vector<TSweepSelector> keys;
    std::vector<TSweepRows> sweeps;  // in ascending key values, each with its rows
    // "--select: freq/Hz = 967.1673 の掃引を選びました（指定は 1000）"
    std::vector<TRemediedText> notes;
};
TTableSweeps SweepsOfTable(const TMeasurementTable& table, std::size_t voltageColumn,
                           std::size_t capacitanceColumn,
                           const std::vector<TKeySelection>& selections,
                           const std::optional<std::size_t>& eachColumn = std::nullopt);

// The question a table of several sweeps asks: each key column with its values and points,
// "\n  Freq: 1000 (201 点), 4000 (201 点), ...".
std::string SweepQuestion(const TMeasurementTable& table, const std::vector<TSweepSelector>& keys);

// What tells the sweeps of a series apart, as a column of its table: "Frequency" (Hz),
// "Temperature" (K), "Area" (m²), "Cycle", or a code column's own name.
struct TSeriesKey {
    std::string name;
    std::optional<TSweepQuantity> quantity;
};

// One sweep of a series and where it comes from.
struct TSeriesSweep {
    std::size_t table = 0;  // which of the tables
    TSweepChoice choice;
    std::string label;            // "Freq [Hz] = 1000", "C[F] 10 kHz", or empty
    std::optional<double> value;  // the first key's value in SI (K, Hz, m²), or as written
    std::vector<std::optional<double>> keyValues;  // for each key of the series
};

// A file that gives no sweep, and why.
struct TSeriesFailure {
    std::size_t table = 0;
    TRemediedText reason;
};

struct TSeries {
    std::optional<TSweepQuantity> quantity;  // what `value` is, where one key tells them apart
    std::vector<TSeriesKey> keys;            // every key that tells them apart
    std::vector<TSeriesSweep> sweeps;        // in ascending values, then in file order
    std::vector<TSeriesFailure> failures;    // files that give none, in file order
    std::vector<TRemediedText> notes;        // the value of a key taken for the one asked for
};

// The values of a key column the user keeps; the sweeps of its other values are left out.
struct TKeyChoice {
    std::size_t column = 0;
    std::vector<double> values;  // as the column writes them (TSweepValue::value)
};

// How each file is to be taken apart.
struct TSeriesRequest {
    std::optional<std::size_t> capacitanceColumn;  // the same column in every file, by number
    std::string capacitanceName;                   // or by name, looked up in each file
    std::optional<std::size_t> voltageColumn;      // the voltage column, by number
    std::string voltageName;                       // or by name; empty: each file's own
    std::optional<TCapacitanceUnit> capacitanceUnit;
    std::string eachColumn;  // split each file by this column's values; empty: by its keys
    std::vector<TKeySelection> selections;  // and take only the rows of these values
    std::vector<TKeyChoice> kept;           // and only the sweeps of these values of their keys
    bool valueColumns = false;  // every capacitance column of one temperature or frequency
    bool flipVoltage = false;
};

// The sweeps of `tables` under `request`: each file's sweeps (SweepsOfTable) after the
// selections. A file without key columns, but with several capacitance columns of one
// temperature or frequency each (named "C 10 kHz", "300 K", or bare numbers under a first
// column named for them: "Bias/Temp"), gives one sweep per column; any other file is one sweep,
// valued by its header's temperature or, where all temperatures agree or some are missing, its
// frequency. A file where a column cannot be found, or no capacitance column can be taken
// without a question, gives a failure instead; so does one whose capacitance column states no
// unit and cannot be farads, unless the request states one.
TSeries SeriesOf(const std::vector<TMeasurementTable>& tables, const TSeriesRequest& request);
// The same for one table, the series' table 0.
TSeries SeriesOfTable(const TMeasurementTable& table, const TSeriesRequest& request);

// The capacitance columns of a table that are one temperature or frequency each, with their
// values (TNamedValue), where it has two or more and nothing else tells its sweeps apart.
struct TValueColumn {
    std::size_t column = 0;
    TNamedValue value;
};
std::vector<TValueColumn> ValueColumns(const TMeasurementTable& table);

// "Temperature" (K), "Frequency" (Hz), "Area" (m²), "Cycle": the CSV column of a key.
std::string SeriesValueColumn(TSweepQuantity quantity);

}  // namespace scv
