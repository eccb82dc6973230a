// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the command line take one road through the analysis, so they give the same
// numbers to the last bit: each shared data set (and two series) is opened in the window as a
// user would, with the settings typed into the panel, and given to schottky-cv-fit with the
// same options; every number of the command line's CSV is the window's, digit for digit (the
// shortest text that reads back a double is the same text for the same double).
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/reading/measurement_columns.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/analysis_report.h"
#include "ui/analysis/control_wording.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/export/result_export.h"
#include "ui/report_exception.h"

namespace {

const QString kData = QStringLiteral(SCV_CV_DATA);
constexpr int kWaitMs = 60000;  // a bound for what takes a second on a quiet machine

// One line of CSV split into its fields, quotes undone.
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A data set as a user opens it: in the window, the panel's fields and choices; on the command
// line, the options that say the same.
struct Case {
    const char* name;
    QStringList files;  // under the shared data's folder
    QStringList options;
    const char* column = nullptr;  // the capacitance column chosen in the dialog; none: its own
    std::optional<std::pair<const char*, double>> kept;  // the one value kept of a key column
    std::function<void(scv::TAnalysisPanel&)> panel;
    bool flip = false;
};

void Type(QLineEdit& edit, const char* text) {
    edit.setText(QString::fromUtf8(text));
}

}  // namespace

class FrontEndsAgreeTest : public QObject {
    Q_OBJECT

private slots:
    // Every case reads the published measurement files: without them, one sentence at once,
    // not a wait for a window that will never show them.
    void initTestCase() {
        QVERIFY2(QFileInfo(kData).isDir(),
                 qPrintable(QStringLiteral("the shared measurement files are not at %1; set "
                                           "SCV_CV_DATA to their folder and configure again")
                                .arg(kData)));
    }
    void init() {
        errors_.clear();
        QVERIFY(form_.Open());
        exports_ = &scv::InstallResultExport(*form_);
        analysis_ = &scv::InstallMeasurementAnalysis(*form_, *exports_);
        scv::InstallErrorBoxPresenter(
            [this](const std::string& text, const std::string&) { errors_ << text.c_str(); });
        form_->Edit2->clear();
        form_->Edit4->clear();
    }
    void cleanup() {
        scv::InstallErrorBoxPresenter({});
        scv::InstallSweepChooser({});
        form_.Close();
    }

    void everyNumberIsTheCommandLinesToTheLastBit_data() {
        QTest::addColumn<int>("index");
        for (int k = 0; k < static_cast<int>(Cases().size()); ++k) {
            QTest::newRow(Cases()[static_cast<std::size_t>(k)].name) << k;
        }
    }
    void everyNumberIsTheCommandLinesToTheLastBit() {
        QFETCH(int, index);
        const Case& c = Cases()[static_cast<std::size_t>(index)];
        scv::TDataTable window;
        WindowResults(c, window);
        if (QTest::currentTestFailed()) {
            return;
        }
        const std::vector<std::vector<std::string>> line = CommandLineResults(c);
        QVERIFY2(line.size() >= 2, "the command line printed no CSV row");
        const std::vector<std::string>& names = line.front();
        QCOMPARE(line.size() - 1, window.rows.size());
        std::size_t compared = 0;
        for (std::size_t column = 0; column < names.size(); ++column) {
            if (names[column] == "File" || names[column] == "Warning") {
                continue;  // the paths as given, and the remedies in each front end's words
            }
            const auto found = std::ranges::find(window.header, names[column]);
            QVERIFY2(found != window.header.end(), names[column].c_str());
            const auto at = static_cast<std::size_t>(found - window.header.begin());
            for (std::size_t row = 0; row + 1 < line.size(); ++row) {
                const std::string windows = scv::CellText(window.rows[row].at(at));
                const std::string lines = line[row + 1].at(column);
                QVERIFY2(windows == lines,
                         qPrintable(QStringLiteral("%1, row %2: %3 and %4")
                                        .arg(QString::fromStdString(names[column]))
                                        .arg(row)
                                        .arg(QString::fromStdString(windows),
                                             QString::fromStdString(lines))));
                compared += lines.empty() ? 0U : 1U;
            }
        }
        QVERIFY(compared + 1 >= line.size());  // every row gave numbers to compare
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
    }

