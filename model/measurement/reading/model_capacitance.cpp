// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/model_capacitance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "model/format_number.h"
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

// The columns of an impedance's magnitude and phase ("|Z| (Ohm)" and "Theta (deg)", "Zmod" and
// "Zphz"), where the table has no real and imaginary parts.
std::optional<std::pair<std::size_t, std::size_t>> FindMagnitudeAndPhase(
    const TMeasurementTable& table) {
    std::optional<std::size_t> magnitude;
    std::optional<std::size_t> phase;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const std::string name = Lower(table.columns[c].name);
        const std::optional<std::string> bare = RestAfter(table.columns[c].name, {"z", "|z|"});
        if (!magnitude && (StartsWithAny(name, {"|z|", "zmod", "mag(z)", "z_mag", "impedance"}) ||
                           (bare && bare->empty()))) {
            magnitude = c;
        } else if (!phase && StartsWithAny(name, {"theta", "\u03b8", "phase", "zphz", "phi",
                                                  "\u03c6", "arg(z)"})) {
            phase = c;
        }
    }
    if (!magnitude || !phase) {
        return std::nullopt;
    }
    return std::pair{*magnitude, *phase};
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

// The frequency a column is of by itself: its own, or the one its name states ("C 1 kHz").
std::optional<double> OwnFrequency(const TMeasurementColumn& column) {
    if (column.frequency) {
        return column.frequency;
    }
    if (const auto named = ValueInName(column.name);
        named && named->kind == TQuantityKind::Frequency) {
        return named->value;
    }
    return std::nullopt;
}

// Says in the table's warnings that a capacitance the loss beside it would give is not made, for
// want of the frequency that turns the loss into a dissipation.
void SayNoFrequency(TMeasurementTable& table, const std::string& of, const std::string& made) {
    table.header.warnings.push_back(of + " から " + made +
                                    " を作るには周波数が要りますが、列にもヘッダーにもありません");
}

// A loss column of the same circuit as a capacitance column: matched by what follows their
// letters ("Cp_1kHz" and "Rp_1kHz"), a resistance of the model's letter (or a bare "R" beside
// "Cp" or "Cs"), a dissipation "D" or a quality factor "Q".
struct LossColumn {
    std::size_t column = 0;
    TLossKind kind = TLossKind::None;
};

std::optional<LossColumn> LossBeside(const TMeasurementTable& table, std::size_t capacitance,
                                     TCapacitanceModel model, const std::string& rest,
                                     bool bareResistance) {
    for (std::size_t k = 0; k < table.ColumnCount(); ++k) {
        if (k == capacitance || table.columns[k].source != TColumnSource::File) {
            continue;
        }
        const std::string& name = table.columns[k].name;
        const auto is = [&](std::initializer_list<std::string_view> letters) {
            const std::optional<std::string> other = RestAfter(name, letters);
            return other && *other == rest;
        };
        if (is({"rp"}) || (bareResistance && model == TCapacitanceModel::Parallel && is({"r"}))) {
            if (model == TCapacitanceModel::Parallel) {
                return LossColumn{k, TLossKind::ParallelResistance};
            }
        } else if (is({"rs"}) ||
                   (bareResistance && model == TCapacitanceModel::Series && is({"r"}))) {
            if (model == TCapacitanceModel::Series) {
                return LossColumn{k, TLossKind::SeriesResistance};
            }
        } else if (is({"d", "df", "tan d", "tand", "tan \u03b4", "tan\u03b4", "dissipation"})) {
            return LossColumn{k, TLossKind::Dissipation};
        } else if (is({"q", "quality"})) {
            return LossColumn{k, TLossKind::Quality};
        }
    }
    return std::nullopt;
}

