// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/chart_image.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "model/exceptions.h"
#include "ui/chart.h"

namespace scv {
namespace {

// A PDF page measured in points: one point a pixel of the plot on screen.
constexpr int kPointsPerInch = 72;

// The plot with every pending change drawn, so that the file shows what the screen shows.
QCustomPlot& UpToDatePlot(TChart& chart) {
    QCustomPlot& plot = chart.Plot();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    return plot;
}

QByteArray PngFile(TChart& chart, double scale) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ChartImage(chart, scale).save(&buffer, "PNG")) {
        throw Exception("PNG 画像を作れません");
    }
    return bytes;
}

QByteArray SvgFile(TChart& chart) {
    QCustomPlot& plot = UpToDatePlot(chart);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(plot.size());
    generator.setViewBox(QRect(QPoint(0, 0), plot.size()));
    generator.setTitle(chart.TitleLines().value(0));
    QCPPainter painter;
    if (!painter.begin(&generator)) {
        throw Exception("SVG 画像を作れません");
    }
    plot.toPainter(&painter, plot.width(), plot.height());
    painter.end();
    return bytes;
}

// A PDF page of the plot's size in points, drawn as vectors straight into memory: no file of
// the chart library's own, in a temporary folder that might be full, stands between.
QByteArray PdfFile(TChart& chart) {
    QCustomPlot& plot = UpToDatePlot(chart);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(chart.TitleLines().value(0));
        writer.setResolution(kPointsPerInch);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(plot.width(), plot.height()), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QCPPainter painter;
        if (!painter.begin(&writer)) {
            throw Exception("PDF 文書を作れません");
        }
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot.toPainter(&painter, plot.width(), plot.height());
        painter.end();
    }
    if (!bytes.startsWith("%PDF")) {
        throw Exception("PDF 文書を作れません");
    }
    return bytes;
}

}  // namespace

std::optional<TImageFormat> ImageFormatOfName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "png") {
        return TImageFormat::Png;
    }
    if (suffix == "svg") {
        return TImageFormat::Svg;
    }
    if (suffix == "pdf") {
        return TImageFormat::Pdf;
    }
    return std::nullopt;
}

QString SuffixOf(TImageFormat format) {
    switch (format) {
        case TImageFormat::Svg:
            return ".svg";
        case TImageFormat::Pdf:
            return ".pdf";
        case TImageFormat::Png:
            break;
    }
    return ".png";
}

QImage ChartImage(TChart& chart, double scale) {
    QCustomPlot& plot = UpToDatePlot(chart);
    return plot.toPixmap(plot.width(), plot.height(), scale).toImage();
}

QByteArray ChartImageFile(TChart& chart, TImageFormat format, double scale) {
    switch (format) {
        case TImageFormat::Svg:
            return SvgFile(chart);
        case TImageFormat::Pdf:
            return PdfFile(chart);
        case TImageFormat::Png:
            break;
    }
    return PngFile(chart, scale);
}

}  // namespace scv
