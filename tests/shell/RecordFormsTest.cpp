// Record loading, linked lookup lists and the refresh by table over the fixture application
// tests/fixtures/shell/records (forms.xml, tables.ini), on a real SQLite file and the MariaDB test
// server: a record with every control kind loaded into its form with its exact statement, a record
// that is gone clearing the form and leaving its save button inserting, a failing load, a picture
// that does not read, the modal show handing back the form's Hint, a three-level chain refilled
// on a change, and a refresh reaching two forms. Start-up on the fixture unpacks graphics.dll into
// the picture controls of two forms; a damaged pack gives one message and start-up goes on.
#include "../data/SqlTestDatabase.h"
#include "../platform/vcl/VclTestSupport.h"
#include "../support/TestPictures.h"

#include "data/DatabaseGlobals.h"
#include "data/PackFiles.h"
#include "data/SchemaBuilder.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/FormLoader.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbFileToDatabase.h"
#include "forms/TdbImage.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "RecordingInitStages.h"
#include "shell/frmMainKelvat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>

using namespace kelvat::test;

namespace {

// The macro is a string literal, so it joins with the path after it at compile time. Tests read
// the fixture here and write only to their own copies.
const QString FixtureFolder = QStringLiteral(KELVAT_FIXTURES "/shell/records");

// Keeps the order of the list, so a comparison checks the sorting as well as the contents.
QStringList ItemTexts(const TdbComboBox* combo) { return combo->Items()->ToQStringList(); }

// Finds a control by name and class. The dynamic_cast makes a control of another class count as
// missing. A miss is recorded under the control's name and null is returned, since a fatal
// assertion cannot stand in a function that returns a value.
template <class C>
C* Control(TForm* form, const char* name) {
  auto* control = dynamic_cast<C*>(form->FindComponent(QString::fromLatin1(name)));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// The fixture application copied into a folder of the test's own, with its forms loaded.
class TFixtureApplication {
public:
  // Works on copies because the tests write databases, pictures and packs next to these two files,
  // and the shared fixture folder must stay as it is.
  TFixtureApplication() {
    for (const QString& name : {QStringLiteral("forms.xml"), QStringLiteral("tables.ini")})
      QFile::copy(FixtureFolder + "/" + name, Path(name));
  }
  // Only builds the name, so it also serves for files that a test is about to create.
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // The picture pack of the two forms, with entries that name nothing to show.
  void WritePicturePack() {
    // Parallel lists: the file at one index is packed under the entry name at the same index, so
    // add() must extend both together.
    QStringList files, names;
    auto add = [&](const char* entry, const QByteArray& bytes) {
      // The number of files so far keeps the names apart: pack0, pack1 and so on.
      const QString file = Path(QStringLiteral("pack%1").arg(files.size()));
      WriteFile(file, bytes);
      files << file;
      names << QString::fromLatin1(entry);
    };
    // A usable entry name has four parts: number, form, control and extension. Each picture has
    // its own size, so a width of 30 or 12 tells which entry reached a control.
    add("1.frmMain.imgLogo.png", Encoded(30, 20, "png"));
    add("frmPerson.imgBadge.png", Encoded(3, 3, "png"));   // three parts: no picture
    add("2.frmPerson.edtName.png", Encoded(3, 3, "png"));  // no picture control
    // The extension is in capitals, and the badge is still expected to be 12 pixels wide, so its
    // case must not matter.
    add("3.frmPerson.imgBadge.JPG", Encoded(12, 8, "jpg"));
    // This entry comes last, so cutting bytes off the end of the pack damages this one and leaves
    // both real pictures whole.
    add("4.frmMain.imgNone.gif", Encoded(3, 3, "gif"));
    CompressFiles(files, names, Path(QStringLiteral("graphics.dll")));
  }

  // Removes the folder with everything in it when the fixture object goes, which is after TearDown
  // has run.
  QTemporaryDir Dir;
};

// Common ground for both suites: each test gets a new application folder, a recorder in place of
// real dialogs, and a main form that has its arguments but has not been started. TearDown undoes
// the process-wide state that a test sets.
class TFormsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    Main = new TfrmMainKelvat(Application);
    // The second argument is the test's own folder, so start-up finds the copied fixture and the
    // pack written there.
    Main->SetArguments({QStringLiteral("/opt/kelvat/kelvat"), App.Dir.path()});
  }
  void TearDown() override {
    // The hook goes first, because a test may have set one that refers to its local variables, and
    // those are gone by now.
    SetOnSQLExceptionHook({});
    while (Screen->FormCount() > 0) delete Screen->Forms(Screen->FormCount() - 1);
    // Table definitions, connections, dialect and database file are globals. They are reset so
    // that the next test, which may run on the other database, takes over nothing from this one.
    FreeTableDefinitions();
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
    DatabaseFile.clear();
  }
  // Loads the forms without running start-up. The controls of the main form land on the existing
  // Main, while frmPerson becomes a form of its own that is found by name through Application.
  void LoadApplicationForms() {
    LoadForms(Main, App.Path(QStringLiteral("forms.xml")));
    Person = dynamic_cast<TAForm*>(Application->FindComponent(QStringLiteral("frmPerson")));
    ASSERT_NE(Person, nullptr);
  }
  TFixtureApplication App;
  // Takes the message boxes the code would open, so no test waits for a user, and keeps them to be
  // counted.
  TScopedRecorder UI;
  // Neither form pointer owns its form: TearDown deletes the forms through Screen.
  TfrmMainKelvat* Main = nullptr;
  TAForm* Person = nullptr;
};

