// The report buttons over the fixture application tests/fixtures/shell/report, loaded by the real
// form loader, on a real SQLite file and the MariaDB test server: the statement of a report
// without SQL from its search controls (exact text from the connection trace), a report's own SQL
// with its placeholders, the missing template, the designer for a report without a file, the
// output of every destination, the nested save of a record form, and the report functions and
// hooks from a template, each PDF read back with poppler's pdftotext.
#include "../data/SqlTestDatabase.h"
#include "../platform/report/ReportTestSupport.h"
#include "../platform/vcl/VclTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SchemaBuilder.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/FormLoader.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/export/ReportExports.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "ActionTestApplication.h"
#include "QtPrint.h"
#include "shell/ReportFunctions.h"
#include "shell/frmMainKelvat.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace kelvat::test;

namespace {

// KELVAT_FIXTURES has to be a string literal, because the compiler joins it with the path that
// follows.
const QString FixtureFolder = QStringLiteral(KELVAT_FIXTURES "/shell/report");

// Sets the destination by property name, with the enum passed as its integer value. The next click
// of the button uses it, so it has to be set before Click.
void SetOpenIn(TdbButton* button, TReportOpenIn where) {
  SetPropValue(button, QStringLiteral("dbReportOpenIn"), TVariant(int(where)));
}

// Closes the next modal window once it shows and gives its class name.
void CloseNextModal(QString& seen) {
  // The zero timer fires once an event loop runs, which is the dialog's own loop inside the click.
  // Call this before the click: afterwards it would be too late, because the click waits for the
  // dialog. The string is held by reference and has to outlive the timer. If no modal window is up
  // it stays unchanged, so callers pass it empty and test it.
  QTimer::singleShot(0, [&seen] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    seen = QString::fromLatin1(dialog->metaObject()->className());
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    else dialog->close();
  });
}

// Runs each test once per dialect: the parameter is false for SQLite and true for the MariaDB
// server. It also puts the global format settings and the Yes text into a known state, since the
// expected SQL and PDF texts depend on both.
class ReportActions : public TActionTestApplication {
protected:
  // The application comes first, because registering the report functions needs Main. The globals
  // are copied just before they are overwritten, so TearDown can put them back for later tests in
  // the same process.
  void SetUp() override {
    SetUpApplication(FixtureFolder);
    RegisterReportFunctions(*Main->frxReport);
    SetLanguageFor(false, nullptr, nullptr);
    Saved = FormatSettings;
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    // SQL texts never take the locale's time separator; what the report shows does.
    FormatSettings.TimeSeparator = QLatin1Char('.');
    SavedYes = Lang.Yes;
    // The apostrophe is deliberate: inside the SQL text of the CASE it must come out doubled, as
    // 'It''s so', while the PDF shows it single.
    Lang.Yes = QStringLiteral("It's so");
  }
  // Restores both globals before the base class takes the application down.
  void TearDown() override {
    FormatSettings = Saved;
    Lang.Yes = SavedYes;
    TActionTestApplication::TearDown();
  }

  void OpenDatabase(TSqlTestDatabase& db) {
    // The rows are chosen to sit on the edges of the search. Kari and Lars lie on the first and
    // last millisecond of 5 March. Nils meets the name, VIP and month conditions but was seen at
    // 00:00 on 6 March, so the day range alone drops him. Per fails on name, VIP and month, though
    // his seen time fits.
    OpenApplication(db, {"INSERT INTO customers (id, name, city, age, balance, vip, born, seen) VALUES "
                         "(1, 'Kari O''Brien', 'Oslo', 30, 10.5, 1, '2024-03-10', '2024-03-05 00:00:00.000'), "
                         "(2, 'Lars O''Brien', 'Oslo', 40, 1.999, 1, '2024-03-31', '2024-03-05 23:59:59.999'), "
                         "(3, 'Nils O''Brien', 'Bergen', 50, 21.21, 1, '2024-03-12', '2024-03-06 00:00:00.000'), "
                         "(4, 'Per', 'Molde', 20, 0, 0, '2024-04-02', '2024-03-05 12:00:00.000')"});
    Customer = Form("frmCustomer");
    ASSERT_NE(Customer, nullptr);
  }