    // The window's レポートを保存… and schottky-cv-fit --report draw the same pages for the same
    // analysis: every line of a value ± σ (the results, a series' table) is the same text.
    void theReportIsTheSamePagesFromEither_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("one sweep") << 0;
        QTest::newRow("a series") << 1;
    }
    void theReportIsTheSamePagesFromEither() {
        QFETCH(int, index);
        const Case& c = Cases()[static_cast<std::size_t>(index)];
        scv::TDataTable window;
        WindowResults(c, window);
        if (QTest::currentTestFailed()) {
            return;
        }
        const scv::TAnalysisState& state = *analysis_->State();
        const QByteArray windows =
            scv::AnalysisReportPdf(state, scv::SavedFilesOf(state), {"sample 7", "", ""});
        QTemporaryDir folder;
        const QString path = folder.filePath("line.pdf");
        QStringList arguments;
        for (const QString& file : c.files) {
            arguments << kData + "/" + file;
        }
        arguments << c.options << "--csv"
                  << "--report" << path << "--sample"
                  << "sample 7";
        QProcess fit;
        fit.start(QStringLiteral(SCV_FIT_PROGRAM), arguments);
        QVERIFY2(fit.waitForFinished(kWaitMs), "schottky-cv-fit did not finish");
        QFile written(path);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(fit.readAllStandardError()));
        const QStringList fromWindow = ValueLines(PdfText(windows));
        const QStringList fromLine = ValueLines(PdfText(written.readAll()));
        QVERIFY2(fromWindow.size() >= 2, qPrintable(fromWindow.join('\n')));
        QCOMPARE(fromWindow, fromLine);
    }

