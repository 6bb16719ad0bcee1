// The main form's relays from control and form events to the script procedures: the procedure
// each relay reads by the sender's class, the arguments the script receives, what it may change,
// and the built-in work after it, with a fake script engine in place of the main form's.
#include "data/DatabaseGlobals.h"
#include "data/TableDefinitions.h"
#include "forms/TAForm.h"
#include "forms/TdbButton.h"
#include "forms/TdbEdit.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "shell/LinkAddress.h"
#include "shell/ScriptBridge.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>

#include "QtPrint.h"

namespace {

// Stands in for the script: records each call with its arguments as the script sees them
// (texts quoted, integers and Booleans bare) and runs the test's body for the procedure, which
// may change the arguments as a procedure's var parameters.
class TFakeScriptEngine : public TComponent, public IScriptCaller {
public:
  using TBody = std::function<void(QList<TVariant>& args)>;
  explicit TFakeScriptEngine(TComponent* owner) : TComponent(owner) {}

  TVariant CallFunction(const QString& name, const QList<TVariant>& args) override {
    QList<TVariant> copy = args;
    return CallFunction1(name, copy);
  }
  TVariant CallFunction1(const QString& name, QList<TVariant>& args) override {
    QStringList shown;
    for (const TVariant& arg : args)
      shown << (arg.IsString()                ? "'" + arg.ToString() + "'"
                : arg.VarType() == varBoolean ? QString(arg.ToBoolean() ? "True" : "False")
                                              : arg.ToString());
    Calls << name + "(" + shown.join(",") + ")";
    if (const auto body = Bodies.constFind(name); body != Bodies.constEnd()) (*body)(args);
    return TVariant::Null();
  }

  QStringList Calls;
  QHash<QString, TBody> Bodies;
};

class RelaysTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "relays_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    Main = std::make_unique<TfrmMainKelvat>(nullptr);
    Script = new TFakeScriptEngine(Main.get());
    Main->fsScript = Script;
    Form = new TAForm(Main.get());
    Form->SetName("frmOrders");
  }

  // A control of the class, named name, on the further form.
  template <class T = TComponent>
  T* Make(const QString& className, const QString& name) {
    TComponent* component = FindClass(className).Create(Form);
    component->SetName(name);
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(Form);
    return dynamic_cast<T*>(component);
  }
  // Calls the relay by its published name, as the event would; args after the sender come back
  // as the relay left them.
  TEventArgs Relay(const char* relay, TObject* sender, TEventArgs args = {}) {
    args.prepend(TVariant(sender));
    EXPECT_TRUE(CallPublishedMethod(Main.get(), QString::fromLatin1(relay), args)) << relay;
    args.removeFirst();
    return args;
  }

  TScopedRecorder Recorder;
  std::unique_ptr<TfrmMainKelvat> Main;
  TFakeScriptEngine* Script = nullptr;
  TAForm* Form = nullptr;
};

