// The main form: its components and menu by name, the start-up and shut-down handlers through a
// recording fake of the stages, the report designer entry's steps, the developer console on a
// real SQLite file, and the About box.
#include "forms/StartupFlags.h"
#include "forms/TAForm.h"
#include "platform/db/MyQuery.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/net/IdHTTP.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "shell/FixedDialogs.h"
#include "shell/StandInComponent.h"
#include "shell/frmKelvatAbout.h"
#include "shell/frmMainKelvat.h"

#include "RecordingInitStages.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "QtPrint.h"

namespace {

// Gives a test a new main form whose start-up and shut-down stages are a recording fake, so a test
// calls a handler and compares the log of stage names. Recorder takes the user-interface calls, so
// messages and opened documents end up in a list.
class MainFormTest : public ::testing::Test {
protected:
  // Creates the application object the forms need, once for the suite. argc and argv are static
  // because QApplication keeps references to them for its whole life; an application that already
  // exists is reused.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "mainform_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    Form = std::make_unique<TfrmMainKelvat>(nullptr);
    auto stages = std::make_unique<TRecordingInitStages>();
    // The raw pointer is taken before the move hands ownership to the form. It must not be used
    // once the form is freed or given other stages.
    Stages = stages.get();
    Form->SetStages(std::move(stages));
    // The second argument is the application folder: with App.path() there, Init gives
    // Startup().AppFolder as that path plus "/".
    Form->SetArguments({"/opt/kelvat/kelvat", App.path()});
    // These flags are globals, so they are set back here and a value from an earlier test cannot
    // reach this one.
    ScriptEnabled = false;
    DisableConnectDialog = false;
  }
  void TearDown() override {
    Form.reset();
    ScriptEnabled = false;
  }

  // Splits the console's output at either kind of line end. Empty parts are dropped, so a line end
  // after the last line adds no entry, but a blank line in the output would go unnoticed too.
  QStringList OutputLines() const {
    return Form->MemoOut236235->Text().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  }

  QTemporaryDir App;
  TScopedRecorder Recorder;
  std::unique_ptr<TfrmMainKelvat> Form;
  // Not owned: points into the stages held by Form.
  TRecordingInitStages* Stages = nullptr;
};

TEST_F(MainFormTest, ComponentsAreFoundByTheirNames) {
  EXPECT_EQ(Form->FindComponent("SQLConnection"), static_cast<TComponent*>(Form->SQLConnection));
  // The connection starts out refusing a missing database file; the console test has to turn this
  // off before it can create one.
  EXPECT_TRUE(Form->SQLConnection->FailIfMissing());
  EXPECT_EQ(Form->FindComponent("MySQLConnection"), static_cast<TComponent*>(Form->MySQLConnection));
  EXPECT_EQ(Form->MySQLQuery->Connection(), Form->MySQLConnection);
  // Components looked up by name alone; besides existing, they must have the form as their owner.
  const QStringList shared = {"MySQLQuery",         "fsScript",           "frxReport",         "frxDBDataset",
                              "frxDesigner",        "frxPDFExport1",      "frxHTMLExport1",    "frxRTFExport1",
                              "frxJPEGExport1",     "frxTIFFExport1",     "frxXLSExport1",     "frxODSExport1",
                              "frxODTExport1",      "frxChartObject1",    "frxCrossObject1",   "frxBarCodeObject1",
                              "frxDialogControls1", "frxGradientObject1", "frxRichObject1",    "IdHTTP",
                              "MediaPlayer",        "BalloonHint",        "OpenPictureDialog", "SavePictureDialog",
                              "OpenDialog",         "SaveDialog"};
  for (const QString& name : shared) {
    TComponent* component = Form->FindComponent(name);
    ASSERT_NE(component, nullptr) << name.toStdString();
    EXPECT_EQ(component->Owner(), Form.get());
  }
  EXPECT_NE(dynamic_cast<TIdHTTP*>(Form->FindComponent("IdHTTP")), nullptr);
  struct ListCase {
    const char* name;
    int size;
  };
  // Width and height are both compared with the one size, so the icons must be square, 16 or 24
  // pixels.
  for (const ListCase& c : {ListCase{"ImageListButtonIcons", 16}, ListCase{"ImageListImageDataBase", 24},
                            ListCase{"ImageListButtonEdit", 16}}) {
    auto* list = dynamic_cast<TImageList*>(Form->FindComponent(c.name));
    ASSERT_NE(list, nullptr) << c.name;
    EXPECT_EQ(list->Width(), c.size);
    EXPECT_EQ(list->Height(), c.size);
    EXPECT_EQ(list->ColorDepth(), cd32Bit);
  }
  EXPECT_EQ(Form->ClientWidth(), 731);
  EXPECT_EQ(Form->ClientHeight(), 472);
  EXPECT_EQ(Form->Position(), poScreenCenter);
  // Compared for equality, so a further icon such as maximize would fail here as well.
  EXPECT_EQ(Form->BorderIcons(), BorderIconSet(biSystemMenu) | BorderIconSet(biMinimize));
  EXPECT_EQ(Form->Font()->Name(), "Tahoma");
  EXPECT_EQ(Form->Font()->Size(), 8);
  EXPECT_EQ(Form->Menu(), Form->MainMenu);
}

