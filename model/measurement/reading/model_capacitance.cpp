// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/model_capacitance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "model/measurement/reading/file_header.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/reading/text_lines.h"

namespace scv {
namespace {

// Works out from a measurement table which capacitance columns follow the series or the parallel
// model, and computes further capacitance columns in farads. Small helpers read column names and
// header entries to find impedance, frequency and conductance columns; three formulas turn their
// values into capacitances. AddModelCapacitances drives them: it marks the file's columns, gathers
// new columns in local vectors, and appends these to the table in one step at the end. The model
// and source it sets on a column are what ModelNote later turns into text.
double AngularFrequency(double frequency) {
    return 2 * std::numbers::pi * frequency;
}

std::string Lower(const std::string& name) {
    return LowerAscii(Trimmed(name));
}

// Case matters here, so callers pass a name already put through Lower and prefixes written in
// lower case.
bool StartsWithAny(const std::string& text, std::initializer_list<std::string_view> starts) {
    for (const std::string_view start : starts) {
        if (text.starts_with(start)) {
            return true;
        }
    }
    return false;
}

// The columns of the real and the imaginary part of an impedance; `negated` when the file
// writes −Im(Z).
struct ImpedanceColumns {
    std::size_t real = 0;
    std::size_t imaginary = 0;
    bool negated = false;
};

// Matches by the start of the lowered name, so a unit after it does no harm, and the first match
// of each part wins. Gives nothing unless both parts are found.
std::optional<ImpedanceColumns> FindImpedance(const TMeasurementTable& table) {
    std::optional<std::size_t> real;
    std::optional<std::size_t> imaginary;
    bool negated = false;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const std::string name = Lower(table.columns[c].name);
        // Once the real part is taken, the !real test lets a name such as "z''", which also begins
        // with "z'", go on to the imaginary tests below.
        if (StartsWithAny(name, {"re(z)", "z'", "zre", "z_re", "z real"}) && !real) {
            real = c;
        } else if (StartsWithAny(name, {"-im(z)", "-z''", "-zim", "-z_im"}) && !imaginary) {
            imaginary = c;
            negated = true;
        } else if (StartsWithAny(name, {"im(z)", "z''", "zim", "z_im", "z imag"}) && !imaginary) {
            imaginary = c;
        }
    }
    if (!real || !imaginary) {
        return std::nullopt;
    }
    return ImpedanceColumns{*real, *imaginary, negated};
}

// The frequency column of a table: the first whose name says it holds one.
std::optional<std::size_t> FrequencyColumn(const TMeasurementTable& table) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (table.columns[c].quantity == TSweepQuantity::Frequency) {
            return c;
        }
    }
    return std::nullopt;
}

// `text` without the units in brackets or parentheses, or after "/" at its end.
std::string WithoutUnits(std::string text) {
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        // The search resumes at the place of the cut, because erasing moves the rest of the text
        // there: "[F] 1 kHz" becomes " 1 kHz". An opening bracket without its partner stays in the
        // text.
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
            const std::size_t end = text.find(close, at);
            if (end == std::string::npos) {
                break;
            }
            text.erase(at, end - at + 1);
        }
    }
    // Cuts from the last slash to the end, so anything written after such a unit goes too.
    if (const std::size_t slash = text.rfind('/'); slash != std::string::npos) {
        text.erase(slash);
    }
    return text;
}

// What follows a capacitance's or a conductance's own letter(s) in its name, units aside:
// " 1 kHz" of "C[F] 1 kHz", " 1000000 Hz" of "C 1000000 Hz", "_1kHz" of "C_1kHz", "" of "Cp"
// and of "C (F)". A C and a G of the same rest belong together.
std::optional<std::string> RestAfter(const std::string& name,
                                     std::initializer_list<std::string_view> letters) {
    const std::string base(Trimmed(name));
    for (const std::string_view letter : letters) {
        if (base.size() >= letter.size() &&
            LowerAscii(base.substr(0, letter.size())) == std::string(letter)) {
            const std::string rest = WithoutUnits(base.substr(letter.size()));
            const std::string_view trimmed = Trimmed(rest);
            if (trimmed.empty()) {
                return std::string();
            }
            // Only a space or an underscore may part the letters from the rest. This keeps
            // ordinary words out: "Capacitance" leaves "apacitance" after "c" and is refused.
            if (rest.front() == ' ' || rest.front() == '_') {
                return (rest.front() == ' ' ? " " : "") + std::string(trimmed);
            }
        }
    }
    return std::nullopt;
}

