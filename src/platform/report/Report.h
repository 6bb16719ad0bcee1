// TfrxReport: the report component. It holds the template (loaded from and saved to a ".fr3"
// file), the data sets the template may read, the functions the runtime adds to expressions, and
// the prepared pages; it prepares, previews, prints and exports. TfrxDBDataset links a result set to
// the report under a user name ("Report"); TfrxPDFExport is the PDF export filter.
#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/report/ReportObjects.h"
#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class QPagedPaintDevice;

class TfrxDataSet : public TComponent {
  KELVAT_CLASS(TfrxDataSet)
public:
  using TComponent::TComponent;
  QString UserName() const { return FUserName; }
  void SetUserName(const QString& v) { FUserName = v; }
  // The rows the report reads; null when none.
  virtual TDataSet* Rows() const = 0;

private:
  QString FUserName;
};

// A result set of the database layer, read in full; the data set does not own it.
class TfrxDBDataset : public TfrxDataSet {
  KELVAT_CLASS(TfrxDBDataset)
public:
  explicit TfrxDBDataset(TComponent* AOwner);
  ~TfrxDBDataset() override;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  TDataSet* Rows() const override { return FDataSet; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TDataSet* FDataSet = nullptr;
};

// The report's data sets. A data set freed while listed leaves the list.
class TfrxReportDataSets : public TObject {
public:
  void Clear() { FItems.clear(); }
  void Add(TfrxDataSet* ds) {
    if (ds && !Items().contains(ds)) FItems.append(TObjectRef(ds));
  }
  void Remove(TfrxDataSet* ds);
  QList<TfrxDataSet*> Items() const;
  int Count() const { return int(Items().size()); }

private:
  QList<TObjectRef> FItems;
};

class TfrxCustomExportFilter : public TComponent {
  KELVAT_CLASS(TfrxCustomExportFilter)
public:
  using TComponent::TComponent;
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool v) { FShowDialog = v; }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool v) { FOpenAfterExport = v; }
  bool OverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool v) { FOverwritePrompt = v; }
  // The file dialog's filter text and the default extension (".pdf").
  virtual QString DefaultExt() const = 0;
  virtual QString FilterDesc() const = 0;
  // Writes the prepared pages to FileName; false with ErrorText when that fails.
  virtual bool WritePages(const TPreparedReport& pages) = 0;
  QString ErrorText() const { return FErrorText; }

protected:
  QString FErrorText;

private:
  QString FFileName;
  bool FShowDialog = true, FOpenAfterExport = false, FOverwritePrompt = false;
};

class TfrxPDFExport : public TfrxCustomExportFilter {
  KELVAT_CLASS(TfrxPDFExport)
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  QString DefaultExt() const override { return QStringLiteral(".pdf"); }
  QString FilterDesc() const override { return QStringLiteral("Adobe Acrobat (*.pdf)"); }
  bool WritePages(const TPreparedReport& pages) override;
};

// The preview's buttons (the set TfrxPreviewButtons, values 1, 2, 4 ... in this order).
enum TfrxPreviewButton {
  pbPrint,
  pbLoad,
  pbSave,
  pbExport,
  pbZoom,
  pbFind,
  pbOutline,
  pbPageSetup,
  pbTools,
  pbEdit,
  pbNavigator,
  pbExportQuick,
  pbNoClose,
  pbNoFullScreen,
  pbNoEmail
};
inline constexpr unsigned PreviewButton(TfrxPreviewButton b) { return 1u << unsigned(b); }

struct TfrxPrintOptions {
  bool ShowDialog = true;
  QString Printer = QStringLiteral("Default");  // "Default": the system's default printer
  int Copies = 1;
};

struct TfrxPreviewOptions {
  unsigned Buttons = PreviewButton(pbPrint) | PreviewButton(pbExport) | PreviewButton(pbZoom) | PreviewButton(pbFind) |
                     PreviewButton(pbNavigator);
  double Zoom = 1.0;
};

// A function the runtime adds to report expressions and scripts.
struct TfrxUserFunction {
  QString Declaration, Category, Description;
};

class TReportPreparer;

