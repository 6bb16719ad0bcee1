// The action buttons over the fixture application tests/fixtures/shell/actions, loaded by the
// real form loader so that every button reaches the main form's OnButtonClick through its wiring,
// on a real SQLite file and the MariaDB test server: a new record saved with every kind of value
// and read back from the database, the same record opened from the grid, changed and updated;
// the required-field walk through every control kind; delete answered Yes and No; a save that a
// UNIQUE index refuses, keeping the form open with its values and picture; and the save of an
// unsaved person that a new visit starts.
#include "../data/SqlTestDatabase.h"
#include "../platform/vcl/VclTestSupport.h"
#include "../support/TestPictures.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SchemaBuilder.h"
#include "data/SqlDialect.h"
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
#include "forms/TdbImageDataBase.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbPageControl.h"
#include "forms/TdbStringGridEx.h"
#include "forms/TdbTabSheet.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "RecordingInitStages.h"
#include "shell/frmMainKelvat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace kelvat::test;

namespace {

// Drives the forms' buttons in process and compares the database, the controls and the recorded
// dialogs after each click. The fixture copies the form and table descriptions into a temporary
// folder, and OpenDatabase builds the schema and loads the forms from there. Buttons that open a
// modal form are clicked through ClickShowing, which runs the test's steps inside the modal loop.
// Answers to dialogs have to be queued before the click that asks. The runtime keeps much of its
// state in globals, so SetUp and TearDown reset it around each test.
const QString FixtureFolder = QStringLiteral(KELVAT_FIXTURES "/shell/actions");

// A date column as a date and time: SQLite keeps the text the save wrote.
TDateTime Stamp(const TField& field) {
  // The kind of the value that came back decides, not the test's parameter: text is parsed,
  // anything else is read as a date and time.
  return field.Value().Kind() == TDbValueKind::Text ? SQLStrToDateTime(field.AsString()) : field.AsDateTime();
}

template <class C>
C* Control(TForm* form, const char* name) {
  // A null form, an unknown name and a control of another class all give null and a recorded
  // failure that names the control. Callers use the result at once, so the name and the class must
  // match the fixture's forms.xml.
  auto* control = form ? dynamic_cast<C*>(form->FindComponent(QString::fromLatin1(name))) : nullptr;
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// The parameter picks the database: false for SQLite, true for the MariaDB server.
class ButtonActions : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    TestApp();
    SetLanguageFor(false, nullptr, nullptr);
    for (const QString& name : {QStringLiteral("forms.xml"), QStringLiteral("tables.ini")})
      QFile::copy(FixtureFolder + "/" + name, Path(name));
    Main = new TfrmMainKelvat(Application);
    Main->SetArguments({QStringLiteral("/opt/kelvat/kelvat"), Dir.path()});
    // These globals survive from one test to the next; the test of the refused save relies on
    // finding -1 still here.
    LastSavedID = -1;
    LastSavedTable.clear();
  }
  // Undoes the process-wide state. The forms are deleted first, from the last to the first, with
  // each deletion expected to lower the screen's count; the table definitions and connections they
  // were loaded over follow.
  void TearDown() override {
    SetOnSQLExceptionHook({});
    while (Screen->FormCount() > 0) delete Screen->Forms(Screen->FormCount() - 1);
    FreeTableDefinitions();
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
    DatabaseFile.clear();
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }

  // The order matters: the definitions and the tables come first, then the cities, then the forms
  // that are bound to them, and the dictionaries last, when both rows and forms exist.
  void OpenDatabase(TSqlTestDatabase& db) {
    Db = &db;
    LoadTablesIni(Path(QStringLiteral("tables.ini")));
    for (const TSchemaStatement& statement : BuildSchema(Path(QStringLiteral("tables.ini")), QString()))
      db.Connection().Execute(statement.Sql);
    DatabaseFile = Path(QStringLiteral("sqlite.db"));
    // The ids are fixed because the tests select cities by number: FillPerson picks 2, the
    // required-field test picks 1.
    db.Connection().Execute(QStringLiteral("INSERT INTO cities (id, name) VALUES (1, 'Bergen'), (2, 'Пермь')"));
    LoadForms(Main, Path(QStringLiteral("forms.xml")));
    Person = dynamic_cast<TAForm*>(Application->FindComponent(QStringLiteral("frmPerson")));
    Visit = dynamic_cast<TAForm*>(Application->FindComponent(QStringLiteral("frmVisit")));
    Check = dynamic_cast<TAForm*>(Application->FindComponent(QStringLiteral("frmCheck")));
    ASSERT_TRUE(Person && Visit && Check);
    Main->FillDictionaries(QString());
  }

