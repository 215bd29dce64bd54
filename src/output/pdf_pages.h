// Printed pages drawn as a PDF document, through cairo, with the font pango finds: every
// character in DejaVu Sans Mono (its bold, oblique and bold oblique for the driver's bold
// and italic), underlined where the driver's underline is on.
//
// The page is a grid: a quarter inch of paper is left on every side; the rest holds the
// page's lines (the driver's page length, 66 for continuous paper) and 80 columns, or as
// many as the widest line of the job, so that nothing printed falls off the paper. The font
// is as large as both allow, and its advance is the column width: each glyph is placed at
// its own column (positions are never rounded, so columns cannot drift along a line).
// Characters are CP437, drawn as the Unicode characters of their glyphs.
#pragma once

#include <string>
#include <string_view>

#include "output/printed_pages.h"
#include "platform/printer.h"

namespace q7 {

// The PDF document of the job's pages; false when cairo could not make it (no memory).
bool renderPdf(std::string_view job, const PrinterCodes& codes, PdfPaper paper, std::string& pdf);

}  // namespace q7