  // Quotes an identifier in the dialect under test. An alias such as customers.name is passed
  // whole, so the dot ends up inside a single quoted name instead of separating table and field.
  QString Q(const char* name) const {
    const QString q = GetParam() ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString::fromUtf8(name) + q;
  }
  // Quotes a date value of a day range: single quotes on MariaDB, double quotes on SQLite. The
  // month conditions do not go through here, as they carry double quotes in both dialects.
  QString DateQ(const char* text) const {
    const QString q = GetParam() ? QStringLiteral("'") : QStringLiteral("\"");
    return q + QString::fromLatin1(text) + q;
  }
  // The file the last export opened with the desktop, checked to lie in the run's own folder.
  QString OpenedExport(const char* extension) {
    const QList<TUICall> opened = UI->CallsOf(QStringLiteral("OpenDocument"));
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and an empty path returned.
    if (opened.isEmpty()) {
      ADD_FAILURE() << "nothing opened";
      return QString();
    }
    // Takes the latest document, so a test with several exports has to call this after each click,
    // before the next one.
    const QFileInfo file(opened.last().Text);
    EXPECT_EQ(file.absolutePath(), PrivateTempFolder());
    EXPECT_TRUE(file.fileName().startsWith(QLatin1String("tmp"))) << file.fileName().toStdString();
    // suffix() leaves out the dot, so it is put back to compare with an extension such as ".pdf".
    EXPECT_EQ(QLatin1Char('.') + file.suffix(), QString::fromLatin1(extension));
    EXPECT_GT(file.size(), 0);
    return file.filePath();
  }

  // Null until OpenDatabase has run; a test that uses it must open the database first.
  TAForm* Customer = nullptr;
  TFormatSettings Saved;
  QString SavedYes;
};