  std::unique_ptr<TDataSet> Row(const QString& sql) { return Db->Connection().Query(sql); }
  // The table name is pasted into the statement, so callers pass plain literals.
  int Count(const char* table) {
    return Row(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))->Fields(0).AsInteger();
  }

  // Clicks a button whose action shows form modally; work runs inside the modal loop, and the
  // form is closed afterwards should work have left it open.
  void ClickShowing(TdbButton* button, TAForm* form, const std::function<void()>& work) {
    bool ran = false;
    // Queued before the click, because Click does not return while the form is modal. The timer
    // fires once the modal loop handles events, and the locals it captures by reference are still
    // alive then.
    QTimer::singleShot(0, [&] {
      ran = form->Visible();
      work();
      // A refused save leaves the form open; without this Close the modal loop would not end and
      // Click would not return.
      if (form->Visible()) form->Close();
    });
    button->Click();
    // Stays false both when the timer never fired before Click returned and when it fired with the
    // form hidden.
    EXPECT_TRUE(ran) << "the form was not shown";
  }

  // The person form filled with one value of every kind.
  void FillPerson() {
    // The apostrophe makes the save prove that it passes quotes through to the database intact.
    Control<TdbEdit>(Person, "edtName")->SetText(QStringLiteral("Kari O'Neil"));
    Control<TdbEdit>(Person, "edtSalary")->SetValue(1234.5);
    Control<TdbEdit>(Person, "edtAge")->SetText(QStringLiteral("42"));
    // This number is not meant to be stored: the counter takes its own on insert, 1 in an empty
    // table.
    Control<TdbEditCount>(Person, "edtNumber")->SetText(QStringLiteral("17"));
    Control<TdbMemo>(Person, "memNotes")->SetText(QStringLiteral("first\nsecond"));
    Control<TdbCheckBox>(Person, "chkActive")->SetState(cbChecked);
    auto* born = Control<TdbDateTimePicker>(Person, "dtpBorn");
    born->SetDateTime(EncodeDateTime(2001, 2, 3, 4, 5, 6, 0));
    born->SetChecked(true);
    // The hour is given on purpose; the saved value is expected to be the bare date.
    Control<TdbMonthCalendar>(Person, "calMet")->SetDate(EncodeDateTime(2020, 6, 1, 13, 0, 0, 0));
    Control<TdbComboBox>(Person, "cbCity")->SetdbItemID(2);
    const QString picture = Path(QStringLiteral("kari.png"));
    // A real encoded picture, so that the stored bytes can be compared with the same Encoded call
    // later.
    WriteFile(picture, Encoded(9, 7, "png"));
    Control<TdbImageDataBase>(Person, "imgPhoto")->LoadPicture(picture);
    const QString cv = Path(QStringLiteral("cv.pdf"));
    WriteFile(cv, QByteArray("%PDF-1.4 curriculum"));
    // The file control keeps the whole path as its name, whereas the picture is stored under
    // kari.png alone.
    Control<TdbFileToDatabase>(Person, "fileCV")->SetdbFileName(cv);
  }

  QTemporaryDir Dir;
  TScopedRecorder UI;
  TSqlTestDatabase* Db = nullptr;
  // The forms are made with Application as their owner or found through it; the fixture only
  // points at them, and TearDown deletes them.
  TfrmMainKelvat* Main = nullptr;
  TAForm* Person = nullptr;
  TAForm* Visit = nullptr;
  TAForm* Check = nullptr;
};

