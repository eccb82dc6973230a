// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/warning.h"
#include "model/measurement/reading/remedied_text.h"

namespace scv {

// The window's words for the settings: its controls, as the panel labels them. A remedy in a
// sentence is the program's name for the choice (RemedyName: 「V の符号を反転」, 規約「電気化学」),
// an aside the control's name in brackets (「伝導型」).
std::string ControlWording(const TRemedy& remedy);

// A text of the model's with its remedies named as the window names them.
QString Worded(const TRemediedText& text);
QString Worded(const TWarning& warning);

// The panel's name of the field or box that holds a setting, for a problem with it: "比誘電率
// ε_s", "N_C / N_V".
QString FieldName(TSetting setting);

// Where a constant came from, as the results say it: `given` is what the panel knows of a value
// the user gave ("入力", "メイン画面の欄", "保存した解析"); `detail` what in the file says it.
//   Header → "ファイルのヘッダー", Column → "列 'area(mm2)'", Material → "材料 Si"
QString SourceName(TConstantSource source, const QString& given, const std::string& detail,
                   const TAnalysisSettings& used);

}  // namespace scv