// One set of search controls stays fixed while the age edit changes per case. Each click must send
// exactly one statement, whose text is compared in full, and the PDF of the last case is then read
// back.
TEST_P(ReportActions, AReportWithoutSQLSelectsItsFieldsByItsSearchControls) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  const bool mysql = GetParam();
  // The apostrophe in the search text has to appear doubled in the LIKE pattern, as '%O''B%'.
  Control<TdbEdit>(Main, "edtName")->SetText(QStringLiteral("O'B"));
  Control<TdbCheckBox>(Main, "chkVip")->SetState(cbChecked);
  auto* seen = Control<TdbDateTimePicker>(Main, "dtpSeen");
  // The time of 15:00 must not matter: the condition has to span the whole day, from 00:00:00.000
  // to 23:59:59.999.
  seen->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(15, 0, 0, 0));
  seen->SetChecked(true);
  auto* month = Control<TdbDateTimePicker>(Main, "dtpMonth");
  // Any day of the month will do. 20 March has to widen to 1 March 00:00:00.000 through 31 March
  // 23:59:59.999.
  month->SetDateTime(EncodeDate(2024, 3, 20));
  month->SetChecked(true);
  auto* button = Control<TdbButton>(Main, "btnList");
  SetOpenIn(button, rpoPDF);

  struct TCase {
    const char* What;
    const char* Age;
    QString Condition;    // the age's condition, empty: none
    const char* Refused;  // the text the not-a-number box quotes, empty: none
  };
  const QString age = Q("customers") + "." + Q("age");
  // A refused age drops its own condition but not the report, which still runs with the others.
  // The order matters at the end: the last case leaves the PDF that is read, and age >= -2352634
  // excludes nobody, so both matching rows remain.
  const std::vector<TCase> cases = {
      {"a whole number", "30", " AND " + age + ">=30", ""},
      {"a blank edit adds nothing", "", "", ""},
      {"a decimal is no whole number", "12.5", "", "\"12.5\" Not a number."},
      {"an SQL text is no number", "1 OR 1=1", "", "\"1 OR 1=1\" Not a number."},
      {"every whole number is one, -2352634 too", "-2352634", " AND " + age + ">=-2352634", ""},
  };
  // The SQL form of the dd/mm/yyyy set in SetUp.
  const QString pattern = QStringLiteral("%d/%m/%Y");
  // Minutes are %i in MySQL but %M in SQLite; in MySQL %M would give the month's name. The dots
  // come from the TimeSeparator set in SetUp.
  const QString clock = mysql ? QStringLiteral("%H.%i.%s") : QStringLiteral("%H.%M.%S");
  // The two functions take their arguments in opposite order: DATE_FORMAT has the field first,
  // strftime the format.
  auto formatted = [&](const char* field, const QString& format) {
    const QString fr = Q("customers") + "." + Q(field);
    return (mysql ? "DATE_FORMAT(" + fr + ",'" + format + "')" : "strftime('" + format + "'," + fr + ")") + " AS " +
           Q((QStringLiteral("customers.") + field).toUtf8().constData());
  };
  const QString yes = QStringLiteral("It''s so");
  for (const TCase& c : cases) {
    // Both logs are emptied for each case, so the counts below belong to a single click.
    UI->Clear();
    Stages->Log.clear();
    Control<TdbEdit>(Main, "edtAge")->SetText(QString::fromLatin1(c.Age));
    const QStringList statements = db.Traced([&] { button->Click(); });
    const QString vip = Q("customers") + "." + Q("vip");
    const QString seenRef = Q("customers") + "." + Q("seen");
    const QString born = Q("customers") + "." + Q("born");
    // The age condition sits between the name and VIP conditions, so an empty c.Condition joins
    // its neighbours without a stray AND. For age 30 the middle reads LIKE '%O''B%' AND
    // customers.age>=30 AND customers.vip=1, with the names quoted.
    const QString expected =
        "SELECT DISTINCT " + Q("customers") + "." + Q("name") + " AS " + Q("customers.name") + "," + age + " AS " +
        Q("customers.age") + ",(CASE WHEN " + vip + " = 1 THEN '" + yes + "' WHEN " + vip + " = 0 THEN 'No' END) AS " +
        Q("customers.vip") + "," + formatted("born", pattern) + "," + formatted("seen", pattern + " " + clock) +
        " FROM " + Q("customers") + " WHERE " + Q("customers") + "." + Q("name") + " LIKE '%O''B%'" + c.Condition +
        " AND " + vip + "=1 AND (" + seenRef + " >= " + DateQ("2024-03-05 00:00:00.000") + " AND " + seenRef +
        " <= " + DateQ("2024-03-05 23:59:59.999") + ") AND (" + born + " >= \"2024-03-01 00:00:00.000\") AND (" + born +
        " <= \"2024-03-31 23:59:59.999\")" + " ORDER BY " + Q("customers") + "." + Q("name") + " ASC";
    ASSERT_EQ(statements.size(), 1) << c.What;
    EXPECT_EQ(statements.first(), expected) << c.What;
    // The button keeps the statement it ran, so its stored text must equal the traced one.
    EXPECT_EQ(button->dbGetSqlStatement(), expected) << c.What;
    const QStringList refused = UI->Messages();
    // An empty text has the terminator as its first character, so this is true just for the cases
    // that expect a refusal.
    if (*c.Refused) {
      ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1) << c.What;
      EXPECT_EQ(refused.first(), QString::fromUtf8(c.Refused)) << c.What;
      EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).first().Caption, QStringLiteral("Error"));
      // The refused text is also removed from the edit, so the user sees that it was not used.
      EXPECT_TRUE(Control<TdbEdit>(Main, "edtAge")->Text().isEmpty()) << c.What;
    } else {
      EXPECT_TRUE(refused.isEmpty()) << c.What << ": " << refused.join("|").toStdString();
    }
    // The script procedure follows even when the age was refused, because the report itself was
    // still made.
    EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterReport,btnList)"}) << c.What;
  }
  // The day's first and last instant both belong to it; the next day and the other month do not.
  const QStringList page = PdfPages(OpenedExport(".pdf"));
  ASSERT_EQ(page.size(), 1);
  // The rows must come in name order, with dates as dd/mm/yyyy and times with dots. Kari's
  // 2024-03-05 00:00:00.000 prints as 05/03/2024 00.00.00.
  EXPECT_TRUE(InOrder(page[0], {"Customer report", "Kari O'Brien", "It's so", "10/03/2024", "05/03/2024 00.00.00",
                                "Lars O'Brien", "31/03/2024", "05/03/2024 23.59.59", "Rows: 2"}));
  EXPECT_FALSE(page[0].contains(QStringLiteral("Nils")));
  EXPECT_FALSE(page[0].contains(QStringLiteral("Per")));
}

