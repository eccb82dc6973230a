#include "ui/analysis/measurement_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>

#include <utility>

#include "model/format_number.h"
#include "model/measurement/measurement_columns.h"
#include "ui/export/save_dialogs.h"

namespace scv {
namespace {

QString Label(const TMeasurementTable& table, std::size_t column) {
    return QString::fromStdString(table.ColumnLabel(column));
}

std::optional<QString> FileFromDialog(QWidget& parent) {
    const QString path = QFileDialog::getOpenFileName(
        &parent, QStringLiteral("測定データを開く"), LastUsedFolder(),
        QStringLiteral("測定データ (*.csv *.txt *.dat *.cv *.mpt *.tsv);;すべてのファイル (*)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    LastUsedFolder() = QFileInfo(path).absolutePath();
    return path;
}

// A small dialog: the capacitance column, and the sweep by the value of a column.
std::optional<TSweepChoice> SweepFromDialog(QWidget& parent, const TMeasurementTable& table,
                                            const TSweepChoice& proposal) {
    QDialog dialog(&parent);
    dialog.setObjectName("SweepDialog");
    dialog.setWindowTitle(QStringLiteral("測定データの選択"));
    auto* form = new QFormLayout(&dialog);

    auto* capacitance = new QComboBox(&dialog);
    capacitance->setObjectName("CapacitanceColumn");
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        capacitance->addItem(Label(table, c), QVariant::fromValue(c));
    }
    capacitance->setCurrentIndex(static_cast<int>(proposal.capacitanceColumn.value_or(1)));
    form->addRow(QStringLiteral("容量の列:"), capacitance);

    auto* sweep = new QComboBox(&dialog);
    sweep->setObjectName("Sweep");
    sweep->addItem(QStringLiteral("すべての行"));
    const std::size_t capacitanceColumn =
        proposal.capacitanceColumn.value_or(DefaultCapacitanceColumn(table).column.value_or(1));
    for (const TSweepSelector& selector :
         SweepSelectors(table, VoltageColumnOrFirst(table), capacitanceColumn)) {
        for (const TSweepValue& value : selector.values) {
            sweep->addItem(Label(table, selector.column) + " = " +
                               QString::fromStdString(FormatNumber(value.value)),
                           QVariantList{QVariant::fromValue(selector.column), value.value,
                                        value.low, value.high});
            if (proposal.sweep && proposal.sweep->column == selector.column &&
                proposal.sweep->value == value.value) {
                sweep->setCurrentIndex(sweep->count() - 1);
            }
        }
    }
    form->addRow(QStringLiteral("掃引:"), sweep);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    TSweepChoice choice = proposal;
    choice.capacitanceColumn = capacitance->currentData().value<std::size_t>();
    const QVariantList selected = sweep->currentData().toList();
    choice.sweep.reset();
    if (selected.size() == 4) {
        choice.sweep = TSweepRows{selected[0].value<std::size_t>(), selected[1].toDouble(),
                                  selected[2].toDouble(), selected[3].toDouble()};
    }
    return choice;
}

TMeasurementFileChooser& FileChooser() {
    static TMeasurementFileChooser chooser = FileFromDialog;
    return chooser;
}

TSweepChooser& SweepChooser() {
    static TSweepChooser chooser = SweepFromDialog;
    return chooser;
}

bool NamesASweep(const std::string& name) {
    QString lower = QString::fromStdString(name).toLower();
    return lower.contains("freq") || lower.contains("temp") || lower.contains("cycle");
}

}  // namespace

TMeasurementFileChooser InstallMeasurementFileChooser(TMeasurementFileChooser chooser) {
    if (!chooser) {
        chooser = FileFromDialog;
    }
    return std::exchange(FileChooser(), std::move(chooser));
}

TSweepChooser InstallSweepChooser(TSweepChooser chooser) {
    if (!chooser) {
        chooser = SweepFromDialog;
    }
    return std::exchange(SweepChooser(), std::move(chooser));
}

std::optional<QString> ChooseMeasurementFile(QWidget& parent) {
    return FileChooser()(parent);
}

std::optional<TSweepChoice> ChooseSweep(QWidget& parent, const TMeasurementTable& table,
                                        const TSweepChoice& proposal) {
    return SweepChooser()(parent, table, proposal);
}

TSweepChoice ProposedSweep(const TMeasurementTable& table,
                           const std::vector<TSweepSelector>& selectors) {
    TSweepChoice choice;
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    if (!capacitances.empty()) {
        choice.capacitanceColumn = capacitances.front();
    }
    for (const TSweepSelector& selector : selectors) {
        if (NamesASweep(table.columns[selector.column].name)) {
            // Its first value that is not zero: a zero frequency marks rest records.
            for (const TSweepValue& value : selector.values) {
                if (value.value != 0) {
                    choice.sweep = TSweepRows{selector.column, value.value, value.low, value.high};
                    return choice;
                }
            }
        }
    }
    return choice;
}

bool OffersAChoice(const TMeasurementTable& table, const std::vector<TSweepSelector>& selectors) {
    return CapacitanceColumns(table).size() != 1 || !selectors.empty();
}

}  // namespace scv