// The form loader finds the relays by name and assigns them to events of the named slot type.
TEST_F(RelaysTest, EveryRelayIsPublishedWithItsEventType) {
  const struct {
    const char* Relay;
    const char* Type;
  } relays[] = {
      {"OnDefaultEnter", "TNotifyEvent"},
      {"OnDefaultExit", "TNotifyEvent"},
      {"OnDefaultKeyDown", "TKeyEvent"},
      {"OnDefaultKeyPress", "TKeyPressEvent"},
      {"OnDefaultKeyUp", "TKeyEvent"},
      {"OnDefaultMouseDown", "TMouseEvent"},
      {"OnDefaultMouseUp", "TMouseEvent"},
      {"OnDefaultMouseMove", "TMouseMoveEvent"},
      {"OnDefaultMouseEnter", "TNotifyEvent"},
      {"OnDefaultMouseLeave", "TNotifyEvent"},
      {"OnDefaultChange", "TNotifyEvent"},
      {"OnDefaultClick", "TNotifyEvent"},
      {"OnDefaultDblClick", "TNotifyEvent"},
      {"OnDefaultResize", "TNotifyEvent"},
      {"OnDefaultCloseUp", "TNotifyEvent"},
      {"OnDefaultDropDown", "TNotifyEvent"},
      {"OnDefaultLeftButtonClick", "TNotifyEvent"},
      {"OnDefaultRightButtonClick", "TNotifyEvent"},
      {"OnDefaultChanging", "TCloseQueryEvent"},
      {"OnDefaultShow", "TNotifyEvent"},
      {"OnDefaultClose", "TCloseEvent"},
      {"OnGridAfterSort", "TColumnNotifyEvent"},
      {"OnGridCellClick", "TCellClickEvent"},
      {"OnGridCellDoubleClick", "TCellClickEvent"},
      {"OnGridColumnResize", "TColumnNotifyEvent"},
      {"OnGridFooterClick", "TColumnNotifyEvent"},
      {"OnGridHeaderClick", "TColumnNotifyEvent"},
      {"OnGridHeaderDoubleClick", "TColumnNotifyEvent"},
      {"OnGridLoadProgress", "TCellClickEvent"},
      {"OnGridSortColumn", "TSortColumnEvent"},
      {"OnStringGridOnClick", "TNotifyEvent"},
      {"OnEditChange", "TNotifyEvent"},
      {"OnEditDblClick", "TNotifyEvent"},
      {"OnCheckBoxClick", "TNotifyEvent"},
      {"OnDateTimePickerChange", "TNotifyEvent"},
      {"OnDateTimePickerCloseUp", "TNotifyEvent"},
      {"OnMonthCalendarOnClick", "TNotifyEvent"},
  };
  const TClassInfo& info = TfrmMainKelvat::StaticClassInfo();
  for (const auto& relay : relays) {
    const TMethodInfo* method = info.FindMethod(QString::fromLatin1(relay.Relay));
    ASSERT_NE(method, nullptr) << relay.Relay;
    EXPECT_EQ(method->Type->Name, QString::fromLatin1(relay.Type)) << relay.Relay;
  }
}

