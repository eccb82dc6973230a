// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "model/data_table.h"
#include "model/junction_sweep.h"

class QAbstractItemView;
class QMenu;

namespace scv {

class TChart;
class TForm1;

// How a chart or a table beside the window leaves it: the names its files are offered under,
// what its data are, and whether its value axis may be made logarithmic.
struct TExportSource {
    QString imageName;  // "schottky-cv-profile.png"
    QString dataName;   // "schottky-cv-profile.csv"
    std::function<TDataTable()> data;
    bool logarithmicAxis = false;
};

// What leaves the window: each chart's context menu saves or copies the chart as an image and
// its data, and the listing's context menu adds the data entries to its standard ones. The
// analysis's charts and tables are attached and get the same menus. Every entry runs after its
// menu has closed, under the guard, so a failure shows the error box; the file dialogs do not
// block. It lives as a child of the window, as long as the window.
class TResultExport : public QObject {
    Q_OBJECT

public:
    explicit TResultExport(TForm1& form);

    // The points of the latest run as the charts hold them: V and C from Chart1, 1/C² from
    // Chart2. After a run that ended on an exception, the points delivered before it.
    std::vector<TSweepPoint> Points() const;

    // Gives `chart` (or `table`) the menus of the window's own charts, with `source`'s data.
    void AttachChart(TChart& chart, TExportSource source);
    void AttachTable(QAbstractItemView& table, TExportSource source);

    // The menus, built afresh with the entries' enabled states of this moment; the caller owns
    // them. The data entries are disabled while there are no data.
    QMenu* ChartMenu(TChart& chart);
    QMenu* ListingMenu();
    QMenu* TableMenu(QAbstractItemView& table);

    // The entries' work: asking for a file where it saves, then writing it whole or not at all.
    void SaveImage(TChart& chart);
    void CopyImage(TChart& chart);
    void SaveData();
    void CopyData();

signals:
    // A chart's menu has its export entries; others may add theirs before it shows.
    void ChartMenuBuilt(QMenu& menu, TChart& chart);

private:
    struct Attached {
        QPointer<QObject> widget;
        TExportSource source;
    };
    const TExportSource* SourceOf(const QObject& widget) const;
    void AddDataEntries(QMenu& menu, const TExportSource* source);
    void SaveTable(const TExportSource& source);
    void CopyTable(const TExportSource& source);
    void Popup(QMenu* menu, const QPoint& globalPosition);

    TForm1& form_;
    std::vector<Attached> attached_;
};

// Gives the window its export menus; returns the object that serves them.
TResultExport& InstallResultExport(TForm1& form);

}  // namespace scv