// ---- over both databases ----------------------------------------------------------------------

class RecordForms : public TFormsFixture, public ::testing::WithParamInterface<bool> {
protected:
  // Builds the whole scene in order: table definitions, tables, rows, the linked picture file,
  // forms, and then the lists, which need both the rows and the forms. The caller opens the
  // database first.
  void OpenDatabase(TSqlTestDatabase& db) {
    LoadTablesIni(App.Path(QStringLiteral("tables.ini")));
    for (const TSchemaStatement& statement : BuildSchema(App.Path(QStringLiteral("tables.ini")), QString()))
      db.Connection().Execute(statement.Sql);
    DatabaseFile = App.Path(QStringLiteral("sqlite.db"));
    // The ids show the chain: city 101 lies in region 10, which lies in country 1. Vestland is
    // inserted before Agder, so a list that reads Agder, Vestland has been sorted by name.
    for (const char* sql :
         {"INSERT INTO countries (id, name) VALUES (1, 'Norway'), (2, 'Россия')",
          "INSERT INTO regions (id, name, id_countries) VALUES (10, 'Vestland', 1), (11, 'Agder', 1), (20, 'Урал', 2)",
          "INSERT INTO cities (id, name, id_regions) VALUES (100, 'Bergen', 10), (101, 'Voss', 10), "
          "(110, 'Arendal', 11), (200, 'Пермь', 20)",
          "INSERT INTO languages (id, name, id_countries) VALUES (1, 'Bokmål', 1), (2, 'Nynorsk', 1), (3, 'Русский', "
          "2)",
          "INSERT INTO companies (id, name) VALUES (1, 'Acme'), (2, 'Борей')"})
      db.Connection().Execute(QString::fromUtf8(sql));
    // Binary data and paths are bound as parameters. A backslash in a quoted literal is an escape
    // character in MariaDB but not in SQLite, so binding stores the same text in both.
    TParams params;
    params.SetValue(QStringLiteral("photo"), TDbValue::Blob(Encoded(9, 7, "png")));
    params.SetValue(QStringLiteral("cv"), TDbValue::Blob(QByteArray("%PDF-1.4 curriculum")));
    params.SetValue(QStringLiteral("scan"), TDbValue::Text(QStringLiteral("\\scans\\kari.jpg")));
    params.SetValue(QStringLiteral("cvname"), TDbValue::Text(QStringLiteral("C:\\docs\\cv.pdf")));
    // The NULLs matter: active has to show as the third state of its check box, and scan has no
    // stored picture, only a file name, so its picture must come from disk.
    db.Connection().Execute(
        QStringLiteral("INSERT INTO persons (id, name, salary, notes, active, born, met, id_cities, id_languages, "
                       "id_companies, photo, photo_filename, scan, scan_filename, cv, cv_filename, record_count) "
                       "VALUES (7, 'Kari', 1234.5, 'first line\nsecond line', NULL, '2001-02-03 04:05:06', "
                       "'2020-06-01', 101, 2, 2, :photo, 'kari.png', NULL, :scan, :cv, :cvname, 42)"),
        &params);
    // Ola has a name and nothing else. One of the three visits is his, so a visits grid with two
    // rows for Kari proves that it is limited to her record.
    db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (8, 'Ola')"));
    db.Connection().Execute(QStringLiteral(
        "INSERT INTO visits (id, place, id_persons) VALUES (1, 'Oslo', 7), (2, 'Paris', 7), (3, 'Rome', 8)"));
    // The row names this file as \scans\kari.jpg. The load has to turn that into scans/kari.jpg
    // below the test's folder to find the picture.
    WriteFile(App.Path(QStringLiteral("scans/kari.jpg")), Encoded(5, 4, "jpg"));
    LoadApplicationForms();
    // The lists without a parent, as start-up fills them.
    Main->FillDictionaries(QString());
    // The button of the list that shows person records, as the show-record action leaves it.
    ShowButton = new TdbButton(Main);
    ShowButton->SetName(QStringLiteral("btnShowPerson"));
    // dbFormName picks the form that FillForm opens, and dbGeneralTable picks the table it reads.
    SetPropValue(ShowButton, QStringLiteral("dbFormName"), TVariant(QStringLiteral("frmPerson")));
    SetPropValue(ShowButton, QStringLiteral("dbGeneralTable"), TVariant(QStringLiteral("persons")));
    ShowButton->SetdbParentTable(QStringLiteral("persons"));
  }
  // Loads a record into the person form, which is already shown (no modal loop).
  QString Load(int id, const QString& hint = QStringLiteral("untouched")) {
    // FillForm shows a hidden form modally and returns only when it is closed, so the form is made
    // visible beforehand.
    if (!Person->Visible()) Person->Show();
    ShowButton->SetdbParentTableId(id);
    // Starts from a text that no load produces, so an empty result proves that FillForm wrote to
    // it.
    QString out = hint;
    Main->FillForm(id, ShowButton, QStringLiteral("persons"), out);
    return out;
  }

