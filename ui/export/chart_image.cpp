#include "ui/export/chart_image.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include "model/exceptions.h"
#include "ui/chart.h"

namespace scv {
namespace {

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

QByteArray PdfFile(TChart& chart) {
    QCustomPlot& plot = UpToDatePlot(chart);
    // The chart library writes PDF only to a named file: a private temporary one.
    QTemporaryDir folder;
    const QString path = folder.filePath("chart.pdf");
    QFile file(path);
    if (!folder.isValid() ||
        !plot.savePdf(path, plot.width(), plot.height(), QCP::epAllowCosmetic,
                      QCoreApplication::applicationName(), chart.TitleLines().value(0)) ||
        !file.open(QIODevice::ReadOnly)) {
        throw Exception("PDF 文書を作れません");
    }
    return file.readAll();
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
