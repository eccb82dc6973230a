// SPDX-License-Identifier: GPL-3.0-or-later
// One language: Qt's own dialogs and menus speak Japanese like the rest of the window. The
// file dialog and the listing's context menu are drawn to PNG files in the build folder, and
// their widgets' texts are read for English.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeView>

#include "app/application.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/Unit1.h"
#include "ui/export/result_export.h"
#include "ui/export/save_dialogs.h"

namespace {

// Collects the wording of the listing's menu and of the save dialog and fails when an entry equals
// one of the standard English texts. Both tests reduce the texts with WithoutMnemonic, pass them
// to EnglishIn and require an empty answer, after a minimum count has shown that there was
// something to compare. Each test gets its own opened form from init(), which cleanup() closes
// again. Menu and dialog appear asynchronously, so the tests poll for them, up to this many
// milliseconds, before they draw them.
constexpr int kWaitMs = 20000;

// The English of Qt's standard widgets that must not show.
const QStringList kEnglish = {"Undo",
                              "Redo",
                              "Cut",
                              "Copy",
                              "Paste",
                              "Delete",
                              "Select All",
                              "Look in:",
                              "File name:",
                              "Files of type:",
                              "Open",
                              "Save",
                              "Cancel",
                              "Back",
                              "Forward",
                              "Parent Directory",
                              "Create New Folder",
                              "List View",
                              "Detail View",
                              "Name",
                              "Size",
                              "Type",
                              "Date Modified"};

// Leaves the bare wording, which EnglishIn can compare exactly: "元に戻す(&U)\tCtrl+Z" becomes "元に戻す"
// and "&Undo" becomes "Undo". The bracketed form has to go first; with the '&' removed before it,
// "(U)" would stay in the text. The part after a tab is the shortcut.
QString WithoutMnemonic(QString text) {
    text.remove(QRegularExpression("\\(&.\\)")).remove('&');
    return text.section('\t', 0, 0).trimmed();
}

// Every text a user reads in `widget`: labels, buttons, combo entries, column headings.
QStringList TextsOf(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        texts << label->text();
    }
    // A button that shows only an icon can have its wording in the tool tip alone, so both are
    // taken.
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        texts << button->text() << button->toolTip();
    }
    for (const QComboBox* combo : widget.findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
    }
    for (const QTreeView* tree : widget.findChildren<QTreeView*>()) {
        for (int column = 0; column < tree->model()->columnCount(); ++column) {
            texts << tree->model()->headerData(column, Qt::Horizontal).toString();
        }
    }
    for (QString& text : texts) {
        text = WithoutMnemonic(text);
    }
    // Empty texts would count towards the minimum number that the dialog's test asks for.
    texts.removeAll(QString());
    return texts;
}

// Compares whole texts, case included: "Open" is found, "Open file" is not. The matches are
// returned in the order of `texts`.
QStringList EnglishIn(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts) {
        if (kEnglish.contains(text)) {
            found << text;
        }
    }
    return found;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(form_.Open()); }
    void cleanup() { form_.Close(); }

    void theListingsMenuSpeaksJapanese() {
        scv::TResultExport& exports = scv::InstallResultExport(*form_);
        // The test owns the menu and deletes it at the end, also when a check returns early.
        std::unique_ptr<QMenu> menu(exports.ListingMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << WithoutMnemonic(action->text());
            }
        }
        // An empty menu would pass the search for English, so more than four entries are required
        // first. On failure the message lists all the texts read.
        QVERIFY2(texts.size() > 4, qPrintable(texts.join(" | ")));
        QVERIFY2(EnglishIn(texts).isEmpty(), qPrintable(texts.join(" | ")));
        // The absence of English alone does not prove a translation; this entry must be there in
        // Japanese.
        QVERIFY2(texts.contains("元に戻す"), qPrintable(texts.join(" | ")));
        // popup() returns at once, where exec() would block until the menu closes, so the test can
        // wait for the menu and draw it.
        menu->popup(form_->mapToGlobal(QPoint(40, 240)));
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kWaitMs);
        QVERIFY(menu->grab().save(SCV_SCREENSHOTS "/schottky-cv-listing-menu-ja.png"));
    }

    void theFileDialogSpeaksJapanese() {
        // The callback stays empty because the dialog is rejected below and no target is chosen.
        // The test goes on while the dialog is open, so the dialog is looked up as the active
        // modal widget.
        scv::ChooseDataTarget(*form_, "schottky-cv.csv", [](const scv::TDataTarget&) {});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()),
                                 kWaitMs);
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        const QStringList texts = TextsOf(*dialog);
        QVERIFY2(texts.size() > 5, qPrintable(texts.join(" | ")));
        QVERIFY2(EnglishIn(texts).isEmpty(), qPrintable(texts.join(" | ")));
        QVERIFY(dialog->grab().save(SCV_SCREENSHOTS "/schottky-cv-file-dialog-ja.png"));
        // The dialog must be gone before cleanup() closes the form.
        dialog->reject();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWaitMs);
    }

private:
    FormFixture form_;
};

SCV_QTEST_MAIN_WITH_APPLICATION(scv::TApplication, LanguageTest)
#include "language_test.moc"
