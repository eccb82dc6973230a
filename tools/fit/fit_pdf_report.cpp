// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_pdf_report.h"

#include "model/exceptions.h"

#ifndef SCV_FIT_REPORT
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/program_file.h"
#endif

#ifdef SCV_FIT_REPORT
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "model/atomic_save.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/measurement.h"
#endif

namespace scv {

#ifndef SCV_FIT_REPORT

// Builds the PDF report of an analysis, or hands the job to another program, depending on
// SCV_FIT_REPORT. Without that macro WriteFitReport can only throw, and RunReportProgram replaces
// the running process with schottky-cv-fit-report. With it RunReportProgram does nothing, and
// WriteFitReport gathers the hashes, charts, results and warnings into one HTML text. That text is
// laid out by a QTextDocument, printed to a PDF in memory and then saved in one step. Plot draws
// the charts, which the HTML refers to by name.
void WriteFitReport(const std::string&, const TFitReport&) {
    throw Exception(
        "この版の schottky-cv-fit はレポートを作れません（ウィンドウなしで作られています）");
}

// A successful execv does not return, so control comes back to the caller only as an exception.
void RunReportProgram(char** argv) {
    const std::string folder = ProgramFolder(ProgramFilePath());
    if (folder.empty()) {
        throw Exception("レポートを作るプログラムの場所がわかりません");
    }
    for (const std::string& candidate :
         {folder + "/schottky-cv-fit-report",
          folder + "/" SCV_REPORT_PROGRAM_FOLDER "/schottky-cv-fit-report"}) {
        if (access(candidate.c_str(), X_OK) == 0) {
            // execv discards whatever stdio still holds in its buffers, so every open output
            // stream is flushed first; otherwise text already printed could be lost.
            std::fflush(nullptr);
            execv(candidate.c_str(), argv);
            // Reached only when execv failed. The second folder is not tried then: the first
            // executable candidate decides.
            throw Exception("レポートを作るプログラム '" + candidate +
                            "' を起動できません: " + std::strerror(errno));
        }
    }
    throw Exception(
        "レポートを作るプログラム schottky-cv-fit-report "
        "が見つかりません（ウィンドウなしで作られた版"
        "です）");
}

#else

void RunReportProgram(char**) {}  // this is the program with the report

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Escaped(const std::string& text) {
    // Escaping comes before the line breaks are put in; the other way round the <br> tags would be
    // escaped too. "a<b", newline, "c" becomes "a&lt;b<br>c".
    return Q(text).toHtmlEscaped().replace('\n', QStringLiteral("<br>"));
}

// A small chart: points as circles, a line where given, the axes' ends labelled.
QImage Plot(const QString& title, const QString& x, const QString& y,
            const std::vector<std::pair<double, double> >& points,
            const std::vector<std::pair<double, double> >& line) {
    // The margins leave a plotting area of 720 by 460 pixels: 900 - 150 - 30 across and 600 - 50 -
    // 90 down.
    constexpr int kWidth = 900, kHeight = 600, kLeft = 150, kBottom = 90, kTop = 50, kRight = 30;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bounds start inverted, so the first finite point sets all four, and a chart without one
    // still has x1 < x0 afterwards.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    // The line counts towards the bounds as well as the points, so its ends stay inside the frame
    // even where they lie beyond the data.
    for (const auto* set : {&points, &line}) {
        for (const auto& [px, py] : *set) {
            if (std::isfinite(px) && std::isfinite(py)) {
                x0 = std::min(x0, px), x1 = std::max(x1, px);
                y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
        }
    }
    const QRectF area(kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
    painter.setPen(Qt::black);
    painter.drawRect(area);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, kWidth, kTop), Qt::AlignCenter, title);
    painter.drawText(QRectF(kLeft, kHeight - 40, area.width(), 40), Qt::AlignCenter, x);
    painter.save();
    // The origin moves to the middle of the vertical axis before the turn, so the label's
    // rectangle can be centred on it; restore() brings back upright coordinates for the rest.
    painter.translate(24, kTop + area.height() / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-area.height() / 2, -20, area.height(), 40), Qt::AlignCenter, y);
    painter.restore();
    // No points, a single point, or values all alike in x or y leave no span to scale by, and the
    // mapping below would divide by zero. The frame and titles are kept, without labels or data.
    if (!(x1 > x0) || !(y1 > y0)) {
        return image;
    }
    const auto label = [](double v) { return QString::number(v, 'g', 4); };
    painter.drawText(QRectF(kLeft - 60, area.bottom() + 4, 120, 30), Qt::AlignCenter, label(x0));
    painter.drawText(QRectF(area.right() - 60, area.bottom() + 4, 120, 30), Qt::AlignCenter,
                     label(x1));
    painter.drawText(QRectF(0, area.bottom() - 15, kLeft - 6, 30),
                     Qt::AlignRight | Qt::AlignVCenter, label(y0));
    painter.drawText(QRectF(0, area.top() - 15, kLeft - 6, 30), Qt::AlignRight | Qt::AlignVCenter,
                     label(y1));
    // Maps data to pixels; y is subtracted from the bottom because pixel rows count downwards.
    // With x from -5 to 0, px = -4 lands at 150 + 1/5 * 720 = 294.
    const auto at = [&](double px, double py) {
        return QPointF(area.left() + (px - x0) / (x1 - x0) * area.width(),
                       area.bottom() - (py - y0) / (y1 - y0) * area.height());
    };
    painter.setPen(QPen(QColor(0, 90, 200), 2));
    for (const auto& [px, py] : points) {
        // The same test as for the bounds: a point that did not help to set the scale is not drawn
        // either.
        if (std::isfinite(px) && std::isfinite(py)) {
            painter.drawEllipse(at(px, py), 5, 5);
        }
    }
    // A line is given by its two ends; an empty one, as the C-V and N charts pass, draws nothing.
    if (line.size() == 2) {
        painter.setPen(QPen(QColor(0, 130, 60), 3));
        painter.drawLine(at(line[0].first, line[0].second), at(line[1].first, line[1].second));
    }
    return image;
}

}  // namespace

