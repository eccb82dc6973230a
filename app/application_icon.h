#pragma once

#include <QIcon>
#include <QImage>

namespace scv {

// The program's icon, drawn rather than stored: a red C–V curve rising over a small
// coordinate frame on white, at any square size.
QImage DrawApplicationIcon(int size);

// The icon at the sizes a desktop asks for.
QIcon ApplicationIcon();

}  // namespace scv