// Each relay reads the procedure of its own event, and only from the classes it serves: a name
// kept by a class the relay does not list (a button's dbOnClick, an edit's dbOnChange, which
// have relays of their own) calls nothing.
TEST_F(RelaysTest, EachRelayCallsTheSendersProcedureWithTheEventsArguments) {
  const struct TCase {
    const char* Relay;
    const char* Class;
    const char* Property;
    TEventArgs Args;       // the event's arguments after the sender
    const char* Expected;  // the call the script receives; empty for none
  } cases[] = {
      {"OnDefaultEnter", "TdbEdit", "dbOnEnter", {}, "P('c')"},
      {"OnDefaultExit", "TdbStringGridEx", "dbOnExit", {}, "P('c')"},
      {"OnDefaultDblClick", "TdbEdit", "dbOnDoubleClick", {}, ""},
      {"OnDefaultKeyDown",
       "TdbEdit",
       "dbOnKeyDown",
       {TVariant(65), TVariant(unsigned(ssShift | ssCtrl))},
       "P('c',65,True,False,True)"},
      {"OnDefaultKeyUp",
       "TdbComboBox",
       "dbOnKeyUp",
       {TVariant(40), TVariant(unsigned(ssAlt))},
       "P('c',40,False,True,False)"},
      {"OnDefaultKeyPress", "TdbMemo", "dbOnKeyPress", {TVariant("a")}, "P('c','a')"},
      {"OnDefaultKeyDown", "TdbButton", "dbOnKeyDown", {TVariant(32), TVariant(0u)}, "P('c',32,False,False,False)"},
      {"OnDefaultMouseDown",
       "TdbLabel",
       "dbOnMouseDown",
       {TVariant(int(mbRight)), TVariant(unsigned(ssAlt | ssRight)), TVariant(5), TVariant(7)},
       "P('c',False,True,False,False,True,False,5,7)"},
      {"OnDefaultMouseUp",
       "TdbTabSheet",
       "dbOnMouseUp",
       {TVariant(int(mbMiddle)), TVariant(unsigned(ssShift)), TVariant(0), TVariant(1)},
       "P('c',False,False,True,True,False,False,0,1)"},
      {"OnDefaultClick", "TdbCheckBox", "dbOnClick", {}, ""},
      {"OnDefaultMouseMove",
       "TdbPanel",
       "dbOnMouseMove",
       {TVariant(unsigned(ssCtrl)), TVariant(3), TVariant(4)},
       "P('c',False,False,True,3,4)"},
      {"OnDefaultMouseEnter", "TdbComboBox", "dbOnMouseEnter", {}, "P('c')"},
      {"OnDefaultMouseLeave", "TdbMonthCalendar", "dbOnMouseLeave", {}, "P('c')"},
      {"OnDefaultChange", "TdbMemo", "dbOnChange", {}, "P('c')"},
      {"OnDefaultChange", "TdbEdit", "dbOnChange", {}, ""},
      {"OnDefaultClick", "TdbGroupBox", "dbOnClick", {}, "P('c')"},
      {"OnDefaultClick", "TdbButton", "dbOnClick", {}, ""},
      {"OnDefaultDblClick", "TdbStringGridEx", "dbOnDoubleClick", {}, "P('c')"},
      {"OnDefaultResize", "TdbPageControl", "dbOnResize", {}, "P('c')"},
      {"OnDefaultCloseUp", "TdbDateTimePicker", "dbOnCloseUp", {}, "P('c')"},
      {"OnDefaultDropDown", "TdbComboBox", "dbOnDropDown", {}, "P('c')"},
      {"OnDefaultChanging", "TdbPageControl", "dbOnChanging", {TVariant(true)}, "P('c',True)"},
      {"OnGridAfterSort", "TdbStringGridEx", "dbOnAfterSort", {TVariant(2)}, "P('c',2)"},
      {"OnGridCellClick", "TdbStringGridEx", "dbOnCellClick", {TVariant(1), TVariant(3)}, "P('c',1,3)"},
      {"OnGridCellDoubleClick", "TdbStringGridEx", "dbOnCellDoubleClick", {TVariant(0), TVariant(4)}, "P('c',0,4)"},
      {"OnGridColumnResize", "TdbStringGridEx", "dbOnColumnResize", {TVariant(1)}, "P('c',1)"},
      {"OnGridFooterClick", "TdbStringGridEx", "dbOnFooterClick", {TVariant(2)}, "P('c',2)"},
      {"OnGridHeaderClick", "TdbStringGridEx", "dbOnHeaderClick", {TVariant(3)}, "P('c',3)"},
      {"OnGridHeaderDoubleClick", "TdbStringGridEx", "dbOnHeaderDoubleClick", {TVariant(0)}, "P('c',0)"},
      {"OnGridLoadProgress", "TdbStringGridEx", "dbOnLoadProgress", {TVariant(5), TVariant(100)}, "P('c',5,100)"},
      {"OnGridSortColumn", "TdbStringGridEx", "dbOnSortColumn", {TVariant(1), TVariant(false)}, "P('c',1,False)"},
      {"OnStringGridOnClick", "TdbStringGridEx", "dbOnClick", {}, "P('c')"},
      {"OnEditChange", "TdbEdit", "dbOnChange", {}, "P('c')"},
      {"OnEditDblClick", "TdbEdit", "dbOnDoubleClick", {}, "P('c')"},
      {"OnCheckBoxClick", "TdbCheckBox", "dbOnClick", {}, "P('c')"},
      {"OnDateTimePickerChange", "TdbDateTimePicker", "dbOnChange", {}, "P('c')"},
      {"OnDateTimePickerCloseUp", "TdbDateTimePicker", "dbOnCloseUp", {}, "P('c')"},
      {"OnMonthCalendarOnClick", "TdbMonthCalendar", "dbOnClick", {}, "P('c')"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Relay) + " " + c.Class);
    auto* control = Make(QString::fromLatin1(c.Class), "c");
    SetPropValue(control, QString::fromLatin1(c.Property), TVariant("P"));
    Script->Calls.clear();
    Relay(c.Relay, control, c.Args);
    EXPECT_EQ(Script->Calls, *c.Expected ? QStringList{QString::fromLatin1(c.Expected)} : QStringList());
    delete control;
  }
}

TEST_F(RelaysTest, FormEventsReadTheFormsOwnProcedures) {
  Form->SetdbOnKeyDown("FormKey");
  Form->SetdbOnMouseDown("FormMouse");
  Relay("OnDefaultKeyDown", Form, {TVariant(112), TVariant(0u)});
  Relay("OnDefaultMouseDown", Form,
        {TVariant(int(mbLeft)), TVariant(unsigned(ssLeft | ssShift)), TVariant(9), TVariant(8)});
  EXPECT_EQ(Script->Calls, (QStringList{"FormKey('frmOrders',112,False,False,False)",
                                        "FormMouse('frmOrders',True,False,False,True,False,False,9,8)"}));
}