TEST_P(ReportActions, AReportFillsItsSQLFromTheFormAndTheSelectedRow) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* grid = Control<TdbStringGridEx>(Main, "gridCustomers");
  auto* card = Control<TdbButton>(Main, "btnCard");
  // A grid without rows, then one without a selected row: nothing runs.
  for (const char* caption : {"Information", "Error"}) {
    UI->Clear();
    const QStringList statements = db.Traced([&] { card->Click(); });
    EXPECT_TRUE(statements.isEmpty()) << caption;
    ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1) << caption;
    EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).first().Caption, QString::fromLatin1(caption));
    EXPECT_EQ(UI->Messages(), QStringList{"Please, select record in grid."});
    // Prepares the second pass: the grid now has rows but the selected id is -1. The text of the
    // message stays the same while its caption changes from Information to Error.
    grid->dbExecute();
    grid->SetdbItemID(-1);
  }
  // The log still covers both clicks, so neither refused click reached the AfterReport procedure.
  EXPECT_TRUE(AfterClicks().isEmpty());

  grid->SetdbItemID(2);
  // Text that is no number must reach the SQL as NULL. The condition then reads (balance >= NULL
  // OR NULL IS NULL), which is true for every row, so the minimum no longer filters.
  Control<TdbEdit>(Main, "edtMin")->SetText(QStringLiteral("1 OR 1=1"));
  // The value itself looks like placeholders. It has to arrive as plain text with its quote
  // doubled, which shows that inserted values are not searched for placeholders again.
  Control<TdbEdit>(Main, "edtName")->SetText(QStringLiteral("{edtMin} $id x'y"));
  UI->Clear();
  const QStringList statements = db.Traced([&] { card->Click(); });
  const QString name = QStringLiteral("{edtMin} $id x''y");
  ASSERT_EQ(statements.size(), 1);
  EXPECT_EQ(statements.first(),
            "SELECT name, city, balance FROM customers WHERE id=2 AND (balance >= NULL OR NULL IS "
            "NULL) AND name <> '" +
                name + "'");
  // The button takes over the id of the selected grid row, the same 2 that stands in the WHERE
  // clause.
  EXPECT_EQ(card->dbGeneralTableId(), 2);
  const QStringList page = PdfPages(OpenedExport(".pdf"));
  ASSERT_EQ(page.size(), 1);
  EXPECT_TRUE(InOrder(page[0], {"Card of Lars O'Brien", "City: Oslo", "Balance: 1.999"}));
  EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterReport,btnCard)"});

  // A report without SQL of its own prints no rows, not the last report's.
  UI->Clear();
  Control<TdbButton>(Main, "btnNoData")->Click();
  const QStringList empty = PdfPages(OpenedExport(".pdf"));
  ASSERT_EQ(empty.size(), 1);
  EXPECT_TRUE(empty[0].contains(QStringLiteral("Rows: 0")));
  EXPECT_FALSE(empty[0].contains(QStringLiteral("Lars")));

  // A failing query ends the click with the SQL error dialog.
  UI->Clear();
  // The earlier clicks logged their AfterReport calls, so the log is emptied before checking that
  // the failing one adds none.
  Stages->Log.clear();
  Control<TdbButton>(Main, "btnFails")->Click();
  ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  EXPECT_TRUE(UI->Messages().first().startsWith(QLatin1String("Error message: \r")));
  EXPECT_TRUE(UI->CallsOf(QStringLiteral("OpenDocument")).isEmpty());
  EXPECT_TRUE(AfterClicks().isEmpty());
}

