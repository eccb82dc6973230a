// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QStyle>

namespace scv {
namespace {

// Icons and type names by the file's name and kind, never by its contents. The desktop's icon
// theme draws them where there is one; the style's own icons where there is none, so that a
// bare X server shows icons too rather than scaling empty pixmaps.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override {
        const QIcon themed = QAbstractFileIconProvider::icon(type);
        return themed.isNull() ? QApplication::style()->standardIcon(StandardPixmap(type)) : themed;
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QStringLiteral("フォルダ");
        }
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    static QStyle::StandardPixmap StandardPixmap(IconType type) {
        switch (type) {
            case Computer:
                return QStyle::SP_ComputerIcon;
            case Desktop:
                return QStyle::SP_DesktopIcon;
            case Trashcan:
                return QStyle::SP_TrashIcon;
            case Network:
                return QStyle::SP_DriveNetIcon;
            case Drive:
                return QStyle::SP_DriveHDIcon;
            case Folder:
                return QStyle::SP_DirIcon;
            case File:
                break;
        }
        return QStyle::SP_FileIcon;
    }

    QMimeDatabase mimeTypes_;
};

class TypedNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto* list = findChild<QListView*>(QStringLiteral("listView"));
        if (name != nullptr && !name->text().isEmpty() && list != nullptr &&
            list->selectionModel() != nullptr) {
            list->selectionModel()->clearSelection();
        }
        QFileDialog::accept();
    }
};

QString& Folder() {
    static QString folder = QDir::homePath();
    return folder;
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    static NameOnlyIconProvider provider;  // outlives every dialog
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&provider);
    dialog.setDirectory(LastUsedFolder());
}

QFileDialog* NewFileDialog(QWidget& parent, const QString& title) {
    auto* dialog = new TypedNameFileDialog(&parent, title);
    PrepareFileDialog(*dialog);
    // Qt's dialog selects in its list what is typed, and while the field does not have the
    // keyboard it writes the selection back into the field, over what is being typed. The list
    // follows the user's clicks alone.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name != nullptr &&
        dialog->metaObject()->indexOfSlot("_q_autoCompleteFileName(QString)") >= 0) {
        QObject::disconnect(name, SIGNAL(textChanged(QString)), dialog,
                            SLOT(_q_autoCompleteFileName(QString)));
    }
    return dialog;
}

QString LastUsedFolder() {
    return Folder();
}

void RememberFolderOf(const QString& file) {
    Folder() = QFileInfo(file).absolutePath();
}

}  // namespace scv
