#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "ui/export/chart_image.h"

class QWidget;

namespace scv {

// Where and how to save a chart's image.
struct TImageTarget {
    QString path;
    TImageFormat format = TImageFormat::Png;
    double scale = 2;  // PNG only: pixels per on-screen pixel
};

inline constexpr double kDefaultImageScale = 2;

// The dialogs' name filters, in the order they are offered.
inline const QString kPngFilter = QStringLiteral("PNG 画像 (*.png)");
inline const QString kSvgFilter = QStringLiteral("SVG 画像 (*.svg)");
inline const QString kPdfFilter = QStringLiteral("PDF 文書 (*.pdf)");
inline const QString kCsvFilter = QStringLiteral("CSV ファイル (*.csv)");

// The folder the program's file dialogs start in: the one last used during this run, the home
// folder at first. Nothing is stored.
QString& LastUsedFolder();

// The target for a chosen file name: the format its suffix names; without a known suffix, the
// format of the chosen filter, whose suffix is then added to the name.
TImageTarget ResolveImageTarget(const QString& chosenPath, const QString& chosenFilter,
                                double scale);

// A chosen CSV file name, with ".csv" added when it has no suffix.
QString ResolveDataTarget(const QString& chosenPath);

// Ask the user where to save: the real dialogs start in the folder last used during this run
// (the home folder at first) with `suggestedName`, and give nothing when cancelled. Tests
// install choosers that answer without a dialog; an empty chooser restores the dialog.
using TImageTargetChooser =
    std::function<std::optional<TImageTarget>(QWidget& parent, const QString& suggestedName)>;
using TDataTargetChooser =
    std::function<std::optional<QString>(QWidget& parent, const QString& suggestedName)>;

TImageTargetChooser InstallImageTargetChooser(TImageTargetChooser chooser);
TDataTargetChooser InstallDataTargetChooser(TDataTargetChooser chooser);

std::optional<TImageTarget> ChooseImageTarget(QWidget& parent, const QString& suggestedName);
std::optional<QString> ChooseDataTarget(QWidget& parent, const QString& suggestedName);

}  // namespace scv
