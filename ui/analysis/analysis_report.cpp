// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/analysis_report.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTableWidget>
#include <QTextDocument>
#include <QUrl>

#include "model/measurement/analysis/analysis_state.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/chart.h"
#include "ui/export/chart_image.h"

namespace scv {
namespace {

constexpr double kChartScale = 3;  // the charts at three times their pixels: sharp on paper
constexpr int kResolution = 300;

QString Escaped(const QString& text) {
    return text.toHtmlEscaped().replace('\n', QStringLiteral("<br>"));
}

// The result rows the panel shows, as name and value.
QString ResultRows(TAnalysisPanel& panel) {
    QString rows;
    const auto row = [&](const QString& name, const QLabel* value) {
        if (value->isVisibleTo(&panel) && !value->text().isEmpty()) {
            rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                        .arg(Escaped(name), Escaped(value->text()));
        }
    };
    row(panel.DensityName->text(), panel.DensityLabel);
    row(panel.InterceptName->text(), panel.InterceptLabel);
    row(QStringLiteral("決定係数 R²:"), panel.RSquaredLabel);
    row(QStringLiteral("デバイス:"), panel.DeviceLabel);
    row(panel.CorrectedName->text(), panel.CorrectedLabel);
    row(QStringLiteral("障壁高さ Φ_B:"), panel.BarrierLabel);
    row(QStringLiteral("利得層:"), panel.GainLayerLabel);
    row(QStringLiteral("完全空乏:"), panel.DepletionLabel);
    row(QStringLiteral("酸化膜:"), panel.MosOxideLabel);
    row(QStringLiteral("フラットバンド:"), panel.MosFlatBandLabel);
    row(QStringLiteral("界面準位:"), panel.MosTrapsLabel);
    row(QStringLiteral("使った定数:"), panel.ConstantsLabel);
    return rows;
}

QString SeriesTableHtml(const QTableWidget& table) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (int c = 0; c < table.columnCount(); ++c) {
        html += QStringLiteral("<th>%1</th>").arg(Escaped(table.horizontalHeaderItem(c)->text()));
    }
    html += QStringLiteral("</tr>");
    for (int r = 0; r < table.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            html += QStringLiteral("<td>%1</td>")
                        .arg(item != nullptr ? Escaped(item->text()) : QString());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

QByteArray AnalysisReportPdf(TForm1& form, TAnalysisPanel& panel, const TAnalysisState& state,
                             const std::vector<TSavedFile>& files) {
    QTextDocument document;
    const auto image = [&](const QString& name, TChart& chart) {
        document.addResource(QTextDocument::ImageResource, QUrl(name),
                             ChartImage(chart, kChartScale));
        return QStringLiteral("<img src=\"%1\" width=\"330\">").arg(name);
    };
    QString html = QStringLiteral("<html><body style=\"font-size: 9pt\">");
    html += QStringLiteral("<h2>C–V 解析レポート</h2>");
    html += QStringLiteral("<p>作成 %1、%2 %3</p>")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                     Escaped(QCoreApplication::applicationName()), QStringLiteral(SCV_VERSION));
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const TSavedFile& file : files) {
        html += QStringLiteral("<tr><td>%1</td><td><tt>SHA-256 %2</tt></td></tr>")
                    .arg(Escaped(QFileInfo(QFile::decodeName(file.path.c_str())).fileName()),
                         QString::fromStdString(file.sha256));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>%1</p>").arg(Escaped(panel.FileLabel->text()));
    html += QStringLiteral("<p>%1</p>").arg(Escaped(panel.HeaderLabel->text()));
    html += QStringLiteral("<p>%1 %2</p>")
                .arg(image("chart1.png", *form.Chart1), image("chart2.png", *form.Chart2));
    html += QStringLiteral("<h3>結果（± は当てはめの標準誤差）</h3><table cellpadding=\"2\">") +
            ResultRows(panel) + QStringLiteral("</table>");
    if (!panel.WarningsLabel->text().isEmpty()) {
        html += QStringLiteral("<h3>警告</h3><p style=\"color: #b00000\">%1</p>")
                    .arg(Escaped(panel.WarningsLabel->text()));
    }
    if (state.IsSeries()) {
        html += QStringLiteral("<h3>掃引の一覧</h3>") + SeriesTableHtml(*panel.SeriesTable);
        html += QStringLiteral("<p>%1 %2</p>")
                    .arg(image("density.png", *panel.DensityPlot),
                         image("intercept.png", *panel.InterceptPlot));
    }
    html += QStringLiteral("</body></html>");
    document.setHtml(html);

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(kResolution);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(QStringLiteral("C–V 解析レポート"));
        document.print(&writer);
    }
    return pdf;
}

}  // namespace scv
