// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <utility>

#include "model/format_number.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/sweep_selection.h"
#include "ui/deferred.h"
#include "ui/file_dialog.h"

namespace scv {
namespace {

const QString kMeasurementFilter =
    QStringLiteral("測定データ (*.csv *.txt *.dat *.cv *.mpt *.tsv);;すべてのファイル (*)");

void FilesFromDialog(QWidget& parent, TFilesChosen chosen) {
    auto* dialog = new QFileDialog(&parent, QStringLiteral("測定データを開く"));
    dialog->setObjectName("OpenDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    PrepareFileDialog(*dialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(kMeasurementFilter);
    QObject::connect(dialog, &QFileDialog::accepted, &parent,
                     [dialog, context = &parent, chosen = std::move(chosen)] {
                         const QStringList files = dialog->selectedFiles();
                         if (!files.isEmpty()) {
                             Defer(context, [chosen, files] { chosen(files); });
                         }
                     });
    dialog->open();
}

QString ColumnItem(const TMeasurementTable& table, std::size_t column) {
    return QStringLiteral("%1: %2  （%3）")
        .arg(column + 1)
        .arg(
            QString::fromStdString(table.columns[column].name.empty() ? std::string("名前なし")
                                                                      : table.columns[column].name),
            QString::fromStdString(FirstValues(table, column)));
}

// The columns that may be chosen as the capacitance: those named for one, or, where none is,
// every column but the voltage.
std::vector<std::size_t> CapacitanceCandidates(const TMeasurementTable& table) {
    std::vector<std::size_t> named = CapacitanceColumns(table);
    if (!named.empty()) {
        return named;
    }
    std::vector<std::size_t> all;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c != VoltageColumnOrFirst(table)) {
            all.push_back(c);
        }
    }
    return all;
}

// The dialog: the capacitance column with a few values of each, the column that tells the
// sweeps apart (only those that really do), and the sweeps with their points, all checked.
class SweepDialog : public QDialog {
public:
    SweepDialog(QWidget& parent, const TMeasurementTable& table, const TSweepRequest& proposal)
        : QDialog(&parent), table_(table) {
        setObjectName("SweepDialog");
        setWindowTitle(QStringLiteral("測定データの選択: ") +
                       QString::fromStdString(table.fileName));
        auto* form = new QFormLayout(this);
        form->setSizeConstraint(QLayout::SetMinAndMaxSize);
        capacitance_ = new QComboBox(this);
        capacitance_->setObjectName("CapacitanceColumn");
        capacitance_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const std::size_t c : CapacitanceCandidates(table)) {
            capacitance_->addItem(ColumnItem(table, c), QVariant::fromValue(c));
            if (c == proposal.capacitanceColumn) {
                capacitance_->setCurrentIndex(capacitance_->count() - 1);
            }
        }
        form->addRow(QStringLiteral("容量の列:"), capacitance_);
        sweepColumn_ = new QComboBox(this);
        sweepColumn_->setObjectName("SweepColumn");
        sweepLabel_ = new QLabel(QStringLiteral("掃引を分ける列:"), this);
        form->addRow(sweepLabel_, sweepColumn_);
        sweeps_ = new QListWidget(this);
        sweeps_->setObjectName("Sweeps");
        sweepsLabel_ = new QLabel(QStringLiteral("開く掃引:"), this);
        form->addRow(sweepsLabel_, sweeps_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
        connect(capacitance_, &QComboBox::currentIndexChanged, this,
                [this] { FillSweepColumns({}); });
        connect(sweepColumn_, &QComboBox::currentIndexChanged, this, [this] { FillSweeps({}); });
        FillSweepColumns(proposal);
        // Wide enough for its title, which names the file.
        setMinimumWidth(
            std::max(sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 120));
    }

    TSweepRequest Request() const {
        TSweepRequest request;
        request.capacitanceColumn = capacitance_->currentData().value<std::size_t>();
        if (!selectors_.empty() && sweepColumn_->currentIndex() >= 0) {
            request.sweepColumn = sweepColumn_->currentData().value<std::size_t>();
            for (int i = 0; i < sweeps_->count(); ++i) {
                if (sweeps_->item(i)->checkState() == Qt::Checked) {
                    request.values.push_back(sweeps_->item(i)->data(Qt::UserRole).toDouble());
                }
            }
        }
        return request;
    }

private:
    void FillSweepColumns(const std::optional<TSweepRequest>& proposal) {
        const QSignalBlocker quiet(sweepColumn_);
        sweepColumn_->clear();
        selectors_ = SweepSelectors(table_, VoltageColumnOrFirst(table_),
                                    capacitance_->currentData().value<std::size_t>());
        for (const TSweepSelector& selector : selectors_) {
            sweepColumn_->addItem(QString::fromStdString(table_.ColumnLabel(selector.column)) +
                                      QStringLiteral("（%1）").arg(QString::fromStdString(
                                          SweepQuantityName(selector.quantity))),
                                  QVariant::fromValue(selector.column));
            if (proposal && proposal->sweepColumn == selector.column) {
                sweepColumn_->setCurrentIndex(sweepColumn_->count() - 1);
            }
        }
        const bool several = !selectors_.empty();
        for (QWidget* widget :
             {static_cast<QWidget*>(sweepColumn_), static_cast<QWidget*>(sweepLabel_),
              static_cast<QWidget*>(sweeps_), static_cast<QWidget*>(sweepsLabel_)}) {
            widget->setVisible(several);
        }
        FillSweeps(proposal);
    }

