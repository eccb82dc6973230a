#include "ui/export/result_export.h"

#include <qcustomplot.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>

#include "model/sweep_csv.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/export/chart_image.h"
#include "ui/fast_line_series.h"
#include "ui/guard.h"
#include "ui/export/save_dialogs.h"
#include "ui/export/save_file.h"

namespace scv {
namespace {

const QString kSaveImage = QStringLiteral("画像を保存…");
const QString kCopyImage = QStringLiteral("画像をコピー");
const QString kSaveData = QStringLiteral("データを保存…");
const QString kCopyData = QStringLiteral("データをコピー");

QString SuggestedImageName(const TForm1& form, const TChart& chart) {
    return &chart == form.Chart1 ? QStringLiteral("schottky-cv-C-V.png")
                                 : QStringLiteral("schottky-cv-inverse-square.png");
}

}  // namespace

TResultExport::TResultExport(TForm1& form) : QObject(&form), form_(form) {
    setObjectName("ResultExport");
    for (TChart* chart : {form_.Chart1, form_.Chart2}) {
        connect(chart, &TChart::ContextMenuRequested, this,
                [this, chart](const QPoint& at) { Popup(ChartMenu(*chart), at); });
    }
    form_.Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form_.Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup(ListingMenu(), form_.Memo1->mapToGlobal(at)); });
}

std::vector<TSweepPoint> TResultExport::Points() const {
    const TFastLineSeries& capacitance = *form_.Chart1->Series(0);
    const TFastLineSeries& inverseSquare = *form_.Chart2->Series(0);
    const int count = std::min(capacitance.Count(), inverseSquare.Count());
    std::vector<TSweepPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points.push_back({capacitance.XValue(i), capacitance.YValue(i), inverseSquare.YValue(i)});
    }
    return points;
}

QMenu* TResultExport::ChartMenu(TChart& chart) {
    auto* menu = new QMenu(&chart);
    menu->setObjectName("ChartMenu");
    menu->addAction(kSaveImage, menu, GuardedSlot([this, &chart] { SaveImage(chart); }));
    menu->addAction(kCopyImage, menu, GuardedSlot([this, &chart] { CopyImage(chart); }));
    AddDataEntries(*menu);
    emit ChartMenuBuilt(*menu, chart);
    return menu;
}

QMenu* TResultExport::ListingMenu() {
    QMenu* menu = form_.Memo1->createStandardContextMenu();
    menu->setObjectName("ListingMenu");
    menu->addSeparator();
    AddDataEntries(*menu);
    return menu;
}

void TResultExport::AddDataEntries(QMenu& menu) {
    const bool hasPoints = !Points().empty();
    menu.addAction(kSaveData, &menu, GuardedSlot([this] { SaveData(); }))->setEnabled(hasPoints);
    menu.addAction(kCopyData, &menu, GuardedSlot([this] { CopyData(); }))->setEnabled(hasPoints);
}

void TResultExport::Popup(QMenu* menu, const QPoint& globalPosition) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void TResultExport::SaveImage(TChart& chart) {
    const auto target = ChooseImageTarget(form_, SuggestedImageName(form_, chart));
    if (target) {
        SaveFileAtomically(target->path, ChartImageFile(chart, target->format, target->scale));
    }
}

void TResultExport::CopyImage(TChart& chart) {
    QGuiApplication::clipboard()->setImage(ChartImage(chart, kDefaultImageScale));
}

void TResultExport::SaveData() {
    const auto path = ChooseDataTarget(form_, QStringLiteral("schottky-cv.csv"));
    if (path) {
        SaveFileAtomically(*path, QByteArray::fromStdString(SweepCsv(Points())));
    }
}

void TResultExport::CopyData() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(SweepTabSeparated(Points())));
}

TResultExport& InstallResultExport(TForm1& form) {
    return *new TResultExport(form);
}

}  // namespace scv