// Checks caption and position of the entries by looking them up by name and comparing the parent
// pointer: the menu bar's root item for the top level, mniFile or mniOptions for the entries below
// them.
TEST_F(MainFormTest, MenuEntries) {
  struct Case {
    const char* name;
    const char* caption;
    TMenuItem* parent;
  };
  TMenuItem* bar = Form->MainMenu->Items();
  const Case cases[] = {
      {"mniFile", "File", bar},
      {"mniClose", "Close", Form->mniFile},
      {"mniOptions", "Options", bar},
      {"mniSettings", "Settings", Form->mniOptions},
      {"mniReport", "Report designer", Form->mniOptions},
      {"mniAbout", "About", bar},
  };
  for (const Case& c : cases) {
    auto* item = dynamic_cast<TMenuItem*>(Form->FindComponent(c.name));
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->Caption(), c.caption);
    EXPECT_EQ(item->Parent(), c.parent) << c.name;
  }
  // File, Options and About; the other three cases sit one level down and do not count here.
  EXPECT_EQ(bar->Count(), 3);
  // File and Options only hold entries, so a click on them must have no handler.
  EXPECT_FALSE(bool(Form->mniFile->OnClick));
  EXPECT_FALSE(bool(Form->mniOptions->OnClick));
}

// The console's controls exist on the form but are neither visible nor reachable with the Tab key.
// The console test therefore calls the button's handler directly.
TEST_F(MainFormTest, DeveloperConsoleIsHidden) {
  for (const char* name :
       {"MemoInput264325", "MemoOut236235", "bSQL234235", "Button111545", "DateTimePicker23623523"}) {
    auto* control = dynamic_cast<TWinControl*>(Form->FindComponent(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->Visible()) << name;
    EXPECT_FALSE(control->TabStop()) << name;
  }
  EXPECT_EQ(Form->bSQL234235->Caption(), "Execute");
  EXPECT_EQ(Form->Button111545->Caption(), "Create Tables");
  EXPECT_EQ(Form->MemoInput264325->ScrollBars(), ssVertical);
}

TEST_F(MainFormTest, TakesTheProgramsCommandLineUntilToldOtherwise) {
  // A form of its own is needed, because SetUp has already given arguments to the fixture's form.
  // With no folder argument the application folder falls back to the executable's own.
  TfrmMainKelvat form(nullptr);
  EXPECT_EQ(form.Arguments(), QCoreApplication::arguments());
  EXPECT_EQ(form.Startup().AppFolder, QCoreApplication::applicationDirPath() + "/");
}

// The handlers are found by text, so renaming a method without its published name, or the other
// way round, shows up here and not at compile time.
TEST_F(MainFormTest, PublishedHandlersAreFoundByName) {
  for (const char* name : {"FormCreate", "FormClose", "FormDestroy", "FormShow", "mniCloseClick", "mniSettingsClick",
                           "mniAboutClick", "mniReportClick", "bSQL234235Click", "Button111545Click"})
    EXPECT_NE(Form->ClassInfo().FindMethod(name), nullptr) << name;
}

// The flag counts only in lower case and only as the first argument after the program: "/DEBUG",
// and "/debug" behind a folder, both leave just CreateScriptRunner in the log.
TEST_F(MainFormTest, FormCreateOpensTheDesignerChannelOnlyForExactDebug) {
  struct Case {
    QStringList arguments;
    QStringList log;
  };
  const Case cases[] = {
      {{"kelvat", "/debug"}, {"OpenErrorChannel", "CreateScriptRunner"}},
      {{"kelvat", "/DEBUG"}, {"CreateScriptRunner"}},
      {{"kelvat", "/apps/a", "/debug"}, {"CreateScriptRunner"}},
  };
  for (const Case& c : cases) {
    // The cases share one form and one fake, so the log of the case before must go first.
    Stages->Log.clear();
    Form->SetArguments(c.arguments);
    Form->DoCreate();
    EXPECT_EQ(Stages->Log, c.log) << c.arguments.join(' ').toStdString();
  }
}

// Order matters: the script's close procedure runs first, then the grids are saved, and the
// database connection is dropped last.
TEST_F(MainFormTest, FormCloseCallsTheCloseProcedureThenSavesTheGrids) {
  Form->SetName("frmContacts");
  Form->SetdbAction("Start");
  Form->SetdbOnClose("OnMainClose");
  TCloseAction action = caHide;
  Form->FormClose(Form.get(), action);
  // The logged call reads procedure, form name, action. FormClose keeps the action "Start",
  // whereas OnDefaultClose clears it for a further form.
  EXPECT_EQ(Stages->Log, QStringList({"CallScriptProcedure(OnMainClose,frmContacts,Start)", "SaveGridsSettings",
                                      "DisconnectMySQL"}));
  EXPECT_EQ(Form->dbAction(), "Start");
  EXPECT_EQ(action, caHide);

  Stages->Log.clear();
  // An empty procedure name skips the script call only; saving and disconnecting still happen.
  Form->SetdbOnClose("");
  Form->FormClose(Form.get(), action);
  EXPECT_EQ(Stages->Log, QStringList({"SaveGridsSettings", "DisconnectMySQL"}));
}

// A close procedure that raises is reported, and shut-down still saves and disconnects.
TEST_F(MainFormTest, FormCloseGoesOnAfterAFailingCloseProcedure) {
  Form->SetName("frmContacts");
  Form->SetdbOnClose("OnMainClose");
  Stages->FailingProcedure = "OnMainClose";
  TCloseAction action = caHide;
  Form->FormClose(Form.get(), action);
  // The failing call is logged as well, with nothing after the last comma because no action was
  // set. The two steps after it show that the error did not leave FormClose.
  EXPECT_EQ(Stages->Log,
            QStringList({"CallScriptProcedure(OnMainClose,frmContacts,)", "SaveGridsSettings", "DisconnectMySQL"}));
  // The error's text reaches the user as exactly one message.
  EXPECT_EQ(Recorder->Messages(), QStringList{"Not enough actual parameters."});
}

// The form relays: a further form's close procedure gets its name and action, which is then
// forgotten; its show focuses the first control in tab order and calls the show procedure.
TEST_F(MainFormTest, FormRelaysCallTheFormsProceduresByName) {
  TAForm orders(nullptr);
  orders.SetName("frmOrders");
  auto* first = new TEdit(&orders);
  first->SetParent(&orders);
  first->SetTabOrder(0);
  auto* second = new TEdit(&orders);
  second->SetParent(&orders);
  second->SetTabOrder(1);
  orders.SetdbAction("ShowRecord");
  orders.SetdbOnShow("OrdersShow");
  orders.SetdbOnClose("OrdersClose");

  // Show alone does not call the show procedure here: the log below has OrdersShow once, from the
  // relay called by hand on the next line.
  orders.Show();
  Form->OnDefaultShow(&orders);
  EXPECT_EQ(orders.ActiveControl(), first);
  TCloseAction action = caHide;
  Form->OnDefaultClose(&orders, action);
  EXPECT_EQ(Stages->Log, QStringList({"CallScriptProcedure(OrdersShow,frmOrders,ShowRecord)",
                                      "CallScriptProcedure(OrdersClose,frmOrders,ShowRecord)"}));
  // The close relay passes "ShowRecord" to the procedure first and clears it afterwards; the other
  // order would log an empty action.
  EXPECT_EQ(orders.dbAction(), "");
  EXPECT_EQ(action, caHide);

  // Without a procedure nothing is called and the action stays.
  Stages->Log.clear();
  // With an empty close procedure the relay leaves the action alone, so "NewRecord" is still there
  // at the end.
  orders.SetdbAction("NewRecord");
  orders.SetdbOnShow("");
  orders.SetdbOnClose("");
  Form->OnDefaultShow(&orders);
  Form->OnDefaultClose(&orders, action);
  EXPECT_TRUE(Stages->Log.isEmpty());
  EXPECT_EQ(orders.dbAction(), "NewRecord");
  orders.Hide();
}

TEST_F(MainFormTest, FreeingTheFormRunsFormDestroyOnce) {
  QStringList log;
  // The log is a member of the stages and dies with them, so the destructor copies it out. At that
  // point the base part, and with it Log, is still whole. The outer list must outlive the form.
  struct TWatch : TRecordingInitStages {
    QStringList* Out;
    ~TWatch() override { *Out = Log; }
  };
  auto watch = std::make_unique<TWatch>();
  watch->Out = &log;
  // Replaces the fixture's fake, so Stages is not used from here on. TearDown then resets an
  // already empty pointer, which does nothing.
  Form->SetStages(std::move(watch));
  Form.reset();
  // The whole list is compared, so a second run of FormDestroy would show up as repeated entries.
  EXPECT_EQ(log, QStringList({"CloseErrorChannel", "FreeTableDefinitions", "FreeScriptRunner", "FreeReportDataSets"}));
}

TEST_F(MainFormTest, InitMarksTheStartOnlyWhenTheScriptIsEnabledAndStartUpRanThrough) {
  struct Case {
    const char* name;
    bool script;
    QString server;
    bool mysql;
    bool loginRaises;
    QString action;
    bool ready;
  };
  // The action becomes "Start" only if the script is enabled and start-up got through. With the
  // script disabled the database is still ready but the action stays empty; with a missing file or
  // a failing login both are withheld, although the script is enabled.
  const Case cases[] = {
      {"script enabled", true, "", false, false, "Start", true},
      {"script disabled", false, "", false, false, "", true},
      {"database file missing", true, "/no/such/file.db", false, false, "", false},
      {"login raised", true, "", true, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, since an action left by an earlier case would hide a missing one.
    auto form = std::make_unique<TfrmMainKelvat>(nullptr);
    auto stages = std::make_unique<TRecordingInitStages>();
    stages->Server = c.server;
    stages->IsMySQL = c.mysql;
    stages->LoginRaises = c.loginRaises;
    form->SetStages(std::move(stages));
    form->SetArguments({"kelvat", App.path()});
    ScriptEnabled = c.script;
    form->Init();
    EXPECT_EQ(form->dbAction(), c.action);
    // The second case leaves this global true and the third expects false, so Init itself must
    // lower it and not merely raise it on success.
    EXPECT_EQ(DatabaseReady, c.ready);
    EXPECT_EQ(form->Startup().AppFolder, App.path() + "/");
  }
  // Global state, put back for the tests that follow.
  DatabaseReady = false;
}

TEST_F(MainFormTest, ReportDesignerEntryRunsItsStepsAndIgnoresAMissingDataSet) {
  QStringList steps;
  TReportDesignerHooks hooks;
  hooks.SetDataSetUserName = [&](const QString& name) { steps << "UserName " + name; };
  // Both data set hooks log their step and then raise. The full list of five steps shows that the
  // handler catches each error by itself: a failed open does not stop the design, and a failed
  // close does not leave the click.
  hooks.OpenDataSet = [&] {
    steps << "Open";
    throw EDatabaseError("no data set");
  };
  hooks.SetDesignerFolders = [&](const QString& open, const QString& save) { steps << "Folders " + open + " " + save; };
  hooks.DesignReport = [&] { steps << "Design"; };
  hooks.CloseDataSet = [&] {
    steps << "Close";
    throw EDatabaseError("no data set");
  };
  Form->SetReportDesignerHooks(hooks);
  Form->mniReportClick(Form->mniReport);
  const QString folder = App.path() + "/Report";
  EXPECT_EQ(steps, QStringList({"UserName Report", "Open", "Folders " + folder + " " + folder, "Design", "Close"}));
  Form->SetReportDesignerHooks({});
  Form->mniReportClick(Form->mniReport);  // no report engine installed: nothing to do
}

// Without hooks set by the test, the menu entry works on the form's own report components.
TEST_F(MainFormTest, ReportComponentsAreTheEnginesAndTheDesignerEntryUsesThem) {
  ASSERT_NE(dynamic_cast<TfrxReport*>(Form->FindComponent("frxReport")), nullptr);
  ASSERT_NE(dynamic_cast<TfrxPDFExport*>(Form->FindComponent("frxPDFExport1")), nullptr);
  EXPECT_EQ(Form->frxDBDataset->UserName(), QStringLiteral("frxDBDataset1"));
  // Buttons is a bit mask. The loop tests that the listed bits are set and says nothing about
  // others.
  const unsigned buttons = Form->frxReport->PreviewOptions().Buttons;
  for (TfrxPreviewButton b : {pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools,
                              pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail})
    EXPECT_TRUE(buttons & PreviewButton(b)) << int(b);
  int designed = 0;
  // Takes the place of the form's own handler, so the click is counted and no modal designer opens
  // to block the test.
  Form->frxReport->OnDesignReport = [&](TfrxReport*) { ++designed; };
  Form->mniReportClick(Form->mniReport);
  EXPECT_EQ(designed, 1);
  // The click renames the data set from "frxDBDataset1" and points both designer folders at the
  // application's Report folder.
  EXPECT_EQ(Form->frxDBDataset->UserName(), QStringLiteral("Report"));
  EXPECT_EQ(Form->frxDesigner->OpenDir(), App.path() + "/Report");
  EXPECT_EQ(Form->frxDesigner->SaveDir(), App.path() + "/Report");
}

// With no report run yet, the menu entry opens the designer modally on an empty report with a
// page, and its save goes to the application's Report folder.
TEST_F(MainFormTest, DesignerEntryOpensTheDesignerSavingIntoTheReportFolder) {
  // The form must have put in its own design handler; unlike the test before, this one keeps it
  // and gets the real designer.
  ASSERT_TRUE(Form->frxReport->OnDesignReport);
  TScopedRecorder ui;
  // The canceled answer lets the save run as far as asking for a file, which is all that is
  // checked.
  ui->AnswerCancel();  // the save dialog
  bool seen = false;
  // Queued before the click, because mniReportClick does not return until the designer closes; the
  // timer fires inside the designer's modal loop. An ASSERT in here leaves only the lambda, so
  // seen is set only when the steps before it got through.
  QTimer::singleShot(0, [&] {
    QWidget* designer = QApplication::activeModalWidget();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->objectName(), QStringLiteral("frxDesignerForm"));
    EXPECT_EQ(Form->frxReport->Pages().size(), 1);
    // The main form's data set, named "Report", is the one the new report lists.
    auto* list = Form->frxReport->Objects().value(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Objects().size(), 1);
    EXPECT_EQ(list->Objects()[0]->Attribute(QStringLiteral("DataSetName")), QStringLiteral("Report"));
    for (QAction* a : designer->findChildren<QAction*>())
      if (a->objectName() == QLatin1String("Save")) a->trigger();
    seen = true;
    // Ends the modal loop, which lets mniReportClick return to the test.
    designer->close();
  });
  Form->mniReportClick(Form->mniReport);
  EXPECT_TRUE(seen);
  const QList<TUICall> saves = ui->CallsOf(QStringLiteral("SaveFileDialog"));
  // Must hold before saves[0] is read, and also shows that one trigger asked only once.
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(saves[0].Text, App.path() + "/Report");
}

TEST_F(MainFormTest, ConsoleListsAStatementsResult) {
  QTemporaryDir folder;
  // The form's own connection, because that is the one the console's statements run on.
  TSQLiteConnection& db = *Form->SQLConnection;
  // Lets SQLite create the file, which the form's default setting would refuse.
  db.SetFailIfMissing(false);
  db.SetDatabase(folder.filePath("console.db"));
  db.Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT)");

  Form->MemoInput264325->SetText("SELECT id, name FROM people");
  Form->bSQL234235Click(Form->bSQL234235);
  // First the row count, then the column names one to a line, then a fixed line in place of the
  // rows when there are none.
  EXPECT_EQ(OutputLines(), QStringList({"No:0", "id", "name", "NO RESULT"}));

  // SQLite numbers the rows 1 and 2 itself. The Cyrillic name checks that text beyond ASCII comes
  // through, the NULL how a missing value is shown.
  db.Execute("INSERT INTO people (name) VALUES ('Анна'), (NULL)");
  Form->bSQL234235Click(Form->bSQL234235);
  // Every column is followed by "|", the last one too, and NULL prints as nothing, so the second
  // row is "2||". The earlier output is gone: a run replaces the text and does not add to it.
  EXPECT_EQ(OutputLines(), QStringList({"No:2", "id", "name", "1|Анна|", "2||"}));

  Form->MemoInput264325->SetText("SELECT nothing FROM nowhere");
  EXPECT_THROW(Form->bSQL234235Click(Form->bSQL234235), EDatabaseError);  // left to the default handler
}

