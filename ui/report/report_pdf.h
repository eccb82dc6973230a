// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace scv {

struct TReport;

// The report as A4 pages of PDF, drawn as text and vectors (what pdftotext reads is what the
// page says). Page 1 says what was found: the title with the sample, who measured it and the
// note, the date and the program; the results, each quantity with its value ± σ in the digits
// the command line prints, its unit and the lab's, and how it was found; the constants and
// their sources; every warning in full; then the C–V and Mott–Schottky charts side by side. A
// series follows as a table of a row a sweep (laid out once, its header on every page, never a
// number wrapped), its plots against its key and its warnings sweep by sweep. The files and
// their SHA-256 hashes close it, a hash a line. Off screen; a caller may be any thread that
// owns no widget.
QByteArray ReportPdf(const TReport& report);

}  // namespace scv
