// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

namespace scv {

// Appends one line below the last line of the listing, as a line-oriented text control does:
// when the text is empty or ends with a line break, the line and a break go at the end;
// otherwise a break and then the line. Costs the same however long the listing is, and
// scrolls the new line into view.
void AppendListingLine(QPlainTextEdit& listing, const QString& line);

}  // namespace scv
