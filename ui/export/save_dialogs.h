// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "ui/export/chart_image.h"

class QWidget;

namespace scv {

// Where and how to save a chart's image.
struct TImageTarget {
    QString path;
    TImageFormat format = TImageFormat::Png;
    double scale = 2;  // PNG only: pixels per on-screen pixel
};

// Where and how to save data.
enum class TDataFormat { Csv, Tsv };
struct TDataTarget {
    QString path;
    TDataFormat format = TDataFormat::Csv;
};

inline constexpr double kDefaultImageScale = 2;

// The dialogs' name filters, in the order they are offered.
inline const QString kPngFilter = QStringLiteral("PNG 画像 (*.png)");
inline const QString kSvgFilter = QStringLiteral("SVG 画像 (*.svg)");
inline const QString kPdfFilter = QStringLiteral("PDF 文書 (*.pdf)");
inline const QString kCsvFilter = QStringLiteral("CSV ファイル (*.csv)");
inline const QString kTsvFilter = QStringLiteral("タブ区切りテキスト (*.tsv)");

// The target for a chosen file name: the format its suffix names; without a known suffix,
// the format of the chosen filter. The dialog itself adds the filter's suffix to a name typed
// without one, before it asks whether to replace a file of that name.
TImageTarget ResolveImageTarget(const QString& chosenPath, const QString& chosenFilter,
                                double scale);
TDataTarget ResolveDataTarget(const QString& chosenPath, const QString& chosenFilter);

// Asks the user where to save, with `suggestedName`. The dialog is window-modal and does not
// block: `chosen` is called once the dialog has closed with a choice, from the event loop, and
// not at all when it is cancelled. Tests install choosers that answer without a dialog; an
// empty chooser restores the dialog.
using TImageTargetChosen = std::function<void(const TImageTarget&)>;
using TDataTargetChosen = std::function<void(const TDataTarget&)>;
using TImageTargetChooser =
    std::function<void(QWidget& parent, const QString& suggestedName, TImageTargetChosen chosen)>;
using TDataTargetChooser =
    std::function<void(QWidget& parent, const QString& suggestedName, TDataTargetChosen chosen)>;

TImageTargetChooser InstallImageTargetChooser(TImageTargetChooser chooser);
TDataTargetChooser InstallDataTargetChooser(TDataTargetChooser chooser);

// A file of one kind the program writes (a saved analysis, a report): where to save it, with
// `title` and `filter`; `chosen` as above.
using TPathChosen = std::function<void(const QString& path)>;
using TPathChooser =
    std::function<void(QWidget& parent, const QString& title, const QString& filter,
                       const QString& suggestedName, TPathChosen chosen)>;
TPathChooser InstallSavePathChooser(TPathChooser chooser);
void ChooseSavePath(QWidget& parent, const QString& title, const QString& filter,
                    const QString& suggestedName, TPathChosen chosen);

void ChooseImageTarget(QWidget& parent, const QString& suggestedName, TImageTargetChosen chosen);
void ChooseDataTarget(QWidget& parent, const QString& suggestedName, TDataTargetChosen chosen);

}  // namespace scv
