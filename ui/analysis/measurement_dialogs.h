// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"
#include "model/report/report.h"

class QWidget;

namespace scv {

// The dialogs that open measurements. Each is window-modal and does not block: what the user
// chose is handed on once the dialog has closed, from the event loop, and nothing at all when
// it is cancelled. Tests install choosers that answer without a dialog; an empty one restores
// the dialog.

// Asks for measurement files, one or several.
using TFilesChosen = std::function<void(const QStringList& paths)>;
using TMeasurementFileChooser = std::function<void(QWidget& parent, TFilesChosen chosen)>;

// What to take out of a file: its capacitance column (or every column of one temperature or
// frequency, as a series), the unit the column is read in, the voltage column, and, for each
// key column that tells sweeps apart, which of its values (all, at first).
struct TSweepRequest {
    std::size_t capacitanceColumn = 0;
    bool everyValueColumn = false;
    std::optional<TCapacitanceUnit> capacitanceUnit;  // none: the column's own
    std::optional<std::size_t> voltageColumn;         // none: the one the program takes
    std::vector<TKeyChoice> keys;
};
using TSweepsChosen = std::function<void(const TSweepRequest& request)>;
using TSweepChooser = std::function<void(QWidget& parent, const TMeasurementTable& table,
                                         const TSweepRequest& proposal, TSweepsChosen chosen)>;

// Asks whether to go on with something that will take long (files larger than the window
// reads without a word); `yes` runs once the user has said so.
using TConfirmed = std::function<void()>;
using TConfirmation = std::function<void(QWidget& parent, const QString& question, TConfirmed yes)>;

TMeasurementFileChooser InstallMeasurementFileChooser(TMeasurementFileChooser chooser);
// Asks what a report is of: the sample (proposed from the file's header), who measured it and
// a note; `chosen` runs with the answer once the user has said it.
using TReportTitled = std::function<void(const TReportTitle& title)>;
using TReportTitleChooser =
    std::function<void(QWidget& parent, const TReportTitle& proposal, TReportTitled chosen)>;

TSweepChooser InstallSweepChooser(TSweepChooser chooser);
TConfirmation InstallConfirmation(TConfirmation confirmation);
TReportTitleChooser InstallReportTitleChooser(TReportTitleChooser chooser);
void ChooseReportTitle(QWidget& parent, const TReportTitle& proposal, TReportTitled chosen);

void ChooseMeasurementFiles(QWidget& parent, TFilesChosen chosen);
void ChooseSweeps(QWidget& parent, const TMeasurementTable& table, const TSweepRequest& proposal,
                  TSweepsChosen chosen);
void Confirm(QWidget& parent, const QString& question, TConfirmed yes);

// Files that together hold more than this are opened only once the user has said yes: the
// window reads any size, but a file of gigabytes takes its time and memory (what it draws is
// thinned to what the chart can show).
inline constexpr qint64 kLargeMeasurementBytes = qint64{256} << 20;

// Whether the user has something to choose in `table`: no capacitance column can be taken
// without a question, its unit must be said, columns tell several sweeps apart, the table holds
// one column per temperature or frequency, or its voltage columns cannot be told apart.
bool OffersAChoice(const TMeasurementTable& table);

// What the program proposes: the capacitance column it would take (or the first that could
// be one; every column of one temperature or frequency where nothing else is sure), the unit
// its values look like in where the column states none and they cannot be farads, and every
// sweep of every key column.
TSweepRequest ProposedSweeps(const TMeasurementTable& table);

// The sweeps `request` takes out of the table, as a series of one file.
TSeries SeriesOfRequest(const TMeasurementTable& table, const TSweepRequest& request, bool flip);

}  // namespace scv
