#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "model/measurement/measurement.h"
#include "model/measurement/measurement_table.h"
#include "model/measurement/sweep_selection.h"

class QWidget;

namespace scv {

// Asks for a measurement file to open; nothing when cancelled.
using TMeasurementFileChooser = std::function<std::optional<QString>(QWidget& parent)>;

// Asks which capacitance column and which sweep of `table` to take, starting from `proposal`;
// nothing when cancelled.
using TSweepChooser = std::function<std::optional<TSweepChoice>(
    QWidget& parent, const TMeasurementTable& table, const TSweepChoice& proposal)>;

// Tests install choosers that answer without a dialog; an empty one restores the dialog.
TMeasurementFileChooser InstallMeasurementFileChooser(TMeasurementFileChooser chooser);
TSweepChooser InstallSweepChooser(TSweepChooser chooser);

std::optional<QString> ChooseMeasurementFile(QWidget& parent);
std::optional<TSweepChoice> ChooseSweep(QWidget& parent, const TMeasurementTable& table,
                                        const TSweepChoice& proposal);

// What the program proposes for a table with the given sweep selectors: its first capacitance
// column and, where a selector is named for a frequency, a temperature or a cycle, that
// column's first value that is not zero.
TSweepChoice ProposedSweep(const TMeasurementTable& table,
                           const std::vector<TSweepSelector>& selectors);

// Whether the user has anything to choose: several capacitance columns, unnamed columns, or
// a column that tells several sweeps apart.
bool OffersAChoice(const TMeasurementTable& table, const std::vector<TSweepSelector>& selectors);

}  // namespace scv