// Whether a capacitance column's values can be farads as its unit says; a column of pF written
// without a unit cannot, and its series capacitance would be made of wrong numbers.
bool ReadableAsFarads(const TMeasurementTable& table, std::size_t column) {
    if (table.columns[column].unitStated) {
        return true;
    }
    // Without a stated unit, every value must be below 1e-3 in size: 1e-10 passes, while a single
    // 100 rules the column out. A column with no rows passes.
    return std::ranges::all_of(table.ColumnValues(column),
                               [](double v) { return std::fabs(v) < 1e-3; });
}

// A capacitance column of the program's own, in farads.
TMeasurementColumn MadeColumn(std::string name, TCapacitanceModel model, TColumnSource source) {
    TMeasurementColumn column;
    column.name = std::move(name);
    column.model = model;
    column.source = source;
    column.unitStated = true;
    return column;
}

// The first entry whose key contains the text decides, whatever its value; later ones are not
// looked at.
bool HeaderSaysGOverOmega(const TFileHeader& header) {
    for (const THeaderEntry& entry : header.entries) {
        if (Lower(entry.key).find("g/2pif") != std::string::npos) {
            return Lower(entry.value) == "on";
        }
    }
    return false;
}

}  // namespace

// The resistance plays no part in the series model and is there to match the parallel function. At
// 1 kHz and X = −1000 Ω this gives about 1.59e-7 F; X = 0 divides by zero, which the caller's keep
// turns into 0.
double SeriesCapacitance(double, double reactance, double frequency) {
    return -1 / (AngularFrequency(frequency) * reactance);
}

// With R = 1000 Ω and X = −1000 Ω at 1 kHz the result is about 7.96e-8 F, half the series value,
// since R² + X² is twice X².
double ParallelCapacitance(double resistance, double reactance, double frequency) {
    return -reactance /
           (AngularFrequency(frequency) * (resistance * resistance + reactance * reactance));
}

double SeriesFromParallel(double capacitance, double conductance, double frequency) {
    // The ratio of the conductance to ω·C, so both capacitance and frequency must be nonzero. A
    // ratio of 0.1 raises 1e-10 F to 1.01e-10 F.
    const double dissipation = conductance / (AngularFrequency(frequency) * capacitance);
    return capacitance * (1 + dissipation * dissipation);
}