TEST_P(ButtonActions, ANewRecordIsSavedWithEveryValueKindThenOpenedChangedAndUpdated) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* grid = Control<TdbStringGridEx>(Main, "gridPersons");
  auto* save = Control<TdbButton>(Person, "btnSave");
  ClickShowing(Control<TdbButton>(Main, "btnNew"), Person, [&] {
    EXPECT_EQ(Person->dbAction(), QStringLiteral("NewRecord"));
    // -1 stands for no record yet, so the save inserts; any real id makes it update.
    EXPECT_EQ(save->dbGeneralTableId(), -1);
    FillPerson();
    // A successful save closes the form itself, which ends the modal loop.
    save->Click();
  });
  EXPECT_TRUE(UI->Messages().isEmpty()) << UI->Messages().join("|").toStdString();
  EXPECT_EQ(Person->dbAction(), QStringLiteral("SaveRecord"));
  EXPECT_EQ(LastSavedTable, QStringLiteral("persons"));
  // The frame's tail: the next click of the button inserts again.
  EXPECT_EQ(save->dbGeneralTableId(), -1);
  // The picture of a form that closes is cleared with the save.
  EXPECT_TRUE(Control<TdbImageDataBase>(Person, "imgPhoto")->IsEmpty());

  auto row =
      Row(QStringLiteral("SELECT id, name, salary, age, notes, active, born, met, id_cities, photo, "
                         "photo_filename, cv, cv_filename, record_count FROM persons"));
  // Stops here when there is no row, since the fields read below need one.
  ASSERT_EQ(row->RecordCount(), 1);
  const int id = row->FieldByName("id").AsInteger();
  EXPECT_EQ(id, LastSavedID);
  EXPECT_EQ(row->FieldByName("name").AsString(), QStringLiteral("Kari O'Neil"));
  EXPECT_DOUBLE_EQ(row->FieldByName("salary").AsFloat(), 1234.5);
  EXPECT_EQ(row->FieldByName("age").AsInteger(), 42);
  // Carriage returns are dropped before comparing, so either kind of line ending passes.
  EXPECT_EQ(row->FieldByName("notes").AsString().remove('\r'), QStringLiteral("first\nsecond"));
  EXPECT_EQ(row->FieldByName("active").AsInteger(), 1);
  EXPECT_EQ(Stamp(row->FieldByName("born")), EncodeDateTime(2001, 2, 3, 4, 5, 6, 0));
  // 13:00 was set in the calendar, and midnight of the same day is expected back.
  EXPECT_EQ(Stamp(row->FieldByName("met")), EncodeDate(2020, 6, 1));
  EXPECT_EQ(row->FieldByName("id_cities").AsInteger(), 2);
  EXPECT_EQ(row->FieldByName("photo").AsBytes(), Encoded(9, 7, "png"));
  EXPECT_EQ(row->FieldByName("photo_filename").AsString(), QStringLiteral("kari.png"));
  EXPECT_EQ(row->FieldByName("cv").AsBytes(), QByteArray("%PDF-1.4 curriculum"));
  EXPECT_EQ(row->FieldByName("cv_filename").AsString(), Path(QStringLiteral("cv.pdf")));
  // A read-only counter takes the next number when the record is inserted.
  EXPECT_EQ(row->FieldByName("record_count").AsInteger(), 1);
  // The form shows the number that was stored, in place of the 17 typed by FillPerson.
  EXPECT_EQ(Control<TdbEditCount>(Person, "edtNumber")->Text(), QStringLiteral("1"));
  // The opening action re-ran the main form's grid of the table the form wrote.
  ASSERT_EQ(grid->RowCount(), 1);

  // The show button takes its record from the grid's selection, so the row is selected first.
  grid->SetdbItemID(id);
  ClickShowing(Control<TdbButton>(Main, "btnShow"), Person, [&] {
    // The id of the opened record has reached the save button, which turns the coming save into an
    // update.
    EXPECT_EQ(save->dbGeneralTableId(), id);
    EXPECT_EQ(Control<TdbEdit>(Person, "edtName")->Text(), QStringLiteral("Kari O'Neil"));
    Control<TdbEdit>(Person, "edtName")->SetText(QStringLiteral("Kari Nordmann"));
    // An empty text, a grayed box and an unchecked date are the three ways used here to say no
    // value; each must come back as NULL.
    Control<TdbEdit>(Person, "edtAge")->SetText(QString());
    Control<TdbCheckBox>(Person, "chkActive")->SetState(cbGrayed);
    Control<TdbDateTimePicker>(Person, "dtpBorn")->SetChecked(false);
    save->Click();
  });
  EXPECT_TRUE(UI->Messages().isEmpty()) << UI->Messages().join("|").toStdString();
  row = Row(QStringLiteral("SELECT id, name, age, active, born, photo, photo_filename, record_count FROM persons"));
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->FieldByName("id").AsInteger(), id);
  EXPECT_EQ(row->FieldByName("name").AsString(), QStringLiteral("Kari Nordmann"));
  EXPECT_TRUE(row->FieldByName("age").IsNull());
  EXPECT_TRUE(row->FieldByName("active").IsNull());
  EXPECT_TRUE(row->FieldByName("born").IsNull());
  // An unchanged picture is not written again, so it stays as stored.
  EXPECT_EQ(row->FieldByName("photo").AsBytes(), Encoded(9, 7, "png"));
  // An update leaves the counter alone; only the insert took a number.
  EXPECT_EQ(row->FieldByName("record_count").AsInteger(), 1);
}

