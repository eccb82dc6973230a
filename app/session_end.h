// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace scv {

// Ends the event loop, so that the program exits normally with code 0, when the desktop
// session ends: the session manager's request closes the windows, and SIGTERM or SIGHUP (sent
// to the programs of a session that is logging off) quits the loop. So does SIGINT (Ctrl+C in
// the terminal that started the program): however the program is ended, it ends normally.
void QuitLoopWhenSessionEnds(QCoreApplication& application);

}  // namespace scv