// Needs the columns' names, scales, quantities and frequencies and the header filled in
// beforehand. A second call on the same table would append the made columns again.
void AddModelCapacitances(TMeasurementTable& table) {
    // Taken before anything is added, so the list holds none of the columns made below, and its
    // indices stay valid because new columns go after the existing ones.
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    for (const std::size_t c : capacitances) {
        const std::string name = Lower(table.columns[c].name);
        if (name.starts_with("cs")) {
            table.columns[c].model = TCapacitanceModel::Series;
        } else if (name.starts_with("cp")) {
            table.columns[c].model = TCapacitanceModel::Parallel;
        }
    }
    const std::optional<std::size_t> frequencyColumn = FrequencyColumn(table);
    // A frequency column's values in hertz, whatever its unit ("freq (kHz)").
    const double hertz = frequencyColumn ? ToSi(1, UnitOfName(table.columns[*frequencyColumn].name),
                                                TQuantityKind::Frequency)
                                               .value_or(1)
                                         : 1;
    // The column's own frequency wins over the row's, and the row's over the header's. With none
    // of them the result is 0, which the callers' f > 0 test turns into a capacitance of 0.
    const auto frequencyOf = [&](std::size_t row, std::optional<double> own) -> double {
        if (own) {
            return *own;
        }
        if (frequencyColumn) {
            return table.Value(row, *frequencyColumn) * hertz;
        }
        return table.header.frequency.value_or(0);
    };
    std::vector<TMeasurementColumn> added;
    std::vector<std::vector<double>> values;
    const std::size_t rows = table.RowCount();
    // Infinite, NaN, zero and negative results all become 0, the mark for no capacitance. The row
    // is kept, so a made column stays as long as the file's columns.
    const auto keep = [](double c) { return std::isfinite(c) && c > 0 ? c : 0.0; };

    // A frequency given only in the header is not enough here: each row needs its own from the
    // frequency column.
    if (const auto impedance = FindImpedance(table); impedance && frequencyColumn) {
        std::vector<double> series(rows);
        std::vector<double> parallel(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            const double f = frequencyOf(r, std::nullopt);
            const double resistance = table.Value(r, impedance->real);
            // Brings −Im(Z) back to X, because both formulas expect the signed reactance, negative
            // for a capacitive sample.
            const double reactance =
                table.Value(r, impedance->imaginary) * (impedance->negated ? -1 : 1);
            series[r] = f > 0 ? keep(SeriesCapacitance(resistance, reactance, f)) : 0;
            parallel[r] = f > 0 ? keep(ParallelCapacitance(resistance, reactance, f)) : 0;
        }
        added.push_back(
            MadeColumn("Cs(Z)", TCapacitanceModel::Series, TColumnSource::FromImpedance));
        added.push_back(
            MadeColumn("Cp(Z)", TCapacitanceModel::Parallel, TColumnSource::FromImpedance));
        values.push_back(std::move(series));
        values.push_back(std::move(parallel));
    }

    // Parallel capacitances with their conductances, matched by what follows the letters.
    const bool gOverOmega = HeaderSaysGOverOmega(table.header);
    for (const std::size_t c : capacitances) {
        const std::optional<std::string> rest = RestAfter(table.columns[c].name, {"cp", "c"});
        if (!rest || Lower(table.columns[c].name).starts_with("cs") ||
            !ReadableAsFarads(table, c)) {
            continue;
        }
        for (std::size_t g = 0; g < table.ColumnCount(); ++g) {
            const std::optional<std::string> other = RestAfter(table.columns[g].name, {"g"});
            // Equal rests make a pair: "C[F] 1 kHz" goes with "G[S] 1 kHz", not with "G[S] 10
            // kHz". The first match is used, as the loop ends after it.
            if (!other || *other != *rest || g == c) {
                continue;
            }
            std::optional<double> own = table.columns[c].frequency;
            // The name is consulted only when the column carries no frequency, and only a value of
            // the frequency kind counts.
            if (const auto named = ValueInName(table.columns[c].name);
                !own && named && named->kind == TQuantityKind::Frequency) {
                own = named->value;
            }
            if (!own && !frequencyColumn && !table.header.frequency) {
                break;  // no frequency to turn G into a loss
            }
            // A plain "C" becomes parallel only at this point, once both a matching G and a source
            // of frequency are known; otherwise its model stays as it was.
            table.columns[c].model = TCapacitanceModel::Parallel;
            table.columns[c].conductance = g;
            table.columns[c].conductanceOverOmega = gOverOmega;
            std::vector<double> series(rows);
            for (std::size_t r = 0; r < rows; ++r) {
                const double f = frequencyOf(r, own);
                const double capacitance = table.Value(r, c) * table.columns[c].siScale;
                // Where the column holds G/ω, multiplying by ω restores G. At any positive
                // frequency, 1e-11 beside a capacitance of 1e-10 F then gives a loss ratio of 0.1.
                const double conductance = table.Value(r, g) * table.columns[g].siScale *
                                           (gOverOmega ? AngularFrequency(f) : 1.0);
                series[r] = f > 0 && capacitance > 0
                                ? keep(SeriesFromParallel(capacitance, conductance, f))
                                : 0;
            }
            // The rest keeps the made columns of several frequencies apart, as in "Cs(C,G) 1 kHz".
            TMeasurementColumn made = MadeColumn("Cs(C,G)" + *rest, TCapacitanceModel::Series,
                                                 TColumnSource::FromParallel);
            made.frequency = table.columns[c].frequency;
            made.madeFrom = c;
            added.push_back(std::move(made));
            values.push_back(std::move(series));
            break;
        }
    }
    // Appending waits until both passes are done, so the loops above see a fixed set of columns.
    if (!added.empty()) {
        table.AppendColumns(added, std::move(values));
    }
}

std::string ModelNote(const TMeasurementColumn& column) {
    // The source is looked at first, because a made column also has a model and would otherwise
    // get the plain note of a file's column.
    switch (column.source) {
        case TColumnSource::FromImpedance:
            return column.model == TCapacitanceModel::Series ? "（Z′ と Z″ から求めた直列モデル）"
                                                             : "（Z′ と Z″ から求めた並列モデル）";
        case TColumnSource::FromParallel:
            return "（C と G から求めた直列モデル）";
        case TColumnSource::File:
            break;
    }
    switch (column.model) {
        case TCapacitanceModel::Series:
            return "（直列モデル）";
        case TCapacitanceModel::Parallel:
            return "（並列モデル）";
        case TCapacitanceModel::Unknown:
            break;
    }
    return "";
}

}  // namespace scv
