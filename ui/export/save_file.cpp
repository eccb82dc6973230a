#include "ui/export/save_file.h"

#include <QSaveFile>

#include "model/exceptions.h"

namespace scv {
namespace {

[[noreturn]] void FailToSave(const QString& path, const QString& reason) {
    throw Exception(QString("'%1' に保存できません: %2").arg(path, reason).toStdString());
}

}  // namespace

void SaveFileAtomically(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    // Writing in place, when the temporary file cannot be made, could leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        FailToSave(path, file.errorString());
    }
    if (file.write(contents) != contents.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        FailToSave(path, reason);
    }
    if (!file.commit()) {
        FailToSave(path, file.errorString());
    }
}

}  // namespace scv
