// TPrinter: the printer object that scripts print with, page by page, on the canvas between
// BeginDoc and EndDoc. It prints through Qt's printer to the chosen system printer, or to a PDF
// file when an output file is set (SetOutputFileName); page sizes are in the device's pixels.
#pragma once

#include "platform/rtl/Object.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Canvas.h"

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
  TPrinter();
  ~TPrinter() override;

  // Raise EPrinter "Printing in progress" while printing, and "Printer is not currently printing"
  // when not, for the calls that need the other state; BeginDoc raises "There is no default printer
  // currently selected" when the system has no printer and no output file is set.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the job without finishing it: a PDF file begun is removed.
  void Abort();
  // Reads the system's printers and fonts again.
  void Refresh();

  bool Aborted() const { return FAborted; }
  bool Printing() const { return FPrinting; }
  TCanvas* Canvas() const { return FCanvas.get(); }
  TStringList* Fonts() const { return &FFonts; }
  TStringList* Printers() const { return &FPrinters; }
  // Non-zero while a job is open.
  quint32 Handle() const;
  int PageWidth() const;
  int PageHeight() const;
  int Copies() const { return FCopies; }
  void SetCopies(int value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation value);
  // -1: the system's default printer; else an index into Printers.
  int PrinterIndex() const { return FPrinterIndex; }
  void SetPrinterIndex(int value);
  // The job's name, for the next BeginDoc.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }

  QString OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const QString& value) { FOutputFileName = value; }

  static constexpr int Resolution = 300;  // dots per inch of every job

private:
  void RequirePrinting(bool printing) const;
  void Configure(QPrinter& printer) const;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TCanvas> FCanvas;
  mutable TStringList FFonts, FPrinters;
  QString FTitle, FOutputFileName;
  int FCopies = 1;
  int FPrinterIndex = -1;
  TPrinterOrientation FOrientation = poPortrait;
  bool FPrinting = false, FAborted = false;
};

// The process's printer object, made on first use (the application must exist by then).
TPrinter* Printer();
