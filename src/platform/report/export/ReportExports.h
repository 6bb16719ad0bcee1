// The report's export filters beside PDF: rich text, HTML, OpenDocument text and spreadsheet, the
// spreadsheet program's workbook (".xlsx"), JPEG and TIFF. Each writes the prepared pages the
// preview shows; the report component asks for the file and opens it afterwards (Export).
#pragma once

class QImage;

#include "platform/report/Report.h"

class TfrxRTFExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxRTFExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".rtf"); }
  QString FilterDesc() const override { return QStringLiteral("Rich Text (*.rtf)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

class TfrxHTMLExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxHTMLExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".html"); }
  QString FilterDesc() const override { return QStringLiteral("HTML file (*.html)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

class TfrxODTExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxODTExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".odt"); }
  QString FilterDesc() const override { return QStringLiteral("Open Document Text (*.odt)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

class TfrxODSExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxODSExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".ods"); }
  QString FilterDesc() const override { return QStringLiteral("Open Document Spreadsheet (*.ods)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

// The workbook of today's spreadsheet programs (".xlsx"); a file name ending in ".xls" becomes
// ".xlsx". OpenExcelAfterExport is its name for OpenAfterExport.
class TfrxXLSExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxXLSExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".xlsx"); }
  QString FilterDesc() const override { return QStringLiteral("Spreadsheet workbook (*.xlsx)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

// One picture a page: the first page in the file named, page N (from 2 on) beside it with ".N"
// before the extension ("report.jpg", "report.2.jpg"); without SeparateFiles, one picture of
// every page, one below the other, in the file named.
class TfrxImageExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxImageExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  int Resolution() const { return FResolution; }  // dots per inch
  void SetResolution(int v) { FResolution = v; }
  bool SeparateFiles() const { return FSeparateFiles; }
  void SetSeparateFiles(bool v) { FSeparateFiles = v; }
  bool WritePages(const TPreparedReport& pages) override;
  // The file of page index (0-based) for a file name.
  static QString PageFileName(const QString& fileName, int index);

protected:
  virtual const char* Format() const = 0;
  virtual int Quality() const { return -1; }

private:
  bool WriteImage(const QImage& image, const QString& path);
  int FResolution = 96;
  bool FSeparateFiles = true;
};

class TfrxJPEGExport : public TfrxImageExport {
  KELVAT_CLASS(TfrxJPEGExport)
public:
  using TfrxImageExport::TfrxImageExport;
  QString DefaultExt() const override { return QStringLiteral(".jpg"); }
  QString FilterDesc() const override { return QStringLiteral("JPEG image (*.jpg)"); }
  int JPEGQuality() const { return FJPEGQuality; }
  void SetJPEGQuality(int v) { FJPEGQuality = v; }

protected:
  const char* Format() const override { return "jpeg"; }
  int Quality() const override { return FJPEGQuality; }

private:
  int FJPEGQuality = 90;
};

class TfrxTIFFExport : public TfrxImageExport {
  KELVAT_CLASS(TfrxTIFFExport)
public:
  using TfrxImageExport::TfrxImageExport;
  QString DefaultExt() const override { return QStringLiteral(".tif"); }
  QString FilterDesc() const override { return QStringLiteral("TIFF image (*.tif)"); }

protected:
  const char* Format() const override { return "tiff"; }
};
