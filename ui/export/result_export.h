#pragma once

#include <QObject>
#include <QPoint>

#include <vector>

#include "model/junction_sweep.h"

class QMenu;

namespace scv {

class TChart;
class TForm1;

// What leaves the window: each chart's context menu saves or copies the chart as an image
// and the latest run's points as data, and the listing's context menu adds the data entries
// to its standard ones. Every entry runs under the guard, so a failure shows the error box.
// It lives as a child of the window, as long as the window.
class TResultExport : public QObject {
    Q_OBJECT

public:
    explicit TResultExport(TForm1& form);

    // The points of the latest run as the charts hold them: V and C from Chart1, 1/C² from
    // Chart2. After a run that ended on an exception, the points delivered before it.
    std::vector<TSweepPoint> Points() const;

    // The menus, built afresh with the entries' enabled states of this moment; the caller owns
    // them. The data entries are disabled while there are no points.
    QMenu* ChartMenu(TChart& chart);
    QMenu* ListingMenu();

    // The entries' work: asking for a file where it saves, then writing it whole or not at all.
    void SaveImage(TChart& chart);
    void CopyImage(TChart& chart);
    void SaveData();
    void CopyData();

signals:
    // A chart's menu has its export entries; others may add theirs before it shows.
    void ChartMenuBuilt(QMenu& menu, TChart& chart);

private:
    void AddDataEntries(QMenu& menu);
    void Popup(QMenu* menu, const QPoint& globalPosition);

    TForm1& form_;
};

// Gives the window its export menus; returns the object that serves them.
TResultExport& InstallResultExport(TForm1& form);

}  // namespace scv