  TdbButton* ShowButton = nullptr;
};

TEST_P(RecordForms, ARecordFillsEveryControlKindOfItsForm) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  QStringList statements;
  QString hint;
  // Collects the SQL that runs during the load. Only the first statement, the one for the record
  // itself, is compared word for word.
  statements = db.Traced([&] { hint = Load(7); });
  EXPECT_TRUE(UI->Calls().isEmpty());
  // The quote character depends on the dialect, so one expected text serves both databases.
  const QString q = IdentifierQuote;
  auto col = [&](const char* field) { return q + "persons" + q + "." + q + QString::fromLatin1(field) + q; };
  QStringList columns;
  for (const char* field :
       {"name", "salary", "notes", "active", "born", "met", "id_cities", "id_languages", "id_companies", "photo",
        "photo_filename", "scan", "scan_filename", "cv", "cv_filename", "record_count"})
    columns << col(field);
  ASSERT_FALSE(statements.isEmpty());
  // Besides the record's own columns, the statement joins companies through id_companies for the
  // edit that shows the company's name. The outer join keeps the record even when it has no
  // company.
  EXPECT_EQ(statements.first(), "SELECT " + columns.join(",") + "," + q + "companies" + q + "." + q + "name" + q +
                                    " AS 'companies.name' FROM " + q + "persons" + q + " LEFT OUTER JOIN " + q +
                                    "companies" + q + " ON " + q + "persons" + q + "." + q + "id_companies" + q +
                                    " = " + q + "companies" + q + ".id WHERE " + q + "persons" + q + ".id=7");

  EXPECT_EQ(Control<TdbEdit>(Person, "edtName")->Text(), QStringLiteral("Kari"));
  // Compares the number and not the text, which leaves the number format out of the test.
  EXPECT_DOUBLE_EQ(Control<TdbEdit>(Person, "edtSalary")->Value(), 1234.5);
  EXPECT_EQ(Control<TdbEditCount>(Person, "edtNumber")->Text(), QStringLiteral("42"));
  // Accepts either kind of line break, since the memo need not return the one that was stored.
  EXPECT_EQ(Control<TdbMemo>(Person, "memNotes")->Text().split(QRegularExpression("\r?\n")),
            QStringList({"first line", "second line"}));
  // NULL is neither yes nor no and shows as the grey state.
  EXPECT_EQ(Control<TdbCheckBox>(Person, "chkActive")->State(), cbGrayed);
  auto* born = Control<TdbDateTimePicker>(Person, "dtpBorn");
  EXPECT_TRUE(born->Checked());
  // The stored time, 04:05:06, does not take part: Date() gives the day alone.
  EXPECT_EQ(born->Date(), EncodeDate(2001, 2, 3));
  // The column born is selected once, yet this calendar shows the same day as the picker.
  EXPECT_EQ(Control<TdbMonthCalendar>(Person, "calNext")->Date(), born->Date());
  EXPECT_EQ(Control<TdbMonthCalendar>(Person, "calMet")->Date(), EncodeDate(2020, 6, 1));
  // The chain of three levels and the second list below its top.
  auto* city = Control<TdbComboBox>(Person, "cbCity");
  // The record stores only city 101. Region 10 and country 1 are worked out upwards from it, and
  // each list then offers only the entries below the chosen parent.
  auto* region = Control<TdbComboBox>(Person, "cbRegion");
  auto* country = Control<TdbComboBox>(Person, "cbCountry");
  auto* language = Control<TdbComboBox>(Person, "cbLanguage");
  EXPECT_EQ(city->dbItemID(), 101);
  EXPECT_EQ(ItemTexts(city), QStringList({"Bergen", "Voss"}));
  EXPECT_EQ(region->dbItemID(), 10);
  EXPECT_EQ(ItemTexts(region), QStringList({"Agder", "Vestland"}));
  EXPECT_EQ(country->dbItemID(), 1);
  EXPECT_EQ(language->dbItemID(), 2);
  // The languages hang on the country too, so the list leaves out the Russian one.
  EXPECT_EQ(ItemTexts(language), QStringList({"Bokmål", "Nynorsk"}));
  EXPECT_EQ(Control<TdbComboBox>(Person, "cbCompany")->dbItemID(), 2);
  // A joined table's field, and a table the record does not refer to.
  EXPECT_EQ(Control<TdbEdit>(Person, "edtCompany")->Text(), QStringLiteral("Борей"));
  EXPECT_EQ(Control<TdbEdit>(Person, "edtUnrelated")->Text(), QString());
  // The stored and the linked picture, and the file.
  auto* photo = Control<TdbImageDataBase>(Person, "imgPhoto");
  EXPECT_EQ(photo->Picture()->Width(), 9);
  EXPECT_EQ(photo->Picture()->Height(), 7);
  EXPECT_EQ(photo->dbFileName(), QStringLiteral("kari.png"));
  // Filling the picture from the record does not count as a change.
  EXPECT_FALSE(photo->dbImageIsChanged());
  auto* scan = Control<TdbImageDataBase>(Person, "imgScan");
  EXPECT_EQ(scan->Picture()->Width(), 5);
  // The control keeps the path exactly as stored, backslashes included, although the file was
  // found on disk.
  EXPECT_EQ(scan->dbFileName(), QStringLiteral("\\scans\\kari.jpg"));
  auto* cv = Control<TdbFileToDatabase>(Person, "fileCV");
  EXPECT_EQ(cv->dbFileName(), QStringLiteral("C:\\docs\\cv.pdf"));
  // The control shows only the last part of the path, while dbFileName keeps all of it.
  EXPECT_EQ(cv->Text(), QStringLiteral("cv.pdf"));
  EXPECT_EQ(cv->dbID(), 7);
  EXPECT_TRUE(cv->RightButton()->Enabled());
  // The child grid runs for the record; the buttons take it.
  EXPECT_EQ(Control<TdbStringGridEx>(Person, "gridVisits")->RowCount(), 2);
  EXPECT_EQ(Control<TdbButton>(Person, "btnSave")->dbGeneralTableId(), 7);
  EXPECT_EQ(Control<TdbButton>(Person, "btnReport")->dbGeneralTableId(), 7);
  EXPECT_EQ(Control<TdbButton>(Person, "btnNew")->dbParentTable(), QStringLiteral("persons"));
  EXPECT_EQ(Control<TdbButton>(Person, "btnNew")->dbParentTableId(), 7);
  EXPECT_EQ(Person->dbAction(), QStringLiteral("ShowRecord"));
  EXPECT_EQ(Person->CalledForm(), Main);
  EXPECT_EQ(hint, QString());  // shown already: nothing to wait for
}

