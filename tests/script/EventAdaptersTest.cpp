// The event adapters, on a stand-in component with one event of each native shape: the native
// arguments become the script procedure's (a shift state three Booleans, a point X and Y, an
// unsigned month mask a signed Integer) and the procedure's var values come back by position into
// the component's arguments. Assignment checks the procedure's parameters, a new assignment
// replaces the adapter, 0 clears it.
#include "platform/grid/NextGrid.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TreeView.h"
#include "script/adapters/EventAdapters.h"
#include "script/services/ComPort.h"

#include <gtest/gtest.h>

#include "../platform/vcl/VclTestSupport.h"

using namespace kelvat;

namespace {

// The browser's two events as the browser raises them (the slot types other events share).
using TStatusTextChangeEvent = std::function<void(TObject* Sender, const QString& Text)>;
using TProgressChangeEvent = std::function<void(TObject* Sender, int Progress, int ProgressMax)>;

// The component whose events the tests raise by calling its public event members directly, with no
// widget or window between. Each member has the native signature of one adapter, so a row of Cases
// can pass native arguments and then read what came back in the var ones.
class TStandIn : public TComponent {
  KELVAT_CLASS(TStandIn)
public:
  explicit TStandIn(TComponent* owner) : TComponent(owner) {}
  TNotifyEvent OnNotify;
  TKeyEvent OnKey;
  TKeyPressEvent OnKeyPress;
  TMouseWheelEvent OnWheel;
  TCellClickEvent OnCellClick;
  TAfterEditEvent OnAfterEdit;
  TRowMoveEvent OnRowMove;
  TAfterRowMoveEvent OnAfterRowMove;
  TTVExpandingEvent OnExpanding;
  TOnGetMonthInfoEvent OnGetMonthInfo;
  TRxCharEvent OnData;
  TStatusTextChangeEvent OnStatusTextChange;
  TProgressChangeEvent OnProgressChange;
};

KELVAT_REGISTER_CLASS(TStandIn)
const TClassInfo& TStandIn::StaticClassInfo() {
  using S = TStandIn;
  // Built once, on the first call. Each Event entry ties the name a script uses to the member that
  // holds the handler. These names must match the Event strings in Cases, since the scripts assign
  // through them.
  static const TClassInfo info = TClassBuilder<S>(QStringLiteral("TStandIn"), &TComponent::StaticClassInfo())
                                     .Event(QStringLiteral("OnNotify"), &S::OnNotify)
                                     .Event(QStringLiteral("OnKey"), &S::OnKey)
                                     .Event(QStringLiteral("OnKeyPress"), &S::OnKeyPress)
                                     .Event(QStringLiteral("OnWheel"), &S::OnWheel)
                                     .Event(QStringLiteral("OnCellClick"), &S::OnCellClick)
                                     .Event(QStringLiteral("OnAfterEdit"), &S::OnAfterEdit)
                                     .Event(QStringLiteral("OnRowMove"), &S::OnRowMove)
                                     .Event(QStringLiteral("OnAfterRowMove"), &S::OnAfterRowMove)
                                     .Event(QStringLiteral("OnExpanding"), &S::OnExpanding)
                                     .Event(QStringLiteral("OnGetMonthInfo"), &S::OnGetMonthInfo)
                                     .Event(QStringLiteral("OnData"), &S::OnData)
                                     .Event(QStringLiteral("OnStatusTextChange"), &S::OnStatusTextChange)
                                     .Event(QStringLiteral("OnProgressChange"), &S::OnProgressChange)
                                     .Build();
  return info;
}

// One row drives the whole round trip: Event and Adapter register the event, the adapter's
// Parameters and Body make up the script procedure, Raise calls the native event, and the last two
// fields hold what must come out.
struct TCase {
  // Used twice under the same spelling: to register the event on the class and as the property
  // name in the generated assignment.
  const char* Event;
  // The key for FindEventAdapter. The entry found gives both the adapter and the parameter list
  // the procedure is declared with, so Body has to use that list's parameter names.
  const char* Adapter;
  // The procedure's body: it prints its parameters and sets its var ones.
  const char* Body;
  // Raises the event natively and gives what the component's var arguments hold afterwards.
  std::function<QString(TStandIn& s)> Raise;
  // Without the line end, which the test adds because each body ends its output with WriteLn.
  const char* Printed;
  // Empty for an event with no var argument, whose Raise returns an empty string.
  const char* ReadBack;
};

class EventAdapters : public ::testing::Test {
protected:
  // Declared before S, so it is destroyed after it: the handlers stored in S go while the engine
  // still exists.
  pascal::TPascalEngine E;
  TStandIn S{nullptr};
  QString Out;