TEST_P(ButtonActions, RequiredFieldsAreCheckedControlByControlWithTheirBalloon) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // Shown without a modal loop, so the clicks below return directly and need no timer.
  Check->Show();
  auto* pages = Control<TdbPageControl>(Check, "pcCheck");
  // Starts on the other page, so that the refusal of edtLabel has to bring its own page to the
  // front.
  pages->SetActivePage(Control<TdbTabSheet>(Check, "tsFirst"));
  // A check box counts as empty only when grayed; unchecked is already an answer, as its entry in
  // the table below shows.
  Control<TdbCheckBox>(Check, "chkFlag")->SetState(cbGrayed);
  auto* save = Control<TdbButton>(Check, "btnSaveCheck");
  const QString picture = Path(QStringLiteral("pic.png"));
  WriteFile(picture, Encoded(4, 4, "png"));
  WriteFile(Path(QStringLiteral("doc.txt")), QByteArray("doc"));
  // Each control in list order: refused while empty, then given its value.
  const struct {
    // The entries have to stand in the order in which the save checks the controls, because each
    // click is expected to stop at the next one.
    const char* Name;
    std::function<void()> Fill;
  } cases[] = {
      {"edtLabel", [&] { Control<TdbEdit>(Check, "edtLabel")->SetText(QStringLiteral("a")); }},
      {"memRemark", [&] { Control<TdbMemo>(Check, "memRemark")->SetText(QStringLiteral("b")); }},
      {"chkFlag", [&] { Control<TdbCheckBox>(Check, "chkFlag")->SetState(cbUnchecked); }},
      {"cbCheckCity", [&] { Control<TdbComboBox>(Check, "cbCheckCity")->SetdbItemID(1); }},
      {"dtpDue", [&] { Control<TdbDateTimePicker>(Check, "dtpDue")->SetChecked(true); }},
      {"imgPic", [&] { Control<TdbImageDataBase>(Check, "imgPic")->LoadPicture(picture); }},
      {"fileDoc", [&] { Control<TdbFileToDatabase>(Check, "fileDoc")->SetdbFileName(Path("doc.txt")); }},
  };
  for (const auto& c : cases) {
    // The recorder keeps adding calls, so each round compares with the count before its click:
    // exactly one more hint means the check stopped at the first empty control.
    const qsizetype before = UI->CallsOf(QStringLiteral("BalloonHint")).size();
    save->Click();
    const auto hints = UI->CallsOf(QStringLiteral("BalloonHint"));
    ASSERT_EQ(hints.size(), before + 1) << c.Name;
    EXPECT_EQ(hints.last().Text, QStringLiteral("This field is required. Please enter a value for the field."));
    EXPECT_EQ(hints.last().Control, Check->FindComponent(QString::fromLatin1(c.Name))) << c.Name;
    EXPECT_EQ(hints.last().DurationMs, 2000);
    EXPECT_EQ(Count("checks"), 0) << c.Name;
    // Compared as std::string, because comparing two char pointers would compare addresses.
    if (c.Name == std::string("edtLabel")) {
      // Its page comes to the front and it takes the focus.
      EXPECT_EQ(pages->ActivePage(), Check->FindComponent(QStringLiteral("tsSecond")));
      EXPECT_EQ(Check->ActiveControl(), Check->FindComponent(QStringLiteral("edtLabel")));
    }
    // Filled only after the refusal was checked; the next click then gets past this control to the
    // following one.
    c.Fill();
  }
  // All seven controls have a value now, so this eighth click is the first to write a row.
  save->Click();
  EXPECT_TRUE(UI->Messages().isEmpty()) << UI->Messages().join("|").toStdString();
  EXPECT_EQ(Count("checks"), 1);

  // A multi-select list is refused for a save with its own message, even with items ticked.
  Control<TdbComboBox>(Check, "cbTags")->SetdbItemID(1);
  Control<TdbButton>(Check, "btnSaveTags")->Click();
  // The list was empty before this click, so the one message belongs to it.
  ASSERT_EQ(UI->Messages().size(), 1);
  EXPECT_EQ(UI->Messages().first(), QStringLiteral("Component: frmCheck.cbTags\r\rNot permitted to use ComboBox "
                                                   "with the property MultiSelect=True for saving record."));
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).first().Caption, QStringLiteral("Error"));
  EXPECT_EQ(Count("checks"), 1);
}

