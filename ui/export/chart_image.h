// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace scv {

class TChart;

enum class TImageFormat { Png, Svg, Pdf };

// The image format a file name asks for by its suffix, in any case: .png, .svg or .pdf.
std::optional<TImageFormat> ImageFormatOfName(const QString& fileName);

// The suffix, with its dot, that names `format`.
QString SuffixOf(TImageFormat format);

// The chart as it stands on screen (its plot, without the panel's bevel), drawn at `scale`
// times its on-screen size in pixels.
QImage ChartImage(TChart& chart, double scale);

// The chart as a file's contents: PNG drawn at `scale`, SVG through Qt SVG and PDF through the
// chart library's own export, both as vectors at the on-screen size. Throws Exception when the
// image cannot be made.
QByteArray ChartImageFile(TChart& chart, TImageFormat format, double scale);

}  // namespace scv
