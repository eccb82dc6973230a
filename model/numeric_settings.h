// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scv {

// The one-byte number marks of the user's locale, used by every number conversion.
extern char DecimalMark;    // "." unless the locale says otherwise
extern char ThousandsMark;  // "," unless the locale says otherwise; axis labels only

// Reads both marks from the user's locale (LC_ALL, LC_NUMERIC, LANG). A separator that is
// not exactly one byte long, or a locale that cannot be loaded, gives the default.
void LoadNumericSettings();

// `separator` when it is exactly one byte long, `fallback` otherwise (also for null).
char SingleByteSeparatorOr(const char* separator, char fallback);

}  // namespace scv
