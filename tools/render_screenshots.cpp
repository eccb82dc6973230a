// Draws the README's picture of an analysed measurement, the window beside its analysis panel:
//   render_screenshots OUTPUT.png MEASUREMENT_FILE PERMITTIVITY AREA
// It opens the file as the chart menu's 測定データを開く… does, writes the fit into the
// fields with 入力欄に反映 and runs 実行, on the offscreen platform.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <optional>

#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/guard.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/export/result_export.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_screenshots OUTPUT.png MEASUREMENT EPS S\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    QApplication application(argc, argv);
    scv::TForm1 form;
    scv::TResultExport& exports = scv::InstallResultExport(form);
    scv::TMeasurementAnalysis& analysis = scv::InstallMeasurementAnalysis(form, exports);
    form.show();
    form.Edit2->setText(argv[3]);
    form.Edit4->setText(argv[4]);
    const QString measurement = QString::fromLocal8Bit(argv[2]);
    scv::InstallMeasurementFileChooser([&](QWidget&) { return std::optional(measurement); });
    scv::Guarded([&] { analysis.Open(); });
    if (!analysis.Fit()) {
        std::fprintf(stderr, "render_screenshots: no fit of %s\n", argv[2]);
        return 1;
    }
    analysis.Panel().resize(440, form.height());
    analysis.ApplyToFields();
    form.Button1->click();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    const QImage window = form.grab().toImage();
    const QImage panel = analysis.Panel().grab().toImage();
    constexpr int kGap = 12;
    QImage picture(window.width() + kGap + panel.width(), std::max(window.height(), panel.height()),
                   QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    painter.drawImage(window.width() + kGap, 0, panel);
    painter.end();
    return picture.save(argv[1], "PNG") ? 0 : 1;
}