// Covers the delete button with nothing selected, then with the question answered both ways on the
// same record.
TEST_P(ButtonActions, DeleteAsksAndRemovesOnlyOnYes) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* grid = Control<TdbStringGridEx>(Main, "gridPersons");
  auto* remove = Control<TdbButton>(Main, "btnDelete");
  // An empty grid has nothing to delete.
  remove->Click();
  ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).last().Text, QStringLiteral("No record selected to delete."));
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).last().Caption, QStringLiteral("Information"));

  db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (5, 'Ola'), (6, 'Kari')"));
  // The rows were inserted behind the grid's back, so it has to run its query again to show them.
  grid->dbExecute();
  ASSERT_EQ(grid->RowCount(), 2);
  // No comes first, because Yes removes the record that both rounds need.
  for (const TModalResult answer : {mrNo, mrYes}) {
    grid->SetdbItemID(5);
    // The dialog is answered from inside Click, so the answer is set beforehand.
    UI->AnswerResult(answer);
    remove->Click();
    const auto box = UI->CallsOf(QStringLiteral("MessageDlg")).last();
    EXPECT_EQ(box.Text, QStringLiteral("Are you sure you want to delete the record?"));
    EXPECT_EQ(box.Caption, QStringLiteral("Confirm"));
    EXPECT_EQ(box.Buttons, mbYesNo);
    EXPECT_EQ(remove->dbGeneralTableId(), 5);
    // After No, record 5 is still there and the grid shows 2 rows; after Yes the record is gone
    // and the grid, run again by the button, shows 1.
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM persons WHERE id=5"))->Fields(0).AsInteger(),
              answer == mrYes ? 0 : 1);
    EXPECT_EQ(grid->RowCount(), answer == mrYes ? 1 : 2);
  }
  // Record 6 is the one left, so the delete kept to the selected id.
  EXPECT_EQ(Count("persons"), 1);
}