TEST_P(ReportActions, AMissingTemplateIsToldAndAMissingNameOpensTheDesigner) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  Control<TdbButton>(Main, "btnMissing")->Click();
  ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  const TUICall missing = UI->CallsOf(QStringLiteral("MessageDlg")).first();
  EXPECT_EQ(missing.Caption, QStringLiteral("Error"));
  // The box has an Error caption but the information icon; both are part of the expected
  // behaviour.
  EXPECT_EQ(missing.Icon, TMsgDlgType::mtInformation);
  EXPECT_EQ(missing.Text, "Report file not found:\r" + QDir(Dir.path()).filePath(QStringLiteral("Report/gone.fr3")));
  // Unlike a failing query, a missing template does not stop the script procedure that follows the
  // click.
  EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterReport,btnMissing)"});

  QStringList designer;
  TReportDesignerHooks hooks;
  // Both hooks write to one list, so comparing it also checks the order: the folders have to be
  // set before the designer opens.
  hooks.SetDesignerFolders = [&](const QString& open, const QString& save) {
    designer << "folders " + open + " " + save;
  };
  hooks.DesignReport = [&] {
    // Records the state of the report at the moment the designer would open; after the click it
    // could already have changed.
    designer << "design " + QString::number(Main->frxReport->Pages().size()) + " " + Main->frxReport->FileName();
    const auto& sets = Main->frxReport->DataSets().Items();
    designer << (sets.contains(Main->frxDBDataset) ? "with " : "without ") + Main->frxDBDataset->UserName();
    TDataSet* rows = Main->frxDBDataset->DataSet();
    // Writes -1 when no data set is attached, to tell that apart from an attached one with no
    // rows.
    designer << QString::number(rows ? rows->RecordCount() : -1);
  };
  Main->SetReportDesignerHooks(hooks);
  // Loads a template first so that there is something to clear. The expected "design 0 " means
  // that the click left no pages and no file name behind, while the data set still offers all 4
  // customers.
  ASSERT_TRUE(Main->frxReport->LoadFromFile(Dir.filePath(QStringLiteral("Report/list.fr3"))));
  Control<TdbButton>(Main, "btnDesign")->Click();
  const QString folder = Dir.filePath(QStringLiteral("Report"));
  EXPECT_EQ(designer, (QStringList{"folders " + folder + " " + folder, "design 0 ", "with Report", "4"}));
}

// The cases fall into groups: files opened from the temporary folder, pictures saved where the
// user says, modal windows, and printing without a dialog.
TEST_P(ReportActions, EachDestinationGetsThePreparedReport) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* list = Control<TdbButton>(Main, "btnList");
  struct TCase {
    TReportOpenIn Where;
    const char* Extension;  // opened from the run's own folder; empty: none
  };
  for (const TCase& c : std::vector<TCase>{{rpoExcel, ".xlsx"},
                                           {rpoWord, ".rtf"},
                                           {rpoPDF, ".pdf"},
                                           {rpoHTML, ".html"},
                                           {rpoODT, ".odt"},
                                           {rpoODS, ".ods"}}) {
    UI->Clear();
    SetOpenIn(list, c.Where);
    list->Click();
    EXPECT_TRUE(UI->CallsOf(QStringLiteral("SaveFileDialog")).isEmpty()) << c.Extension;
    const QString file = OpenedExport(c.Extension);
    // The files hold customer data, so neither the group nor other users may read them.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << c.Extension;
  }
  // The picture exports ask where to write and open nothing.
  for (const auto& [where, extension] : {std::pair{rpoJPEG, ".jpg"}, std::pair{rpoTIFF, ".tif"}}) {
    UI->Clear();
    SetOpenIn(list, where);
    // The answer has to be queued before the click, which asks for it. The name has no extension,
    // so finding pages.jpg or pages.tif shows that the export adds it.
    UI->AnswerFile(Dir.filePath(QStringLiteral("pages")));
    list->Click();
    EXPECT_EQ(UI->CallsOf(QStringLiteral("SaveFileDialog")).size(), 1) << extension;
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("pages") + extension))) << extension;
    EXPECT_TRUE(UI->CallsOf(QStringLiteral("OpenDocument")).isEmpty()) << extension;
  }
  // The preview and the print dialog are modal windows of their own.
  QString shown;
  SetOpenIn(list, rpoPreview);
  // Must come before the click, which does not return until the preview is closed.
  CloseNextModal(shown);
  list->Click();
  EXPECT_FALSE(shown.isEmpty());
  // The prepared pages remain in the report after the preview is gone.
  EXPECT_EQ(Main->frxReport->PreparedPages().Pages.size(), 1);
  // Otherwise the class name of the preview would still be there if no print dialog appeared.
  shown.clear();
  SetOpenIn(list, rpoPrint);
  // The option is switched off on purpose: the dialog has to appear because the button's
  // destination asks for it.
  Main->frxReport->PrintOptions().ShowDialog = false;
  CloseNextModal(shown);
  list->Click();
  EXPECT_EQ(shown, QStringLiteral("QPrintDialog"));
  // A quick print goes to the printer chosen last, whatever the template says, on both buttons.
  for (const char* name : {"btnList", "btnCard"}) {
    auto* button = Control<TdbButton>(Main, name);
    SetOpenIn(button, rpoPrintQuick);
    // The card button needs a selected row, as the row test shows, so the grid is filled and row 1
    // chosen before each click. The list button does not depend on it.
    Control<TdbStringGridEx>(Main, "gridCustomers")->dbExecute();
    Control<TdbStringGridEx>(Main, "gridCustomers")->SetdbItemID(1);
    Control<TdbEdit>(Main, "edtMin")->SetText(QStringLiteral("0"));
    // The options start as the opposite of what a quick print needs: the dialog is on. After the
    // click it must be off and the printer still Office. Nothing is set up here to close a dialog,
    // so one that appeared would hold up the click.
    Main->frxReport->PrintOptions().Printer = QStringLiteral("Office");
    Main->frxReport->PrintOptions().ShowDialog = true;
    Main->frxReport->Clear();
    button->Click();
    EXPECT_FALSE(Main->frxReport->PrintOptions().ShowDialog) << name;
    EXPECT_EQ(Main->frxReport->PrintOptions().Printer, QStringLiteral("Office")) << name;
    EXPECT_EQ(Main->frxReport->PreparedPages().Pages.size(), 1) << name;
  }
}

