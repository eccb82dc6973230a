#include "ui/export/save_dialogs.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <utility>

namespace scv {
namespace {

// A save dialog drawn by Qt itself, so that it can carry the scale field and looks the same
// on every desktop.
void PrepareSaveDialog(QFileDialog& dialog, const QStringList& filters,
                       const QString& suggestedName) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(LastUsedFolder());
    dialog.selectFile(suggestedName);
}

std::optional<QString> ChosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    LastUsedFolder() = QFileInfo(path).absolutePath();
    return path;
}

std::optional<TImageTarget> ImageTargetFromDialog(QWidget& parent, const QString& suggestedName) {
    QFileDialog dialog(&parent, QStringLiteral("画像を保存"));
    PrepareSaveDialog(dialog, {kPngFilter, kSvgFilter, kPdfFilter}, suggestedName);
    auto* scale = new QDoubleSpinBox(&dialog);
    scale->setObjectName("ImageScale");
    scale->setRange(0.5, 8);
    scale->setSingleStep(0.5);
    scale->setValue(kDefaultImageScale);
    scale->setSuffix(QStringLiteral(" 倍"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("PNG の倍率:"), &dialog), row, 0);
        grid->addWidget(scale, row, 1);
    }
    const std::optional<QString> path = ChosenFile(dialog);
    if (!path) {
        return std::nullopt;
    }
    return ResolveImageTarget(*path, dialog.selectedNameFilter(), scale->value());
}

std::optional<QString> DataTargetFromDialog(QWidget& parent, const QString& suggestedName) {
    QFileDialog dialog(&parent, QStringLiteral("データを保存"));
    PrepareSaveDialog(dialog, {kCsvFilter}, suggestedName);
    const std::optional<QString> path = ChosenFile(dialog);
    return path ? std::optional(ResolveDataTarget(*path)) : std::nullopt;
}

TImageTargetChooser& ImageChooser() {
    static TImageTargetChooser chooser = ImageTargetFromDialog;
    return chooser;
}

TDataTargetChooser& DataChooser() {
    static TDataTargetChooser chooser = DataTargetFromDialog;
    return chooser;
}

}  // namespace

QString& LastUsedFolder() {
    static QString folder = QDir::homePath();
    return folder;
}

TImageTarget ResolveImageTarget(const QString& chosenPath, const QString& chosenFilter,
                                double scale) {
    TImageTarget target{chosenPath, TImageFormat::Png, scale};
    if (const auto named = ImageFormatOfName(chosenPath)) {
        target.format = *named;
        return target;
    }
    if (chosenFilter == kSvgFilter) {
        target.format = TImageFormat::Svg;
    } else if (chosenFilter == kPdfFilter) {
        target.format = TImageFormat::Pdf;
    }
    target.path += SuffixOf(target.format);
    return target;
}

QString ResolveDataTarget(const QString& chosenPath) {
    return QFileInfo(chosenPath).suffix().isEmpty() ? chosenPath + ".csv" : chosenPath;
}

TImageTargetChooser InstallImageTargetChooser(TImageTargetChooser chooser) {
    if (!chooser) {
        chooser = ImageTargetFromDialog;
    }
    return std::exchange(ImageChooser(), std::move(chooser));
}

TDataTargetChooser InstallDataTargetChooser(TDataTargetChooser chooser) {
    if (!chooser) {
        chooser = DataTargetFromDialog;
    }
    return std::exchange(DataChooser(), std::move(chooser));
}

std::optional<TImageTarget> ChooseImageTarget(QWidget& parent, const QString& suggestedName) {
    return ImageChooser()(parent, suggestedName);
}

std::optional<QString> ChooseDataTarget(QWidget& parent, const QString& suggestedName) {
    return DataChooser()(parent, suggestedName);
}

}  // namespace scv