TEST_P(ButtonActions, ASaveRefusedByAUniqueIndexKeepsTheFormWithItsValuesAndPicture) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // MySQL and MariaDB want a prefix length to index a text column, so the first 50 characters are
  // indexed there; SQLite takes the whole column.
  db.Connection().Execute(GetParam() ? QStringLiteral("CREATE UNIQUE INDEX persons_name ON persons (name(50))")
                                     : QStringLiteral("CREATE UNIQUE INDEX persons_name ON persons (name)"));
  // The doubled quote is SQL for one apostrophe: this is the very name that FillPerson types, so
  // the insert must collide.
  db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (5, 'Kari O''Neil')"));
  auto* save = Control<TdbButton>(Person, "btnSave");
  ClickShowing(Control<TdbButton>(Main, "btnNew"), Person, [&] {
    FillPerson();
    // Answers the error box that the refused save is about to show.
    UI->AnswerResult(mrOk);
    save->Click();
    // Still open, as the user filled it.
    EXPECT_TRUE(Person->Visible());
    EXPECT_EQ(Control<TdbEdit>(Person, "edtName")->Text(), QStringLiteral("Kari O'Neil"));
    EXPECT_FALSE(Control<TdbImageDataBase>(Person, "imgPhoto")->IsEmpty());
    EXPECT_EQ(Control<TdbImageDataBase>(Person, "imgPhoto")->dbFileName(), QStringLiteral("kari.png"));
    // Still -1, so another try after correcting the name would insert and not update.
    EXPECT_EQ(save->dbGeneralTableId(), -1);
    // The failed insert must not publish an id; this is the value from SetUp.
    EXPECT_EQ(LastSavedID, -1);
    EXPECT_EQ(Person->Hint(), QString());
  });
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  // Only the row inserted by hand is there.
  EXPECT_EQ(Count("persons"), 1);

  // The same for an UPDATE: the edits stay, nothing reports success.
  db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (6, 'Ola')"));
  auto* grid = Control<TdbStringGridEx>(Main, "gridPersons");
  grid->dbExecute();
  // Record 6 is opened to be renamed to the name record 5 already has.
  grid->SetdbItemID(6);
  ClickShowing(Control<TdbButton>(Main, "btnShow"), Person, [&] {
    Control<TdbEdit>(Person, "edtName")->SetText(QStringLiteral("Kari O'Neil"));
    UI->AnswerResult(mrOk);
    save->Click();
    EXPECT_TRUE(Person->Visible());
    EXPECT_EQ(Control<TdbEdit>(Person, "edtName")->Text(), QStringLiteral("Kari O'Neil"));
    // The button keeps the id of the record, so a second try still updates number 6.
    EXPECT_EQ(save->dbGeneralTableId(), 6);
    EXPECT_EQ(Person->Hint(), QString());
  });
  // The recorder counts over the whole test: one box for the insert and one for the update.
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 2);
  EXPECT_EQ(Row(QStringLiteral("SELECT name FROM persons WHERE id=6"))->Fields(0).AsString(), QStringLiteral("Ola"));
}

// Two modal loops are nested here: the person form runs inside the main form's click, and the
// visit form inside the person form's click. A timer is queued before each click on the visit
// button to act in the inner loop.
TEST_P(ButtonActions, ANewVisitOfAnUnsavedPersonSavesThePersonFirst) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* save = Control<TdbButton>(Person, "btnSave");
  auto* newVisit = Control<TdbButton>(Person, "btnNewVisit");
  auto* saveVisit = Control<TdbButton>(Visit, "btnSaveVisit");
  int personId = -1;
  ClickShowing(Control<TdbButton>(Main, "btnNew"), Person, [&] {
    // A person the save refuses (no name) opens no visit form.
    bool visitShown = false;
    // Should the visit form open against expectation, this records it and closes it, so that the
    // test does not hang in its modal loop.
    QTimer::singleShot(0, [&] {
      visitShown = Visit->Visible();
      Visit->Close();
    });
    Control<TdbEdit>(Person, "edtName")->SetText(QString());
    newVisit->Click();
    // No modal loop ran, so the timer is still pending. It has to fire now; left over, it would
    // fire during the second click and close the visit form there.
    QCoreApplication::processEvents();
    EXPECT_FALSE(visitShown);
    EXPECT_EQ(Count("persons"), 0);

    Control<TdbEdit>(Person, "edtName")->SetText(QStringLiteral("Kari"));
    // Fires in the visit form's own loop. The save at its end closes that form, which lets the
    // click below return.
    QTimer::singleShot(0, [&] {
      visitShown = Visit->Visible();
      // The visit's save button knows which table its parent record lives in, and so can fill
      // id_persons.
      EXPECT_EQ(saveVisit->dbParentTable(), QStringLiteral("persons"));
      Control<TdbEdit>(Visit, "edtPlace")->SetText(QStringLiteral("Oslo"));
      saveVisit->Click();
    });
    newVisit->Click();
    EXPECT_TRUE(visitShown);
    // The nested save kept the person form open and handed it the new id, so its next save
    // updates the person instead of inserting another.
    EXPECT_TRUE(Person->Visible());
    // Kept for the comparison with the stored row after the form has closed.
    personId = save->dbGeneralTableId();
    // The person form's grid already lists the visit saved a moment ago.
    EXPECT_EQ(Control<TdbStringGridEx>(Person, "gridVisits")->RowCount(), 1);
  });
  auto person = Row(QStringLiteral("SELECT id, name FROM persons"));
  ASSERT_EQ(person->RecordCount(), 1);
  EXPECT_EQ(person->FieldByName("name").AsString(), QStringLiteral("Kari"));
  EXPECT_EQ(person->FieldByName("id").AsInteger(), personId);
  auto visit = Row(QStringLiteral("SELECT place, id_persons FROM visits"));
  ASSERT_EQ(visit->RecordCount(), 1);
  EXPECT_EQ(visit->FieldByName("place").AsString(), QStringLiteral("Oslo"));
  // The visit points at the person whom the nested save had just inserted.
  EXPECT_EQ(visit->FieldByName("id_persons").AsInteger(), person->FieldByName("id").AsInteger());
}

