// The report buttons: adbReportNoSQL prints the button's own SELECT of its field list and its
// form's search controls, adbReport the button's SQL with the form's values in its placeholders.
// Both save their record form's pending record first, bind the rows to the report's "Report"
// data set and send the template to the preview, the printer or an export file. An empty
// report file name opens the designer for a new report over the same rows.
#include "shell/frmMainKelvat.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlExecution.h"
#include "forms/TdbButton.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/MyQuery.h"
#include "platform/report/Report.h"
#include "platform/report/export/ReportExports.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/vcl/UserInterface.h"
#include "shell/ReportStatement.h"
#include "shell/SearchSqlActions.h"

#include <QDir>
#include <QFileInfo>

namespace {

TAForm* FormOf(const TComponent* component) { return component ? dynamic_cast<TAForm*>(component->Owner()) : nullptr; }

// The form's first save button, of table only when table is given (letter case ignored).
TdbButton* FirstSaveButtonOf(TAForm& form, const QString* table) {
  for (TComponent* component : form.ComponentList()) {
    auto* button = dynamic_cast<TdbButton*>(component);
    if (!button || button->dbActionType() != adbSaveRecord) continue;
    if (!table || button->dbGeneralTable().compare(*table, Qt::CaseInsensitive) == 0) return button;
  }
  return nullptr;
}

// The printer a quick print goes to: the one last chosen, none while that is the default one.
QString RememberedPrinter(TfrxReport& report) {
  const QString printer = report.PrintOptions().Printer;
  return printer == QLatin1String("Default") ? QString() : printer;
}

}  // namespace

TdbButton* TfrmMainKelvat::SaveBeforeReport(TdbButton& button, bool sameTable) {
  TAForm* own = FormOf(&button);
  if (!own || own->Name() == Name()) return nullptr;
  const QString table = button.dbGeneralTable();
  TdbButton* save = FirstSaveButtonOf(*own, sameTable ? &table : nullptr);
  if (!save) return nullptr;
  // The form stays open and the save keeps its id, which the report's query addresses.
  save->SetdbDoCloseForm(false);
  save->SetdbDontResetID(true);
  save->Click();
  // A save that ended early leaves the flag set; the next save of the form resets its id again.
  save->SetdbDontResetID(false);
  button.SetdbGeneralTableId(save->dbGeneralTableId());
  FillForm2(save->dbGeneralTableId(), own, save->dbGeneralTable());
  return save;
}

void TfrmMainKelvat::BindReportRows() {
  frxDBDataset->SetDataSet(IsMySQL ? static_cast<TDataSet*>(MySQLQueryDataSet) : SQLiteQueryDataSet);
  frxDBDataset->SetUserName(QStringLiteral("Report"));
}

bool TfrmMainKelvat::ReportNoSQLAction(TdbButton& button) {
  const QString printer = RememberedPrinter(*frxReport);
  SaveBeforeReport(button, true);
  const QString sql = BuildReportStatement(button);
  FreeQueryDataSets();
  button.SetdbGetSqlStatement(sql);
  if (!SQLOpenQuery(sql, FormOf(&button), &button)) return false;
  BindReportRows();
  ShowReportOutput(button, printer);
  return true;
}

bool TfrmMainKelvat::ReportAction(TdbButton& button) {
  const QString printer = RememberedPrinter(*frxReport);
  // A record that could not be saved has no id for the query: without the end here the report
  // would run over whatever its query finds without one.
  if (TdbButton* save = SaveBeforeReport(button, false); save && save->dbGeneralTableId() == -1) return false;
  TAForm* own = FormOf(&button);
  if (!own) return false;
  if (!button.dbResultControl().isEmpty()) {
    auto* grid = dynamic_cast<TdbStringGridEx*>(button.ResultControl());
    if (!grid) return false;
    if (grid->RowCount() == 0) {
      UI().MessageDlg(own, Lang.Info, Lang.Please_select_record_in_grid, TMsgDlgType::mtInformation, mbOK);
      return false;
    }
    if (grid->dbItemID() == -1) {
      UI().MessageDlg(own, Lang.Error, Lang.Please_select_record_in_grid, TMsgDlgType::mtInformation, mbOK);
      return false;
    }
    button.SetdbGeneralTableId(grid->dbItemID());
  }
  const QString sql = FillSQLPlaceholders(button.dbSQL(), *own, button.dbGeneralTableId(), false);
  // A report without SQL of its own gets no rows rather than the last report's.
  FreeQueryDataSets();
  if (!sql.isEmpty() && !SQLOpenQuery(sql, own, &button)) return false;
  BindReportRows();
  ShowReportOutput(button, printer);
  return true;
}

bool TfrmMainKelvat::PrepareReportOutput() {
  if (frxReport->PrepareReport()) return true;
  UI().ShowMessage(frxReport->ErrorText());
  return false;
}

void TfrmMainKelvat::ExportReport(TfrxCustomExportFilter* filter, bool askForFile) {
  if (!PrepareReportOutput()) return;
  filter->SetShowDialog(askForFile);
  // Made with its final extension in the run's own folder, so no other user can have put a file
  // or a link under that name first.
  if (!askForFile) filter->SetFileName(NewPrivateTempFile(QStringLiteral("tmp"), filter->DefaultExt()));
  if (!frxReport->Export(filter) && !filter->ErrorText().isEmpty()) UI().ShowMessage(filter->ErrorText());
}

void TfrmMainKelvat::ShowReportOutput(TdbButton& button, const QString& quickPrinter) {
  const QString folder = FindFileNoCase(FStartup.AppFolder, QStringLiteral("Report"));
  if (button.dbReportFile().isEmpty()) {
    if (FReportDesigner.SetDesignerFolders) FReportDesigner.SetDesignerFolders(folder, folder);
    frxReport->Clear();
    frxReport->DataSets().Add(frxDBDataset);
    if (FReportDesigner.DesignReport) FReportDesigner.DesignReport();
    return;
  }
  QString file = button.dbReportFile();
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString path = FindFileNoCase(folder, file);
  if (!QFileInfo(path).isFile()) {
    UI().MessageDlg(this, Lang.Error,
                    Lang.Report_file_not_found + QStringLiteral(":\r") + QDir::toNativeSeparators(path),
                    TMsgDlgType::mtInformation, mbOK);
    return;
  }
  frxReport->DataSets().Add(frxDBDataset);
  if (!frxReport->LoadFromFile(path)) {
    UI().ShowMessage(QDir::toNativeSeparators(path) + QStringLiteral(": no report template"));
    return;
  }
  TfrxPrintOptions& print = frxReport->PrintOptions();
  switch (button.dbReportOpenIn()) {
    case rpoPreview: frxReport->ShowReport(); break;
    case rpoPrint:
      if (!PrepareReportOutput()) break;
      print.ShowDialog = true;
      frxReport->Print();
      break;
    case rpoPrintQuick:
      if (!PrepareReportOutput()) break;
      print.ShowDialog = false;
      if (!quickPrinter.isEmpty()) print.Printer = quickPrinter;
      frxReport->Print();
      break;
    case rpoExcel: ExportReport(frxXLSExport1, false); break;
    case rpoWord: ExportReport(frxRTFExport1, false); break;
    case rpoPDF: ExportReport(frxPDFExport1, false); break;
    case rpoHTML: ExportReport(frxHTMLExport1, false); break;
    case rpoODT: ExportReport(frxODTExport1, false); break;
    case rpoODS: ExportReport(frxODSExport1, false); break;
    case rpoJPEG: ExportReport(frxJPEGExport1, true); break;
    case rpoTIFF: ExportReport(frxTIFFExport1, true); break;
  }
}