    void FillSweeps(const std::optional<TSweepRequest>& proposal) {
        sweeps_->clear();
        const int index = sweepColumn_->currentIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= selectors_.size()) {
            return;
        }
        for (const TSweepValue& sweep : selectors_[static_cast<std::size_t>(index)].values) {
            auto* item =
                new QListWidgetItem(QStringLiteral("%1（%2 点）")
                                        .arg(QString::fromStdString(FormatNumber(sweep.value)))
                                        .arg(sweep.points),
                                    sweeps_);
            item->setData(Qt::UserRole, sweep.value);
            const bool chosen = !proposal || proposal->values.empty() ||
                                std::find(proposal->values.begin(), proposal->values.end(),
                                          sweep.value) != proposal->values.end();
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        }
    }

    const TMeasurementTable& table_;
    std::vector<TSweepSelector> selectors_;
    QComboBox* capacitance_;
    QComboBox* sweepColumn_;
    QLabel* sweepLabel_;
    QListWidget* sweeps_;
    QLabel* sweepsLabel_;
};

void SweepsFromDialog(QWidget& parent, const TMeasurementTable& table,
                      const TSweepRequest& proposal, TSweepsChosen chosen) {
    auto* dialog = new SweepDialog(parent, table, proposal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::accepted, &parent,
                     [dialog, context = &parent, chosen = std::move(chosen)] {
                         Defer(context, [chosen, request = dialog->Request()] { chosen(request); });
                     });
    dialog->open();
}

TMeasurementFileChooser& FileChooser() {
    static TMeasurementFileChooser chooser = FilesFromDialog;
    return chooser;
}

TSweepChooser& SweepChooser() {
    static TSweepChooser chooser = SweepsFromDialog;
    return chooser;
}

}  // namespace

TMeasurementFileChooser InstallMeasurementFileChooser(TMeasurementFileChooser chooser) {
    if (!chooser) {
        chooser = FilesFromDialog;
    }
    return std::exchange(FileChooser(), std::move(chooser));
}

TSweepChooser InstallSweepChooser(TSweepChooser chooser) {
    if (!chooser) {
        chooser = SweepsFromDialog;
    }
    return std::exchange(SweepChooser(), std::move(chooser));
}

void ChooseMeasurementFiles(QWidget& parent, TFilesChosen chosen) {
    FileChooser()(parent, std::move(chosen));
}

void ChooseSweeps(QWidget& parent, const TMeasurementTable& table, const TSweepRequest& proposal,
                  TSweepsChosen chosen) {
    SweepChooser()(parent, table, proposal, std::move(chosen));
}

bool OffersAChoice(const TMeasurementTable& table) {
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    return !guess.column ||
           !SweepSelectors(table, VoltageColumnOrFirst(table), *guess.column).empty();
}

TSweepRequest ProposedSweeps(const TMeasurementTable& table) {
    TSweepRequest request;
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    request.capacitanceColumn = guess.column.value_or(
        guess.candidates.empty() ? std::min<std::size_t>(1, table.ColumnCount() - 1)
                                 : guess.candidates.front());
    const auto selectors =
        SweepSelectors(table, VoltageColumnOrFirst(table), request.capacitanceColumn);
    if (!selectors.empty()) {
        request.sweepColumn = selectors.front().column;
    }
    return request;
}

TSeries SeriesOfRequest(const TMeasurementTable& table, const TSweepRequest& request, bool flip) {
    TSeries series;
    TSweepChoice base;
    base.capacitanceColumn = request.capacitanceColumn;
    base.flipVoltage = flip;
    if (!request.sweepColumn) {
        series.sweeps.push_back({0, base, "", table.header.temperature});
        return series;
    }
    const TSweepSelector selector = SelectorOfColumn(
        table, VoltageColumnOrFirst(table), request.capacitanceColumn, *request.sweepColumn);
    series.quantity = selector.quantity;
    series.keys = {{SeriesValueColumn(selector.quantity), selector.quantity}};
    for (const TSweepValue& value : selector.values) {
        if (!request.values.empty() && std::find(request.values.begin(), request.values.end(),
                                                 value.value) == request.values.end()) {
            continue;
        }
        TSeriesSweep sweep{0, base, "", SweepValueInSi(table, selector, value.value)};
        sweep.choice.sweep = TSweepRows{selector.column, value.value, value.low, value.high};
        sweep.label = table.ColumnLabel(selector.column) + " = " + FormatNumber(value.value);
        sweep.keyValues = {sweep.value};
        series.sweeps.push_back(std::move(sweep));
    }
    return series;
}

}  // namespace scv