// The frame around every action, on SQLite only: it is the same for both.
TEST_P(ButtonActions, TheClickProcedureMayCancelAndTheAfterClickRunsOnlyAfterTheAction) {
  if (GetParam()) GTEST_SKIP() << "no database difference";
  KELVAT_OPEN_SQL_DATABASE(db, false);
  OpenDatabase(db);
  // The main form takes ownership of the stages; the plain pointer is kept to read the log and to
  // set the script's answer.
  auto owned = std::make_unique<TRecordingInitStages>();
  TRecordingInitStages* stages = owned.get();
  Main->SetStages(std::move(owned));
  auto* save = Control<TdbButton>(Visit, "btnSaveVisit");
  SetPropValue(save, QStringLiteral("dbOnClick"), TVariant(QStringLiteral("VisitClick")));
  SetPropValue(save, QStringLiteral("dbOnAfterClick"), TVariant(QStringLiteral("VisitAfter")));
  // The same button is clicked again and again on a form that was never shown, so the save must
  // not try to close it.
  SetPropValue(save, QStringLiteral("dbCloseFormAfterSave"), TVariant(false));
  Control<TdbEdit>(Visit, "edtPlace")->SetText(QStringLiteral("Oslo"));
  const struct {
    // The script may answer with a boolean or a number, and both kinds are tried each way.
    TVariant Cancel;
    bool Cancelled;
  } cases[] = {{TVariant(true), true}, {TVariant(1), true}, {TVariant(false), false}, {TVariant(0), false}};
  int rows = 0;
  for (const auto& c : cases) {
    stages->Log.clear();
    // The second argument is the cancel flag. It enters as False, which is what the log records,
    // and the script's change to it decides whether the action runs.
    stages->ScriptFunction = [&](const QString&, QList<TVariant>& args) { args[1] = c.Cancel; };
    // Makes each save that goes through an insert, so the table holds 0, 0, 1 and 2 rows after the
    // four rounds.
    save->SetdbGeneralTableId(-1);
    // With this flag the id of the new record stays in the button after the save, instead of going
    // back to -1; the click that saves uses the flag up.
    save->SetdbDontResetID(true);
    save->Click();
    if (!c.Cancelled) ++rows;
    const QString cancel = c.Cancel.ToString();
    EXPECT_EQ(Count("visits"), rows) << cancel.toStdString();
    EXPECT_EQ(stages->Log.first(), QStringLiteral("CallScriptFunction(VisitClick,btnSaveVisit,False)"));
    EXPECT_EQ(stages->Log.contains(QStringLiteral("CallScriptProcedure(VisitAfter,btnSaveVisit)")), !c.Cancelled)
        << cancel.toStdString();
    // A cancelled click leaves the id and the keep-id flag to the next one.
    EXPECT_EQ(save->dbDontResetID(), c.Cancelled) << cancel.toStdString();
    EXPECT_EQ(save->dbGeneralTableId(), c.Cancelled ? -1 : LastSavedID) << cancel.toStdString();
  }
  // A button without an action runs its click procedure only.
  stages->Log.clear();
  // With no script function the flag keeps its False, so it is not a cancel that holds back the
  // after-click procedure here.
  stages->ScriptFunction = nullptr;
  SetPropValue(save, QStringLiteral("dbActionType"), TVariant(QStringLiteral("adbNone")));
  save->Click();
  // The whole log is compared, so an after-click entry would fail the test.
  EXPECT_EQ(stages->Log, QStringList{"CallScriptFunction(VisitClick,btnSaveVisit,False)"});
  EXPECT_EQ(Count("visits"), rows);
}

