#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scv {

class TChart;

// The analysis of a measurement, in a small window of its own beside the main window: the
// file and its points, the fit range with an automatic choice, the donor density and the
// diffusion potential with their standard errors and R², the apparent doping profile, and
// the button that writes the fit into the input fields. It shows; the analysis computes.
class TAnalysisPanel : public QWidget {
    Q_OBJECT

public:
    explicit TAnalysisPanel(QWidget* owner);

    QLabel* FileLabel;
    QLineEdit* FromEdit;  // V, written and read in the window's number format
    QLineEdit* ToEdit;
    QPushButton* AutomaticButton;
    QCheckBox* FlipCheck;
    QLabel* DonorDensityLabel;
    QLabel* DiffusionPotentialLabel;
    QLabel* RSquaredLabel;
    QLabel* SlopeNote;
    TChart* ProfileChart;
    QPushButton* RecalculateButton;
    QPushButton* ApplyButton;

    // Shows that there is no result (before a fit, or after one failed).
    void ShowNoResult();
};

}  // namespace scv
