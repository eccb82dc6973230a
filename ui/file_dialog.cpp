// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace scv {
namespace {

// Icons and type names by the file's name and kind, never by its contents.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QStringLiteral("フォルダ");
        }
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase mimeTypes_;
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

QString LastUsedFolder() {
    return Folder();
}

void RememberFolderOf(const QString& file) {
    Folder() = QFileInfo(file).absolutePath();
}

}  // namespace scv
