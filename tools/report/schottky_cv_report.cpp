// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-report FILE.pdf: draws the report that schottky-cv-fit hands over as JSON on
// standard input and saves it at FILE.pdf, whole or not at all, never over a file it reports
// on. Not for people to run: it lives beside schottky-cv-fit, off PATH, so that the command
// line never loads Qt unless a report is asked for.
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "model/atomic_save.h"
#include "model/exceptions.h"
#include "model/out_of_memory.h"
#include "model/report/report_json.h"
#include "tools/command_line.h"
#include "ui/report/report_pdf.h"

namespace {

constexpr const char* kProgram = "schottky-cv-report";

// Standard input whole, to a bound a report never reaches.
std::string ReadStandardInput() {
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > scv::kLargestReportJson) {
            throw scv::Exception("レポートの内容を読めません: 大きすぎます");
        }
    }
    return text;
}

// Qt's notes about its own set-up (a runtime folder, a font substituted) are no business of
// whoever asked for a report; its failures are.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "%s: usage: %s FILE.pdf < REPORT.json\n", kProgram, kProgram);
        return 2;
    }
    // Off screen whatever the display: a report is never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQt);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("schottky-cv"));
    try {
        const scv::TReport report = scv::ReadReportJson(ReadStandardInput());
        std::vector<std::string> inputs;
        for (const scv::TReportFile& file : report.files) {
            inputs.push_back(file.name);
        }
        const QByteArray pdf = scv::ReportPdf(report);
        scv::SaveFileAtomically(
            argv[1], std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
            inputs);
    } catch (const scv::Exception& error) {
        // In the words of the program the user ran: this one is its hand.
        return scv::Failure("schottky-cv-fit", error.Message());
    } catch (const std::exception& error) {
        if (!scv::IsOutOfMemory(error)) {
            throw;
        }
        return scv::Failure("schottky-cv-fit", scv::kOutOfMemoryMessage);
    }
    return 0;
}
