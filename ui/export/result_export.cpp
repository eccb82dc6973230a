// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/result_export.h"

#include <qcustomplot.h>

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>

#include "model/numeric_settings.h"
#include "model/sweep_csv.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/deferred.h"
#include "ui/export/chart_image.h"
#include "ui/export/save_dialogs.h"
#include "ui/export/save_file.h"
#include "ui/fast_line_series.h"
#include "ui/file_dialog.h"

namespace scv {
namespace {

// Serves the context menus of the window's charts, its listing and the charts and tables attached
// later, and carries out their save and copy entries. The constructor and the Attach methods
// connect menu requests to handlers that build a new menu and pop it up; the entries defer their
// work, which reads the plot or the data only when it runs. A null source stands for the run's own
// points, read from Chart1 and Chart2; an attached widget brings its own TExportSource. Saving
// goes through a chooser and SaveFileAtomically, and the folder is remembered only if the write
// did not throw.
const QString kSaveImage = QStringLiteral("画像を保存…");
const QString kCopyImage = QStringLiteral("画像をコピー");
const QString kSaveData = QStringLiteral("データを保存…");
const QString kCopyData = QStringLiteral("データをコピー");
const QString kLogarithmic = QStringLiteral("対数目盛");

QString SuggestedImageName(const TForm1& form, const TChart& chart) {
    // Any chart but Chart1 gets the second name, so this suits only the window's own two charts;
    // SaveImage asks here only when a chart has no source.
    return &chart == form.Chart1 ? QStringLiteral("schottky-cv-C-V.png")
                                 : QStringLiteral("schottky-cv-inverse-square.png");
}

QByteArray DataFile(const TDataTable& table, TDataFormat format) {
    // Tab-separated files have '.' as the decimal mark, unlike the clipboard text of CopyTable,
    // which uses DecimalMark.
    return QByteArray::fromStdString(format == TDataFormat::Csv ? TableCsv(table)
                                                                : TableTsv(table, '.'));
}

}  // namespace

TResultExport::TResultExport(TForm1& form) : QObject(&form), form_(form) {
    setObjectName("ResultExport");
    for (TChart* chart : {form_.Chart1, form_.Chart2}) {
        connect(chart, &TChart::ContextMenuRequested, this,
                [this, chart](const QPoint& at) { Popup(ChartMenu(*chart), at); });
    }
    // Without this policy Qt would not emit customContextMenuRequested, and the listing would show
    // its standard menu alone.
    form_.Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form_.Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup(ListingMenu(), form_.Memo1->mapToGlobal(at)); });
}

std::vector<TSweepPoint> TResultExport::Points() const {
    const TFastLineSeries& capacitance = *form_.Chart1->Series(0);
    const TFastLineSeries& inverseSquare = *form_.Chart2->Series(0);
    // The shorter series sets the count, so both can be indexed: with 12 and 11 points, 11 are
    // returned. Index i must mean the same point in both, as V is taken from Chart1 alone.
    const int count = std::min(capacitance.Count(), inverseSquare.Count());
    std::vector<TSweepPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points.push_back({capacitance.XValue(i), capacitance.YValue(i), inverseSquare.YValue(i)});
    }
    return points;
}

void TResultExport::AttachChart(TChart& chart, TExportSource source) {
    // Attach a widget once: a second call would connect a second handler, while SourceOf would
    // still find the first source.
    attached_.push_back({&chart, std::move(source)});
    connect(&chart, &TChart::ContextMenuRequested, this,
            [this, target = QPointer<TChart>(&chart)](const QPoint& at) {
                if (target != nullptr) {
                    Popup(ChartMenu(*target), at);
                }
            });
}

void TResultExport::AttachTable(QAbstractItemView& table, TExportSource source) {
    attached_.push_back({&table, std::move(source)});
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&table, &QWidget::customContextMenuRequested, this,
            [this, target = QPointer<QAbstractItemView>(&table)](const QPoint& at) {
                if (target != nullptr) {
                    Popup(TableMenu(*target), target->viewport()->mapToGlobal(at));
                }
            });
}

const TExportSource* TResultExport::SourceOf(const QObject& widget) const {
    for (const Attached& attached : attached_) {
        if (attached.widget == &widget) {
            // The pointer leads into attached_, so a later attach may invalidate it; whatever
            // outlives the call must copy the source.
            return &attached.source;
        }
    }
    return nullptr;
}

