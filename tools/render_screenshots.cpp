// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's pictures of analysed measurements, the window beside its analysis panel:
//   render_screenshots OUTPUT.png EPS S [--carrier p] [--flip] MEASUREMENT_FILE...
// It opens the files as the chart menu's 測定データを開く… does (taking what the program
// proposes where it would ask), writes the fit into the fields with 入力欄に反映 and runs 実行,
// on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <optional>

#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/export/result_export.h"

namespace {

// Runs the event loop until the analysis has shown a result and is idle, for at most a minute.
bool WaitForTheAnalysis(scv::TMeasurementAnalysis& analysis) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (analysis.HasMeasurement() && !analysis.Busy()) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: render_screenshots OUTPUT.png EPS S [--carrier p] [--flip] FILE...\n");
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
    form.Edit2->setText(argv[2]);
    form.Edit4->setText(argv[3]);
    QStringList files;
    bool pType = false;
    bool flip = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--carrier") == 0 && i + 1 < argc) {
            pType = std::strcmp(argv[++i], "p") == 0;
        } else if (std::strcmp(argv[i], "--flip") == 0) {
            flip = true;
        } else {
            files << QString::fromLocal8Bit(argv[i]);
        }
    }
    scv::InstallSweepChooser([](QWidget&, const scv::TMeasurementTable&,
                                const scv::TSweepRequest& proposal,
                                scv::TSweepsChosen chosen) { chosen(proposal); });
    scv::TAnalysisPanel& panel = analysis.Panel();
    panel.CarrierCombo->setCurrentIndex(pType ? 1 : 0);
    panel.FlipCheck->setChecked(flip);
    analysis.OpenFiles(files);
    if (!WaitForTheAnalysis(analysis) || analysis.Fit() == nullptr) {
        std::fprintf(stderr, "render_screenshots: no fit of %s\n", argv[4]);
        return 1;
    }
    panel.resize(900, 1100);  // tall enough to show the whole panel without scrolling
    analysis.ApplyToFields();
    form.Button1->click();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    const QImage window = form.grab().toImage();
    const QImage panelImage = panel.grab().toImage();
    constexpr int kGap = 12;
    QImage picture(window.width() + kGap + panelImage.width(),
                   std::max(window.height(), panelImage.height()), QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    painter.drawImage(window.width() + kGap, 0, panelImage);
    painter.end();
    return picture.save(argv[1], "PNG") ? 0 : 1;
}