  void SetUp() override {
    TestApp();
    // The bodies that print TComponent(Sender).Name must show this name, which proves that the
    // sender came through as the component itself.
    S.SetName(QStringLiteral("S"));
    // Out only grows, so a test that checks several raises clears it between them.
    E.SetWriter([this](const QString& text) { Out += text; });
  }

  // Registers the stand-in's events with the adapters the script interface names.
  void Register(const std::vector<TCase>& cases) {
    pascal::THostClassEntry cls = E.Host().AddClass(QStringLiteral("TStandIn"), QStringLiteral("TComponent"));
    for (const TCase& c : cases) {
      const TScriptEventAdapter* a = FindEventAdapter(QString::fromLatin1(c.Adapter));
      // A fatal assertion returns from the function it stands in, and so needs one that returns
      // void, as Register and Compile do.
      ASSERT_TRUE(a) << c.Adapter;
      // Parameters and adapter come from the same entry, so the shape an assignment is checked
      // against is the one the adapter calls with.
      cls.AddEvent(QString::fromLatin1(c.Event), a->Parameters, a->Adapter);
    }
    E.Host().AddObject(QStringLiteral("S"), &S, QStringLiteral("TStandIn"));
    // The OnExpanding body casts its Node to TTreeNode, so the script has to know that name when
    // it compiles.
    E.Host().AddClass(QStringLiteral("TTreeNode"), QStringLiteral("TPersistent"));
  }

