// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/physical_value.h"

#include <algorithm>
#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {

// Judges numbers in SI and turns a failed judgement into an exception that names the place in the
// file. WhyNotPhysical only returns the reason as text; PhysicalValue and PhysicalCell hand it to
// RefuseValue, which builds the message and throws. UnitGrowth supplies the factor that
// PhysicalCell tests a raw cell with. No state is kept between calls.
std::optional<std::string> WhyNotPhysical(double si, TPhysicalValue what) {
    switch (what) {
        case TPhysicalValue::Any:
            return std::isfinite(si) ? std::nullopt
                                     : std::optional<std::string>("有限の数値ではありません");
        case TPhysicalValue::Temperature:
            // Tested before the sign, so that −∞ and NaN get this message rather than one that
            // prints them as kelvin.
            if (!std::isfinite(si)) {
                return "温度が有限の数ではありません";
            }
            // No measurement is made at or below absolute zero: a temperature there is a unit
            // taken wrongly (−300 read as °C), not one to carry into V_bi.
            if (!(si > 0)) {
                return "温度は 0 K より高くなければなりません（" + FormatNumber(si) + " K）";
            }
            return std::nullopt;
        case TPhysicalValue::Frequency:
            return std::isfinite(si) && si > 0
                       ? std::nullopt
                       : std::optional<std::string>("周波数は正の数でなければなりません");
        case TPhysicalValue::Area:
            return std::isfinite(si) && si > 0
                       ? std::nullopt
                       : std::optional<std::string>("電極面積は正の数でなければなりません");
        case TPhysicalValue::Permittivity:
            return std::isfinite(si) && si > 0
                       ? std::nullopt
                       : std::optional<std::string>("比誘電率は正の数でなければなりません");
    }
    return std::nullopt;
}

void RefuseValue(const TValuePlace& place, const std::string& why) {
    const std::string file =
        "'" + std::string(place.fileName) + "' の " + std::to_string(place.line) + " 行";
    // Column 0 marks a header line, quoted trimmed; a cell is quoted exactly as its field stands
    // in `place.text`.
    if (place.column == 0) {
        throw Exception(file + "（" + Quoted(Trimmed(place.text)) + "）: " + why);
    }
    throw Exception(file + " " + std::to_string(place.column) + " 列目: " + why + ": " +
                    Quoted(place.text));
}

double PhysicalValue(double si, TPhysicalValue what, const TValuePlace& place) {
    if (const std::optional<std::string> why = WhyNotPhysical(si, what)) {
        RefuseValue(place, *why);
    }
    return si;
}

double UnitGrowth(const TMeasurementColumn& column) {
    // A scale below 1, such as 1e-12 for pF, cannot make a finite value overflow, so it counts as
    // 1.
    double growth = std::max(column.siScale, 1.0);
    if (column.quantity == TSweepQuantity::Frequency) {
        // The factor comes from the unit in the column's name: kHz gives 1e3, while an unknown
        // unit leaves the growth as it was.
        growth = std::max(growth,
                          ToSi(1, UnitOfName(column.name), TQuantityKind::Frequency).value_or(1.0));
    }
    return growth;
}

double PhysicalCell(double value, double scale, std::string_view unit, const TValuePlace& place) {
    // Only the test uses the product: 1e305 with a scale of 1e6 overflows to infinity and is
    // refused, but a value that passes is returned unscaled, so scaling stays with the caller.
    if (const std::optional<std::string> why = WhyNotPhysical(value * scale, TPhysicalValue::Any)) {
        if (!std::isfinite(value) || unit.empty()) {
            RefuseValue(place, *why);
        }
        // TValuePlace holds only a view, so this string must stay alive until RefuseValue has
        // built its message.
        const std::string withUnit = std::string(place.text) + " " + std::string(unit);
        RefuseValue({place.fileName, place.line, place.column, withUnit}, *why);
    }
    return value;
}

}  // namespace scv