class TfrxReport : public TfrxComponent {
  KELVAT_CLASS(TfrxReport)
public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // The template. LoadFromFile is false (and changes nothing) when the file is missing or no
  // template; the data sets added before stay.
  bool LoadFromFile(const QString& path);
  bool LoadFromString(const QString& xml);
  // Bytes as a file holds them: UTF-8, UTF-16, or the Windows code page its declaration names.
  bool LoadFromBytes(const QByteArray& bytes, bool declarationChecked = false);
  bool SaveToFile(const QString& path) const;
  QString SaveToString() const;
  // Clears the template: no pages, no script.
  void Clear();
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v; }
  // The template's report script (Pascal) and its pages in order.
  QString ScriptText() const;
  QList<TfrxReportPage*> Pages() const;
  // Any object of the template by name; null when none.
  TfrxComponent* FindObject(const QString& name) const;
  // A new object of the template (the element's class) as the last child of parent, with its
  // attributes in order (Name first, when given). DeleteObject frees an object and its children.
  TfrxComponent* CreateObject(const QString& elementName, TfrxComponent* parent,
                              const QList<QPair<QString, QString>>& attributes = {});
  void DeleteObject(TfrxComponent* object);
  // A name no object of the template has: base followed by the lowest free number ("Memo1").
  QString UniqueName(const QString& base) const;
  void ReadAttributes() override;

  TfrxReportDataSets& DataSets() { return FDataSets; }
  // The data set a template names: a data set added to the report with that user name or
  // component name, else one of the same owner; null when none.
  TfrxDataSet* FindDataSet(const QString& name) const;

  // Registers a function for expressions and scripts; its calls reach OnUserFunction with the name
  // in capitals and the arguments in order, defaults filled in.
  void AddFunction(const QString& declaration, const QString& category = QString(),
                   const QString& description = QString());
  const QList<TfrxUserFunction>& Functions() const { return FFunctions; }
  std::function<TVariant(const QString& methodName, QList<TVariant>& params)> OnUserFunction;
  // Called before each view is printed, with the view.
  std::function<void(TfrxComponent* sender)> OnBeforePrint;
  // Called once as each preparation starts and once as it ends (whatever the outcome), so a host
  // can keep state per preparation (a message shown once, not once per row).
  std::function<void(TfrxReport* report)> OnStartReport;
  std::function<void(TfrxReport* report)> OnStopReport;
  // Called when the preview is shown.
  std::function<void(TObject* sender)> OnPreview;
  // Opens the designer (installed by the designer's layer); DesignReport does nothing without it.
  std::function<void(TfrxReport* report)> OnDesignReport;
  void DesignReport() {
    if (OnDesignReport) OnDesignReport(this);
  }

  TfrxPrintOptions& PrintOptions() { return FPrintOptions; }
  TfrxPreviewOptions& PreviewOptions() { return FPreviewOptions; }

  // Runs the data through the bands. False when the script or an expression fails (ErrorText says
  // why) or the template has no page; the prepared pages are then what was made before the failure.
  bool PrepareReport(bool clearLastReport = true);
  const TPreparedReport& PreparedPages() const { return FPrepared; }
  // The prepared pages kept in a file and read back (the preview's save and load buttons).
  bool SavePreparedReport(const QString& path) const { return FPrepared.SaveToFile(path); }
  bool LoadPreparedReport(const QString& path) { return FPrepared.LoadFromFile(path); }
  QString ErrorText() const { return FErrorText; }
  // Prepares and shows the modal preview (or the reason the preparation failed);
  // ShowPreparedReport shows what is prepared.
  void ShowReport();
  void ShowPreparedReport();
  // Prints the prepared pages: through the print dialog when PrintOptions().ShowDialog, else on
  // the remembered printer (or the default one). False when cancelled or nothing is prepared.
  bool Print();
  // Writes the prepared pages through the filter; asks for the file name first when the filter
  // shows its dialog, and opens the file with the desktop afterwards when the filter says so.
  bool Export(TfrxCustomExportFilter* filter);
  // The prepared pages painted on a paged device (a printer, a PDF writer).
  bool PrintTo(QPagedPaintDevice& device) const;

private:
  friend class TReportPreparer;
  TComponent* FTemplate;  // owns the template's objects
  QString FFileName;
  TfrxReportDataSets FDataSets;
  QList<TfrxUserFunction> FFunctions;
  TfrxPrintOptions FPrintOptions;
  TfrxPreviewOptions FPreviewOptions;
  TPreparedReport FPrepared;
  QString FErrorText;
};
