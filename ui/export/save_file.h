#pragma once

#include <QByteArray>
#include <QString>

namespace scv {

// Writes `contents` to the file `path` through a temporary file in the same folder that is
// renamed into place once it is complete, so that the file is either whole or untouched.
// Throws Exception ("'<path>' に保存できません: <reason>") when it cannot; no partial file is
// left behind.
void SaveFileAtomically(const QString& path, const QByteArray& contents);

}  // namespace scv