// What the procedure leaves in its var parameters is what the event carries on with.
TEST_F(RelaysTest, ChangedArgumentsGoBackIntoTheEvent) {
  const struct TCase {
    const char* Relay;
    const char* Class;
    const char* Property;
    TEventArgs Args;
    TVariant ScriptSets;  // into the procedure's second parameter; Unassigned leaves it
    TVariant Expected;    // the event's first argument afterwards
  } cases[] = {
      {"OnDefaultKeyDown", "TdbEdit", "dbOnKeyDown", {TVariant(13), TVariant(0u)}, TVariant(9), TVariant(9)},
      {"OnDefaultKeyDown", "TdbStringGridEx", "dbOnKeyDown", {TVariant(46), TVariant(0u)}, TVariant(0), TVariant(0)},
      {"OnDefaultKeyUp", "TdbCheckBox", "dbOnKeyUp", {TVariant(38), TVariant(0u)}, TVariant(), TVariant(38)},
      {"OnDefaultKeyPress", "TdbEdit", "dbOnKeyPress", {TVariant("a")}, TVariant("bc"), TVariant("b")},
      {"OnDefaultKeyPress", "TdbEdit", "dbOnKeyPress", {TVariant("a")}, TVariant(""), TVariant(QString(QChar()))},
      {"OnDefaultKeyPress", "TdbMemo", "dbOnKeyPress", {TVariant("\r")}, TVariant(), TVariant("\r")},
      {"OnDefaultChanging", "TdbPageControl", "dbOnChanging", {TVariant(true)}, TVariant(false), TVariant(false)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Relay) + " " + c.Class);
    auto* control = Make(QString::fromLatin1(c.Class), "c");
    SetPropValue(control, QString::fromLatin1(c.Property), TVariant("P"));
    const TVariant sets = c.ScriptSets;
    Script->Bodies["P"] = [sets](QList<TVariant>& args) {
      if (!sets.IsEmpty()) args[1] = sets;
    };
    const TEventArgs after = Relay(c.Relay, control, c.Args);
    EXPECT_EQ(after.at(0).ToString(), c.Expected.ToString());
    delete control;
  }
}

// The edit that holds a web address looks like a link; its own look, including what its change
// procedure gives it, comes back when the text is no address any more.
TEST_F(RelaysTest, AnEditHoldingAnAddressLooksLikeALink) {
  auto* edit = Make<TdbEdit>("TdbEdit", "edSite");
  edit->Font()->SetStyle(FontStyle(fsBold));
  edit->SetdbDefaultFontStyle(FontStyle(fsBold));
  edit->SetdbDefaultFontColor(clWindowText);
  edit->Font()->SetColor(clWindowText);
  SetPropValue(edit, "dbOnChange", TVariant("SiteChange"));
  SetMethodProp(edit, "OnChange", Main.get(), "OnEditChange");

  edit->SetText("https://example.org");
  EXPECT_EQ(edit->Cursor(), crHandPoint);
  EXPECT_EQ(edit->Font()->Color(), clHotLight);
  EXPECT_EQ(edit->Font()->Style(), FontStyle(fsBold) | FontStyle(fsUnderline));

  // A prefix in capitals is no link: the stored look returns.
  edit->SetText("HTTPS://example.org");
  EXPECT_EQ(edit->Cursor(), crDefault);
  EXPECT_EQ(edit->Font()->Color(), clWindowText);
  EXPECT_EQ(edit->Font()->Style(), FontStyle(fsBold));

  // A colour the procedure sets becomes the edit's own.
  Script->Bodies["SiteChange"] = [edit](QList<TVariant>&) { edit->Font()->SetColor(clRed); };
  edit->SetText("http://example.org");
  EXPECT_EQ(edit->dbDefaultFontColor(), clRed);
  EXPECT_EQ(edit->Font()->Color(), clHotLight);
  Script->Bodies.clear();
  edit->SetText("plain");
  EXPECT_EQ(edit->Font()->Color(), clRed);
  EXPECT_EQ(Script->Calls.size(), 4);
}

