// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/shown_units.h"

#include "model/format_number.h"
#include "model/measurement/reading/value_text.h"

namespace scv {
namespace {

// Turns SI results into the text of headings and cells. Both take scale and name from one mapping
// of the column's unit, so numbers and heading agree as long as both calls get the same units.
constexpr double kSquareCentimetresPerSquareMetre = 1e-4;

// The scale and name of a column's unit, as shown.
TShownUnit UnitOf(TResultUnit unit, const TShownUnits& units) {
    switch (unit) {
        case TResultUnit::Density:
            return units.density;
        case TResultUnit::Voltage:
            return {1, QStringLiteral("V")};
        case TResultUnit::Capacitance:
            return units.capacitance;
        case TResultUnit::Length:
            return units.length;
        case TResultUnit::ThinLength:
            return units.thinLength;
        case TResultUnit::Resistance:
            return {1, QStringLiteral("Ω")};
        case TResultUnit::TrapDensity:
            return {kSquareCentimetresPerSquareMetre, QStringLiteral("cm⁻² eV⁻¹")};
        case TResultUnit::SheetDensity:
            // The shown units hold no entry for sheet density, so the lab flag decides here: 1e16
            // m⁻² becomes 1e12 cm⁻².
            return units.lab ? TShownUnit{kSquareCentimetresPerSquareMetre, QStringLiteral("cm⁻²")}
                             : TShownUnit{1, QStringLiteral("m⁻²")};
        case TResultUnit::None:
        case TResultUnit::Count:
            // Leaves for the plain number below, whose empty name makes the heading drop its
            // parentheses.
            break;
    }
    return {1, QString()};
}

}  // namespace

QString ShownHeading(const TResultColumn& column, const TShownUnits& units) {
    const QString symbol = QString::fromStdString(column.symbol);
    const TShownUnit unit = UnitOf(column.unit, units);
    return unit.name.isEmpty() ? symbol : symbol + " (" + unit.name + ")";
}

QString ShownCell(const TResultColumn& column, const TResultValue& value,
                  const TShownUnits& units) {
    // Text goes ahead of a number and is never scaled.
    if (!value.text.empty()) {
        return QString::fromStdString(value.text);
    }
    if (!value.value) {
        return QStringLiteral("—");
    }
    const TShownUnit unit = UnitOf(column.unit, units);
    // Value and error take the same factor: in lab units 2e22 ± 1e20 m⁻³ is formatted as 2e16 ±
    // 1e14.
    if (value.error) {
        return QString::fromStdString(
            FormatWithError(*value.value * unit.scale, *value.error * unit.scale));
    }
    return QString::fromStdString(FormatValue(*value.value * unit.scale, 3));
}

}  // namespace scv
