// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "model/format_number.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/quoted_text.h"
#include "ui/deferred.h"
#include "ui/file_dialog.h"

namespace scv {
namespace {

// Asks the user for measurement files, for the sweeps to take from a table, for a yes or no and
// for a report's title, and turns the answer about sweeps into a series. Each question goes
// through a replaceable function kept in a function-local static, with the dialog as its default.
// A dialog opens without waiting; once accepted, it reads its widgets and passes the answer to the
// caller's callback through Defer. TSweepRequest links the sweep steps: ProposedSweeps makes the
// one the dialog starts from, the dialog gives back another, and SeriesOfRequest reads it, taking
// a key without values to mean all of its sweeps.
const QString kMeasurementFilter = QStringLiteral(
    "測定データ (*.csv *.txt *.dat *.cv *.mpt *.tsv *.mdm *.DTA *.dta *.xls *.xlsx);;解析ファイル "
    "(*.cvanalysis);;"
    "すべてのファイル (*)");

// The units a capacitance column may be read in, as the user picks them.
constexpr struct {
    const char* name;
    // The size of one unit in farads. FillUnits looks a wanted unit up by exact comparison with
    // this number. The position in the table counts too: entry u is item u + 1 of the unit combo,
    // both when it is filled and when Request reads it back.
    double farads;
} kUnits[] = {{"F", 1}, {"mF", 1e-3}, {"µF", 1e-6}, {"nF", 1e-9}, {"pF", 1e-12}, {"fF", 1e-15}};

// Combo items carry their column as int data, and columns count from 0, so -1 cannot be mistaken
// for one. It has to be tested for before the cast to std::size_t, where it would turn into a huge
// index.
constexpr int kEveryValueColumn = -1;  // the capacitance combo's item of every column

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

void FilesFromDialog(QWidget& parent, TFilesChosen chosen) {
    QFileDialog* dialog = NewFileDialog(parent, QStringLiteral("測定データを開く"));
    dialog->setObjectName("OpenDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(kMeasurementFilter);
    // The parent is the receiver, so the connection ends with it and no answer is delivered to a
    // window that has been destroyed.
    QObject::connect(dialog, &QFileDialog::accepted, &parent,
                     [dialog, context = &parent, chosen = std::move(chosen)] {
                         // The paths are read while the dialog still exists and are copied into
                         // the deferred call, because the dialog deletes itself on closing and may
                         // be gone when that call runs.
                         const QStringList files = dialog->selectedFiles();
                         if (!files.isEmpty()) {
                             Defer(context, [chosen, files] { chosen(files); });
                         }
                     });
    dialog->open();
}

// Columns are numbered from 1 for the user, so column 2 is shown as "3: ...". The three texts go
// in with a single arg call, so a column name that holds something like "%4" is not taken for a
// placeholder.
QString ColumnItem(const TMeasurementTable& table, std::size_t column) {
    return QStringLiteral("%1: %2%3  （%4）")
        .arg(column + 1)
        .arg(Q(table.columns[column].name.empty() ? std::string("名前なし")
                                                  : Shortened(table.columns[column].name)),
             Q(ModelNote(table.columns[column])), Q(FirstValues(table, column)));
}

// The columns that may be chosen as the capacitance: those named for one, or, where none is,
// every column but the voltage; never the columns of errors.
std::vector<std::size_t> CapacitanceCandidates(const TMeasurementTable& table) {
    std::vector<std::size_t> named = CapacitanceColumns(table);
    if (!named.empty()) {
        return named;
    }
    // Reached when no column is named for a capacitance. Of four columns with the voltage in 0 and
    // errors in 3, columns 1 and 2 remain. The result is empty when the voltage is the table's one
    // column.
    std::vector<std::size_t> all;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c != VoltageColumnOrFirst(table) && !NamesError(table.columns[c].name)) {
            all.push_back(c);
        }
    }
    return all;
}

// The dialog: the capacitance column with a few values of each and its unit, the voltage
// column, and each key column that tells the sweeps apart (only those that really do) with
// its values and their points, all checked, with buttons to check all or none.
class SweepDialog : public QDialog {
public:
    SweepDialog(QWidget& parent, const TMeasurementTable& table, const TSweepRequest& proposal)
        : QDialog(&parent), table_(table) {
        setObjectName("SweepDialog");
        setWindowTitle(QStringLiteral("測定データの選択: ") + Q(table.fileName));
        auto* layout = new QVBoxLayout(this);
        // Refill adds and removes group boxes while the dialog is open. With this constraint the
        // dialog's minimum and maximum size follow the layout each time.
        layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
        auto* form = new QFormLayout;
        layout->addLayout(form);
        capacitance_ = new QComboBox(this);
        capacitance_->setObjectName("CapacitanceColumn");
        capacitance_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Added ahead of the single columns, so that index 0 means every value column whenever the
        // table has such columns.
        if (!ValueColumns(table).empty()) {
            capacitance_->addItem(QStringLiteral("温度・周波数ごとの列をすべて（系列として）"),
                                  kEveryValueColumn);
        }
        for (const std::size_t c : CapacitanceCandidates(table)) {
            capacitance_->addItem(ColumnItem(table, c), static_cast<int>(c));
            // The item was just appended, so its index is count() - 1. That need not be the
            // column's number, since columns can be left out of the list. When every value column
            // is proposed, nothing is picked here and the combo stays on its first item.
            if (!proposal.everyValueColumn && c == proposal.capacitanceColumn) {
                capacitance_->setCurrentIndex(capacitance_->count() - 1);
            }
        }
        form->addRow(QStringLiteral("容量の列:"), capacitance_);
        unit_ = new QComboBox(this);
        unit_->setObjectName("CapacitanceUnit");
        unitNote_ = new QLabel(this);
        unitNote_->setObjectName("UnitNote");
        unitNote_->setStyleSheet(QStringLiteral("color: #b00000"));
        unitNote_->setWordWrap(true);
        form->addRow(QStringLiteral("容量の単位:"), unit_);
        form->addRow(unitNote_);
        voltage_ = new QComboBox(this);
        voltage_->setObjectName("VoltageColumn");
        voltage_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const TVoltageGuess guess = DefaultVoltageColumn(table);
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
            // Columns that do not come from the file are passed over, so an item's index can
            // differ from its column's number. That is why the number travels as the item's data.
            if (table.columns[c].source != TColumnSource::File) {
                continue;
            }
            voltage_->addItem(ColumnItem(table, c), static_cast<int>(c));
            if (c == proposal.voltageColumn.value_or(guess.column)) {
                voltage_->setCurrentIndex(voltage_->count() - 1);
            }
        }
        // The note names the program's own choice and its reason. It is written once and stays the
        // same when the proposal or the user picks another column.
        voltageNote_ = new QLabel(
            Q("プログラムの選択: " + ColumnNamed(table, guess.column) + "（" + guess.reason + "）"),
            this);
        voltageNote_->setWordWrap(true);
        form->addRow(QStringLiteral("電圧の列:"), voltage_);
        form->addRow(voltageNote_);
        keysBox_ = new QWidget(this);
        keysLayout_ = new QVBoxLayout(keysBox_);
        keysLayout_->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(keysBox_);
        nothingChosen_ = new QLabel(QStringLiteral("掃引を一つ以上選んでください"), this);
        nothingChosen_->setStyleSheet(QStringLiteral("color: #b00000"));
        layout->addWidget(nothingChosen_);
        buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons_);
        // Connected only after the combo is filled. Adding the first item and picking one both
        // change the index, and Refill would then run before the unit combo and the keys box
        // exist. A later change passes an empty proposal, because the proposal's unit and key
        // values were made for the column it named.
        connect(capacitance_, &QComboBox::currentIndexChanged, this, [this] { Refill({}); });
        // Needs the unit widgets, the keys box, the warning label and the button box to exist,
        // since FillKeys ends by enabling or disabling OK.
        Refill(proposal);
        if (proposal.everyValueColumn) {
            capacitance_->setCurrentIndex(0);
        }
        // Wide enough for its title, which names the file.
        setMinimumWidth(
            std::max(sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 120));
    }

    TSweepRequest Request() const {
        TSweepRequest request;
        const int chosen = capacitance_->currentData().toInt();
        request.everyValueColumn = chosen == kEveryValueColumn;
        request.capacitanceColumn = request.everyValueColumn ? 0 : static_cast<std::size_t>(chosen);
        // Item 0 is the column's own unit and leaves the request's unit empty. The others sit one
        // past their entry: index 5 reads kUnits[4], which is pF with 1e-12 farads.
        if (unit_->currentIndex() > 0) {
            const auto& unit = kUnits[unit_->currentIndex() - 1];
            request.capacitanceUnit = TCapacitanceUnit{unit.name, unit.farads};
        }
        const auto voltage = static_cast<std::size_t>(voltage_->currentData().toInt());
        // An empty voltageColumn means the one the program takes, so picking that same column
        // stores nothing. With a default of 0, choosing 0 leaves it empty and choosing 2 stores 2.
        if (voltage != DefaultVoltageColumn(table_).column) {
            request.voltageColumn = voltage;
        }
        // The values come from the item data, not from the item's text, which went through
        // FormatNumber. A key with everything checked lists each of its values, unlike the
        // proposal, where an empty list stands for all.
        for (const KeyList& key : keys_) {
            TKeyChoice choice{key.column, {}};
            for (int i = 0; i < key.list->count(); ++i) {
                if (key.list->item(i)->checkState() == Qt::Checked) {
                    choice.values.push_back(key.list->item(i)->data(Qt::UserRole).toDouble());
                }
            }
            request.keys.push_back(std::move(choice));
        }
        return request;
    }