TEST_F(RelaysTest, DoubleClickOpensOnlyOneWebAddress) {
  const struct {
    const char* Text;
    const char* Opened;  // empty: nothing opened
  } cases[] = {
      {"https://example.org/orders?id=7", "https://example.org/orders?id=7"},
      {"http://example.org/a%20b", "http://example.org/a%20b"},
      {"https://example.org/ ", "https://example.org/"},
      {"https://example.org/x y", ""},
      {"https://example.org/x\n--new-window", ""},
      {"https://example.org/\t/etc/passwd", ""},
      {"https://", ""},
      {"http:///etc/passwd", ""},
      {"HTTPS://example.org", ""},
      {"/tmp/file.txt", ""},
  };
  auto* edit = Make<TdbEdit>("TdbEdit", "edSite");
  SetPropValue(edit, "dbOnDoubleClick", TVariant("SiteDbl"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Recorder->Clear();
    Script->Calls.clear();
    edit->SetText(QString::fromLatin1(c.Text));
    Relay("OnEditDblClick", edit);
    EXPECT_EQ(Script->Calls, QStringList{"SiteDbl('edSite')"});
    const QList<TUICall> opened = Recorder->CallsOf("OpenDocument");
    if (*c.Opened) {
      ASSERT_EQ(opened.size(), 1);
      EXPECT_EQ(opened.first().Text, QString::fromLatin1(c.Opened));
    } else {
      EXPECT_TRUE(opened.isEmpty());
    }
  }
}

// A change of a search control clicks the search or SQL button it names; other buttons and other
// keys are left alone.
TEST_F(RelaysTest, IncrementalSearchClicksTheNamedSearchButton) {
  auto* grid = Make<TdbStringGridEx>("TdbStringGridEx", "grdOrders");
  auto* search = Make<TdbButton>("TdbButton", "btnFind");
  SetPropValue(search, "dbActionType", TVariant(int(adbSearch)));
  SetPropValue(search, "dbResultControl", TVariant("grdOrders"));
  auto* save = Make<TdbButton>("TdbButton", "btnSave");
  SetPropValue(save, "dbActionType", TVariant(int(adbSaveRecord)));
  QStringList clicks;
  search->OnClick = [&](TObject*) { clicks << "btnFind"; };
  save->OnClick = [&](TObject*) { clicks << "btnSave"; };

  auto* edit = Make<TdbEdit>("TdbEdit", "edCustomer");
  SetPropValue(edit, "dbIncremSearch", TVariant("btnFind"));
  SetMethodProp(edit, "OnChange", Main.get(), "OnEditChange");
  edit->SetText("A");
  edit->SetText("Ab");
  EXPECT_EQ(clicks, (QStringList{"btnFind", "btnFind"}));

  SetPropValue(grid, "dbIncremSearch", TVariant("btnFind"));
  Relay("OnDefaultKeyUp", grid, {TVariant(int(VK_DOWN)), TVariant(0u)});
  Relay("OnDefaultKeyUp", grid, {TVariant(int(VK_UP)), TVariant(0u)});
  Relay("OnDefaultKeyUp", grid, {TVariant(int(VK_RIGHT)), TVariant(0u)});
  Relay("OnStringGridOnClick", grid);
  EXPECT_EQ(clicks.size(), 5);

  auto* check = Make("TdbCheckBox", "cbPaid");
  SetPropValue(check, "dbIncremSearch", TVariant("btnSave"));
  Relay("OnCheckBoxClick", check);
  SetPropValue(check, "dbIncremSearch", TVariant("nothing"));
  Relay("OnCheckBoxClick", check);
  EXPECT_EQ(clicks.size(), 5);
}

// A closing form whose procedure fails still closes, after the error is shown.
TEST_F(RelaysTest, AFailingCloseProcedureIsShownAndTheFormCloses) {
  Form->SetdbOnClose("OrdersClose");
  Form->SetdbAction("ShowRecord");
  Script->Bodies["OrdersClose"] = [](QList<TVariant>&) { throw Exception("Division by zero"); };
  SetMethodProp(Form, "OnClose", Main.get(), "OnDefaultClose");
  Form->Show();
  Form->Close();
  EXPECT_FALSE(Form->Visible());
  const QList<TUICall> shown = Recorder->CallsOf("ShowException");
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown.first().Text, "Division by zero.");
  EXPECT_EQ(Script->Calls, QStringList{"OrdersClose('frmOrders','ShowRecord')"});
}

