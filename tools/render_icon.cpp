// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the desktop:  render_icon SIZE FILE.png | render_icon FILE.svg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/application_icon.h"

namespace {

// Paints the application icon to a file, as a 32 by 32 SVG or as a PNG of a requested size. main
// tells the two forms apart by the argument count and the .svg ending, and turns the outcome into
// status 0, 1 or 2.
bool WriteSvg(const char* path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(32, 32));
    generator.setViewBox(QRect(0, 0, 32, 32));
    generator.setTitle("schottky-cv");
    QPainter painter;
    if (!painter.begin(&generator)) {
        return false;
    }
    scv::PaintApplicationIcon(painter, 32);
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede the QGuiApplication constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");  // draws files only: no display needed
    QGuiApplication application(argc, argv);
    const bool svg = argc == 2 && std::string_view(argv[1]).ends_with(".svg");
    if (!svg && argc != 3) {
        std::fprintf(stderr, "usage: render_icon SIZE FILE.png | render_icon FILE.svg\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    // atoi gives 0 for text such as "abc", which size > 0 then rejects with status 1.
    const int size = svg ? 32 : std::atoi(argv[1]);
    const bool written =
        svg ? WriteSvg(path) : size > 0 && scv::DrawApplicationIcon(size).save(path, "PNG");
    if (!written) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
