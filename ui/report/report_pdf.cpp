// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report/report_pdf.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>

#include "model/exceptions.h"
#include "model/report/report.h"
#include "ui/layout_fonts.h"
#include "ui/report/report_chart.h"

namespace scv {
namespace {

// The page in points: A4 with margins of 15 mm.
constexpr double kMargin = 15 / 25.4 * 72;
constexpr double kGap = 6;            // between blocks
constexpr double kChartHeight = 215;  // a chart, 7.6 cm
// Applied on each side of a cell, so widths and heights count it twice.
constexpr double kCellPadding = 3;
const QColor kWarningColor(176, 0, 0);
const QColor kMuted(90, 90, 90);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The pixel height passed to LayoutFont doesn't last: setPointSizeF replaces it. Points are what
// the page is measured in.
QFont TextFont(double points, bool bold = false) {
    QFont font = LayoutFont(kGothicFamily, 10);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// For the checksums, whose column is measured from a row of zeros: that works only if every digit
// is equally wide. The style hint asks for another fixed-width face where the family is not
// installed.
QFont MonospacedFont(double points) {
    QFont font(QStringLiteral("Ume Gothic"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    return font;
}

// Pages filled from the top: each block asks for its height and goes to the next page where
// it does not fit.
class TPages {
public:
    // Reads the size inside the margins once, about 510 by 757 points for this A4 page, so the
    // writer must have its layout before this is made. The painter's origin is the corner inside
    // the margins, and y_ counts down from there.
    TPages(QPdfWriter& writer, QCPPainter& painter) : writer_(writer), painter_(painter) {
        const QRectF page = writer.pageLayout().paintRectPoints();
        width_ = page.width();
        height_ = page.height();
    }

    double Width() const { return width_; }
    double Top() const { return y_; }
    QCPPainter& Painter() { return painter_; }

    // Room of `height` at the cursor, on a new page where this one has too little.
    void Reserve(double height) {
        // At the top of a page nothing is gained by turning it, so a block taller than a whole
        // page is drawn where it is instead of leaving a blank page first. At y_ = 700 a block of
        // 100 doesn't fit in 757 and goes to the next page.
        if (y_ > 0 && y_ + height > height_) {
            NewPage();
        }
    }
    bool Fits(double height) const { return y_ + height <= height_; }
    void NewPage() {
        writer_.newPage();
        y_ = 0;
    }
    // Only moves the cursor and may take it past the foot of the page; the next Reserve or Fits
    // notices that.
    void Advance(double height) { y_ += height; }

    // A paragraph wrapped at the page width (or at `width`), from the cursor.
    void Paragraph(const QString& text, const QFont& font, const QColor& color = Qt::black,
                   double indent = 0) {
        // Measured for the PDF writer rather than the screen, so that the sizes hold at the page's
        // resolution. The box is practically endless in height, so that only its width shapes the
        // text.
        const QFontMetricsF metrics(font, &writer_);
        const QRectF box(indent, 0, width_ - indent, 1e6);
        const QRectF needed =
            metrics.boundingRect(box, Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        // The paragraph moves to the next page whole; it is never split. `indent` shifts its left
        // edge and shortens its lines by the same amount.
        Reserve(needed.height());
        painter_.setFont(font);
        painter_.setPen(color);
        // Takes the same width and wrap flags as the measurement above; with others the lines
        // could break elsewhere and outgrow the height reserved. Wrapping anywhere lets a long
        // path without spaces break too.
        painter_.drawText(QRectF(indent, y_, width_ - indent, needed.height() + 1),
                          Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        y_ += needed.height() + 2;
    }

    QPdfWriter& Writer() { return writer_; }

private:
    QPdfWriter& writer_;
    QCPPainter& painter_;
    double width_ = 0;
    double height_ = 0;
    double y_ = 0;
};

// A table laid out once: each column as wide as its widest cell (a number is never wrapped),
// the font made smaller until the table fits the page, then drawn row after row with its header
// again on every page. Columns marked `wrapped` take the width that is left and wrap.
void Table(TPages& pages, const std::vector<QString>& header,
           const std::vector<std::vector<QString>>& rows, double points,
           const std::vector<bool>& wrapped = {}) {
    // The header sets the number of columns: a shorter row leaves its last cells blank, and cells
    // beyond the header are not drawn. A `wrapped` list that is short or empty means no wrapping
    // for the columns it doesn't reach.
    const std::size_t columns = header.size();
    QFont font = TextFont(points);
    QFont bold = TextFont(points, true);
    std::vector<double> widths(columns, 0);
    const auto isWrapped = [&](std::size_t c) { return c < wrapped.size() && wrapped[c]; };
    // One scaling may not be enough, because the padding doesn't shrink with the font. Six columns
    // 600 wide hold 36 of padding; on a page of 510 the factor 0.85 brings the text from 564 to
    // 479.4, and with the padding the total is 515.4, so another pass measures again.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QFontMetricsF metrics(font, &pages.Writer());
        const QFontMetricsF boldMetrics(bold, &pages.Writer());
        std::fill(widths.begin(), widths.end(), 0);
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = boldMetrics.horizontalAdvance(header[c]) + 2 * kCellPadding;
            if (isWrapped(c)) {
                // A wrapped column asks for its header's width, 60 at most. Its cells are not
                // measured, or one long sentence would shrink the font of the whole table.
                widths[c] = std::min(widths[c], 60.0);
                continue;
            }
            for (const std::vector<QString>& row : rows) {
                if (c < row.size()) {
                    widths[c] =
                        std::max(widths[c], metrics.horizontalAdvance(row[c]) + 2 * kCellPadding);
                }
            }
        }
        double total = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            total += widths[c];
        }
        // Text of 5 points or less is not made smaller still, even if the table is wider than the
        // page.
        if (total <= pages.Width() || points <= 5) {
            break;
        }
        // A single pass never takes off more than 40% of the size.
        points *= std::max(0.6, pages.Width() / total);
        font = TextFont(points);
        bold = TextFont(points, true);
    }
    // What is left goes to the wrapped columns.
    double fixed = 0;
    std::size_t wrappedCount = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (isWrapped(c)) {
            ++wrappedCount;
        } else {
            fixed += widths[c];
        }
    }
    for (std::size_t c = 0; c < columns; ++c) {
        if (isWrapped(c)) {
            // The wrapped columns share the rest equally, each at least 40 wide: on a page of 510
            // with 380 fixed, a single one gets 130. The division is reached only when at least
            // one column wraps, so the count is not zero.
            widths[c] = std::max(40.0, (pages.Width() - fixed) / static_cast<double>(wrappedCount));
        }
    }
    // Made anew because the loop's metrics may belong to a larger font than the one settled on.
    const QFontMetricsF metrics(font, &pages.Writer());
    const double line = metrics.height() + 2 * kCellPadding;
    QCPPainter& painter = pages.Painter();
    // Needs the final widths. A row is one line high unless a wrapped cell needs more; the other
    // cells are drawn on a single line and can't raise it.
    const auto heightOf = [&](const std::vector<QString>& cells) {
        double height = line;
        for (std::size_t c = 0; c < columns && c < cells.size(); ++c) {
            if (isWrapped(c)) {
                const QRectF needed = metrics.boundingRect(
                    QRectF(0, 0, widths[c] - 2 * kCellPadding, 1e6), Qt::TextWordWrap, cells[c]);
                height = std::max(height, needed.height() + 2 * kCellPadding);
            }
        }
        return height;
    };
    // Draws at the cursor and moves it below the row, without asking whether there is room: the
    // callers see to that first. Font and pen are set for each row because the previous one left
    // the pen in the rule's grey.
    const auto drawRow = [&](const std::vector<QString>& cells, bool isHeader, double height) {
        double x = 0;
        painter.setFont(isHeader ? bold : font);
        painter.setPen(Qt::black);
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF cell(x + kCellPadding, pages.Top() + kCellPadding,
                              widths[c] - 2 * kCellPadding, height - 2 * kCellPadding);
            if (c < cells.size()) {
                painter.drawText(cell,
                                 isWrapped(c)
                                     ? Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop
                                     : Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 cells[c]);
            }
            x += widths[c];
        }
        painter.setPen(QPen(QColor(200, 200, 200), 0.4));
        painter.drawLine(QPointF(0, pages.Top() + height), QPointF(x, pages.Top() + height));
        pages.Advance(height);
    };
    const double headerHeight = heightOf(header);
    // Asks for the header and a one-line row together, so that the header doesn't end a page with
    // nothing under it.
    pages.Reserve(headerHeight + line);
    drawRow(header, true, headerHeight);
    for (const std::vector<QString>& row : rows) {
        const double height = heightOf(row);
        // Fits is asked instead of calling Reserve, which would turn the page without telling that
        // the header has to be drawn again.
        if (!pages.Fits(height)) {
            pages.NewPage();  // the header again above the rows of each page
            drawRow(header, true, headerHeight);
        }
        drawRow(row, false, height);
    }
}

std::vector<QString> Strings(const std::vector<std::string>& texts) {
    std::vector<QString> out;
    out.reserve(texts.size());
    for (const std::string& text : texts) {
        out.push_back(Q(text));
    }
    return out;
}

// The gap comes before the reservation, so it is dropped when the page turns. Reserving 40 points,
// more than the heading itself takes, keeps it from standing alone at the foot of a page.
void Heading(TPages& pages, const QString& text) {
    pages.Advance(kGap);
    pages.Reserve(40);
    pages.Paragraph(text, TextFont(11, true));
}

// Two charts side by side at the page's width.
void ChartPair(TPages& pages, const std::vector<TReportChart>& charts) {
    // Each turn places one row: three charts give 0 and 1, then 2 alone in the left half. An empty
    // list draws nothing.
    for (std::size_t k = 0; k < charts.size(); k += 2) {
        pages.Reserve(kChartHeight);
        const double width = pages.Width() / 2;
        for (std::size_t j = k; j < std::min(charts.size(), k + 2); ++j) {
            DrawReportChart(
                pages.Painter(),
                QRectF(width * static_cast<double>(j - k), pages.Top(), width - 4, kChartHeight),
                charts[j]);
        }
        pages.Advance(kChartHeight + kGap);
    }
}

// Sample, operator and note are optional, and an empty one leaves no label behind. The other lines
// are always written.
void TitleBlock(TPages& pages, const TReport& report) {
    pages.Paragraph(Q(report.title), TextFont(16, true));
    const TReportTitle& about = report.about;
    if (!about.sample.empty()) {
        pages.Paragraph(QStringLiteral("試料: ") + Q(about.sample), TextFont(11, true));
    }
    if (!about.operatorName.empty()) {
        pages.Paragraph(QStringLiteral("測定者: ") + Q(about.operatorName), TextFont(10));
    }
    if (!about.note.empty()) {
        pages.Paragraph(QStringLiteral("メモ: ") + Q(about.note), TextFont(10));
    }
    // Both values go into one arg() call, which fills the places at once; with chained calls a
    // "%2" inside the first value would be replaced as well.
    pages.Paragraph(QStringLiteral("作成 %1、%2").arg(Q(report.date), Q(report.program)),
                    TextFont(8), kMuted);
    pages.Paragraph(Q(report.subject), TextFont(9));
}

void ResultsBlock(TPages& pages, const TReport& report) {
    Heading(pages, QStringLiteral("結果（± は当てはめの標準誤差）"));
    // A failed fit is reported first, but doesn't end the block: whatever results, constants and
    // warnings the report holds still follow.
    if (!report.failure.empty()) {
        pages.Paragraph(QStringLiteral("当てはめられませんでした: ") + Q(report.failure),
                        TextFont(9), kWarningColor);
    }
    std::vector<std::vector<QString>> rows;
    for (const TReportQuantity& q : report.results) {
        // A quantity's value, unit and lab unit in their columns; what only says how it was
        // found (a range, the convention, what ± is) in words at the end.
        const bool quantity = !q.line.unit.empty() || q.line.symbol == "R^2";
        // R^2 has no unit and is recognised by its symbol, so its value still gets the value
        // column. Any other line without a unit leaves that column empty and goes as LineText's
        // words into the last one.
        rows.push_back({Q(q.name), Q(q.line.symbol), quantity ? Q(q.line.value) : QString(),
                        Q(q.line.unit), Q(q.line.lab),
                        quantity ? Q(q.line.note) : Q(LineText(q.line))});
    }
    if (!rows.empty()) {
        Table(pages,
              {QStringLiteral("量"), QStringLiteral("記号"), QStringLiteral("値 ± σ"),
               QStringLiteral("単位"), QStringLiteral("ラボの単位"), QStringLiteral("求め方")},
              rows, 8.5, {false, false, false, false, false, true});
    }
    if (!report.constants.empty()) {
        Heading(pages, QStringLiteral("使った定数"));
        std::vector<std::vector<QString>> constants;
        for (const TReportConstant& c : report.constants) {
            constants.push_back({Q(c.name), Q(c.value), Q(c.source)});
        }
        Table(pages, {QStringLiteral("定数"), QStringLiteral("値"), QStringLiteral("出典")},
              constants, 8.5, {false, false, true});
    }
    if (!report.warnings.empty()) {
        Heading(pages, QStringLiteral("警告"));
        for (const std::string& warning : report.warnings) {
            pages.Paragraph(QStringLiteral("⚠ ") + Q(warning), TextFont(8.5), kWarningColor);
        }
    }
}

void SeriesBlock(TPages& pages, const TReport& report) {
    // Without a series the whole block is left out, its charts and the warnings per sweep
    // included.
    if (!report.series) {
        return;
    }
    Heading(pages, QStringLiteral("掃引の一覧（%1 掃引）").arg(report.series->rows.size()));
    std::vector<std::vector<QString>> rows;
    rows.reserve(report.series->rows.size());
    for (const std::vector<std::string>& row : report.series->rows) {
        rows.push_back(Strings(row));
    }
    // No column wraps here, so a table with many columns is fitted by its font size alone.
    Table(pages, Strings(report.series->header), rows, 8);
    ChartPair(pages, report.seriesCharts);
    if (!report.sweepWarnings.empty()) {
        Heading(pages, QStringLiteral("掃引ごとの警告"));
        for (const auto& [sweep, warnings] : report.sweepWarnings) {
            pages.Paragraph(Q(sweep), TextFont(8.5, true));
            for (const std::string& warning : warnings) {
                // The indent of 10 points sets the warnings under the sweep they belong to.
                pages.Paragraph(QStringLiteral("⚠ ") + Q(warning), TextFont(8), kWarningColor, 10);
            }
        }
    }
}

void FilesBlock(TPages& pages, const TReport& report) {
    Heading(pages, QStringLiteral("ファイル"));
    if (!report.folder.empty()) {
        // Said once and whole, wrapped where it is long; each file below is named within it.
        pages.Paragraph(QStringLiteral("フォルダ: ") + Q(report.folder), TextFont(7.5));
    }
    const QFont name = TextFont(7.5);
    const QFont hash = MonospacedFont(6.5);
    const QFontMetricsF nameMetrics(name, &pages.Writer());
    const QFontMetricsF hashMetrics(hash, &pages.Writer());
    // A SHA-256 checksum is 64 hexadecimal digits. The column is sized for that with a little to
    // spare, and the name gets what is left of the line.
    const double hashWidth = hashMetrics.horizontalAdvance(QString(64, '0')) + 4;
    const double line = std::max(nameMetrics.height(), hashMetrics.height()) + 3;
    QCPPainter& painter = pages.Painter();
    for (const TReportFile& file : report.files) {
        pages.Reserve(line);
        const double nameWidth = pages.Width() - hashWidth - kGap;
        painter.setPen(Qt::black);
        painter.setFont(name);
        // A name too long for its column loses its middle, so that its beginning and its extension
        // both stay visible.
        painter.drawText(QRectF(0, pages.Top(), nameWidth, line),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         nameMetrics.elidedText(Q(file.shown), Qt::ElideMiddle, nameWidth));
        painter.setFont(hash);
        // Starts at the same x on every line, so the checksums stand in one column. An empty
        // checksum is replaced by words saying that the file could not be read.
        painter.drawText(
            QRectF(pages.Width() - hashWidth, pages.Top(), hashWidth, line),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            file.sha256.empty() ? QStringLiteral("（読めませんでした）") : Q(file.sha256));
        pages.Advance(line);
    }
}

}  // namespace

// Builds the document in memory and returns its bytes. Resolution and page layout are set before
// the painter begins, since the first page is opened with them and TPages reads its size from the
// writer. The blocks share one cursor, so the order of the calls is the order on the pages.
QByteArray ReportPdf(const TReport& report) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // a unit a point: charts are laid out and drawn alike
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMargin, kMargin, kMargin, kMargin),
                                     QPageLayout::Point));
    writer.setCreator(QCoreApplication::applicationName());
    writer.setTitle(Q(report.title));
    QCPPainter painter;
    // Nothing has been drawn at this point, and the caller gets an exception rather than an empty
    // document.
    if (!painter.begin(&writer)) {
        throw Exception("PDF 文書を作れません");
    }
    // The modes are flags, so the second call adds to the first. Together they make QCustomPlot
    // draw its parts directly, not through cached pixmaps, and the charts stay sharp at any zoom.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setRenderHint(QPainter::Antialiasing);
    TPages pages(writer, painter);
    TitleBlock(pages, report);
    ResultsBlock(pages, report);
    // These charts have no heading to bring a gap of its own.
    pages.Advance(kGap);
    ChartPair(pages, report.charts);
    SeriesBlock(pages, report);
    FilesBlock(pages, report);
    // Ending the painter writes the closing parts of the PDF into the buffer. It must happen
    // before the return, or the bytes handed back would be incomplete.
    painter.end();
    return pdf;
}

}  // namespace scv