TEST_P(RecordForms, ARecordThatIsGoneClearsTheFormAndTheSaveInserts) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // Fills every control first, so the empty values below prove clearing and not just a form that
  // was never filled.
  Load(7);
  // The visits refer to the person, so they are deleted first.
  db.Connection().Execute(QStringLiteral("DELETE FROM visits WHERE id_persons=7"));
  db.Connection().Execute(QStringLiteral("DELETE FROM persons WHERE id=7"));
  // No row is not an error: the load reports nothing and empties the form.
  Load(7);
  EXPECT_TRUE(UI->Calls().isEmpty());
  for (const char* edit : {"edtName", "edtSalary", "edtCompany"})
    EXPECT_EQ(Control<TdbEdit>(Person, edit)->Text(), QString()) << edit;
  EXPECT_EQ(Control<TdbEditCount>(Person, "edtNumber")->Text(), QString());
  EXPECT_EQ(Control<TdbMemo>(Person, "memNotes")->Text(), QString());
  EXPECT_EQ(Control<TdbCheckBox>(Person, "chkActive")->State(), cbUnchecked);
  EXPECT_FALSE(Control<TdbDateTimePicker>(Person, "dtpBorn")->Checked());
  // A calendar has no empty state and falls back to today.
  EXPECT_EQ(Control<TdbMonthCalendar>(Person, "calMet")->Date(), Date());
  // An id of -1 means that nothing is chosen.
  for (const char* list : {"cbCountry", "cbRegion", "cbCity", "cbLanguage", "cbCompany"})
    EXPECT_EQ(Control<TdbComboBox>(Person, list)->dbItemID(), -1) << list;
  EXPECT_TRUE(Control<TdbImageDataBase>(Person, "imgPhoto")->IsEmpty());
  EXPECT_TRUE(Control<TdbImageDataBase>(Person, "imgScan")->IsEmpty());
  EXPECT_EQ(Control<TdbFileToDatabase>(Person, "fileCV")->dbFileName(), QString());
  EXPECT_EQ(Control<TdbFileToDatabase>(Person, "fileCV")->dbID(), -1);
  // Without a record id the save button has no row to update, so a save adds a new one.
  EXPECT_EQ(Control<TdbButton>(Person, "btnSave")->dbGeneralTableId(), -1);
  EXPECT_TRUE(Person->Visible());
  EXPECT_EQ(Person->dbAction(), QStringLiteral("ShowRecord"));
}