// The grid-to-spreadsheet button: without a desktop program for workbooks the user is told and the
// click ends; with one, the result grid goes into a workbook that the desktop opens, and the click
// goes on to its after-click procedure.
TEST_P(ButtonActions, AGridToSpreadsheetButtonExportsItsResultGridOrTellsThereIsNoProgram) {
  if (GetParam()) GTEST_SKIP() << "no database difference";
  KELVAT_OPEN_SQL_DATABASE(db, false);
  OpenDatabase(db);
  db.Connection().Execute(QStringLiteral("INSERT INTO persons (id, name) VALUES (5, 'Ola')"));
  Control<TdbStringGridEx>(Main, "gridPersons")->dbExecute();
  auto owned = std::make_unique<TRecordingInitStages>();
  TRecordingInitStages* stages = owned.get();
  Main->SetStages(std::move(owned));
  // The delete button is borrowed and given another action; the count at the end shows that its
  // first one did not run.
  auto* button = Control<TdbButton>(Main, "btnDelete");
  SetPropValue(button, QStringLiteral("dbActionType"), TVariant(QStringLiteral("adbGridToExcel")));
  SetPropValue(button, QStringLiteral("dbOnAfterClick"), TVariant(QStringLiteral("Exported")));
  QTemporaryDir bin;
  // PATH belongs to the whole process, so it is saved here and put back after the second click.
  const QByteArray savedPath = qgetenv("PATH");
  const auto after = QStringLiteral("CallScriptProcedure(Exported,btnDelete)");

  qputenv("PATH", QFile::encodeName(bin.path()));  // no xdg-mime: no program for workbooks
  button->Click();
  ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).last().Text, Lang.Your_computer_does_not_have_Excel);
  EXPECT_TRUE(UI->CallsOf(QStringLiteral("OpenDocument")).isEmpty());
  EXPECT_FALSE(stages->Log.contains(after));

  // A small script stands in for xdg-mime and names a desktop entry whatever it is asked.
  QFile mime(bin.filePath(QStringLiteral("xdg-mime")));
  ASSERT_TRUE(mime.open(QIODevice::WriteOnly));
  mime.write("#!/bin/sh\necho calc.desktop\n");
  // Closed before use, so that the text is written out and the file is no longer open for writing
  // when it is run.
  mime.close();
  mime.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The temporary folder comes first, so the script is found before an installed xdg-mime, while
  // other programs can still be found.
  qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
  button->Click();
  // Restored before the checks, because a failing ASSERT leaves the test at once.
  qputenv("PATH", savedPath);
  ASSERT_EQ(UI->CallsOf(QStringLiteral("OpenDocument")).size(), 1);
  EXPECT_TRUE(UI->CallsOf(QStringLiteral("OpenDocument")).last().Text.endsWith(QStringLiteral(".xlsx")));
  EXPECT_TRUE(stages->Log.contains(after));
  EXPECT_EQ(Count("persons"), 1);  // the button's own delete never ran
}

// Each test runs once for each database, and the name at its end tells which one failed.
INSTANTIATE_TEST_SUITE_P(Dialects, ButtonActions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
