// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/save_file.h"

#include <QFile>

#include <string>
#include <vector>

#include "model/atomic_save.h"

namespace scv {

// Turns the names into the file system's encoding and hands the contents on as a view with an
// explicit size, so zero bytes within them do not cut the file short.
void SaveFileAtomically(const QString& path, const QByteArray& contents,
                        const QStringList& inputs) {
    std::vector<std::string> files;
    for (const QString& input : inputs) {
        files.push_back(QFile::encodeName(input).toStdString());
    }
    SaveFileAtomically(
        QFile::encodeName(path).toStdString(),
        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())), files);
}

}  // namespace scv