// The file field's button does its own work after the procedure, and without one.
TEST_F(RelaysTest, TheFileFieldsButtonWorksWithOrWithoutAProcedure) {
  auto* file = Make("TdbFileToDatabase", "fileContract");
  Relay("OnDefaultLeftButtonClick", file);
  SetPropValue(file, "dbOnLeftButtonClick", TVariant("ContractPick"));
  Relay("OnDefaultLeftButtonClick", file);
  EXPECT_EQ(Script->Calls, QStringList{"ContractPick('fileContract')"});
  EXPECT_EQ(Recorder->CallsOf("OpenFileDialog").size(), 2);
}

// Showing the main form fills its auto-executing grids once the database is ready, before its
// show procedure; a further form's grids, and grids without the setting, stay as they are.
TEST_F(RelaysTest, ShowingTheMainFormRunsItsAutoExecutingGridsOnceTheDatabaseIsReady) {
  QTemporaryDir dir;
  TSQLiteConnection connection(dir.filePath("app.db"));
  connection.Execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, name TEXT)");
  connection.Execute("INSERT INTO orders (name) VALUES ('first')");
  SetDatabaseConnections(&connection, nullptr);
  SetDialect(false);
  const auto grid = [](TComponent* owner, const QString& name, bool autoExecute) {
    auto* g = dynamic_cast<TdbStringGridEx*>(FindClass("TdbStringGridEx").Create(owner));
    g->SetName(name);
    g->SetdbGeneralTable("orders");
    g->FListFields = "orders.name";
    g->FAutoExecute = autoExecute;
    return g;
  };
  grid(Main.get(), "grdAuto", true);
  grid(Main.get(), "grdManual", false);
  grid(Form, "grdOther", true);
  QStringList loads;
  SetGridChangeHook([&](TdbStringGridEx* g) { loads << g->Name(); });
  Main->SetdbOnShow("MainShow");
  Script->Bodies["MainShow"] = [&](QList<TVariant>&) { loads << "MainShow"; };

  DatabaseReady = false;
  Relay("OnDefaultShow", Main.get());
  Relay("OnDefaultShow", Form);
  EXPECT_EQ(loads, QStringList{"MainShow"});
  DatabaseReady = true;
  Relay("OnDefaultShow", Form);
  Relay("OnDefaultShow", Main.get());
  DatabaseReady = false;
  SetGridChangeHook(nullptr);
  SetDatabaseConnections(nullptr, nullptr);
  EXPECT_EQ(loads, (QStringList{"MainShow", "grdAuto", "MainShow"}));
}

// A search that clears an edit whose number does not read fires that edit's change relay while
// the grid reads its controls: the relay leaves the search button alone then.
TEST_F(RelaysTest, ASearchBeingBuiltIsNotStartedAgainByAChangeItCauses) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("tables.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[orders]\n-number=TEXT\n_total=CURRENCY\n");
  ini.close();
  LoadTablesIni(ini.fileName());
  TSQLiteConnection connection(dir.filePath("app.db"));
  connection.Execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, number TEXT, total REAL)");
  SetDatabaseConnections(&connection, nullptr);
  SetDialect(false);

  auto* grid = Make<TdbStringGridEx>("TdbStringGridEx", "grdOrders");
  grid->SetdbGeneralTable("orders");
  grid->FListFields = "orders.number";
  grid->FListControls = "edTotal";
  auto* search = Make<TdbButton>("TdbButton", "btnFind");
  SetPropValue(search, "dbResultControl", TVariant("grdOrders"));
  int clicks = 0;
  search->OnClick = [&](TObject*) { ++clicks; };
  auto* edit = Make<TdbEdit>("TdbEdit", "edTotal");
  SetPropValue(edit, "dbTable", TVariant("orders"));
  SetPropValue(edit, "dbField", TVariant("total"));
  SetPropValue(edit, "dbFilter", TVariant(">="));
  edit->SetText("abc");
  SetPropValue(edit, "dbIncremSearch", TVariant("btnFind"));
  SetMethodProp(edit, "OnChange", Main.get(), "OnEditChange");

  grid->dbExecute();
  SetDatabaseConnections(nullptr, nullptr);
  FreeTableDefinitions();
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(clicks, 0);
  edit->SetText("5");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