TEST_P(RecordForms, AFailingLoadIsReportedAndShowsNothing) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // A table that does not exist makes the load's SQL fail on either database.
  SetPropValue(ShowButton, QStringLiteral("dbGeneralTable"), TVariant(QStringLiteral("nosuchtable")));
  // Starts filled, so the check below shows that a failed load clears it.
  QString hint = QStringLiteral("persons");
  // Queues the answer to the error box before the call that opens it.
  UI->AnswerResult(mrNo);
  Main->FillForm(7, ShowButton, QStringLiteral("persons"), hint);
  EXPECT_EQ(hint, QString());
  // FillForm is called directly on a hidden form here. The failure has to end it before the modal
  // show, which would wait for someone to close the form.
  EXPECT_FALSE(Person->Visible());
  EXPECT_EQ(Person->dbAction(), QString());
  const auto boxes = UI->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Owner, Person);
  EXPECT_EQ(boxes[0].Caption, QStringLiteral("Error"));
  EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("\r\rAction (Show Record): \rfrmPerson\r\r")))
      << boxes[0].Text.toStdString();

  // The script's OnSQLException takes it first: nothing is shown.
  TObject* offered = nullptr;
  // Returning true tells the caller that the failure is dealt with. The lambda writes to a local
  // variable, so it must not outlive this test; TearDown removes it.
  SetOnSQLExceptionHook([&](TObject* sender, const QString&, const QString&) {
    offered = sender;
    return true;
  });
  Main->FillForm(7, ShowButton, QStringLiteral("persons"), hint);
  EXPECT_EQ(offered, Person);
  // Still the one box from the first call, so the second failure added none.
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
}

