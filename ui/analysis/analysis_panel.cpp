#include "ui/analysis/analysis_panel.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/chart.h"
#include "ui/fast_line_series.h"

namespace scv {
namespace {

QLabel* ResultLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TAnalysisPanel::TAnalysisPanel(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("AnalysisPanel");
    setWindowTitle(QStringLiteral("測定データの解析"));
    auto* layout = new QVBoxLayout(this);

    FileLabel = ResultLabel(this, "FileLabel");
    FileLabel->setWordWrap(true);
    layout->addWidget(FileLabel);

    auto* range = new QHBoxLayout;
    FromEdit = new QLineEdit(this);
    FromEdit->setObjectName("FromEdit");
    ToEdit = new QLineEdit(this);
    ToEdit->setObjectName("ToEdit");
    AutomaticButton = new QPushButton(QStringLiteral("自動"), this);
    AutomaticButton->setObjectName("AutomaticButton");
    AutomaticButton->setToolTip(
        QStringLiteral("R² ≥ 0.999 となる最も広い範囲（5 点以上）。なければ R² が最も高い範囲"));
    range->addWidget(new QLabel(QStringLiteral("当てはめ範囲"), this));
    range->addWidget(FromEdit);
    range->addWidget(new QLabel(QStringLiteral("V から"), this));
    range->addWidget(ToEdit);
    range->addWidget(new QLabel(QStringLiteral("V まで"), this));
    range->addWidget(AutomaticButton);
    layout->addLayout(range);

    FlipCheck = new QCheckBox(
        QStringLiteral("V の符号を反転（逆バイアスが正の電圧で記録されたとき）"), this);
    FlipCheck->setObjectName("FlipCheck");
    layout->addWidget(FlipCheck);

    auto* results = new QFormLayout;
    DonorDensityLabel = ResultLabel(this, "DonorDensityLabel");
    DiffusionPotentialLabel = ResultLabel(this, "DiffusionPotentialLabel");
    RSquaredLabel = ResultLabel(this, "RSquaredLabel");
    results->addRow(QStringLiteral("ドナー密度 N_D:"), DonorDensityLabel);
    results->addRow(QStringLiteral("拡散電位 V_d:"), DiffusionPotentialLabel);
    results->addRow(QStringLiteral("決定係数 R²:"), RSquaredLabel);
    layout->addLayout(results);
    SlopeNote = ResultLabel(this, "SlopeNote");
    SlopeNote->setWordWrap(true);
    layout->addWidget(SlopeNote);

    ProfileChart = new TChart(this);
    ProfileChart->setObjectName("ProfileChart");
    ProfileChart->setMinimumSize(360, 220);
    ProfileChart->SetTitle({QStringLiteral("見かけのドーピング分布 N(W)")});
    ProfileChart->Plot().xAxis->setLabel(QStringLiteral("W (m)"));
    ProfileChart->Plot().yAxis->setLabel(QStringLiteral("N (m⁻³)"));
    ProfileChart->SetAxisPattern(*ProfileChart->Plot().xAxis, "#.##e-###");
    ProfileChart->SetAxisPattern(*ProfileChart->Plot().yAxis, "#.##e-###");
    TFastLineSeries& profile = ProfileChart->AddSeries("Profile");
    profile.SetSeriesColor(QColor(0, 90, 200));  // measured, as on the main window's charts
    profile.DrawAsMarkers();
    layout->addWidget(ProfileChart, 1);

    auto* buttons = new QHBoxLayout;
    RecalculateButton = new QPushButton(QStringLiteral("再計算"), this);
    RecalculateButton->setObjectName("RecalculateButton");
    RecalculateButton->setToolTip(
        QStringLiteral("比誘電率と電極面積を入力欄から読み直して当てはめる"));
    ApplyButton = new QPushButton(QStringLiteral("入力欄に反映"), this);
    ApplyButton->setObjectName("ApplyButton");
    ApplyButton->setToolTip(
        QStringLiteral("求めたドナー密度と拡散電位を入力欄に書き込む（実行で理論曲線を描く）"));
    buttons->addStretch();
    buttons->addWidget(RecalculateButton);
    buttons->addWidget(ApplyButton);
    layout->addLayout(buttons);
    ShowNoResult();
}

void TAnalysisPanel::ShowNoResult() {
    const QString none = QStringLiteral("—");
    DonorDensityLabel->setText(none);
    DiffusionPotentialLabel->setText(none);
    RSquaredLabel->setText(none);
    SlopeNote->clear();
    ApplyButton->setEnabled(false);
}

}  // namespace scv
