/*
 * Turns a channel into one that collects its job for a PDF, and later makes the file from it. The
 * two open functions differ in where the path and paper come from and share keepJob for the rest;
 * one of them must have run before writePdfFile, which uses the path, paper and codes they left in
 * the channel.
 */
#include "output/pdf_output.h"

#include <cctype>

#include "output/pdf_pages.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/host_file.h"

namespace q7 {

namespace {

void keepJob(Module& m, OutputChannel& out) {
  out.pdf = true;
  out.pdfCodes = printerCodesOf(m.block.printer);
  out.job.clear();
}

}  // namespace

bool isPdfListingName(std::string_view name) {
  constexpr std::string_view kExtension = ".PDF";
  // Without this test the subtraction below would wrap round for a short name.
  if (name.size() < kExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(end[i])) != kExtension[i]) return false;
  return true;
}

int openPdfListing(Module& m, OutputChannel& out) {
  const HostPath target = resolvePath(m.drives, out.deviceName);
  if (target.error) return target.error;
  keepJob(m, out);
  out.pdfPath = target.path;
  const PrinterRoute printer = printerRoute(m.block.printer.deviceName);
  out.pdfPaper = printer.kind == PrinterKind::pdf ? printer.paper : PdfPaper::a4;
  return dos::kOk;
}

void openPdfPrinter(Module& m, OutputChannel& out) {
  keepJob(m, out);
  out.pdfPath = out.printer.pdfPath;
  out.pdfPaper = out.printer.paper;
}

int writePdfFile(const OutputChannel& out) {
  std::string document;
  // A document that cannot be drawn returns here, before the existing file is touched.
  if (!renderPdf(out.job, out.pdfCodes, out.pdfPaper, document)) return dos::kDeviceFault;
  if (const int err = host::replaceFile(out.pdfPath.string(), document))
    return dos::fromWriteErrno(err);
  return dos::kOk;
}

}  // namespace q7
