// PDF as an output of the channel: a printer whose printers line is "pdf PATH [a4|letter]",
// and a listing file whose name ends in ".PDF". Such a channel keeps the whole job (the
// same bytes the printer or a listing file would receive) and, when it is closed, renders it
// (pdf_pages.h) and replaces the file whole: written beside it, synced and renamed over it,
// so that a run killed or a disk that fills leaves the old file as it was. Each job makes a
// new file. A listing file is drawn on the paper of the selected printer when that prints
// PDF, else on A4.
#pragma once

#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// True for a listing file name that asks for PDF: it ends in ".PDF", in any case.
bool isPdfListingName(std::string_view name);

// Makes the channel keep its job for a PDF file at the listing file's place; returns a DOS
// error number (the path cannot be resolved).
int openPdfListing(Module& m, OutputChannel& out);
// Makes the channel keep its job for the PDF printer just opened.
void openPdfPrinter(Module& m, OutputChannel& out);

// Renders the job and puts the file in place. Returns a DOS error number: a file that
// cannot be written as a file cannot (a full disk, no room in the directory), 25 when the
// document cannot be drawn.
int writePdfFile(const OutputChannel& out);

}  // namespace q7