TEST_F(MainFormTest, AboutBoxClosesAndOpensAgainWithTheSameContent) {
  TfrmKelvatAbout about(nullptr);
  EXPECT_EQ(about.Caption(), "About");
  EXPECT_EQ(about.ClientWidth(), 591);
  EXPECT_EQ(about.ClientHeight(), 408);
  EXPECT_EQ(about.BorderIcons(), BorderIconSet(biSystemMenu));
  EXPECT_EQ(about.Position(), poScreenCenter);
  // Kept for comparing after each closing, so that showing the box again may not alter or add to
  // the text.
  const QString link = about.LinkLabel1->Caption();
  EXPECT_EQ(about.LinkLabel1->Links(), QStringList({TfrmKelvatAbout::WebAddress()}));

  struct Case {
    const char* how;
    std::function<void()> close;
  };
  // The OK button comes twice so that the box is also reopened after a close through the system
  // menu.
  const Case cases[] = {
      {"OK button", [&] { about.Button1->Click(); }},
      {"system-menu close", [&] { about.Close(); }},
      {"OK button again", [&] { about.Button1->Click(); }},
  };
  for (const Case& c : cases) {
    // Queued first, since ShowModal blocks until the box closes; the closing step runs inside its
    // loop.
    QTimer::singleShot(0, c.close);
    about.ShowModal();
    EXPECT_FALSE(about.Visible()) << c.how;
    EXPECT_EQ(about.LinkLabel1->Caption(), link);
  }

  // The recorder notes the request to open the address, so no browser starts.
  about.LinkLabel1->LinkClick(TfrmKelvatAbout::WebAddress());
  ASSERT_EQ(Recorder->CallsOf("OpenDocument").size(), 1);
  EXPECT_EQ(Recorder->CallsOf("OpenDocument")[0].Text, TfrmKelvatAbout::WebAddress());
}

TEST_F(MainFormTest, AboutEntryShowsTheAboutBoxModally) {
  TfrmKelvatAbout about(nullptr);
  // The menu entry shows the box this global points to. Here that is a local object, so the
  // pointer is cleared again before the test ends.
  frmKelvatAbout = &about;
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    // Read while the box is open, because after the click has returned it is already closed.
    wasModal = about.Modal();
    about.Close();
  });
  Form->mniAbout->Click();
  frmKelvatAbout = nullptr;
  EXPECT_TRUE(wasModal);
}

}  // namespace
