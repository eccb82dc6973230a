// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/save_dialogs.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <utility>

#include "ui/deferred.h"
#include "ui/file_dialog.h"

namespace scv {
namespace {

// The suffix each filter adds to a name typed without one.
QString SuffixOfFilter(const QString& filter) {
    // For "PNG 画像 (*.png)" the star is at 8 and the bracket at 13, so 13 - 8 - 2 = 3 characters
    // from 10 give "png". A filter without "*." gives an empty suffix, and nothing is then added
    // to the name.
    const qsizetype star = filter.indexOf("*.");
    return star < 0 ? QString() : filter.mid(star + 2, filter.indexOf(')', star) - star - 2);
}

// A save dialog drawn by Qt itself, so that it can carry the scale field and looks the same on
// every desktop. It closes itself; `accepted` runs after it has.
QFileDialog* SaveDialog(QWidget& parent, const QString& title, const QStringList& filters,
                        const QString& suggestedName) {
    QFileDialog* dialog = NewFileDialog(parent, title);
    // The dialog frees itself on closing, so whatever is wanted from it or its child widgets must
    // be read while `accepted` is being handled.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // The first filter is the one selected at the start, and filterSelected is emitted only when
    // the user picks one, so its suffix has to be set here.
    dialog->setDefaultSuffix(SuffixOfFilter(filters.constFirst()));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(SuffixOfFilter(filter));
    });
    dialog->selectFile(suggestedName);
    return dialog;
}

// Once the dialog is accepted, `read` takes what it needs from it while it is still there;
// what `read` returns runs after the dialog has closed, from the event loop.
void OnAccepted(QFileDialog* dialog, QWidget& parent,
                std::function<std::function<void()>(QFileDialog&)> read) {
    // `read` runs at once, inside the accepted signal; only the closure it returns is queued. The
    // queue's context is the parent, not the dialog: the dialog is deleted on closing, and a call
    // queued for a destroyed object never runs.
    QObject::connect(dialog, &QFileDialog::accepted, &parent,
                     [dialog, context = &parent, read = std::move(read)] {
                         // This check lets every `read` below take constFirst() of the selection,
                         // which must not be called on an empty list.
                         if (!dialog->selectedFiles().isEmpty()) {
                             Defer(context, read(*dialog));
                         }
                     });
    // open() returns immediately, so the callers are finished before the user has chosen anything;
    // their closures must own what they use later.
    dialog->open();
}

void ImageTargetFromDialog(QWidget& parent, const QString& suggestedName,
                           TImageTargetChosen chosen) {
    QFileDialog* dialog = SaveDialog(parent, QStringLiteral("画像を保存"),
                                     {kPngFilter, kSvgFilter, kPdfFilter}, suggestedName);
    auto* scale = new QDoubleSpinBox(dialog);
    scale->setObjectName("ImageScale");
    scale->setRange(0.5, 8);
    scale->setSingleStep(0.5);
    scale->setValue(kDefaultImageScale);
    scale->setSuffix(QStringLiteral(" 倍"));
    auto* label = new QLabel(QStringLiteral("PNG の倍率:"), dialog);
    // The first free row of the dialog's grid takes the scale field. With any other kind of layout
    // the row is not added, and the field's value is still read below.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(scale, row, 1);
    }
    // The scale is for PNG alone: the vector formats have none.
    QObject::connect(dialog, &QFileDialog::filterSelected, scale,
                     [scale, label](const QString& filter) {
                         // PNG is the first filter, so the field starts enabled. Disabling it does
                         // not clear it: "a.png" typed under the SVG filter is still saved as PNG,
                         // at the value it holds.
                         scale->setEnabled(filter == kPngFilter);
                         label->setEnabled(filter == kPngFilter);
                     });
    // `scale` is a child of the dialog and is valid only during this call; the closure returned
    // carries the finished target by value instead.
    OnAccepted(dialog, parent, [chosen = std::move(chosen), scale](QFileDialog& accepted) {
        const TImageTarget target = ResolveImageTarget(
            accepted.selectedFiles().constFirst(), accepted.selectedNameFilter(), scale->value());
        return std::function<void()>([chosen, target] { chosen(target); });
    });
}