void WriteFitReport(const std::string& path, const TFitReport& report) {
    // A command-line program draws off screen, with or without a display; Qt's own notes on
    // its environment (no XDG_RUNTIME_DIR under root) are none of the user's business here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Debug, info and warning messages are dropped; only critical and fatal ones reach standard
    // error. The handler holds for the whole process and is not put back on return.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "schottky-cv-fit: %s\n", text.toLocal8Bit().constData());
        }
    });
    // QGuiApplication keeps referring to argc and argv for as long as it lives, hence static
    // storage.
    static int argc = 1;
    static char name[] = "schottky-cv-fit";
    static char* argv[] = {name, nullptr};
    // Made only where the process has no application object yet, since Qt allows one at a time.
    // Declared before the document, it is destroyed after it.
    std::unique_ptr<QGuiApplication> application;
    if (QGuiApplication::instance() == nullptr) {
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    QTextDocument document;
    QString html = QStringLiteral("<html><body style=\"font-size: 9pt\"><h2>C–V 解析レポート</h2>");
    html +=
        QStringLiteral("<p>作成 %1、schottky-cv-fit %2</p><table cellpadding=\"2\">")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QStringLiteral(SCV_VERSION));
    for (std::size_t k = 0; k < report.files.size(); ++k) {
        // The hash list may be shorter than the file list; a missing hash and an empty one both
        // print as unreadable.
        const std::string hash = k < report.hashes.size() ? report.hashes[k] : std::string();
        // Both values go into a single arg() call, so a file name that itself contains "%2" is not
        // expanded.
        html += QStringLiteral("<tr><td>%1</td><td><tt>SHA-256 %2</tt></td></tr>")
                    .arg(Escaped(report.files[k]),
                         hash.empty() ? QStringLiteral("（読めませんでした）") : Q(hash));
    }
    html += QStringLiteral("</table>");
    // Registers a picture under a key and returns the tag that loads it by that key, so each key
    // must differ within the document. The 900-pixel chart is shown 320 wide, which leaves detail
    // for print.
    const auto image = [&](const QString& key, const QImage& picture) {
        document.addResource(QTextDocument::ImageResource, QUrl(key), picture);
        return QStringLiteral("<img src=\"%1\" width=\"320\">").arg(key);
    };
    if (report.measurement != nullptr) {
        const TMeasurement& m = *report.measurement;
        std::vector<std::pair<double, double> > c, inverse;
        for (std::size_t k = 0; k < m.voltage.size(); ++k) {
            c.push_back({m.voltage[k], m.capacitance[k]});
            // 1e-10 F gives 1e20 F⁻². A value that overflows to infinity is left out by Plot.
            inverse.push_back({m.voltage[k], 1 / (m.capacitance[k] * m.capacitance[k])});
        }
        std::vector<std::pair<double, double> > line;
        if (report.fit != nullptr) {
            // Two ends are enough for a straight line: with intercept 5e19 and slope -1e20, V = -5
            // gives 5.5e20. Without a fit the line stays empty.
            for (const double v : {report.fit->range.from, report.fit->range.to}) {
                line.push_back({v, report.fit->intercept + report.fit->slope * v});
            }
        }
        const QString volts = m.flipped ? QStringLiteral("V（反転、V）") : QStringLiteral("V (V)");
        html += QStringLiteral("<p>%1 %2</p>")
                    .arg(image("c.png", Plot(QStringLiteral("C-V"), volts, "C (F)", c, {})),
                         image("inverse.png", Plot(QStringLiteral("1/C²-V"), volts,
                                                   QStringLiteral("1/C² (F⁻²)"), inverse, line)));
    }
    if (!report.densities.empty()) {
        html +=
            QStringLiteral("<p>%1</p>")
                .arg(image("density.png", Plot(QStringLiteral("N"), Q(report.sweepAxis),
                                               QStringLiteral("N (m⁻³)"), report.densities, {})));
    }
    html += QStringLiteral(
        "<h3>結果（SI、± は当てはめの標準誤差）</h3>"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const std::string& column : report.names) {
        html += QStringLiteral("<th>%1</th>").arg(Escaped(column));
    }
    html += QStringLiteral("</tr>");
    for (const auto& row : report.rows) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : row) {
            html += QStringLiteral("<td>%1</td>").arg(Escaped(cell));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (!report.warnings.empty()) {
        html += QStringLiteral("<h3>警告</h3><p style=\"color: #b00000\">");
        for (const std::string& warning : report.warnings) {
            html += Escaped(warning) + QStringLiteral("<br>");
        }
        html += QStringLiteral("</p>");
    }
    document.setHtml(html + QStringLiteral("</body></html>"));

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the bytes are used: the PDF is complete only once
        // the writer has finished it.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("schottky-cv-fit"));
        document.print(&writer);
    }
    // Saved as every save is: whole or not at all, never over a measurement it was made of,
    // never into a FIFO or a device.
    SaveFileAtomically(path,
                       std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                       report.files);
}

#endif

}  // namespace scv
