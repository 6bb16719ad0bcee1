// The report component and its data set link and PDF filter.
#include "platform/report/Report.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportPreparer.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/UserInterface.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

// ---- data sets

KELVAT_REGISTER_CLASS(TfrxDataSet)
const TClassInfo& TfrxDataSet::StaticClassInfo() {
  // Built at the first call and then kept. Asking for the parent's description inside the call
  // makes sure that one exists first, whatever the order of start-up.
  static const TClassInfo info =
      TClassBuilder<TfrxDataSet>(QStringLiteral("TfrxDataSet"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("UserName"), &TfrxDataSet::UserName, &TfrxDataSet::SetUserName)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxDBDataset)
const TClassInfo& TfrxDBDataset::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxDBDataset>(QStringLiteral("TfrxDBDataset"), &TfrxDataSet::StaticClassInfo())
          .Creatable()
          .Object<TDataSet>(QStringLiteral("DataSet"), &TfrxDBDataset::DataSet, &TfrxDBDataset::SetDataSet)
          .Build();
  return info;
}

TfrxDBDataset::TfrxDBDataset(TComponent* AOwner) : TfrxDataSet(AOwner) {}

// Goes through SetDataSet so that the data set drops its notification entry for this object before
// the object is gone.
TfrxDBDataset::~TfrxDBDataset() { SetDataSet(nullptr); }

// The old data set forgets this link before the new one is asked to report its destruction.
// Setting the same value again returns early, so nothing is registered twice.
void TfrxDBDataset::SetDataSet(TDataSet* value) {
  if (FDataSet == value) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TfrxDBDataset::Notification(TComponent* component, TOperation operation) {
  TfrxDataSet::Notification(component, operation);
  // The pointer is cleared directly; SetDataSet would call into the component that is being
  // removed.
  if (operation == opRemove && component == FDataSet) FDataSet = nullptr;
}

// Drops every entry that refers to ds, duplicates included.
void TfrxReportDataSets::Remove(TfrxDataSet* ds) {
  FItems.removeIf([ds](const TObjectRef& r) { return r.Get() == ds; });
}

// Entries whose object is gone are skipped but stay in FItems, so this list can be shorter. The
// cast is unchecked and relies on FItems holding nothing but data sets.
QList<TfrxDataSet*> TfrxReportDataSets::Items() const {
  QList<TfrxDataSet*> live;
  for (const TObjectRef& r : FItems)
    if (auto* ds = static_cast<TfrxDataSet*>(r.Get())) live.append(ds);
  return live;
}

// ---- export filters

KELVAT_REGISTER_CLASS(TfrxCustomExportFilter)
const TClassInfo& TfrxCustomExportFilter::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxCustomExportFilter>(QStringLiteral("TfrxCustomExportFilter"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("FileName"), &TfrxCustomExportFilter::FileName, &TfrxCustomExportFilter::SetFileName)
          .Boolean(QStringLiteral("ShowDialog"), &TfrxCustomExportFilter::ShowDialog,
                   &TfrxCustomExportFilter::SetShowDialog)
          .Boolean(QStringLiteral("OpenAfterExport"), &TfrxCustomExportFilter::OpenAfterExport,
                   &TfrxCustomExportFilter::SetOpenAfterExport)
          .Boolean(QStringLiteral("OverwritePrompt"), &TfrxCustomExportFilter::OverwritePrompt,
                   &TfrxCustomExportFilter::SetOverwritePrompt)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxPDFExport)
const TClassInfo& TfrxPDFExport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxPDFExport>(QStringLiteral("TfrxPDFExport"), &TfrxCustomExportFilter::StaticClassInfo())
          .Creatable()
          .Build();
  return info;
}

// FileName must be set before the call. The error text is cleared first, so after a success no
// older message remains.
bool TfrxPDFExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  if (WritePreparedPdf(FileName(), pages)) return true;
  FErrorText = QStringLiteral("Cannot write %1").arg(FileName());
  return false;
}

// ---- the report

KELVAT_REGISTER_CLASS(TfrxReport)
const TClassInfo& TfrxReport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxReport>(QStringLiteral("TfrxReport"), &TfrxComponent::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("FileName"), &TfrxReport::FileName, &TfrxReport::SetFileName)
          .Build();
  return info;
}

// FTemplate is owned by the report and is the scope in which FindObject looks up names.
TfrxReport::TfrxReport(TComponent* AOwner) : TfrxComponent(AOwner), FTemplate(new TComponent(this)) {
  SetElementName(QStringLiteral("TfrxReport"));
}

TfrxReport::~TfrxReport() = default;

// FTemplate itself stays for the next template and only the components it owns are destroyed. With
// the prepared pages gone, Print and Export return false until the report is prepared again.
void TfrxReport::Clear() {
  ClearObjects();
  FTemplate->DestroyComponents();
  FFileName.clear();
  FPrepared.Clear();
}