// The other model's capacitance of each capacitance column of a known model with a loss beside
// it: Cs = Cp·(1 + D²) of a parallel one, Cp = Cs/(1 + D²) of a series one, D from the loss
// (a resistance needs the frequency; D and Q do not).
void AddCapacitancesOfLoss(TMeasurementTable& table, const std::vector<std::size_t>& capacitances,
                           std::vector<TMeasurementColumn>& added,
                           std::vector<std::vector<double>>& values) {
    const bool frequencyKnown = FrequencyColumn(table) || table.header.frequency;
    for (const std::size_t c : capacitances) {
        TMeasurementColumn& column = table.columns[c];
        if (column.loss != TLossKind::None || !ReadableAsFarads(table, c)) {
            continue;
        }
        const std::optional<std::string> rest =
            RestAfter(column.name, column.model == TCapacitanceModel::Unknown
                                       ? std::initializer_list<std::string_view>{"c"}
                                       : std::initializer_list<std::string_view>{"cp", "cs"});
        if (!rest) {
            continue;
        }
        // A bare "C" is of the model its resistance names: "C [nF]" beside "Rp [Ohm]".
        if (column.model == TCapacitanceModel::Unknown) {
            for (const auto model : {TCapacitanceModel::Parallel, TCapacitanceModel::Series}) {
                const std::optional<LossColumn> named = LossBeside(table, c, model, *rest, false);
                if (named && (named->kind == TLossKind::ParallelResistance ||
                              named->kind == TLossKind::SeriesResistance)) {
                    column.model = model;
                    break;
                }
            }
            if (column.model == TCapacitanceModel::Unknown) {
                continue;
            }
        }
        // Where the file writes both models, neither is made, and a bare "R" is of neither.
        const bool bothModels = std::ranges::any_of(capacitances, [&](std::size_t other) {
            const TMeasurementColumn& o = table.columns[other];
            return other != c && o.model != TCapacitanceModel::Unknown && o.model != column.model &&
                   RestAfter(o.name, {"cp", "cs"}) == rest;
        });
        const std::optional<LossColumn> loss =
            LossBeside(table, c, column.model, *rest, !bothModels);
        const bool resistance = loss && (loss->kind == TLossKind::ParallelResistance ||
                                         loss->kind == TLossKind::SeriesResistance);
        if (!loss) {
            continue;
        }
        if (resistance && !frequencyKnown && !column.frequency) {
            SayNoFrequency(
                table, column.name + " と " + table.columns[loss->column].name,
                (column.model == TCapacitanceModel::Parallel ? "Cs(C,R)" : "Cp(C,R)") + *rest);
            continue;
        }
        column.loss = loss->kind;
        column.lossColumn = loss->column;
        if (bothModels) {
            continue;
        }
        const std::vector<double> dissipation = DissipationOfColumn(table, c);
        const bool parallel = column.model == TCapacitanceModel::Parallel;
        std::vector<double> other(table.RowCount());
        for (std::size_t r = 0; r < other.size(); ++r) {
            const double d = dissipation[r];
            const double capacitance = table.Value(r, c) * column.siScale;
            other[r] = std::isfinite(d) && capacitance > 0
                           ? (parallel ? capacitance * (1 + d * d) : capacitance / (1 + d * d))
                           : 0.0;
        }
        const char* letter = loss->kind == TLossKind::Dissipation ? "D"
                             : loss->kind == TLossKind::Quality   ? "Q"
                                                                  : "R";
        TMeasurementColumn made =
            MadeColumn(std::string(parallel ? "Cs" : "Cp") + "(C," + letter + ")" + *rest,
                       parallel ? TCapacitanceModel::Series : TCapacitanceModel::Parallel,
                       TColumnSource::FromLoss);
        made.frequency = column.frequency;
        made.madeFrom = c;
        made.loss = loss->kind;
        made.lossColumn = loss->column;
        made.madeOf = column.name + " と " + table.columns[loss->column].name;
        added.push_back(std::move(made));
        values.push_back(std::move(other));
    }
}

// "1 kHz", "2.5 MHz", "200 Hz": a frequency for a column's name.
std::string FrequencyName(double frequency) {
    return frequency >= 1e6   ? FormatSignificant(frequency / 1e6, 6) + " MHz"
           : frequency >= 1e3 ? FormatSignificant(frequency / 1e3, 6) + " kHz"
                              : FormatSignificant(frequency, 6) + " Hz";
}