TEST_P(RecordForms, APictureThatDoesNotReadIsReportedOnceAndTheFormStillFills) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  TParams params;
  params.SetValue(QStringLiteral("photo"), TDbValue::Blob(QByteArray("no picture at all")));
  // Replaces the good photo with bytes that are no picture. The other columns stay as they were.
  db.Connection().Execute(QStringLiteral("UPDATE persons SET photo=:photo WHERE id=7"), &params);
  Load(7);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("ShowException")).size(), 1);
  EXPECT_TRUE(Control<TdbImageDataBase>(Person, "imgPhoto")->IsEmpty());
  // The picture loaded from a file is not affected by the broken one beside it.
  EXPECT_EQ(Control<TdbImageDataBase>(Person, "imgScan")->Picture()->Width(), 5);
  EXPECT_EQ(Control<TdbEdit>(Person, "edtName")->Text(), QStringLiteral("Kari"));
  EXPECT_EQ(Control<TdbButton>(Person, "btnSave")->dbGeneralTableId(), 7);
}

TEST_P(RecordForms, AHiddenFormIsShownModallyAndHandsBackItsHint) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  Person->SetHint(QStringLiteral("old"));
  bool shownWhileLoaded = false;
  // Must be set before FillForm, which does not return while the form is open. The timer fires
  // inside the modal loop, checks the form there and closes it, which lets FillForm go on.
  QTimer::singleShot(0, [&] {
    // Read while the form is open, so it proves that the record was loaded before the user sees
    // the form.
    shownWhileLoaded = Person->Visible() && Control<TdbEdit>(Person, "edtName")->Text() == u"Kari";
    Person->SetHint(QStringLiteral("visits"));  // what a save on the form leaves
    Person->Close();
  });
  ShowButton->SetdbParentTableId(7);
  QString hint;
  Main->FillForm(7, ShowButton, QStringLiteral("persons"), hint);
  EXPECT_TRUE(shownWhileLoaded);
  // The hint comes from the moment of closing, not from before the show, when it was "old".
  EXPECT_EQ(hint, QStringLiteral("visits"));
  EXPECT_FALSE(Person->Visible());
}

TEST_P(RecordForms, AChangedListRefillsTheChainBelowItAndTellsTheScript) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto recording = std::make_unique<TRecordingInitStages>();
  // SetStages takes ownership, so a plain pointer is kept to read the log. It is valid as long as
  // Main keeps these stages.
  TRecordingInitStages* stages = recording.get();
  Main->SetStages(std::move(recording));
  SetPropValue(Person->FindComponent(QStringLiteral("cbCountry")), QStringLiteral("dbOnChange"),
               TVariant(QStringLiteral("CountryChanged")));
  SetPropValue(Person->FindComponent(QStringLiteral("gridVisits")), QStringLiteral("dbOnChange"),
               TVariant(QStringLiteral("VisitsChanged")));
  Load(7);
  // The grid's refill for the record reaches its change procedure.
  EXPECT_EQ(stages->Log, QStringList({"CallScriptProcedure(VisitsChanged,gridVisits)"}));
  auto* country = Control<TdbComboBox>(Person, "cbCountry");
  auto* region = Control<TdbComboBox>(Person, "cbRegion");
  auto* city = Control<TdbComboBox>(Person, "cbCity");
  int searches = 0;
  // Owned by the person form, which deletes it.
  auto* search = new TdbButton(Person);
  search->SetName(QStringLiteral("btnFind"));
  SetPropValue(search, QStringLiteral("dbActionType"), TVariant(int(adbSearch)));
  search->OnClick = [&](TObject*) { ++searches; };
  // Names the search button that a change of this list presses.
  SetPropValue(country, QStringLiteral("dbIncremSearch"), TVariant(QStringLiteral("btnFind")));

  // Picks country 2 and then reports the change. Its one region and one language fill their lists,
  // but the cities stay empty because no region has been chosen yet.
  country->SetdbItemID(2);
  country->DoOnChange();
  EXPECT_EQ(stages->Log.last(), QStringLiteral("CallScriptProcedure(CountryChanged,cbCountry)"));
  EXPECT_EQ(ItemTexts(region), QStringList({"Урал"}));
  EXPECT_EQ(ItemTexts(Control<TdbComboBox>(Person, "cbLanguage")), QStringList({"Русский"}));
  EXPECT_TRUE(ItemTexts(city).isEmpty());
  EXPECT_EQ(searches, 1);
  // Choosing region 20 fills the cities in turn. The region has no search button set here, so the
  // count stays at 1.
  region->SetdbItemID(20);
  region->DoOnChange();
  EXPECT_EQ(ItemTexts(city), QStringList({"Пермь"}));
  EXPECT_EQ(searches, 1);
}