private:
    struct KeyList {
        std::size_t column = 0;
        // A child of its group box. FillKeys deletes it through that parent.
        QListWidget* list = nullptr;
    };

    // The column the keys are found for: the chosen one, or the first of every value column.
    std::size_t KeyedColumn() const {
        const int chosen = capacitance_->currentData().toInt();
        if (chosen != kEveryValueColumn) {
            return static_cast<std::size_t>(chosen);
        }
        // The first value column stands in for all of them here, so the unit question and the keys
        // shown are those of that one column.
        const std::vector<TValueColumn> columns = ValueColumns(table_);
        return columns.empty() ? 0 : columns.front().column;
    }

    // Rebuilds what depends on the capacitance column. The constructor's request is copied into a
    // temporary optional that lasts for this call, so FillKeys may point into it while it runs but
    // must not keep the pointer.
    void Refill(const std::optional<TSweepRequest>& proposal) {
        FillUnits(proposal);
        FillKeys(proposal);
    }

    void FillUnits(const std::optional<TSweepRequest>& proposal) {
        const std::size_t column = KeyedColumn();
        const TMeasurementColumn& c = table_.columns[column];
        unit_->clear();
        unit_->addItem(c.unitStated
                           ? QStringLiteral("列の名前のとおり（%1）")
                                 .arg(Q(c.source == TColumnSource::File ? UnitOfName(c.name)
                                                                        : std::string("F")))
                           : QStringLiteral("単位の記載なし（F として）"));
        for (const auto& unit : kUnits) {
            unit_->addItem(QString::fromUtf8(unit.name));
        }
        const std::optional<TUnitQuestion> question = CapacitanceUnitQuestion(table_, column);
        // The proposal's unit comes first, then the one the values suggest, then none. A newly
        // picked column that raises the unit question therefore comes up with the suggestion
        // already selected.
        const std::optional<TCapacitanceUnit> wanted =
            proposal && proposal->capacitanceUnit ? proposal->capacitanceUnit
            : question                            ? std::optional(question->suggestion)
                                                  : std::nullopt;
        if (wanted) {
            for (std::size_t u = 0; u < std::size(kUnits); ++u) {
                // An exact match is needed: 1e-12 finds entry 4 and selects item 5, while a size
                // that is not in the table leaves item 0, the column's own unit.
                if (kUnits[u].farads == wanted->farads) {
                    unit_->setCurrentIndex(static_cast<int>(u) + 1);
                }
            }
        }
        unitNote_->setText(question ? Q("列に単位がなく、値がファラドではありえません: " +
                                        question->text + "。単位を確かめてください")
                                    : QString());
        unitNote_->setVisible(question.has_value());
    }

    void FillKeys(const std::optional<TSweepRequest>& proposal) {
        for (const KeyList& key : keys_) {
            // Deleting the group box takes its list, buttons and layout along and removes it from
            // keysLayout_. The entries of keys_ dangle from here on, so the list is cleared before
            // anything reads it.
            delete key.list->parentWidget();
        }
        keys_.clear();
        const std::size_t column = KeyedColumn();
        for (const TSweepSelector& selector :
             SweepSelectors(table_, VoltageColumnOrFirst(table_), column)) {
            auto* box = new QGroupBox(QStringLiteral("%1（%2）で分かれる掃引")
                                          .arg(Q(Shortened(table_.ColumnLabel(selector.column))),
                                               Q(SweepQuantityName(selector.quantity))),
                                      keysBox_);
            box->setObjectName("Key" + QString::number(selector.column));
            auto* boxLayout = new QVBoxLayout(box);
            auto* list = new QListWidget(box);
            list->setObjectName("Sweeps");
            // Stays null when there is no proposal or when it does not mention this key. Both
            // cases leave all of the key's sweeps checked.
            const TKeyChoice* wanted = nullptr;
            if (proposal) {
                for (const TKeyChoice& choice : proposal->keys) {
                    wanted = choice.column == selector.column ? &choice : wanted;
                }
            }
            for (const TSweepValue& sweep : selector.values) {
                auto* item = new QListWidgetItem(QStringLiteral("%1（%2 点）")
                                                     .arg(Q(FormatNumber(sweep.value)))
                                                     .arg(sweep.points),
                                                 list);
                item->setData(Qt::UserRole, sweep.value);
                // An empty list in the proposal means all. A proposal of {300} against sweeps at
                // 280, 300 and 320 checks 300 alone. The comparison is exact, so the proposal has
                // to hold the very values that the selector gives.
                const bool chosen =
                    wanted == nullptr || wanted->values.empty() ||
                    std::ranges::find(wanted->values, sweep.value) != wanted->values.end();
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
            }
            auto* row = new QHBoxLayout;
            for (const auto& [text, state] :
                 {std::pair{QStringLiteral("すべて選ぶ"), Qt::Checked},
                  std::pair{QStringLiteral("すべて外す"), Qt::Unchecked}}) {
                auto* button = new QPushButton(text, box);
                button->setObjectName(state == Qt::Checked ? "CheckAll" : "CheckNone");
                // Each item whose state changes emits itemChanged, so the OK button follows
                // without a call here. The list and the button share a parent and are deleted
                // together, which keeps the captured pointer valid.
                connect(button, &QPushButton::clicked, this, [list, state = state] {
                    for (int i = 0; i < list->count(); ++i) {
                        list->item(i)->setCheckState(state);
                    }
                });
                row->addWidget(button);
            }
            row->addStretch();
            boxLayout->addWidget(list);
            boxLayout->addLayout(row);
            keysLayout_->addWidget(box);
            // Connected after the items are filled, because setting their data, flags and check
            // state emits itemChanged too, before this list is in keys_. The call after the loop
            // does the check once for all keys.
            connect(list, &QListWidget::itemChanged, this, [this] { CheckSomethingChosen(); });
            keys_.push_back({selector.column, list});
        }
        CheckSomethingChosen();
    }

    // A key of which nothing is checked would open no sweep: OK waits for one.
    void CheckSomethingChosen() {
        // all_of is true for an empty range, so a table without key columns can be accepted. With
        // a temperature checked but no frequency checked it is false, because each key needs a
        // value of its own.
        const bool every = std::ranges::all_of(keys_, [](const KeyList& key) {
            for (int i = 0; i < key.list->count(); ++i) {
                if (key.list->item(i)->checkState() == Qt::Checked) {
                    return true;
                }
            }
            return false;
        });
        buttons_->button(QDialogButtonBox::Ok)->setEnabled(every);
        nothingChosen_->setVisible(!every);
    }

    // A reference, not a copy: the table must outlive the dialog, which is still open after
    // SweepsFromDialog has returned.
    const TMeasurementTable& table_;
    QComboBox* capacitance_;
    QComboBox* unit_;
    QLabel* unitNote_;
    QComboBox* voltage_;
    QLabel* voltageNote_;
    QWidget* keysBox_;
    QVBoxLayout* keysLayout_;
    QLabel* nothingChosen_;
    QDialogButtonBox* buttons_;
    std::vector<KeyList> keys_;
};