QMenu* TResultExport::ChartMenu(TChart& chart) {
    auto* menu = new QMenu(&chart);
    menu->setObjectName("ChartMenu");
    // The deferred work has this object as its context, not the chart, so the chart may be gone by
    // the time it runs; the QPointer is then null and the entry does nothing.
    const QPointer<TChart> target(&chart);
    menu->addAction(kSaveImage, this, DeferredSlot(this, [this, target] {
                        if (target != nullptr) {
                            SaveImage(*target);
                        }
                    }));
    menu->addAction(kCopyImage, this, DeferredSlot(this, [this, target] {
                        if (target != nullptr) {
                            CopyImage(*target);
                        }
                    }));
    const TExportSource* source = SourceOf(chart);
    AddDataEntries(*menu, source);
    // A value axis that spans decades may be read on a logarithmic scale; not the 1/C² axis,
    // where the Mott–Schottky line is straight by nature.
    if (&chart == form_.Chart1 || (source != nullptr && source->logarithmicAxis)) {
        menu->addSeparator();
        QAction* logarithmic = menu->addAction(kLogarithmic);
        logarithmic->setCheckable(true);
        logarithmic->setChecked(chart.Logarithmic());
        // Connected after setChecked, so that setting the initial state does not count as a
        // choice. The slot ignores the signal's argument and applies the opposite of the state at
        // building time: a linear chart shows the entry unchecked and captures true.
        connect(logarithmic, &QAction::toggled, this,
                DeferredSlot(this, [target, logarithmic = !chart.Logarithmic()] {
                    if (target != nullptr) {
                        target->SetLogarithmic(logarithmic);
                    }
                }));
    }
    emit ChartMenuBuilt(*menu, chart);
    return menu;
}

QMenu* TResultExport::ListingMenu() {
    QMenu* menu = form_.Memo1->createStandardContextMenu();
    menu->setObjectName("ListingMenu");
    menu->addSeparator();
    AddDataEntries(*menu, nullptr);
    return menu;
}

QMenu* TResultExport::TableMenu(QAbstractItemView& table) {
    auto* menu = new QMenu(&table);
    menu->setObjectName("TableMenu");
    AddDataEntries(*menu, SourceOf(table));
    return menu;
}

void TResultExport::AddDataEntries(QMenu& menu, const TExportSource* source) {
    if (source == nullptr) {  // the run's points
        const bool hasPoints = !Points().empty();
        menu.addAction(kSaveData, this, DeferredSlot(this, [this] { SaveData(); }))
            ->setEnabled(hasPoints);
        menu.addAction(kCopyData, this, DeferredSlot(this, [this] { CopyData(); }))
            ->setEnabled(hasPoints);
        return;
    }
    // An empty function is not called, as that would throw. The data are fetched here only to
    // enable the entries; SaveTable and CopyTable fetch them again.
    const bool hasData = source->data && !source->data().rows.empty();
    // The entries run after the menu has closed, so they hold the source by value rather than a
    // pointer into attached_.
    const TExportSource copy = *source;
    menu.addAction(kSaveData, this, DeferredSlot(this, [this, copy] { SaveTable(copy); }))
        ->setEnabled(hasData);
    menu.addAction(kCopyData, this, DeferredSlot(this, [this, copy] { CopyTable(copy); }))
        ->setEnabled(hasData);
}

void TResultExport::Popup(QMenu* menu, const QPoint& globalPosition) {
    // The menu deletes itself on closing, which ends the ownership taken from the building
    // methods. popup() returns at once, so the caller must not rely on the menu afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void TResultExport::SaveImage(TChart& chart) {
    const QPointer<TChart> target(&chart);
    const TExportSource* source = SourceOf(chart);
    const QString name = source != nullptr ? source->imageName : SuggestedImageName(form_, chart);
    // The choice comes after this method has returned, so the callback holds a guarded pointer; if
    // the chart is gone, no file is written.
    ChooseImageTarget(form_, name, [target](const TImageTarget& image) {
        if (target != nullptr) {
            SaveFileAtomically(image.path, ChartImageFile(*target, image.format, image.scale));
            RememberFolderOf(image.path);
        }
    });
}

void TResultExport::CopyImage(TChart& chart) {
    QGuiApplication::clipboard()->setImage(ChartImage(chart, kDefaultImageScale));
}

void TResultExport::SaveData() {
    ChooseDataTarget(form_, QStringLiteral("schottky-cv.csv"), [this](const TDataTarget& data) {
        // Read when the target is chosen, not when the dialog opens, so the file holds the points
        // of that later moment.
        const std::vector<TSweepPoint> points = Points();
        const std::string text = data.format == TDataFormat::Csv ? SweepCsv(points) : [&] {
            std::string tabs = SweepCsv(points);
            // Every comma becomes a tab, "1,2,3" giving three columns, which holds only while no
            // field of the CSV text contains a comma itself.
            std::replace(tabs.begin(), tabs.end(), ',', '\t');
            return tabs;
        }();
        SaveFileAtomically(data.path, QByteArray::fromStdString(text));
        RememberFolderOf(data.path);
    });
}

void TResultExport::CopyData() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(SweepTabSeparated(Points())));
}

void TResultExport::SaveTable(const TExportSource& source) {
    // The source is captured by value because the caller's copy may end while the dialog is still
    // open.
    ChooseDataTarget(form_, source.dataName, [source](const TDataTarget& data) {
        SaveFileAtomically(data.path, DataFile(source.data(), data.format));
        RememberFolderOf(data.path);
    });
}

void TResultExport::CopyTable(const TExportSource& source) {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(TableTsv(source.data(), DecimalMark)));
}

TResultExport& InstallResultExport(TForm1& form) {
    // The window owns the object as its QObject parent, so the reference must not be used after
    // the window is destroyed, nor the object deleted through it while still in use.
    return *new TResultExport(form);
}

}  // namespace scv
