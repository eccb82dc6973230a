// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

class QCPPainter;

namespace scv {

struct TReportChart;

// Draws `chart` into `area` of a page painted by `painter` (one unit a point), as vectors: a
// white plot with its title, axis titles with their units, ticks and tick labels, its points
// and lines, the shaded range, the marked points named beside them and its legend below the
// plot, outside the data. Off screen: a chart widget of the area's size is made and let go.
void DrawReportChart(QCPPainter& painter, const QRectF& area, const TReportChart& chart);

}  // namespace scv
