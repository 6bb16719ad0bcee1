// The real kelvat under the test X display on the report fixture application with a script,
// driven as its user would: a search box ticked and the list button clicked open the preview of
// the report over the rows found, while the application script's frxReportBeforePrint sees every
// view in its order; a button whose template is missing tells so.
#include "KelvatDriver.h"

#include "data/SchemaBuilder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString FixtureFolder = QStringLiteral(KELVAT_FIXTURES "/shell/report");

// Counts the views as they are printed and writes the count the summary's view is reached at
// into a row the report does not show.
const char* const Script = R"(var Seen: Integer;

procedure frxReportBeforePrint(Sender: TObject);
begin
  Seen := Seen + 1;
  if TComponent(Sender).Name = 'TotalCount' then
    SQLExecute('UPDATE customers SET city = ''' + TComponent(Sender).Name + ' after ' + IntToStr(Seen) + ''' WHERE id = 4');
end;

begin
  Seen := 0;
end.
)";

using ReportEndToEnd = TKelvatDriver;

TEST_F(ReportEndToEnd, TheListButtonPreviewsTheRowsFoundAndTheScriptSeesEachView) {
  CopyFolder(QDir(FixtureFolder), FApp.path());
  QFile forms(FApp.filePath(QStringLiteral("forms.xml")));
  ASSERT_TRUE(forms.open(QIODevice::ReadWrite));
  QByteArray xml = forms.readAll();
  xml.replace("ScriptEnabled=\"False\"", "ScriptEnabled=\"True\"");
  forms.resize(0);
  forms.write(xml);
  forms.close();
  QDir(FApp.path()).mkdir(QStringLiteral("Script"));
  QFile script(FApp.filePath(QStringLiteral("Script/script.pas")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(Script);
  script.close();
  {
    TSQLiteConnection db(FApp.filePath(QStringLiteral("sqlite.db")));
    db.Open();
    for (const TSchemaStatement& statement : BuildSchema(FApp.filePath(QStringLiteral("tables.ini")), QString()))
      db.Execute(statement.Sql);
    db.Execute(QStringLiteral(
        "INSERT INTO customers (id, name, city, age, balance, vip) VALUES (1, 'Kari', 'Oslo', 30, 10.5, 1), "
        "(2, 'Lars', 'Oslo', 40, 2, 1), (3, 'Nils', 'Bergen', 50, 3, 1), (4, 'Per', 'Molde', 20, 0, 0)"));
  }

  const unsigned long main = StartKelvat(QStringLiteral("Reports"));
  ASSERT_NE(main, 0u) << "no main window; errors: " << Errors();
  // The main window's menu bar lies above the form's client area.
  const int menu = FDisplay->WindowRect(main).height() - 480;
  ASSERT_GE(menu, 0);
  ASSERT_LT(menu, 60);
  const int buttonsY = menu + 350 + 12;

  // Ticked, the search box finds the three VIP customers; unticked it would find Per alone.
  ASSERT_TRUE(ClickAt(main, 252, menu + 16));
  const unsigned long preview = ClickForWindow(main, 53, buttonsY, QStringLiteral("Preview"));
  ASSERT_NE(preview, 0u) << Errors();
  // The title, five views for each of the three rows, then the summary's count.
  const QString seen = QStringLiteral("SELECT city FROM customers WHERE id = 4");
  ASSERT_TRUE(WaitForRows(seen, {"TotalCount after 17"})) << Rows(seen).join(',').toStdString() << Errors();
  ASSERT_TRUE(XDoTool({"windowfocus", "--sync", QString::number(preview)}));
  ASSERT_TRUE(XDoTool({"key", "Escape"}));
  ASSERT_TRUE(WaitUntilGone(QStringLiteral("Preview")));

  const unsigned long missing = ClickForWindow(main, 245, buttonsY, QStringLiteral("Error"));
  ASSERT_NE(missing, 0u) << Errors();
  ASSERT_TRUE(XDoTool({"windowfocus", "--sync", QString::number(missing)}));
  ASSERT_TRUE(XDoTool({"key", "space"}));
  ASSERT_TRUE(WaitUntilGone(QStringLiteral("Error")));

  FDisplay->RequestClose(main);
  ASSERT_TRUE(FProcess->waitForFinished(20000)) << Errors();
  EXPECT_EQ(FProcess->exitCode(), 0) << Errors();
}

}  // namespace