// Follows one click through two steps: the form's save button inserts the record, then the report
// selects it by the new id.
TEST_P(ReportActions, ARecordFormSavesItsRecordBeforeItsReport) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* save = Control<TdbButton>(Customer, "btnSave");
  Control<TdbEdit>(Customer, "edtCustomer")->SetText(QStringLiteral("Nina"));
  Control<TdbEdit>(Customer, "edtCity")->SetText(QStringLiteral("Bodø"));
  const QStringList statements = db.Traced([&] { Control<TdbButton>(Customer, "btnPrintOwn")->Click(); });
  EXPECT_TRUE(UI->Messages().isEmpty()) << UI->Messages().join("|").toStdString();
  // The table starts with ids 1 to 4, so a newly inserted record gets at least 5.
  ASSERT_GE(save->dbGeneralTableId(), 5);
  const QString id = QString::number(save->dbGeneralTableId());
  ASSERT_FALSE(statements.isEmpty());
  EXPECT_TRUE(statements.first().startsWith(QLatin1String("INSERT INTO"))) << statements.first().toStdString();
  // The report is limited to the saved record by its id, so the search controls play no part and
  // one row prints.
  EXPECT_EQ(statements.last(), "SELECT DISTINCT " + Q("customers") + "." + Q("name") + " AS " + Q("customers.name") +
                                   "," + Q("customers") + "." + Q("city") + " AS " + Q("customers.city") + " FROM " +
                                   Q("customers") + " WHERE " + Q("customers") + ".id = " + id);
  // The flag must be off again once the nested save is over.
  EXPECT_TRUE(save->dbDontResetID() == false);
  const QStringList page = PdfPages(OpenedExport(".pdf"));
  ASSERT_EQ(page.size(), 1);
  EXPECT_TRUE(InOrder(page[0], {"Customer", "Nina of Bodø", "Rows: 1"}));

  // A new record that cannot be saved leaves no id: its report does not run.
  for (TComponent* c : Customer->ComponentList())
    if (auto* b = dynamic_cast<TdbButton*>(c)) b->SetdbGeneralTableId(-1);
  // The empty name is what stops the save. With every button's id at -1 there is no older record
  // the report could fall back on.
  Control<TdbEdit>(Customer, "edtCustomer")->SetText(QString());
  UI->Clear();
  Stages->Log.clear();
  const QStringList none = db.Traced([&] { Control<TdbButton>(Customer, "btnCardOwn")->Click(); });
  // Not a single statement may be sent, neither the insert nor the report's select.
  EXPECT_TRUE(none.isEmpty()) << none.join("\n").toStdString();
  EXPECT_TRUE(UI->CallsOf(QStringLiteral("OpenDocument")).isEmpty());
  EXPECT_TRUE(AfterClicks().isEmpty());
}