void DataTargetFromDialog(QWidget& parent, const QString& suggestedName, TDataTargetChosen chosen) {
    QFileDialog* dialog =
        SaveDialog(parent, QStringLiteral("データを保存"), {kCsvFilter, kTsvFilter}, suggestedName);
    OnAccepted(dialog, parent, [chosen = std::move(chosen)](QFileDialog& accepted) {
        const TDataTarget target =
            ResolveDataTarget(accepted.selectedFiles().constFirst(), accepted.selectedNameFilter());
        return std::function<void()>([chosen, target] { chosen(target); });
    });
}

void SavePathFromDialog(QWidget& parent, const QString& title, const QString& filter,
                        const QString& suggestedName, TPathChosen chosen) {
    QFileDialog* dialog = SaveDialog(parent, title, {filter}, suggestedName);
    OnAccepted(dialog, parent, [chosen = std::move(chosen)](QFileDialog& accepted) {
        const QString path = accepted.selectedFiles().constFirst();
        return std::function<void()>([chosen, path] { chosen(path); });
    });
}

// Holds the chooser in use, the dialog until another is installed. It is returned by reference so
// that the install function can swap it in place.
TPathChooser& PathChooser() {
    static TPathChooser chooser = SavePathFromDialog;
    return chooser;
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

// The suffix wins over the filter: "a.svg" under the PNG filter is SVG, "a.dat" under the PDF
// filter is PDF, and "a.dat" under the PNG filter keeps the initial PNG. The path is passed on
// unchanged.
TImageTarget ResolveImageTarget(const QString& chosenPath, const QString& chosenFilter,
                                double scale) {
    TImageTarget target{chosenPath, TImageFormat::Png, scale};
    if (const auto named = ImageFormatOfName(chosenPath)) {
        target.format = *named;
    } else if (chosenFilter == kSvgFilter) {
        target.format = TImageFormat::Svg;
    } else if (chosenFilter == kPdfFilter) {
        target.format = TImageFormat::Pdf;
    }
    return target;
}

// "a.TSV" is tab-separated under either filter and "a.csv" is CSV under either; "a.txt" follows
// the filter.
TDataTarget ResolveDataTarget(const QString& chosenPath, const QString& chosenFilter) {
    const QString suffix = QFileInfo(chosenPath).suffix().toLower();
    const bool tabs = suffix == "tsv" || (suffix != "csv" && chosenFilter == kTsvFilter);
    return {chosenPath, tabs ? TDataFormat::Tsv : TDataFormat::Csv};
}

// Returns the chooser that was in use, so that a caller can put it back afterwards. An empty one
// is replaced first, because calling an empty std::function throws.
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

TPathChooser InstallSavePathChooser(TPathChooser chooser) {
    if (!chooser) {
        chooser = SavePathFromDialog;
    }
    return std::exchange(PathChooser(), std::move(chooser));
}

void ChooseSavePath(QWidget& parent, const QString& title, const QString& filter,
                    const QString& suggestedName, TPathChosen chosen) {
    // The dialog's answer arrives through Defer, already guarded, but an installed chooser may
    // call back directly, so the guard is applied here as well.
    PathChooser()(
        parent, title, filter, suggestedName,
        [chosen = std::move(chosen)](const QString& path) { Guarded([&] { chosen(path); }); });
}

// What is done with the choice runs under the guard, whoever made it.
void ChooseImageTarget(QWidget& parent, const QString& suggestedName, TImageTargetChosen chosen) {
    ImageChooser()(parent, suggestedName, [chosen = std::move(chosen)](const TImageTarget& target) {
        Guarded([&] { chosen(target); });
    });
}

void ChooseDataTarget(QWidget& parent, const QString& suggestedName, TDataTargetChosen chosen) {
    // The closure owns `chosen`; when the dialog is cancelled, it is destroyed with the dialog's
    // connection, uncalled.
    DataChooser()(parent, suggestedName, [chosen = std::move(chosen)](const TDataTarget& target) {
        Guarded([&] { chosen(target); });
    });
}

}  // namespace scv
