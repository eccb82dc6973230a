// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/listing.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace scv {

void AppendListingLine(QPlainTextEdit& listing, const QString& line) {
    // The last block is empty exactly when the text is empty or ends with a line break.
    const bool endsWithBreak = listing.document()->lastBlock().text().isEmpty();
    QTextCursor cursor = listing.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(endsWithBreak ? line + QLatin1Char('\n') : QLatin1Char('\n') + line);
    listing.setTextCursor(cursor);
}

}  // namespace scv
