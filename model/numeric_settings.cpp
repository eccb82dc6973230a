// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/numeric_settings.h"

#include <langinfo.h>
#include <locale.h>

namespace scv {

// Holds the process-wide number marks, which keep these defaults until LoadNumericSettings
// replaces both from the user's locale, leaving the program's global locale unchanged.
char DecimalMark = '.';
char ThousandsMark = ',';

char SingleByteSeparatorOr(const char* separator, char fallback) {
    if (separator == nullptr || separator[0] == '\0' || separator[1] != '\0') {
        return fallback;
    }
    return separator[0];
}

void LoadNumericSettings() {
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        DecimalMark = '.';
        ThousandsMark = ',';
        return;
    }
    // Each mark is copied out as a byte before freelocale, after which the strings from
    // nl_langinfo_l are no longer valid.
    DecimalMark = SingleByteSeparatorOr(::nl_langinfo_l(RADIXCHAR, locale), '.');
    ThousandsMark = SingleByteSeparatorOr(::nl_langinfo_l(THOUSEP, locale), ',');
    ::freelocale(locale);
}

}  // namespace scv
