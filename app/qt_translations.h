// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace scv {

// The program speaks Japanese, its own texts and Qt's: the standard dialogs' buttons, the
// file dialogs, the text fields' context menus. Qt's own Japanese comes from the translations
// Debian ships (qt6-translations-l10n), loaded from Qt's translations folder; where they are
// missing, Qt's English stays and nothing fails.
void LoadQtJapanese(QCoreApplication& application);

}  // namespace scv
