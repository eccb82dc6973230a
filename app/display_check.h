#pragma once

namespace scv {

// Whether the window system Qt will use can be reached. When it cannot, the program says so
// in one line instead of letting Qt abort.
bool DisplayAvailable();

// The line printed when there is no display.
const char* NoDisplayMessage();

}  // namespace scv