// Each CR LF pair becomes one line feed; a carriage return standing alone is kept.
QString TfrxReport::ScriptText() const {
  QString text = Attribute(QStringLiteral("ScriptText.Text"));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

// Keeps the order of Objects() and passes over objects that are not pages.
QList<TfrxReportPage*> TfrxReport::Pages() const {
  QList<TfrxReportPage*> pages;
  for (TfrxComponent* c : Objects())
    if (auto* p = dynamic_cast<TfrxReportPage*>(c)) pages.append(p);
  return pages;
}

// Null when the name is unknown, and also when the component found is not a TfrxComponent.
TfrxComponent* TfrxReport::FindObject(const QString& name) const {
  return dynamic_cast<TfrxComponent*>(FTemplate->FindComponent(name));
}

void TfrxReport::ReadAttributes() {
  TfrxComponent::ReadAttributes();
  // Without the attribute the printer chosen earlier stays.
  if (HasAttribute(QStringLiteral("PrintOptions.Printer")))
    FPrintOptions.Printer = Attribute(QStringLiteral("PrintOptions.Printer"));
}

// Compares UserName and Name without regard to case, so "orders" finds "Orders". The report's own
// list is searched before the components of its owner, and the first match wins; null when neither
// has one.
TfrxDataSet* TfrxReport::FindDataSet(const QString& name) const {
  auto matches = [&](TfrxDataSet* ds) {
    return ds->UserName().compare(name, Qt::CaseInsensitive) == 0 || ds->Name().compare(name, Qt::CaseInsensitive) == 0;
  };
  for (TfrxDataSet* ds : FDataSets.Items())
    if (matches(ds)) return ds;
  if (Owner())
    for (TComponent* c : Owner()->ComponentList())
      if (auto* ds = dynamic_cast<TfrxDataSet*>(c); ds && matches(ds)) return ds;
  return nullptr;
}

// Equal declarations are not looked for, so adding one twice keeps two entries.
void TfrxReport::AddFunction(const QString& declaration, const QString& category, const QString& description) {
  FFunctions.append({declaration, category, description});
}

// OnStartReport runs before the preparer is built, so the preparer meets the report as the handler
// left it. OnStopReport runs after a failed run too, with the error text already set for it to
// read. With clearLastReport false, the earlier pages are still in FPrepared when the run starts.
bool TfrxReport::PrepareReport(bool clearLastReport) {
  FErrorText.clear();
  if (clearLastReport) FPrepared.Clear();
  if (OnStartReport) OnStartReport(this);
  TReportPreparer preparer(*this);
  const bool ok = preparer.Run();
  if (!ok) FErrorText = preparer.ErrorText();
  if (OnStopReport) OnStopReport(this);
  return ok;
}

void TfrxReport::ShowReport() {
  // The interactive road says why nothing shows; the callers of PrepareReport read ErrorText.
  if (PrepareReport()) ShowPreparedReport();
  else UI().ShowMessage(FErrorText);
}

// Shows what FPrepared holds without preparing again; OnPreview runs before the preview opens.
void TfrxReport::ShowPreparedReport() {
  if (OnPreview) OnPreview(this);
  ShowReportPreview(*this);
}

bool TfrxReport::PrintTo(QPagedPaintDevice& device) const { return PaintPreparedPages(device, FPrepared); }

bool TfrxReport::Print() {
  if (FPrepared.Pages.isEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  // A count of zero or less still prints one copy.
  printer.setCopyCount(std::max(1, FPrintOptions.Copies));
  // An empty name or "Default" leaves the printer that QPrinter chose by itself.
  if (!FPrintOptions.Printer.isEmpty() && FPrintOptions.Printer != u"Default")
    printer.setPrinterName(FPrintOptions.Printer);
  if (FPrintOptions.ShowDialog) {
    QPrintDialog dialog(&printer);
    // Cancelling returns false and leaves the remembered printer alone.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The printer chosen is remembered for quick printing.
    FPrintOptions.Printer = printer.printerName();
  }
  return PrintTo(printer);
}

// False stands for no filter, no prepared pages, a cancelled dialog or a failed write alike; the
// caller cannot tell them apart from the result.
bool TfrxReport::Export(TfrxCustomExportFilter* filter) {
  if (!filter || FPrepared.Pages.isEmpty()) return false;
  if (filter->ShowDialog()) {
    TFileDialogOptions options;
    // DefaultExt must begin with its dot: ".pdf" gives the pattern "*.pdf" here and "pdf" for the
    // dialog's default below.
    options.Filter = filter->FilterDesc() + QStringLiteral("|*") + filter->DefaultExt();
    options.FileName = filter->FileName();
    options.DefaultExt = filter->DefaultExt().mid(1);
    options.OverwritePrompt = filter->OverwritePrompt();
    QString path;
    if (!UI().SaveFileDialog(options, path) || path.isEmpty()) return false;
    // With ".pdf", "sales" becomes "sales.pdf", while "Sales.PDF" is kept as typed.
    filter->SetFileName(path.endsWith(filter->DefaultExt(), Qt::CaseInsensitive) ? path : path + filter->DefaultExt());
  }
  if (!filter->WritePages(FPrepared)) return false;
  // Reached only after the pages were written, so a failed export opens nothing.
  if (filter->OpenAfterExport()) UI().OpenDocument(filter->FileName());
  return true;
}