  // Also runs the script's main block. The event assignments stand there, so the handlers are
  // attached once this returns.
  void Compile(const QString& source) {
    E.SetText(source);
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
};

// Spells the native result in mixed case, while WriteLn prints a Boolean in capitals. That is why
// a row can expect FALSE in Printed and True in ReadBack.
QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The order of the rows matters: the other tests pick them by index, 3 for OnWheel, 4 for
// OnCellClick and 6 for OnRowMove. A new row belongs at the end, or those indexes must move with
// it.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"OnNotify", "TfsNotifyEvent", "WriteLn(TComponent(Sender).Name);",
       [](TStandIn& s) { return s.OnNotify(&s), QString(); }, "S", ""},
      {"OnKey", "TfsKeyEvent", "WriteLn(TComponent(Sender).Name, ' ', Key, ' ', Shift); Key := 0;",
       [](TStandIn& s) {
         // This adapter hands the shift state over as one Integer, not as Booleans: Shift with
         // Ctrl prints as 5. The body sets Key to 0, and the local variable must hold 0 after the
         // call.
         quint16 key = 65;
         s.OnKey(&s, key, ssShift | ssCtrl);
         return QString::number(key);
       },
       "S 65 5", "0"},
      {"OnKeyPress", "TfsKeyPressEvent", "WriteLn(Key); Key := 'B';",
       [](TStandIn& s) {
         QChar key = u'a';
         s.OnKeyPress(&s, key);
         return QString(key);
       },
       "a", "B"},
      {"OnWheel", "TfsMouseWheelEvent",
       "WriteLn(Shift, ' ', Alt, ' ', Ctrl, ' ', WheelDelta, ' ', X, ' ', Y, ' ', Handled); Handled := True;",
       [](TStandIn& s) {
         // Starts as false, so a True read back can only have come from the script.
         bool handled = false;
         s.OnWheel(&s, ssCtrl, -120, TPoint{640, 480}, handled);
         return Bool(handled);
       },
       "FALSE FALSE TRUE -120 640 480 FALSE", "True"},
      {"OnCellClick", "TfsCellClickEvent", "WriteLn(TComponent(Sender).Name, ' ', ACol, ' ', ARow);",
       [](TStandIn& s) { return s.OnCellClick(&s, 2, 7), QString(); }, "S 2 7", ""},
      {"OnAfterEdit", "TfsAfterEditEvent", "WriteLn(ACol, ' ', ARow, ' ', Value, ' ', Length(Value));",
       [](TStandIn& s) { return s.OnAfterEdit(&s, 1, 3, QStringLiteral("Жук")), QString(); }, "1 3 Жук 3", ""},
      {"OnRowMove", "TfsRowMoveEvent", "WriteLn(FromPos, ' ', ToPos, ' ', Accept); Accept := FromPos < ToPos;",
       [](TStandIn& s) {
         // Starts as true for the opposite reason: the body sets Accept to 4 < 1, and the False
         // must reach this variable.
         bool accept = true;
         s.OnRowMove(&s, 4, 1, accept);
         return Bool(accept);
       },
       "4 1 TRUE", "False"},
      {"OnAfterRowMove", "TfsAfterRowMoveEvent", "WriteLn(FromPos, ' ', ToPos);",
       [](TStandIn& s) { return s.OnAfterRowMove(&s, 0, 5), QString(); }, "0 5", ""},
      {"OnExpanding", "TfsTreeViewExpandingEvent",
       "WriteLn(TTreeNode(Node).Text, ' ', AllowExpansion); AllowExpansion := False;",
       [](TStandIn& s) {
         TTreeView tree(nullptr);
         bool allow = true;
         s.OnExpanding(&s, tree.Items()->AddChild(nullptr, QStringLiteral("Node7")), allow);
         return Bool(allow);
       },
       "Node7 TRUE", "False"},
      // An unsigned mask with the top bit set is a negative Integer to the script, and what the
      // script leaves goes back as the unsigned 32 bits.
      {"OnGetMonthInfo", "TfsMonthCalendarGetMonthInfo", "WriteLn(Month, ' ', MonthBoldInfo); MonthBoldInfo := -1;",
       [](TStandIn& s) {
         quint32 bold = 0x80000000u;
         s.OnGetMonthInfo(&s, 2, bold);
         return QString::number(bold, 16);
       },
       "2 -2147483648", "ffffffff"},
      {"OnData", "TfsOnRecieveDataEvent", "WriteLn(Data, ' ', Length(Data));",
       [](TStandIn& s) { return s.OnData(&s, QStringLiteral("AT\r")), QString(); }, "AT\r 3", ""},
      {"OnStatusTextChange", "TfsWebBrowserOnStatusTextChange", "WriteLn(TComponent(Sender).Name, ' ', Text);",
       [](TStandIn& s) { return s.OnStatusTextChange(&s, QStringLiteral("Done")), QString(); }, "S Done", ""},
      {"OnProgressChange", "TfsWebBrowserOnProgressChange", "WriteLn(Progress, '/', ProgressMax);",
       [](TStandIn& s) { return s.OnProgressChange(&s, 30, 100), QString(); }, "30/100", ""},
  };
  return cases;
}