TEST_P(RecordForms, ARefreshReachesTheListsAndVisibleGridsOfTheTableOnEveryForm) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // An empty table name refills the lists that have no parent, whatever table they show.
  Main->FillDictionaries(QString());
  auto* mainCompany = Control<TdbComboBox>(Main, "cbCompany");
  auto* personCompany = Control<TdbComboBox>(Person, "cbCompany");
  // With no record loaded, the lists begin with a blank entry.
  EXPECT_EQ(ItemTexts(mainCompany), QStringList({"", "Acme", "Борей"}));
  db.Connection().Execute(QStringLiteral("INSERT INTO companies (id, name) VALUES (3, 'Cirrus')"));
  // Written with a capital, while the table is companies: the case of the name must not matter.
  Main->FillDictionaries(QStringLiteral("Companies"));
  // The same new row lands in different places: by name on the main form, but after id 2 on the
  // person form. A refresh therefore has to keep each list's own order.
  EXPECT_EQ(ItemTexts(mainCompany), QStringList({"", "Acme", "Cirrus", "Борей"}));
  EXPECT_EQ(ItemTexts(personCompany), QStringList({"", "Acme", "Борей", "Cirrus"}));
  EXPECT_TRUE(ItemTexts(Control<TdbComboBox>(Person, "cbCity")).isEmpty());  // follows its parent only

  // The grid of the table runs again only while its form is shown.
  auto* grid = Control<TdbStringGridEx>(Main, "gridPersons");
  // The main form is still hidden, so its grid does not run and stays without rows.
  Main->FillDictionaries(QStringLiteral("PERSONS"));
  EXPECT_EQ(grid->RowCount(), 0);
  Main->Show();
  Main->FillDictionaries(QStringLiteral("PERSONS"));
  EXPECT_EQ(grid->RowCount(), 2);
  db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (9, 'Siv')"));
  // Siv is in the table by now, but a refresh of another table must leave this grid alone, so it
  // still shows two rows. The next refresh, by its own table, brings the third.
  Main->FillDictionaries(QStringLiteral("companies"));
  EXPECT_EQ(grid->RowCount(), 2);
  Main->FillDictionaries(QStringLiteral("persons"));
  EXPECT_EQ(grid->RowCount(), 3);
}

// ---- start-up with the picture pack ------------------------------------------------------------

class PicturePackStartup : public TFormsFixture {
protected:
  // Settings on Linux live below XDG_CONFIG_HOME. Pointing it into the test's folder keeps a full
  // start-up away from the settings of the user who runs the tests.
  void SetUp() override {
    TFormsFixture::SetUp();
    FConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", App.Path(QStringLiteral(".config")).toUtf8());
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that follow.
    qputenv("XDG_CONFIG_HOME", FConfigHome);
    TFormsFixture::TearDown();
  }
  QByteArray FConfigHome;
};