private:
    // What a PDF's pages say, as pdftotext reads them in their layout.
    static QString PdfText(const QByteArray& pdf) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {"-layout", "-", "-"});
        text.write(pdf);
        text.closeWriteChannel();
        if (!text.waitForFinished(kWaitMs)) {
            qWarning("pdftotext did not finish within %d ms", kWaitMs);
            return {};
        }
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    static QStringList ValueLines(const QString& text) {
        QStringList lines;
        for (const QString& line : text.split('\n')) {
            if (line.contains(QStringLiteral("±"))) {
                lines << line.simplified();
            }
        }
        return lines;
    }

    static const std::vector<Case>& Cases() {
        using Panel = scv::TAnalysisPanel;
        static const std::vector<Case> cases = [] {
            QStringList temperatures;
            for (int t = 123; t <= 303; t += 10) {
                temperatures
                    << QStringLiteral("grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=%1_K.txt").arg(t);
            }
            return std::vector<Case>{
                {"thin-film cell at 303 K",
                 {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt"},
                 {"--permittivity", "10", "--carrier", "p"},
                 nullptr,
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "10");
                     p.CarrierCombo->setCurrentIndex(1);
                 }},
                {"thin-film cell, 19 temperatures",
                 temperatures,
                 {"--permittivity", "10", "--carrier", "p"},
                 nullptr,
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "10");
                     p.CarrierCombo->setCurrentIndex(1);
                 }},
                {"gain-layer detector",
                 {"lgad_ivcv_analysis/example.cv"},
                 {"--permittivity", "11.9", "--area", "1.69e-6", "--carrier", "p", "--device",
                  "lgad"},
                 nullptr,
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "11.9");
                     Type(*p.AreaEdit, "1.69e-6");
                     p.CarrierCombo->setCurrentIndex(1);
                     p.DeviceCombo->setCurrentIndex(3);  // LGAD
                 }},
                {"pad diode, 10 kHz, flipped, silicon p-n",
                 {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv"},
                 {"--column", "C[F] 10 kHz", "--flip-voltage", "--material", "Si", "--device", "pn",
                  "--area", "0.25cm2"},
                 "C[F] 10 kHz",
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.AreaEdit, "0.25cm2");
                     p.MaterialCombo->setCurrentIndex(1);  // Si
                     p.DeviceCombo->setCurrentIndex(2);    // p–n
                 },
                 true},
                {"InGaN LED at 6 K",
                 {"admproc_InGaN_LED_CpG/old_fileformat.dat"},
                 {"--column", "C 100000 Hz", "--select", "Temp. (K)=6.025"},
                 "C 100000 Hz",
                 std::pair{"Temp. (K)", 6.025},
                 [](Panel&) {}},
                {"irradiated pad at 1 kHz",
                 {"hephy_hgcal_irradiated_pad/cv.dat"},
                 {"--column", "Cp [F]", "--select", "Freq [Hz]=1000", "--permittivity", "11.9",
                  "--area", "1cm2"},
                 "Cp [F]",
                 std::pair{"Freq [Hz]", 1000.0},
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "11.9");
                     Type(*p.AreaEdit, "1cm2");
                 }},
                {"hematite electrode, 41 frequencies",
                 {"speis_hematite_mott_schottky/Hem1_EIS_dark.mpt"},
                 {"--column", "Cs/µF", "--convention", "electrochemical", "--permittivity", "80",
                  "--each"},
                 "Cs/µF",
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "80");
                     p.ConventionCombo->setCurrentIndex(1);
                 }},
                {"MOS capacitor, 11 frequencies",
                 {"dit_calculation_MOS_multifreq/example.txt"},
                 {"--device", "mos", "--permittivity", "11.7", "--area", "1e-8", "--each"},
                 nullptr,
                 std::nullopt,
                 [](Panel& p) {
                     Type(*p.PermittivityEdit, "11.7");
                     Type(*p.AreaEdit, "1e-8");
                     p.DeviceCombo->setCurrentIndex(5);  // MOS
                 }},
            };
        }();
        return cases;
    }

    void WaitUntilIdle() {
        QTRY_VERIFY_WITH_TIMEOUT(!analysis_->Busy(), kWaitMs);
        QTest::qWait(0);
    }

    // The results the window shows, every sweep, as they leave it.
    void WindowResults(const Case& c, scv::TDataTable& results) {
        scv::InstallSweepChooser([&c](QWidget&, const scv::TMeasurementTable& table,
                                      const scv::TSweepRequest& proposal,
                                      scv::TSweepsChosen chosen) {
            scv::TSweepRequest request = proposal;
            if (c.column != nullptr) {
                request.capacitanceColumn = *scv::FindColumn(table, c.column);
                request.everyValueColumn = false;
                request.capacitanceUnit.reset();
            }
            if (c.kept) {
                const std::size_t column = *scv::FindColumn(table, c.kept->first);
                request.keys = {{column, {c.kept->second}}};
            }
            chosen(request);
        });
        QStringList paths;
        for (const QString& file : c.files) {
            paths << kData + "/" + file;
        }
        analysis_->OpenFiles(paths);
        // A file the window cannot open is said in its error box: that sentence, at once.
        QTRY_VERIFY_WITH_TIMEOUT(
            (analysis_->HasMeasurement() && !analysis_->Busy()) || !errors_.isEmpty(), kWaitMs);
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        scv::TAnalysisPanel& panel = analysis_->Panel();
        c.panel(panel);
        WaitUntilIdle();
        QTest::mouseClick(panel.RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        if (c.flip) {
            panel.FlipCheck->setChecked(true);
            WaitUntilIdle();
        }
        results = scv::ResultData(scv::StateResults(*analysis_->State()), scv::ControlWording);
    }

    // The command line's CSV for the same files and settings, as lines of fields.
    static std::vector<std::vector<std::string>> CommandLineResults(const Case& c) {
        QStringList arguments;
        for (const QString& file : c.files) {
            arguments << kData + "/" + file;
        }
        arguments << c.options << "--csv";
        QProcess fit;
        fit.start(QStringLiteral(SCV_FIT_PROGRAM), arguments);
        if (!fit.waitForFinished(kWaitMs)) {
            qWarning("schottky-cv-fit did not finish within %d ms", kWaitMs);
            fit.kill();
            return {};
        }
        std::vector<std::vector<std::string>> lines;
        for (const QByteArray& line : fit.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(CsvFields(line.toStdString()));
            }
        }
        return lines;
    }

    FormFixture form_;
    scv::TResultExport* exports_ = nullptr;
    scv::TMeasurementAnalysis* analysis_ = nullptr;
    QStringList errors_;
};

SCV_QTEST_MAIN(FrontEndsAgreeTest)
#include "front_ends_agree_test.moc"
