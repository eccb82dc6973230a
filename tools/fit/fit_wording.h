// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "model/measurement/analysis/warning.h"
#include "model/measurement/reading/remedied_text.h"

namespace scv {

// The command line's words for the settings: its options. A remedy in a sentence is the
// program's name for the choice with the option beside it, an aside the option alone:
//   {FlipVoltage}             「V の符号を反転」（--flip-voltage）
//   {Carrier, "p"}            伝導型 p（--carrier p）
//   {Carrier, "", aside}      --carrier
//   {Sweep, "Freq", aside}    --select 'Freq=値'
std::string OptionOf(const TRemedy& remedy);
std::string OptionWording(const TRemedy& remedy);

// A text of the model's with its remedies named as the command line names them.
std::string Worded(const TRemediedText& text);
std::string Worded(const TWarning& warning);

}  // namespace scv