// The dual-frequency capacitance of the two highest frequencies' parallel-model columns with
// their losses, where the series resistance bends the curve most: C = [f₁²C₁(1 + D₁²) −
// f₂²C₂(1 + D₂²)]/(f₁² − f₂²), free of a series resistance and a parallel leak. One column, not
// one for every pair: a table of fourteen frequencies would offer thirteen more to choose from.
void AddDualFrequencyCapacitances(TMeasurementTable& table, std::vector<TMeasurementColumn>& added,
                                  std::vector<std::vector<double>>& values) {
    std::vector<std::pair<double, std::size_t>> columns;  // frequency, column
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const TMeasurementColumn& column = table.columns[c];
        const std::optional<double> f = OwnFrequency(column);
        if (column.source == TColumnSource::File && column.model == TCapacitanceModel::Parallel &&
            column.loss != TLossKind::None && f && *f > 0) {
            columns.emplace_back(*f, c);
        }
    }
    std::ranges::sort(columns);
    if (columns.size() >= 2) {
        const auto [f1, c1] = columns[columns.size() - 2];
        const auto [f2, c2] = columns.back();
        if (f1 == f2) {
            return;
        }
        const std::vector<double> d1 = DissipationOfColumn(table, c1);
        const std::vector<double> d2 = DissipationOfColumn(table, c2);
        std::vector<double> dual(table.RowCount());
        for (std::size_t r = 0; r < dual.size(); ++r) {
            const double a =
                f1 * f1 * table.Value(r, c1) * table.columns[c1].siScale * (1 + d1[r] * d1[r]);
            const double b =
                f2 * f2 * table.Value(r, c2) * table.columns[c2].siScale * (1 + d2[r] * d2[r]);
            const double c = (a - b) / (f1 * f1 - f2 * f2);
            dual[r] = std::isfinite(c) && c > 0 ? c : 0.0;
        }
        TMeasurementColumn made =
            MadeColumn("C(" + FrequencyName(f1) + "," + FrequencyName(f2) + ")",
                       TCapacitanceModel::Unknown, TColumnSource::DualFrequency);
        made.madeOf = table.columns[c1].name + " と " + table.columns[c2].name;
        added.push_back(std::move(made));
        values.push_back(std::move(dual));
    }
}

}  // namespace

TRowFrequency RowFrequency(const TMeasurementTable& table) {
    const std::optional<std::size_t> frequencyColumn = FrequencyColumn(table);
    // A frequency column's values in hertz, whatever its unit ("freq (kHz)").
    const double hertz = frequencyColumn ? ToSi(1, UnitOfName(table.columns[*frequencyColumn].name),
                                                TQuantityKind::Frequency)
                                               .value_or(1)
                                         : 1;
    const std::optional<double> header = table.header.frequency;
    return [&table, frequencyColumn, hertz, header](std::size_t row,
                                                    std::optional<double> own) -> double {
        if (own) {
            return *own;
        }
        if (frequencyColumn) {
            return table.Value(row, *frequencyColumn) * hertz;
        }
        return header.value_or(0);
    };
}