TEST_F(PicturePackStartup, PicturesReachTheirControlsOnTwoFormsAndADamagedPackCostsOnlyThePictures) {
  App.WritePicturePack();
  const QString pack = App.Path(QStringLiteral("graphics.dll"));
  QFile file(pack);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Kept in memory, because the pack file is overwritten for each case.
  const QByteArray whole = file.readAll();
  file.close();
  // One start-up: the pack it finds, the picture widths expected afterwards, where 0 means no
  // picture, and the number of messages.
  struct TCase {
    const char* Name;
    QByteArray Pack;
    int LogoWidth, BadgeWidth;
    int Messages;
  };
  const QString bad = App.Path(QStringLiteral("bad.png"));
  WriteFile(bad, QByteArray("this is no picture"));
  const QString badge = App.Path(QStringLiteral("badge.jpg"));
  WriteFile(badge, Encoded(12, 8, "jpg"));
  const QString unreadable = App.Path(QStringLiteral("unreadable.dll"));
  // The unreadable picture comes first and a good one second, so the badge shows that unpacking
  // goes on after a bad entry.
  CompressFiles({bad, badge}, {QStringLiteral("1.frmMain.imgLogo.png"), QStringLiteral("2.frmPerson.imgBadge.jpg")},
                unreadable);
  QFile unreadableFile(unreadable);
  ASSERT_TRUE(unreadableFile.open(QIODevice::ReadOnly));
  const TCase cases[] = {
      {"whole", whole, 30, 12, 0},
      // The stream of the last entry ends early: every picture before it stays.
      {"cut short", whole.left(whole.size() - 10), 30, 12, 1},
      {"a picture that does not read", unreadableFile.readAll(), 0, 12, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Has to be in place before Init, which unpacks it.
    WriteFile(pack, c.Pack);
    // Drops the messages of the case before, so the counts below belong to this start only.
    UI->Clear();
    Main->Init();
    auto* logo = Control<TdbImage>(Main, "imgLogo");
    // Init loads the forms itself in this suite, so the form is looked up again in each round and
    // the Person member stays unset.
    auto* person = dynamic_cast<TForm*>(Application->FindComponent(QStringLiteral("frmPerson")));
    ASSERT_NE(person, nullptr);
    auto* badgeImage = Control<TdbImage>(person, "imgBadge");
    EXPECT_EQ(logo->Picture()->Width(), c.LogoWidth);
    EXPECT_EQ(badgeImage->Picture()->Width(), c.BadgeWidth);
    if (c.BadgeWidth) EXPECT_EQ(badgeImage->Picture()->Height(), 8);
    const auto messages = UI->CallsOf(QStringLiteral("ShowException"));
    // Fatal on a mismatch, because the first message is read just below.
    ASSERT_EQ(messages.size(), qsizetype(c.Messages));
    if (c.Messages)
      EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("graphics.dll"))) << messages[0].Text.toStdString();
    // No dialog of any other kind was opened either.
    EXPECT_EQ(UI->Calls().size(), qsizetype(c.Messages));
    // Start-up went on: the database is open with its tables.
    EXPECT_TRUE(Main->Startup().DatabaseReady);
    // The query succeeds only if start-up created the table. It holds no rows because this suite
    // adds none.
    EXPECT_EQ(ActiveConnection().Query(QStringLiteral("SELECT COUNT(*) FROM persons"))->Fields(0).AsInteger(), 0);
    // The next start begins with fresh forms.
    while (Screen->FormCount() > 1)
      for (TForm* form : Screen->FormList())
        if (form != Main) {
          // Deleting a form changes the screen's list, so the inner loop stops at once and the
          // outer one starts again on a new list.
          delete form;
          break;
        }
    // Goes after the other forms. The new main form is set up as in SetUp, and the last one made
    // is left for TearDown to delete.
    delete Main;
    Main = new TfrmMainKelvat(Application);
    Main->SetArguments({QStringLiteral("/opt/kelvat/kelvat"), App.Dir.path()});
  }
}

// Runs each RecordForms test twice: false stands for the SQLite file and true for the MariaDB
// server, which appears as MySQL in the test names.
INSTANTIATE_TEST_SUITE_P(Dialects, RecordForms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