// Puts all the rows into one script: procedures P0 to P12 first, then a main block that assigns
// each to its event. Every event is attached before the first is raised, so an adapter that called
// the wrong procedure would show in the output.
TEST_F(EventAdapters, NativeArgumentsToTheProcedureAndVarValuesBack) {
  Register(Cases());
  QString source;
  int n = 0;
  // The last arg call fills %2 and %3 in one pass, so a percent sign in the parameters is not
  // taken for a place marker.
  for (const TCase& c : Cases())
    source += QStringLiteral("procedure P%1(%2); begin %3 end;\n")
                  .arg(n++)
                  .arg(FindEventAdapter(QString::fromLatin1(c.Adapter))->Parameters, QString::fromUtf8(c.Body));
  // The count restarts so that the second loop, in the same row order, pairs each event with its
  // own procedure: row 3 gives S.OnWheel := @P3.
  n = 0;
  source += QStringLiteral("begin\n");
  for (const TCase& c : Cases())
    source += QStringLiteral("  S.%1 := @P%2;\n").arg(QString::fromLatin1(c.Event)).arg(n++);
  source += QStringLiteral("end.");
  Compile(source);
  for (const TCase& c : Cases()) {
    // Names the adapter in a failure message, as the checks are shared by all rows.
    SCOPED_TRACE(c.Adapter);
    Out.clear();
    const QString back = c.Raise(S);
    EXPECT_EQ(Out, QString::fromUtf8(c.Printed) + u'\n');
    EXPECT_EQ(back, QString::fromUtf8(c.ReadBack));
  }
}

// Attach takes the procedure's name as a string, so the match is checked when the assignment runs
// and the script's own except can print the message. A direct @Old would name the procedure in the
// source itself.
TEST_F(EventAdapters, AProcedureOfAnotherShapeIsRefusedAtAssignment) {
  Register({Cases()[3], Cases()[6]});
  // Old differs from the event in the number and types of its parameters, NoVar only in a missing
  // var before Accept, and Missing is not declared at all. The valid Wheel is attached first, to
  // show later that a failed assignment leaves it alone.
  Compile(QStringLiteral(
      "procedure Wheel(Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean);\n"
      "begin WriteLn('wheel'); end;\n"
      "procedure Old(Sender: TObject; Shift: Integer; WheelDelta: Integer; var Handled: Boolean); begin end;\n"
      "procedure NoVar(Sender: TObject; FromPos, ToPos: Integer; Accept: Boolean); begin end;\n"
      "procedure Attach(const Event, Name: string);\n"
      "begin\n"
      "  try\n"
      "    if Event = 'wheel' then S.OnWheel := Name else S.OnRowMove := Name;\n"
      "  except WriteLn(ExceptionMessage); end;\n"
      "end;\n"
      "begin S.OnWheel := @Wheel; Attach('wheel', 'Old'); Attach('wheel', 'Missing'); Attach('move', 'NoVar'); end."));
  EXPECT_EQ(Out, QStringLiteral("Procedure 'Old' does not match event OnWheel\n"
                                "Undeclared procedure: 'Missing'\n"
                                "Procedure 'NoVar' does not match event OnRowMove\n"));
  // The event kept the handler it had.
  Out.clear();
  bool handled = false;
  S.OnWheel(&S, 0, 120, TPoint{}, handled);
  EXPECT_EQ(Out, QStringLiteral("wheel\n"));
  // OnRowMove had no handler before the refused assignment, and must still have none.
  EXPECT_FALSE(S.OnRowMove);
}

// Assigns from inside called procedures, after the main block has ended, so the same event can be
// raised between one assignment and the next.
TEST_F(EventAdapters, ANewAssignmentReplacesTheAdapterAndZeroClearsIt) {
  Register({Cases()[4]});
  Compile(
      QStringLiteral("procedure A(Sender: TObject; ACol, ARow: Integer); begin WriteLn('A ', ACol); end;\n"
                     "procedure B(Sender: TObject; ACol, ARow: Integer); begin WriteLn('B ', ACol); end;\n"
                     "procedure UseB; begin S.OnCellClick := 'B'; end;\n"
                     "procedure Clear; begin S.OnCellClick := 0; end;\n"
                     "begin S.OnCellClick := @A; end."));
  S.OnCellClick(&S, 1, 0);
  E.CallFunction(QStringLiteral("UseB"), {});  // a one-letter name is a Char constant
  S.OnCellClick(&S, 2, 0);
  // One line for each raise: had B been added to A instead of replacing it, the second raise would
  // have printed A 2 as well.
  EXPECT_EQ(Out, QStringLiteral("A 1\nB 2\n"));
  E.CallFunction(QStringLiteral("Clear"), {});
  EXPECT_FALSE(S.OnCellClick);
}

}  // namespace
