// The printer object over QPrinter: a job is one QPrinter with one painter from BeginDoc to EndDoc,
// so the canvas draws straight onto the pages.
#include "script/services/Printer.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Runs print jobs and answers questions about printers, fonts and page size. BeginDoc starts a job
// by creating the QPrinter and its painter, NewPage advances it, and EndDoc or Abort destroys
// both. FPrinting guards that order: RequirePrinting raises EPrinter when a call comes in the
// wrong state. The canvas asks for the painter through a callback, so it gets null outside a job.
KELVAT_DECLARE_EXCEPTION(EPrinter, Exception)
}  // namespace

TPrinter::TPrinter() : FCanvas(std::make_unique<TCanvas>([this] { return FPainter.get(); })) { Refresh(); }

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

void TPrinter::Refresh() {
  FPrinters.Clear();
  FPrinters.AddStrings(QPrinterInfo::availablePrinterNames());
  FFonts.Clear();
  FFonts.AddStrings(QFontDatabase::families());
  // An index past the end of the new list falls back to -1, which stands for the default printer.
  if (FPrinterIndex >= FPrinters.Count()) FPrinterIndex = -1;
}

void TPrinter::RequirePrinting(bool printing) const {
  if (FPrinting == printing) return;
  throw EPrinter(printing ? QStringLiteral("Printer is not currently printing")
                          : QStringLiteral("Printing in progress"));
}

void TPrinter::Configure(QPrinter& printer) const {
  // An output file name takes precedence over the chosen printer and makes the job a PDF.
  if (!FOutputFileName.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FOutputFileName);
  } else if (FPrinterIndex >= 0) {
    printer.setPrinterName(FPrinters[FPrinterIndex]);
  }
  printer.setResolution(Resolution);
  printer.setCopyCount(FCopies);
  printer.setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(FTitle);
  printer.setFullPage(false);
}

void TPrinter::BeginDoc() {
  RequirePrinting(false);
  if (FOutputFileName.isEmpty() && FPrinterIndex < 0 && QPrinterInfo::defaultPrinterName().isEmpty())
    throw EPrinter(QStringLiteral("There is no default printer currently selected"));
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  Configure(*printer);
  auto painter = std::make_unique<QPainter>();
  // The job is still held in locals here, so a failed begin leaves the object without a job and
  // BeginDoc can be called again.
  if (!painter->begin(printer.get())) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FPrinter = std::move(printer);
  FPainter = std::move(painter);
  FPrinting = true;
  FAborted = false;
}

void TPrinter::NewPage() {
  RequirePrinting(true);
  FPrinter->newPage();
}

void TPrinter::EndDoc() {
  RequirePrinting(true);
  // The painter must finish before its device goes, so it is ended and released ahead of the
  // printer.
  FPainter->end();
  FPainter.reset();
  FPrinter.reset();
  FPrinting = false;
}

void TPrinter::Abort() {
  RequirePrinting(true);
  FPrinter->abort();
  FPainter->end();
  // Format and file name are read while the printer still exists, because the partial PDF can be
  // deleted only after the printer is released.
  const bool toFile = FPrinter->outputFormat() == QPrinter::PdfFormat;
  const QString file = FPrinter->outputFileName();
  FPainter.reset();
  FPrinter.reset();
  if (toFile && !file.isEmpty()) QFile::remove(file);
  FPrinting = false;
  FAborted = true;
}

// Setting the lowest bit keeps the number nonzero during a job, whatever the pointer's low 32 bits
// are: 0x12345670 becomes 0x12345671. Zero therefore means no job.
quint32 TPrinter::Handle() const { return FPrinting ? quint32(quintptr(FPrinter.get()) & 0xFFFFFFFFu) | 1u : 0u; }

int TPrinter::PageWidth() const {
  // During a job the live printer answers; otherwise a temporary one with the same settings does,
  // so a script can lay out its page before BeginDoc. The result is the printable width in dots at
  // Resolution, without the margins.
  if (FPrinter) return FPrinter->pageLayout().paintRectPixels(Resolution).width();
  QPrinter printer(QPrinter::HighResolution);
  Configure(printer);
  return printer.pageLayout().paintRectPixels(Resolution).width();
}

int TPrinter::PageHeight() const {
  if (FPrinter) return FPrinter->pageLayout().paintRectPixels(Resolution).height();
  QPrinter printer(QPrinter::HighResolution);
  Configure(printer);
  return printer.pageLayout().paintRectPixels(Resolution).height();
}

void TPrinter::SetCopies(int value) {
  RequirePrinting(false);
  FCopies = value < 1 ? 1 : value;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  RequirePrinting(false);
  FOrientation = value;
}

void TPrinter::SetPrinterIndex(int value) {
  RequirePrinting(false);
  // -1 is accepted as the default printer; other values must index the list as Refresh last filled
  // it.
  if (value < -1 || value >= FPrinters.Count()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FPrinterIndex = value;
}

TPrinter* Printer() {
  // The printer object is made on the first call, and the caller gets a pointer it must not
  // delete.
  static std::unique_ptr<TPrinter> printer = std::make_unique<TPrinter>();
  return printer.get();
}
