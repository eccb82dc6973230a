// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;

namespace scv {

// The program's desktop id: the name of its desktop entry, metainfo and icon files.
inline const QString kApplicationId = QStringLiteral("org.schottkycv.SchottkyCV");

// The sizes of the icon files made at build time and carried in the program.
inline constexpr int kIconSizes[] = {16, 22, 32, 48, 64, 128, 256};

// The program's icon, drawn: a red C–V curve rising over a small coordinate frame on white,
// painted into a square of `size` pixels on `painter` (an image, an SVG generator, ...).
void PaintApplicationIcon(QPainter& painter, double size);

// The icon drawn into an image of `size` × `size` pixels.
QImage DrawApplicationIcon(int size);

// The icon the window carries: the files drawn at build time, each read only when a desktop
// asks for that size.
QIcon ApplicationIcon();

}  // namespace scv
