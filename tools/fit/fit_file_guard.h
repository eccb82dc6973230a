// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include "tools/fit/fit_options.h"

namespace scv {

// A run never writes over a file it reads, nor two of its outputs into one file. It reads the
// measurement files (standard input for '-') and the --recipe; it writes the --report and its
// table on standard output (where that is a file: '>> cv.csv'). Files are compared as the
// system knows them (model/file_identity.h), so './cv.csv', a symbolic link and a hard link to
// it are all caught, and a name not there yet clashes with nothing:
//   cv.csv --report cv.csv          → "'cv.csv' に保存できません: 解析の入力ファイル 'cv.csv'
//                                      です。上書きすると測定データが失われます"
//   --recipe r.cvanalysis --report link-to-r
//                                   → "… --recipe のファイル 'r.cvanalysis' です。上書きすると
//                                      レシピが失われます"
// Throws Exception with that sentence; called before anything is read or written. The
// descriptors are the run's standard input and output.
void RefuseWritingOverInputs(const TFitOptions& options, int standardInput = STDIN_FILENO,
                             int standardOutput = STDOUT_FILENO);

}  // namespace scv
