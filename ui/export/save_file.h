// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace scv {

// The window's saves: the model's SaveFileAtomically (model/atomic_save.h), whole or not at
// all, for a path and contents as Qt holds them; `inputs` are files the save must not replace.
void SaveFileAtomically(const QString& path, const QByteArray& contents,
                        const QStringList& inputs = {});

}  // namespace scv