std::vector<double> DissipationOfColumn(const TMeasurementTable& table, std::size_t column) {
    const TRowFrequency frequencyOf = RowFrequency(table);
    const TMeasurementColumn& described = table.columns[column];
    // A column made of another is of the same circuit: its D is the other's.
    const std::size_t measured =
        described.madeFrom && described.source != TColumnSource::FromImpedance ? *described.madeFrom
                                                                               : column;
    const TMeasurementColumn& own = table.columns[measured];
    const std::size_t rows = table.RowCount();
    std::vector<double> d(rows, std::numeric_limits<double>::quiet_NaN());
    if (described.loss == TLossKind::None || !described.lossColumn) {
        return d;
    }
    const std::size_t loss = *described.lossColumn;
    const double lossScale = table.columns[loss].siScale;
    for (std::size_t r = 0; r < rows; ++r) {
        const double value = table.Value(r, loss) * lossScale;
        const double capacitance = table.Value(r, measured) * own.siScale;
        const auto omega = [&] { return AngularFrequency(frequencyOf(r, OwnFrequency(own))); };
        switch (described.loss) {
            case TLossKind::None:
                break;
            case TLossKind::Conductance:
                d[r] = value * (own.conductanceOverOmega ? 1.0 : 1 / omega()) / capacitance;
                break;
            case TLossKind::ParallelResistance:
                d[r] = 1 / (omega() * capacitance * value);
                break;
            case TLossKind::SeriesResistance:
                d[r] = omega() * value * capacitance;
                break;
            case TLossKind::Dissipation:
                d[r] = value;
                break;
            case TLossKind::Quality:
                d[r] = 1 / value;
                break;
            case TLossKind::Impedance:
                d[r] = std::fabs(value / (table.Value(r, *described.lossOther) *
                                          table.columns[*described.lossOther].siScale));
                break;
        }
        if (!std::isfinite(d[r]) || d[r] < 0) {
            d[r] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return d;
}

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

void AddModelCapacitances(TMeasurementTable& table) {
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
    const TRowFrequency frequencyOf = RowFrequency(table);
    std::vector<TMeasurementColumn> added;
    std::vector<std::vector<double>> values;
    const std::size_t rows = table.RowCount();
    const auto keep = [](double c) { return std::isfinite(c) && c > 0 ? c : 0.0; };

    // The columns appended so far count after the table's own.
    const auto nextColumn = [&] { return table.ColumnCount() + added.size(); };
    // Cs(Z) and Cp(Z) of the impedance in the columns `real` and `imaginary` (X < 0 capacitive).
    const auto addImpedance = [&](std::size_t real, std::size_t imaginary, double sign,
                                  const std::function<double(std::size_t, std::size_t)>& value) {
        std::vector<double> series(rows);
        std::vector<double> parallel(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            const double f = frequencyOf(r, std::nullopt);
            const double resistance = value(r, real);
            const double reactance = value(r, imaginary) * sign;
            series[r] = f > 0 ? keep(SeriesCapacitance(resistance, reactance, f)) : 0;
            parallel[r] = f > 0 ? keep(ParallelCapacitance(resistance, reactance, f)) : 0;
        }
        for (const auto model : {TCapacitanceModel::Series, TCapacitanceModel::Parallel}) {
            TMeasurementColumn made =
                MadeColumn(model == TCapacitanceModel::Series ? "Cs(Z)" : "Cp(Z)", model,
                           TColumnSource::FromImpedance);
            made.loss = TLossKind::Impedance;
            made.lossColumn = real;
            made.lossOther = imaginary;
            added.push_back(std::move(made));
        }
        values.push_back(std::move(series));
        values.push_back(std::move(parallel));
    };
    const bool frequencyKnown = frequencyColumn || table.header.frequency;
    const auto impedance = FindImpedance(table);
    const auto polar = impedance ? std::nullopt : FindMagnitudeAndPhase(table);
    if ((impedance || polar) && !frequencyKnown) {
        SayNoFrequency(table,
                       impedance ? table.columns[impedance->real].name + " と " +
                                       table.columns[impedance->imaginary].name
                                 : table.columns[polar->first].name + " と " +
                                       table.columns[polar->second].name,
                       "Cs(Z) と Cp(Z)");
    } else if (impedance) {
        // In ohms, whatever the columns' units ("Z' [kOhm]").
        addImpedance(impedance->real, impedance->imaginary, impedance->negated ? -1 : 1,
                     [&](std::size_t r, std::size_t c) {
                         return table.Value(r, c) * table.columns[c].siScale;
                     });
    } else if (polar) {
        // Z = |Z|·(cos θ + j·sin θ): its parts first, as columns of their own, then as above.
        // A phase without a unit is in degrees where any exceeds a right angle.
        const TMeasurementColumn& phase = table.columns[polar->second];
        const std::vector<double>& angles = table.ColumnValues(polar->second);
        const bool degrees = !phase.unitStated && std::ranges::any_of(angles, [](double a) {
            return std::fabs(a) > std::numbers::pi / 2 + 1e-9;
        });
        const double radians = phase.unitStated ? phase.siScale
                               : degrees        ? std::numbers::pi / 180
                                                : 1.0;
        std::vector<double> real(rows);
        std::vector<double> imaginary(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            const double magnitude =
                table.Value(r, polar->first) * table.columns[polar->first].siScale;
            real[r] = magnitude * std::cos(angles[r] * radians);
            imaginary[r] = magnitude * std::sin(angles[r] * radians);
        }
        const std::size_t realColumn = nextColumn();
        for (const char* name : {"Re(Z)", "Im(Z)"}) {
            TMeasurementColumn part;
            part.name = name;
            part.source = TColumnSource::FromImpedance;
            part.madeOf = table.columns[polar->first].name + " と " + phase.name +
                          (phase.unitStated ? std::string()
                           : degrees        ? std::string("（位相は度として）")
                                            : std::string("（位相はラジアンとして）"));
            added.push_back(std::move(part));
        }
        values.push_back(real);
        values.push_back(imaginary);
        addImpedance(realColumn, realColumn + 1, 1, [&](std::size_t r, std::size_t c) {
            return c == realColumn ? real[r] : imaginary[r];
        });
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
            if (!other || *other != *rest || g == c) {
                continue;
            }
            std::optional<double> own = table.columns[c].frequency;
            if (const auto named = ValueInName(table.columns[c].name);
                !own && named && named->kind == TQuantityKind::Frequency) {
                own = named->value;
            }
            if (!own && !frequencyColumn && !table.header.frequency) {
                SayNoFrequency(table, table.columns[c].name + " と " + table.columns[g].name,
                               "Cs(C,G)");
                break;
            }
            table.columns[c].model = TCapacitanceModel::Parallel;
            table.columns[c].conductance = g;
            table.columns[c].conductanceOverOmega = gOverOmega;
            table.columns[c].loss = TLossKind::Conductance;
            table.columns[c].lossColumn = g;
            std::vector<double> series(rows);
            for (std::size_t r = 0; r < rows; ++r) {
                const double f = frequencyOf(r, own);
                const double capacitance = table.Value(r, c) * table.columns[c].siScale;
                const double conductance = table.Value(r, g) * table.columns[g].siScale *
                                           (gOverOmega ? AngularFrequency(f) : 1.0);
                series[r] = f > 0 && capacitance > 0
                                ? keep(SeriesFromParallel(capacitance, conductance, f))
                                : 0;
            }
            TMeasurementColumn made = MadeColumn("Cs(C,G)" + *rest, TCapacitanceModel::Series,
                                                 TColumnSource::FromParallel);
            made.frequency = table.columns[c].frequency;
            made.madeFrom = c;
            made.loss = TLossKind::Conductance;
            made.lossColumn = g;
            added.push_back(std::move(made));
            values.push_back(std::move(series));
            break;
        }
    }
    AddCapacitancesOfLoss(table, capacitances, added, values);
    AddDualFrequencyCapacitances(table, added, values);
    if (!added.empty()) {
        table.AppendColumns(added, std::move(values));
    }
}

std::string ModelNote(const TMeasurementColumn& column) {
    switch (column.source) {
        case TColumnSource::FromImpedance:
            if (column.model == TCapacitanceModel::Unknown) {
                return "（" + column.madeOf + " から求めた Z の成分）";
            }
            return column.model == TCapacitanceModel::Series ? "（Z′ と Z″ から求めた直列モデル）"
                                                             : "（Z′ と Z″ から求めた並列モデル）";
        case TColumnSource::FromParallel:
            return "（C と G から求めた直列モデル）";
        case TColumnSource::DualFrequency:
            return "（" + column.madeOf + " の二周波数法: 直列抵抗と並列の漏れを除いた容量）";
        case TColumnSource::FromLoss:
            return "（" + column.madeOf + " から求めた" +
                   (column.model == TCapacitanceModel::Series ? "直列" : "並列") + "モデル）";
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
