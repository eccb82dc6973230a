// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_analysis.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTableWidget>

#include "model/exceptions.h"
#include "model/file_hash.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/analysis_report.h"
#include "ui/analysis/control_wording.h"
#include "ui/analysis/measurement_charts.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/analysis/panel_results.h"
#include "ui/analysis/panel_settings.h"
#include "ui/analysis/range_drag.h"
#include "ui/analysis/recent_files.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/background_work.h"
#include "ui/chart.h"
#include "ui/deferred.h"
#include "ui/export/result_export.h"
#include "ui/export/save_dialogs.h"
#include "ui/export/save_file.h"
#include "ui/file_dialog.h"
#include "ui/guard.h"

namespace scv {
namespace {

// Takes measurements from files to the charts and the panel, and keeps the history of their
// analysis. Reading and fitting run as background work, which returns a delivery that touches the
// widgets. An analysed state is never altered: a change computes a new one from state_, and Show
// puts it in place and keeps the old one for undo, so that undo and redo only exchange pointers
// and refill the fields. The panel, settings_ and results_ come into being together in Panel(), so
// code that may run before a file is opened tests for them or for state_ first.
QString Text(double value) {
    return QString::fromStdString(FormatNumber(value));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

const QString kAnalysingText = QStringLiteral("測定データを解析しています…");
// The most states the undo stack keeps; Show drops the oldest when one more arrives.
constexpr std::size_t kUndoDepth = 100;

}  // namespace

// The form is the QObject parent and deletes this object with itself, so form_ does not dangle
// while the slots connected here can run.
TMeasurementAnalysis::TMeasurementAnalysis(TForm1& form, TResultExport& exports)
    : QObject(&form),
      form_(form),
      exports_(exports),
      charts_(std::make_unique<TMeasurementCharts>(form)),
      work_(new TBackgroundWork(form, QStringLiteral("測定データを読み込んでいます…"))) {
    setObjectName("MeasurementAnalysis");
    auto* open = new QShortcut(QKeySequence::Open, &form, nullptr, nullptr, Qt::WindowShortcut);
    open->setObjectName("OpenShortcut");
    connect(open, &QShortcut::activated, this, DeferredSlot(this, [this] { Open(); }));
    // Qt sends drag and drop events only to a widget that accepts drops; the filter then sees them
    // before the form does.
    form.setAcceptDrops(true);
    form.installEventFilter(this);
    // The window's shortcuts reach its tool windows too: the panel takes Ctrl+Z as well.
    AddUndoShortcuts(form);
    InstallRangeDrag(
        *form.Chart2, [this] { return HasMeasurement(); },
        [this](TFitRange range) { FitOverDrawnRange(range); });
    connect(&exports, &TResultExport::ChartMenuBuilt, this, [this](QMenu& menu, TChart& chart) {
        // The signal names the chart whose menu was built. The panel's charts are attached to the
        // same exports, and their menus get no entries from here.
        if (&chart == form_.Chart1 || &chart == form_.Chart2) {
            AddChartEntries(menu);
        }
    });
}

// Defaulted where the types held by the unique pointers are complete, which deleting them
// requires.
TMeasurementAnalysis::~TMeasurementAnalysis() = default;

// The panel is made when a measurement is first opened: a program that never opens one does
// not pay for it at start-up.
TAnalysisPanel& TMeasurementAnalysis::Panel() {
    // Later calls return the same panel. Since settings_ and results_ are made in the same pass,
    // code that has called Panel() may use both without a test.
    if (panel_ != nullptr) {
        return *panel_;
    }
    panel_ = new TAnalysisPanel(&form_);
    TPanelRequests requests;
    requests.refit = [this] { Refit(); };
    requests.fitOverTypedRange = [this] { FitOverTypedRange(); };
    requests.fitAutomatically = [this] { FitAutomatically(); };
    requests.flip = [this](bool flip) {
        Compute([flip](const TAnalysisState& state, const TAnalysisProgress& progress) {
            return WithFlip(state, flip, progress);
        });
    };
    requests.activate = [this](std::size_t sweep) {
        // Choosing the sweep already shown is ignored; it would otherwise compute an equal state
        // and add a step to the undo history.
        if (state_ != nullptr && sweep != state_->active) {
            Activate(sweep);
        }
    };
    requests.applyToFields = [this] { ApplyToFields(); };
    // Writes the results again from the state at hand, without a fit and without an undo step.
    requests.reshow = [this] {
        if (state_ != nullptr) {
            results_->Show(*state_, Sources());
        }
    };
    settings_ = new TPanelSettings(*panel_, std::move(requests));
    results_ = std::make_unique<TPanelResults>(*panel_);
    AttachExports();
    return *panel_;
}

// The panel's profile, series table and plots leave the window as the charts do.
void TMeasurementAnalysis::AttachExports() {
    // The data comes from a function that looks at state_ when it is called, so an export holds
    // the analysis shown at that moment, or an empty table after the measurement was closed.
    exports_.AttachChart(
        *panel_->ProfileChart,
        {QStringLiteral("schottky-cv-profile.png"), QStringLiteral("schottky-cv-profile.csv"),
         [this] { return state_ ? ProfileTable(*state_) : TDataTable{}; }, true});
    // The series table and its two plots share one set of data and one CSV name; only the name of
    // the image differs, so it is the parameter.
    const auto seriesSource = [this](const QString& image) {
        return TExportSource{image, QStringLiteral("schottky-cv-series.csv"),
                             [this] {
                                 return state_ ? ResultData(StateResults(*state_), ControlWording)
                                               : TDataTable{};
                             },
                             false};
    };
    exports_.AttachTable(*panel_->SeriesTable, seriesSource(QString()));
    TExportSource densitySource = seriesSource(QStringLiteral("schottky-cv-series-density.png"));
    densitySource.logarithmicAxis = true;
    exports_.AttachChart(*panel_->DensityPlot, densitySource);
    exports_.AttachChart(*panel_->InterceptPlot,
                         seriesSource(QStringLiteral("schottky-cv-series-intercept.png")));
}

// Runs for each menu as it is built, so the entries are enabled or greyed by whether a measurement
// is shown at that time.
void TMeasurementAnalysis::AddChartEntries(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(QStringLiteral("測定データを開く…"), this,
                   DeferredSlot(this, [this] { Open(); }));
    menu.addAction(QStringLiteral("測定データを閉じる"), this,
                   DeferredSlot(this, [this] { Close(); }))
        ->setEnabled(HasMeasurement());
    menu.addAction(QStringLiteral("解析パネルを表示"), this,
                   DeferredSlot(this, [this] { ShowPanel(); }))
        ->setEnabled(HasMeasurement());
    menu.addAction(QStringLiteral("測定データを保存…"), this,
                   DeferredSlot(this, [this] { SaveMeasured(); }))
        ->setEnabled(HasMeasurement());
    menu.addAction(QStringLiteral("解析を保存…"), this,
                   DeferredSlot(this, [this] { SaveAnalysis(); }))
        ->setEnabled(HasMeasurement());
    menu.addAction(QStringLiteral("レポートを保存…"), this,
                   DeferredSlot(this, [this] { SaveReport(); }))
        ->setEnabled(HasMeasurement());
    QMenu* recent = menu.addMenu(QStringLiteral("最近使ったファイル"));
    const QStringList files = RecentFiles();
    recent->setEnabled(!files.isEmpty());
    for (const QString& file : files) {
        recent
            ->addAction(QFileInfo(file).fileName(), this,
                        DeferredSlot(this, [this, file] { OpenFiles({file}); }))
            ->setToolTip(file);
    }
    // Qt menus show no tool tips unless told to. Here the tip gives the full path, which tells
    // apart two files of the same name in different folders.
    recent->setToolTipsVisible(true);
    recent->addSeparator();
    recent->addAction(QStringLiteral("一覧を消去"), this, [] { ForgetRecentFiles(); });
}

bool TMeasurementAnalysis::Busy() const {
    return work_->Busy();
}

// Null without a state, and also where the active sweep holds no measurement. The object belongs
// to the state, so the pointer must not be kept beyond a change of state.
const TMeasurement* TMeasurementAnalysis::Measurement() const {
    return state_ != nullptr ? state_->Active().measurement.get() : nullptr;
}

// A sweep can be shown with its points alone; it then has no analysis, and the result is null
// although a measurement is there.
const TMottSchottkyFit* TMeasurementAnalysis::Fit() const {
    return state_ != nullptr && state_->Active().analysis ? &state_->Active().analysis->fit
                                                          : nullptr;
}

// Other URLs are left out, so a drag of web links alone gives an empty list and is not accepted.
QStringList TMeasurementAnalysis::LocalFiles(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

bool TMeasurementAnalysis::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &form_) {
        return QObject::eventFilter(watched, event);
    }
    // Both events derive from QDropEvent, so one cast serves them. Accepting them is what lets a
    // drop follow; a drag without local files goes on to the form's ordinary handling.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!LocalFiles(drag->mimeData()->urls()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The paths are copied out at once, because the mime data need not outlive the drop event.
        const QStringList paths = LocalFiles(drop->mimeData()->urls());
        if (!paths.isEmpty()) {
            drop->acceptProposedAction();
            // The drag's own loop is still running: the files open once it has ended.
            QMetaObject::invokeMethod(
                this, [this, paths] { Guarded([&] { OpenFiles(paths); }); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TMeasurementAnalysis::Open() {
    ChooseMeasurementFiles(form_, [this](const QStringList& paths) { OpenFiles(paths); });
}

namespace {

// What the regular files among `paths` hold together, in bytes.
qint64 RegularFileBytes(const QStringList& paths) {
    qint64 bytes = 0;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // A folder, a device or a missing path counts as nothing here.
        bytes += file.isFile() ? file.size() : 0;
    }
    return bytes;
}

// The shift by 20 divides by 1024 × 1024 and drops the remainder: 300,000,000 bytes are given as
// 286 MB.
QString LargeFilesQuestion(qint64 bytes) {
    return QStringLiteral(
               "開くファイルは合わせて %1 MB あります。読み込みに時間とメモリがかかり"
               "ます（グラフには点を間引いて描きます）。開きますか？")
        .arg(bytes >> 20);
}

}  // namespace

void TMeasurementAnalysis::OpenFiles(const QStringList& paths) {
    // Only a path on its own is tried as a saved analysis; one chosen together with other files is
    // read as a measurement like them.
    if (paths.size() == 1 && IsAnalysisFile(paths.front())) {  // by its name alone
        OpenAnalysis(paths.front());
        return;
    }
    ReadFiles(paths, false);
}

// May run twice for the same paths. The first pass adds up the sizes and, above
// kLargeMeasurementBytes, delivers a question in place of tables; a yes starts the second pass
// with `sizeConfirmed` set, which skips the test and so cannot ask again.
void TMeasurementAnalysis::ReadFiles(const QStringList& paths, bool sizeConfirmed) {
    std::vector<std::string> files;
    for (const QString& path : paths) {
        // The model takes a path as bytes in the file system's encoding; decodeName turns it back
        // wherever Qt needs it.
        files.push_back(QFile::encodeName(path).toStdString());
    }
    work_->Start([this, paths, files, sizeConfirmed](TWorkProgress& progress) -> TDelivery {
        if (!sizeConfirmed) {
            if (const qint64 bytes = RegularFileBytes(paths); bytes > kLargeMeasurementBytes) {
                return [this, paths, bytes] {
                    Confirm(form_, LargeFilesQuestion(bytes),
                            [this, paths] { ReadFiles(paths, true); });
                };
            }
        }
        // Shared, so that the delivery, the sweep dialog and the state after it can hold the same
        // tables without copying the points.
        auto tables = std::make_shared<std::vector<TMeasurementTable>>();
        QStringList failures;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Counts the files before this one as done: with four files, halfway through the third
            // gives (2 + 0.5) / 4 = 0.625.
            const auto report = [&](double fraction) {
                return progress.Report((static_cast<double>(i) + fraction) /
                                       static_cast<double>(files.size()));
            };
            try {
                // Hashed in the same read: what a saved analysis or a report names is what was
                // read.
                tables->push_back(ReadMeasurementFile(files[i], report, true));
            } catch (const EAbort&) {
                // An abort has to end the whole work; the handler below would list it as one more
                // unreadable file and read on.
                throw;
            } catch (const Exception& error) {
                // A file that fails does not stop the others: its message is kept for FilesRead,
                // which reports them together.
                failures << Q(error.Message());
            }
        }
        return [this, tables, failures, files] {
            if (!tables->empty()) {
                RememberFolderOf(QFile::decodeName(files.back().c_str()));
                QStringList read;
                // The recent files take only what was read, by the names in the tables, while the
                // folder remembered is that of the last file asked for.
                for (const TMeasurementTable& table : *tables) {
                    read << QFile::decodeName(table.fileName.c_str());
                }
                RememberRecentFiles(read);
            }
            FilesRead(tables, failures);
        };
    });
}

// An analysis arrives from outside, as a measurement does: it is read off the GUI thread, a
// regular file of a bounded size, and every value of it is checked before it is used.
void TMeasurementAnalysis::OpenAnalysis(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    work_->Start(
        [this, file](TWorkProgress&) -> TDelivery {
            const std::string json = ReadAnalysisFile(file);  // its failures name the file
            std::shared_ptr<TSavedAnalysis> saved;
            try {
                saved = std::make_shared<TSavedAnalysis>(ReadAnalysisJson(json));
            } catch (const Exception& error) {
                // The JSON reader is given only text, so the file's name is put in front of its
                // message here.
                throw Exception("'" + file + "': " + error.Message());
            }
            return [this, saved] { Reopen(saved); };
        },
        QStringLiteral("解析ファイルを読み込んでいます…"));
}

namespace {

// Why a file an analysis names cannot be taken as it was saved, where it cannot: "'a.csv'
// が見つかりません（…）", "'a.csv' は解析を保存したときから変わっています（…）".
struct TFileAway {
    // The index in the saved analysis's list of files, where Reopen writes the path of the file
    // chosen instead.
    std::size_t file = 0;
    std::string why;
};

// The file the analysis names read again, hashed in the same read and checked against the hash
// saved; none and `away` set where it is not there or has changed.
std::optional<TMeasurementTable> ReadSavedFile(const TSavedFile& file, std::size_t k,
                                               const TReadProgress& report,
                                               std::optional<TFileAway>& away) {
    const QString path = QFile::decodeName(file.path.c_str());
    // Tested before reading, so that a missing file is told apart from one that is there but
    // differs.
    if (!QFileInfo::exists(path)) {
        away = TFileAway{k, "'" + file.path + "' が見つかりません（移動または削除されました）"};
        return std::nullopt;
    }
    const std::string changed =
        "'" + file.path + "' は解析を保存したときから変わっています（SHA-256 が違います）";
    try {
        TMeasurementTable table = ReadMeasurementFile(file.path, report, true);
        // Other contents are refused even when they read well, since the saved ranges and settings
        // were chosen for the saved bytes.
        if (table.sha256 != file.sha256) {
            away = TFileAway{k, changed};
            return std::nullopt;
        }
        return table;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        // A file replaced by other bytes may no longer read at all: it has changed.
        std::string hash;
        // A failure to hash leaves the string empty, and the test below then does not call the
        // file changed. The reader's own error is thrown on instead, as it is where the hash still
        // matches.
        try {
            hash = FileSha256(file.path);
        } catch (const Exception&) {
        }
        if (!hash.empty() && hash != file.sha256) {
            away = TFileAway{k, changed};
            return std::nullopt;
        }
        throw;
    }
}

}  // namespace

// Reads the analysis's files in order. The first one away ends the work, and its delivery asks for
// a replacement, writes the path into the shared `saved` and starts again from the first file.
// Several moved files are therefore asked for one after another, and choosing none leaves the
// window as it was.
void TMeasurementAnalysis::Reopen(std::shared_ptr<TSavedAnalysis> saved) {
    work_->Start([this, saved](TWorkProgress& progress) -> TDelivery {
        auto tables = std::make_shared<std::vector<TMeasurementTable>>();
        // The files take the progress's first part, the analysis the last.
        const double parts = static_cast<double>(saved->files.size()) + 1;
        for (std::size_t k = 0; k < saved->files.size(); ++k) {
            const auto report = [&](double fraction) {
                // With three files `parts` is 4: halfway through the second gives (1 + 0.5) / 4 =
                // 0.375, and the analysis below runs from 0.75 to 1.
                return progress.Report((static_cast<double>(k) + fraction) / parts);
            };
            std::optional<TFileAway> away;
            std::optional<TMeasurementTable> table =
                ReadSavedFile(saved->files[k], k, report, away);
            if (away) {
                // A file moved or changed since the analysis was saved is named, and asked for.
                return [this, saved, away = *away] {
                    // Guarded reports the reason and lets the code go on to the file dialog; a
                    // bare throw would leave the delivery before it.
                    Guarded([&] {
                        throw Exception(away.why + "。同じ内容のファイルを選んでください");
                    });
                    ChooseMeasurementFiles(
                        form_, [this, saved, k = away.file](const QStringList& paths) {
                            if (!paths.isEmpty()) {
                                // Only the path changes, not the saved hash, so the chosen file is
                                // checked like the first and must have the same contents. Where
                                // several were chosen, the first is taken.
                                saved->files[k].path =
                                    QFile::encodeName(QFileInfo(paths.front()).absoluteFilePath())
                                        .toStdString();
                                Reopen(saved);
                            }
                        });
                };
            }
            // ReadSavedFile returns without a table only where it sets `away`, so there is one to
            // take here.
            tables->push_back(std::move(*table));
        }
        auto state = std::make_shared<const TAnalysisState>(ReopenedState(
            tables, *saved,
            [&](double fraction) { return progress.Report((parts - 1 + fraction) / parts); }));
        return [this, state] {
            // Makes settings_ where no panel existed yet, so it comes before the fields are
            // written. The sources are named before Show, which passes them on to the results.
            Panel();
            settings_->Write(state->given);
            settings_->NameSources(QStringLiteral("保存した解析"));
            Show(state);
        };
    });
}

void TMeasurementAnalysis::FilesRead(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                                     const QStringList& failures) {
    // The failures are reported first, and the files that could be read are opened all the same.
    if (!failures.isEmpty()) {
        Guarded([&] { throw Exception(failures.join('\n').toStdString()); });
    }
    if (tables->empty()) {
        return;
    }
    // A file starts unflipped unless the user carries the conditions over.
    const bool flip =
        panel_ != nullptr && panel_->CarryCheck->isChecked() && panel_->FlipCheck->isChecked();
    if (tables->size() == 1) {
        const TMeasurementTable& table = tables->front();
        // Where the table leaves nothing to choose, the proposed sweeps are opened directly;
        // otherwise the dialog starts from the same proposal.
        if (!OffersAChoice(table)) {
            OpenSeries(tables, SeriesOfRequest(table, ProposedSweeps(table), flip));
            return;
        }
        ChooseSweeps(form_, table, ProposedSweeps(table),
                     [this, tables, flip](const TSweepRequest& request) {
                         OpenSeries(tables, SeriesOfRequest(tables->front(), request, flip));
                     });
        return;
    }
    // Several files: one sweep column or one capacitance column each; where a file leaves the
    // capacitance column open, the user names it once, for all.
    TSeriesRequest request;
    request.flipVoltage = flip;
    for (const TMeasurementTable& table : *tables) {
        // Asks only where no default is found although there are candidates. A table without any
        // capacitance column is not asked about and goes on to SeriesOf with the rest.
        if (!DefaultCapacitanceColumn(table).column && !CapacitanceColumns(table).empty()) {
            ChooseSweeps(form_, table, ProposedSweeps(table),
                         [this, tables, request](const TSweepRequest& chosen) mutable {
                             const TMeasurementTable& first = tables->front();
                             request.capacitanceName =
                                 first.columns.at(chosen.capacitanceColumn).name;
                             OpenSeries(tables, SeriesOf(*tables, request));
                         });
            return;
        }
    }
    OpenSeries(tables, SeriesOf(*tables, request));
}

void TMeasurementAnalysis::OpenSeries(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                                      TSeries series) {
    // Sweeps that could not be made are reported with their reasons, and the others are opened;
    // with none left, the analysis shown before stays.
    if (!series.failures.empty()) {
        QStringList reasons;
        for (const TSeriesFailure& failure : series.failures) {
            reasons << Worded(failure.reason);
        }
        Guarded([&] { throw Exception(reasons.join('\n').toStdString()); });
    }
    if (series.sweeps.empty()) {
        return;
    }
    Panel();
    settings_->ResetForNewFile();
    // Filled in before Read below, which takes the settings from the panel. With several files,
    // the table of the first sweep supplies them.
    settings_->FillConstants(tables->at(series.sweeps.front().table), form_);
    std::optional<std::string> fieldError;
    TAnalysisSettings settings;
    try {
        settings = settings_->Read();
    } catch (const Exception& error) {
        // A field that cannot be read does not stop the opening: its message is kept, and the
        // conventions alone go into the settings.
        fieldError = error.Message();
        settings = settings_->ReadConventions();  // the points are shown all the same
    }
    // The settings were read from the widgets beforehand and travel by value, because widgets may
    // be used only on the GUI thread.
    work_->Start(
        [this, tables, series, settings, fieldError](TWorkProgress& progress) -> TDelivery {
            auto state = std::make_shared<const TAnalysisState>(
                OpenState(tables, series, settings,
                          [&progress](double fraction) { return progress.Report(fraction); }));
            return [this, state, fieldError] {
                Show(state);
                // Held back until the state is on screen; thrown any earlier, it would have kept
                // the points from being shown.
                if (fieldError) {
                    throw EConvertError(*fieldError);
                }
            };
        },
        kAnalysingText);
}

// The way every change to an open analysis is made: flip, settings, range and active sweep. The
// work holds the state it starts from by shared pointer, so closing the measurement meanwhile
// cannot free what it reads. The new state arrives through Show and becomes an undo step. Without
// a state nothing happens.
void TMeasurementAnalysis::Compute(TChange change) {
    if (state_ == nullptr) {
        return;
    }
    work_->Start(
        [this, state = state_, change](TWorkProgress& progress) -> TDelivery {
            auto changed = std::make_shared<const TAnalysisState>(
                change(*state, [&progress](double fraction) { return progress.Report(fraction); }));
            return [this, changed] { Show(changed); };
        },
        kAnalysingText);
}

void TMeasurementAnalysis::Refit() {
    if (state_ == nullptr) {
        return;
    }
    TAnalysisSettings settings;
    try {
        // A throw here leaves state_ as it was; only the panel's results are taken away, and the
        // error goes on to the caller to be reported.
        settings = settings_->Read();
    } catch (const Exception&) {
        panel_->ShowNoResult();  // no result beside a field that is not a number
        throw;
    }
    Compute([settings](const TAnalysisState& state, const TAnalysisProgress& progress) {
        return WithSettings(state, settings, progress);
    });
}

void TMeasurementAnalysis::FitOverTypedRange() {
    if (state_ == nullptr) {
        return;
    }
    TFitRange range;
    try {
        range = settings_->TypedRange();
    } catch (const Exception&) {
        panel_->ShowNoResult();
        throw;
    }
    // Read from the check box now and copied into the change, which runs where widgets may not be
    // touched.
    const bool every = settings_->EverySweep();
    Compute([range, every](const TAnalysisState& state, const TAnalysisProgress& progress) {
        return WithRange(state, range, every, progress);
    });
}

void TMeasurementAnalysis::FitAutomatically() {
    // There are no settings before the first file is opened; Compute then returns at once, as
    // there is no state either. An empty range in the change below asks for the automatic choice.
    const bool every = settings_ != nullptr && settings_->EverySweep();
    Compute([every](const TAnalysisState& state, const TAnalysisProgress& progress) {
        return WithRange(state, std::nullopt, every, progress);
    });
}

void TMeasurementAnalysis::FitOverDrawnRange(TFitRange range) {
    if (state_ == nullptr || Measurement() == nullptr) {
        return;
    }
    // Written as a negation so that an end that is not a number is turned away along with equal
    // and reversed ends.
    if (!(range.to > range.from)) {
        charts_->Show(*state_);  // a click, no range: the fit's own strip again
        return;
    }
    // The charts show the voltages as analysed; the range is kept in the file's own.
    const TFitRange file = FileRange(*Measurement(), range);
    TAnalysisPanel& panel = Panel();
    // Reversing the sign of V makes the ends change places: 0.2 to 0.8 V as drawn is −0.2 to −0.8
    // V in the file, and the smaller, −0.8, goes into the first field.
    panel.FromEdit->setText(Text(std::min(file.from, file.to)));
    panel.ToEdit->setText(Text(std::max(file.from, file.to)));
    // The range is read back from the fields, so the fit uses the very numbers they show and
    // follows the choice for every sweep as a typed range does.
    FitOverTypedRange();
}

// Each shortcut is a child of the window it is put on, yet they all work on the one history kept
// here.
void TMeasurementAnalysis::AddUndoShortcuts(QWidget& window) {
    for (const auto& [keys, work] : {std::pair{QKeySequence::Undo, &TMeasurementAnalysis::Undo},
                                     std::pair{QKeySequence::Redo, &TMeasurementAnalysis::Redo}}) {
        auto* shortcut = new QShortcut(keys, &window);
        connect(shortcut, &QShortcut::activated, this,
                GuardedSlot([this, work = work] { (this->*work)(); }));
    }
}

void TMeasurementAnalysis::Undo() {
    // Waits for no running work but does nothing during it: that work started from the present
    // state, and its result is to follow that one.
    if (undo_.empty() || Busy()) {
        return;
    }
    // state_ is set whenever undo_ holds something, since the stack is filled only from earlier
    // states and Close empties it.
    redo_.push_back(state_);
    std::shared_ptr<const TAnalysisState> back = std::move(undo_.back());
    undo_.pop_back();
    // The fields return to what was given for that state, so the next refit starts from it and not
    // from the values just undone.
    settings_->Write(back->given);
    Show(std::move(back), false);
}

// Undo in reverse: after A, B and C, two undos leave A shown with C and B on the redo stack, and
// the last one in, B, comes back first. No depth test is needed, because states only move between
// the stacks, and together they never exceed what Show allowed.
void TMeasurementAnalysis::Redo() {
    if (redo_.empty() || Busy()) {
        return;
    }
    undo_.push_back(state_);
    std::shared_ptr<const TAnalysisState> forward = std::move(redo_.back());
    redo_.pop_back();
    settings_->Write(forward->given);
    Show(std::move(forward), false);
}

// Goes through Compute like a change of settings, so a switch between sweeps can be undone too.
void TMeasurementAnalysis::Activate(std::size_t sweep) {
    Compute([sweep](const TAnalysisState& state, const TAnalysisProgress&) {
        return WithActive(state, sweep);
    });
}

void TMeasurementAnalysis::ApplyToFields() {
    const TMottSchottkyFit* fit = Fit();
    // Null both without a measurement and where the active sweep has no result; the form's fields
    // then keep their contents.
    if (fit == nullptr) {
        return;
    }
    // The constants the fit used, so that 実行 draws the theory through the measurement.
    const TAnalysisSettings& used = state_->Active().resolved->settings;
    form_.Edit1->setText(Text(fit->density));
    form_.Edit2->setText(Text(used.permittivity));
    form_.Edit3->setText(Text(fit->voltageIntercept));
    form_.Edit4->setText(Text(used.area));
}

void TMeasurementAnalysis::ShowPanel() {
    if (state_ == nullptr) {
        return;
    }
    TAnalysisPanel& panel = Panel();
    // Placed only when it was hidden, so a panel the user has moved stays where it is.
    if (!panel.isVisible()) {
        panel.PlaceBeside(form_);
    }
    panel.show();
    panel.raise();
}

void TMeasurementAnalysis::Close() {
    // Comes before the test for a state, because a first file may still be loading with nothing
    // shown yet.
    work_->Cancel();
    if (state_ == nullptr) {
        return;
    }
    state_.reset();
    // Both histories go with the measurement, so closing cannot be undone and no old state keeps
    // its tables in memory.
    undo_.clear();
    redo_.clear();
    charts_->Clear();
    // Only Show sets a state, and it calls Panel(), so the panel exists here. It is hidden, not
    // deleted, and its fields remain for the next file.
    panel_->hide();
    emit StateShown();
}

// The one place where a state becomes the current one. Undo and Redo pass false for `recorded`,
// having moved the states between the stacks themselves; recording here would also clear what is
// left to redo.
void TMeasurementAnalysis::Show(std::shared_ptr<const TAnalysisState> state, bool recorded) {
    // Asked before the lines below, which move state_ away and then set it anew.
    const bool first = state_ == nullptr;
    if (recorded && state_ != nullptr) {
        undo_.push_back(std::move(state_));
        if (undo_.size() > kUndoDepth) {
            undo_.erase(undo_.begin());
        }
        // The undone states followed from the one being replaced, not from the new one, so they
        // can no longer be redone.
        redo_.clear();
    }
    state_ = std::move(state);
    TAnalysisPanel& panel = Panel();
    {
        // Without the blocker, setting the box from code could raise the flip request and start
        // another computation for a state already shown.
        const QSignalBlocker quiet(panel.FlipCheck);
        panel.FlipCheck->setChecked(!state_->sweeps.empty() &&
                                    state_->sweeps.front().source.choice.flipVoltage);
    }
    charts_->Show(*state_);
    results_->Show(*state_, Sources());
    // A panel the user has closed comes back with the next state, undo and redo included.
    if (first || !panel.isVisible()) {
        ShowPanel();
    }
    // Sent last, so that a receiver finds the new state in Measurement() and Fit() and the charts
    // and results already drawn.
    emit StateShown();
}

// Needs settings_, so it may be called only after Panel().
TConstantSources TMeasurementAnalysis::Sources() const {
    return {settings_->PermittivitySource(), settings_->AreaSource(), settings_->StatesSource()};
}

// The form owns the new object as its QObject parent; the caller must not delete it or use the
// reference after the form is gone.
TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports) {
    return *new TMeasurementAnalysis(form, exports);
}

}  // namespace scv