TEST_P(ReportActions, TemplatesCallTheReportFunctionsAndTheScriptSeesEachView) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  QHash<QString, int> views;
  // Stands in for the application script. Other procedures pass through here as well, so the name
  // and the argument count are checked before a view is counted.
  Stages->ScriptFunction = [&](const QString& name, QList<TVariant>& args) {
    if (name != u"frxReportBeforePrint" || args.size() != 1) return;
    if (auto* view = dynamic_cast<TfrxComponent*>(args[0].ToObject())) ++views[view->Name()];
  };
  auto* button = Control<TdbButton>(Main, "btnFunctions");
  // The second run shows that nothing is carried over: the counts start afresh and the error is
  // told again.
  for (int run = 1; run <= 2; ++run) {
    UI->Clear();
    views.clear();
    button->Click();
    const QStringList page = PdfPages(OpenedExport(".pdf"));
    ASSERT_EQ(page.size(), 1);
    // The words work on amounts rounded to cents: Lars has 1.999, which becomes 2.00 and so "Two
    // dollars and 00 cents", while 21.21 keeps its 21 cents. A query without a result and an
    // UPDATE both print as empty text.
    EXPECT_TRUE(InOrder(
        page[0], {"En: Two dollars and 00 cents", "Ru: Два рубля и 00 коп.", "Usd: Двадцать один доллар и 21/100 цент",
                  "Dir: C:\\Data||", "Replaced: a-B-A-B", "Count: 4|None: |", "Update: |",
                  "Kari O'Brien: Ten dollars and 50 cents", "Lars O'Brien: Two dollars and 00 cents",
                  "Nils O'Brien: Twenty one dollars and 21 cents", "Per: Null dollars and 00 cents"}));
    // The query that fails in every row is told once per preparation.
    const QList<TUICall> errors = UI->CallsOf(QStringLiteral("MessageDlg"));
    // Four rows fail, yet a single box is expected. The UI was cleared at the start of the run, so
    // the second run has to show its own.
    ASSERT_EQ(errors.size(), 1) << run;
    EXPECT_EQ(errors.first().Caption, QStringLiteral("Error"));
    EXPECT_TRUE(errors.first().Text.contains(QLatin1String("\r\rScript: \rSQLExecute\r\r")))
        << errors.first().Text.toStdString();
    // A view in the data band is reported once per row, 4 times here, and one outside it once.
    EXPECT_EQ(views.value(QStringLiteral("RowWords")), 4);
    EXPECT_EQ(views.value(QStringLiteral("WordsEn")), 1);
  }
  // Kari's city was Oslo at the start, so Bergen proves that the UPDATE in the template really
  // ran, although it printed nothing.
  auto row = db.Connection().Query(QStringLiteral("SELECT city FROM customers WHERE id = 1"));
  EXPECT_EQ(row->Fields(0).AsString(), QStringLiteral("Bergen"));
  // The function list as the designer shows it.
  QStringList listed;
  for (const TfrxUserFunction& f : Main->frxReport->Functions())
    listed << f.Declaration.section(QLatin1Char('('), 0, 0) + " " + f.Category;
  // The declaration is cut at its first parenthesis, so parameters are not compared. The order is
  // that of registration in SetUp.
  EXPECT_EQ(listed,
            (QStringList{"function ToWords ctString", "function ToWordsRu ctString", "function ExtractFileDir ctOther",
                         "function SQLExecute ctOther", "function ReplaceStr ctString"}));
}

// The names replace the bare index in the test output, so a failure shows which dialect it belongs
// to.
INSTANTIATE_TEST_SUITE_P(Dialects, ReportActions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
