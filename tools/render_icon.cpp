// Writes the program's icon as a PNG file for the desktop entry:  render_icon SIZE FILE
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "app/application_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_icon SIZE FILE\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size <= 0 || !scv::DrawApplicationIcon(size).save(argv[2], "PNG")) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