void SweepsFromDialog(QWidget& parent, const TMeasurementTable& table,
                      const TSweepRequest& proposal, TSweepsChosen chosen) {
    auto* dialog = new SweepDialog(parent, table, proposal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::accepted, &parent,
                     [dialog, context = &parent, chosen = std::move(chosen)] {
                         // The init-capture calls Request() now, while the widgets exist, and the
                         // deferred call carries the finished request. Calling it inside the
                         // deferred function would read a dialog that may already be deleted.
                         Defer(context, [chosen, request = dialog->Request()] { chosen(request); });
                     });
    dialog->open();
}

void ConfirmFromBox(QWidget& parent, const QString& question, TConfirmed yes) {
    auto* box = new QMessageBox(QMessageBox::Question, QApplication::applicationName(), question,
                                QMessageBox::Yes | QMessageBox::No, &parent);
    box->setObjectName("ConfirmBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Pressing Enter without moving to another button declines.
    box->setDefaultButton(QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, &parent,
                     [box, context = &parent, yes = std::move(yes)](int) {
                         // finished is emitted for both answers, so the clicked button is
                         // compared. Closing the box or pressing Escape counts as No and runs
                         // nothing.
                         if (box->clickedButton() == box->button(QMessageBox::Yes)) {
                             Defer(context, yes);
                         }
                     });
    box->open();
}

// Three fields and OK: what the report names. An empty field names nothing.
void ReportTitleFromDialog(QWidget& parent, const TReportTitle& proposal, TReportTitled chosen) {
    auto* dialog = new QDialog(&parent);
    dialog->setObjectName("ReportTitleDialog");
    dialog->setWindowTitle(QStringLiteral("レポートの見出し"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* form = new QFormLayout(dialog);
    const auto field = [&](const char* name, const std::string& text) {
        auto* edit = new QLineEdit(QString::fromStdString(text), dialog);
        edit->setObjectName(name);
        edit->setMinimumWidth(320);
        return edit;
    };
    QLineEdit* sample = field("ReportSample", proposal.sample);
    QLineEdit* operatorName = field("ReportOperator", proposal.operatorName);
    QLineEdit* note = field("ReportNote", proposal.note);
    form->addRow(QStringLiteral("試料:"), sample);
    form->addRow(QStringLiteral("測定者:"), operatorName);
    form->addRow(QStringLiteral("メモ:"), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::accepted, &parent,
                     [context = &parent, sample, operatorName, note, chosen = std::move(chosen)] {
                         // The edits belong to the dialog, so their text is copied out here,
                         // before the deferred call. A field of nothing but spaces becomes an
                         // empty string, the same as one left blank.
                         const TReportTitle title{sample->text().trimmed().toStdString(),
                                                  operatorName->text().trimmed().toStdString(),
                                                  note->text().trimmed().toStdString()};
                         Defer(context, [chosen, title] { chosen(title); });
                     });
    dialog->open();
}

// Returns a reference so that the installer can replace the held function in place. The static is
// set up on first use and starts with the dialog. The three functions below work the same way.
TReportTitleChooser& ReportTitleChooser() {
    static TReportTitleChooser chooser = ReportTitleFromDialog;
    return chooser;
}

TConfirmation& Confirmation() {
    static TConfirmation confirmation = ConfirmFromBox;
    return confirmation;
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

// An empty function is replaced by the dialog before it is stored, so the held one can be called
// without a check. The function that was installed before is returned, so the caller can put it
// back later. The other installers follow the same rule.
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

TConfirmation InstallConfirmation(TConfirmation confirmation) {
    if (!confirmation) {
        confirmation = ConfirmFromBox;
    }
    return std::exchange(Confirmation(), std::move(confirmation));
}

TReportTitleChooser InstallReportTitleChooser(TReportTitleChooser chooser) {
    if (!chooser) {
        chooser = ReportTitleFromDialog;
    }
    return std::exchange(ReportTitleChooser(), std::move(chooser));
}

void ChooseReportTitle(QWidget& parent, const TReportTitle& proposal, TReportTitled chosen) {
    ReportTitleChooser()(parent, proposal, std::move(chosen));
}

void Confirm(QWidget& parent, const QString& question, TConfirmed yes) {
    Confirmation()(parent, question, std::move(yes));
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
    // The column is dereferenced only once it is known to be there. The early return also guards
    // the dereference at the end of the function.
    if (!guess.column || CapacitanceUnitQuestion(table, *guess.column)) {
        return true;
    }
    // The check below matches the reason by its exact wording, so that literal has to change
    // together with the text DefaultVoltageColumn gives.
    const TVoltageGuess voltage = DefaultVoltageColumn(table);
    // Voltage columns that the program cannot tell apart by their names are asked about.
    const bool voltagesUnsure =
        voltage.named.size() > 1 && voltage.reason == "電圧の列のうち最初のもの";
    return voltagesUnsure || !SweepSelectors(table, voltage.column, *guess.column).empty();
}

TSweepRequest ProposedSweeps(const TMeasurementTable& table) {
    TSweepRequest request;
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    request.everyValueColumn = !guess.column && !ValueColumns(table).empty();
    // Takes the sure column, else the first candidate, else the second column, or column 0 when
    // the table has just one: min(1, 1 - 1) = 0. A column is set even when every value column is
    // proposed, because the unit question and the selectors below need one to look at.
    request.capacitanceColumn = guess.column.value_or(
        guess.candidates.empty() ? std::min<std::size_t>(1, table.ColumnCount() - 1)
                                 : guess.candidates.front());
    if (const auto question = CapacitanceUnitQuestion(table, request.capacitanceColumn)) {
        request.capacitanceUnit = question->suggestion;
    }
    for (const TSweepSelector& selector :
         SweepSelectors(table, VoltageColumnOrFirst(table), request.capacitanceColumn)) {
        // The empty list of values stands for all of them, in the dialog's check marks as well as
        // in SeriesOfRequest.
        request.keys.push_back({selector.column, {}});
    }
    return request;
}

TSeries SeriesOfRequest(const TMeasurementTable& table, const TSweepRequest& request, bool flip) {
    TSeriesRequest series;
    series.flipVoltage = flip;
    series.capacitanceUnit = request.capacitanceUnit;
    series.valueColumns = request.everyValueColumn;
    // With every value column asked for, the request's single column has no meaning, since the
    // dialog sets it to 0, so it is not passed on.
    if (!request.everyValueColumn) {
        series.capacitanceColumn = request.capacitanceColumn;
    }
    series.voltageColumn = request.voltageColumn;
    for (const TKeyChoice& key : request.keys) {
        // A key without values sets no limit and is left out. Passing it on would ask to keep none
        // of its sweeps, the opposite of what the proposal means by it.
        if (!key.values.empty()) {
            series.kept.push_back(key);
        }
    }
    return SeriesOfTable(table, series);
}

}  // namespace scv
