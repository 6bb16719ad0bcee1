// The host interface: registered members reach the three dispatchers with upper-case names,
// arguments by position, defaults filled in and var arguments written back; published
// properties through the component model; forms and their components by name; events bound to
// script procedures; host exceptions caught in the script.
#include "platform/pascal/Engine.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <gtest/gtest.h>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

namespace {

using TCellClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TRowMoveEvent = std::function<void(TObject* Sender, int FromPos, int ToPos, bool& Accept)>;
using TWheelEvent = std::function<void(TObject* Sender, int Shift, int WheelDelta, int X, int Y, bool& Handled)>;

}  // namespace

// The unnamed namespace is closed before these lines and opened again after them, so the macro is
// used at global scope. The names follow the parameters of the std::function type in order, one
// for each.
KELVAT_EVENT_TYPE(TCellClickEvent, "Sender", "ACol", "ARow")
KELVAT_EVENT_TYPE(TRowMoveEvent, "Sender", "FromPos", "ToPos", "Accept")
KELVAT_EVENT_TYPE(TWheelEvent, "Sender", "Shift", "WheelDelta", "X", "Y", "Handled")

namespace {

// A small component with published properties, a nested object and events.
class TTestFont : public TPersistent {
public:
  // The description is built on the first call and shared by all instances. It links to the
  // description of the base class and ties the property name to the getter and setter that serve
  // it.
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TTestFont>(QStringLiteral("TTestFont"), &TPersistent::StaticClassInfo())
            .Integer(QStringLiteral("Color"), &TTestFont::Color, &TTestFont::SetColor)
            .Build();
    return info;
  }
  // Virtual, so code that holds only a base pointer still gets the description of the actual class
  // and finds its published properties.
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Color() const { return FColor; }
  void SetColor(int v) { FColor = v; }

private:
  int FColor = 0;
};

const TEnumTypeInfo& GridOptionsType() {
  // The order of the names fixes the bits of the set: goA is 1, goB is 2 and goC is 4. It matches
  // the order given to AddEnumSet in Register, so the script's masks and the component's agree.
  static const TEnumTypeInfo info{QStringLiteral("TGridOptions"),
                                  {QStringLiteral("goA"), QStringLiteral("goB"), QStringLiteral("goC")}};
  return info;
}

// Stands for a host component that can be reached in two ways. Text, Font and Options exist only
// in the class information below, while Caption, RowCount, Cell and the methods exist only as
// registrations in the fixture and go to its dispatchers.
class TTestGrid : public TComponent {
public:
  explicit TTestGrid(TComponent* owner) : TComponent(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TTestGrid>(QStringLiteral("TTestGrid"), &TComponent::StaticClassInfo())
            .String(QStringLiteral("Text"), &TTestGrid::Text, &TTestGrid::SetText)
            .Object<TTestFont>(QStringLiteral("Font"), &TTestGrid::Font)
            .Set(QStringLiteral("Options"), GridOptionsType(), &TTestGrid::Options, &TTestGrid::SetOptions)
            .Event(QStringLiteral("OnCellClick"), &TTestGrid::OnCellClick)
            .Event(QStringLiteral("OnRowMove"), &TTestGrid::OnRowMove)
            .Event(QStringLiteral("OnMouseWheel"), &TTestGrid::OnMouseWheel)
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  QString Text() const { return FText; }
  void SetText(const QString& v) { FText = v; }
  // Published with a getter and no setter: a script can change the font's own properties, as in
  // Font.Color := 255, but has no way to put another font in its place.
  const TTestFont* Font() const { return &FFont; }
  unsigned Options() const { return FOptions; }
  void SetOptions(unsigned v) { FOptions = v; }
  // Public fields, since the class information refers to them by member pointer and the tests
  // raise the events by calling them. An empty function means that no handler is bound, and
  // calling it then would throw.
  TCellClickEvent OnCellClick;
  TRowMoveEvent OnRowMove;
  TWheelEvent OnMouseWheel;

private:
  QString FText;
  TTestFont FFont;
  unsigned FOptions = 0;
};

// One dispatcher call as it arrived. Args is a copy taken before OnCall runs, so it keeps the
// incoming values even when a var argument is overwritten later. A property read has no arguments,
// a property write has the new value as its one argument.
struct TCallRecord {
  TObject* Instance;
  QString Cls, Name;
  QList<TVariant> Args;
};

// GoogleTest makes a new fixture for each test, so registrations, recorded calls and output start
// empty. Form is declared after E and is therefore destroyed before it, while the engine whose
// procedures its events may be bound to still exists.
struct PascalHost : ::testing::Test {
  TPascalEngine E;
  QString Out;
  QList<TCallRecord> Calls;
  TComponent Form{nullptr};
  TTestGrid* Grid = nullptr;
  // Keyed by the upper-case property name alone, without the instance, so two objects with the
  // same registered property would share one value.
  QHash<QString, TVariant> Props;
  // The behaviour a test gives to host methods; while it is empty, calls are recorded and answered
  // with an empty value. The second parameter is the live argument list, and what is written there
  // goes back to the script's var arguments.
  std::function<TVariant(TCallRecord&, QList<TVariant>&)> OnCall;

  // The form and the grid get their names before Register adds the form, because scripts address
  // them as Form1 and Grid1.
  void SetUp() override {
    Form.SetName(QStringLiteral("Form1"));
    Grid = new TTestGrid(&Form);
    Grid->SetName(QStringLiteral("Grid1"));
    E.SetWriter([this](const QString& s) { Out += s; });
    Register();
  }

  void Register() {
    auto& h = E.Host();
    // Three functions: one for method calls, one for reading a property, one for writing it.
    // Indexed properties do not use the last two; they arrive at the first as NAME.GET and
    // NAME.SET.
    h.SetDispatchers(
        [this](TObject* o, const QString& c, const QString& n, QList<TVariant>& args) {
          // The call is recorded first, so it is in Calls even if OnCall throws. OnCall gets a
          // reference into that list, and a nested host call appends to it and may move its
          // elements, so a handler should read the record before it raises an event.
          Calls.append({o, c, n, args});
          return OnCall ? OnCall(Calls.last(), args) : TVariant();
        },
        [this](TObject* o, const QString& c, const QString& n) {
          Calls.append({o, c, n, {}});
          // A property that was not set before reads as an empty value, not as an error.
          return Props.value(n);
        },
        [this](TObject* o, const QString& c, const QString& n, const TVariant& v) {
          Calls.append({o, c, n, {v}});
          Props.insert(n, v);
        });
    // Members of a set type become the powers of two 1, 2 and 4. The uneven spacing and the tab
    // are part of the check: the names must come out without them.
    h.AddEnumSet(QStringLiteral("TGridOptions"), QStringLiteral("goA, goB,\tgoC"));
    h.AddEnum(QStringLiteral("TBestFitMode"), QStringLiteral("bfBoth, bfCells, bfHeader"));
    // roNone and roIgnoreCase are registered twice, first as the bits 1 and 2, then as the
    // ordinals 0 and 1. For enumerations the later registration wins, whereas for the constant
    // MB_HELP below the first one does.
    h.AddEnumSet(QStringLiteral("TRegExOptions"), QStringLiteral("roNone, roIgnoreCase"));
    h.AddEnum(QStringLiteral("TRegExOption"), QStringLiteral("roNone, roIgnoreCase"));
    h.AddConst(QStringLiteral("MB_HELP"), QStringLiteral("Integer"), TVariant(16384));
    h.AddConst(QStringLiteral("MB_HELP"), QStringLiteral("Integer"), TVariant(1));  // the first stands
    // No ancestor is given, so this is a root class for the script. Hello has one parameter with a
    // default, which lets a script call it without any argument.
    h.AddClass(QStringLiteral("TBase"), QString())
        .AddMethod(QStringLiteral("procedure Hello(const Who: string = 'world')"))
        .AddProperty(QStringLiteral("Caption"), QStringLiteral("string"));
    // The ancestor named here concerns only the script's view. In C++ the grid derives from
    // TComponent and there is no TBase, yet Hello and Caption are found on it through this link.
    h.AddClass(QStringLiteral("TTestGrid"), QStringLiteral("TBase"))
        .AddConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"))
        .AddMethod(
            QStringLiteral("function Find(Text: string; var Row: Integer; Mode: TBestFitMode = bfCells): Boolean"))
        .AddMethod(QStringLiteral("procedure BestFit (Mode: TBestFitMode);"))
        .AddProperty(QStringLiteral("RowCount"), QStringLiteral("Integer"), true)
        .AddIndexProperty(QStringLiteral("Cell"), QStringLiteral("Integer, Integer"), QStringLiteral("string"))
        .AddDefaultProperty(QStringLiteral("Rows"), QStringLiteral("Integer"), QStringLiteral("TTestGrid"))
        .AddEvent(QStringLiteral("OnCellClick"), QStringLiteral("Sender: TObject; ACol, ARow: Integer"))
        .AddEvent(QStringLiteral("OnRowMove"),
                  QStringLiteral("Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean"))
        .AddEvent(QStringLiteral("OnMouseWheel"),
                  QStringLiteral(
                      "Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean"),
                  {[](const QList<TVariant>& n) {
                     // The first function of the adapter turns the six arguments of the C++ event
                     // into the eight of the script's procedure by splitting the Shift mask into
                     // three Booleans. The second one carries the var argument back, from script
                     // position 7 to event position 5.
                     const int shift = n[1].ToInteger();
                     // Bit 1 is Shift, bit 2 is Alt and bit 4 is Ctrl, so a mask of 4 arrives as
                     // False, False, True. The bool cast matters: it makes the variant a Boolean
                     // and not a number.
                     return QList<TVariant>{n[0],
                                            TVariant(bool(shift & 1)),
                                            TVariant(bool(shift & 2)),
                                            TVariant(bool(shift & 4)),
                                            n[2],
                                            n[3],
                                            n[4],
                                            n[5]};
                   },
                   [](const QList<TVariant>& script, QList<TVariant>& n) { n[5] = script[7]; }});
    // A later registration of the same class merges its members.
    h.AddClass(QStringLiteral("TTestGrid"), QStringLiteral("TBase"))
        .AddMethod(QStringLiteral("function Sum(a, b: Integer): Integer"));
    // A global function, so it reaches the dispatcher with a null instance. Only the first of its
    // four parameters is required, and the type names are written in lower case on purpose unlike
    // those of the other declarations.
    h.AddMethod(
        QStringLiteral("function ToWords(value: real; currencyName: string = 'usd'; qDec: integer = 2; Fraction: "
                       "boolean = false): string"));
    h.AddMethod(QStringLiteral("function IntToStr(v: Integer): string"));  // hides the standard one
    E.AddForm(&Form);
  }

  // Compiles and executes a source on the fixture's engine. The script stays loaded afterwards, so
  // a test can go on to call its procedures or raise events bound to them. A run-time error is not
  // caught here and leaves as TScriptError.
  void Run(const QString& source) {
    E.SetText(source);
    // A failed assertion returns from Run only; the calling test continues with its next
    // statement.
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
};

TEST_F(PascalHost, EnumerationsSetsAndConstants) {
  // Set members print as numbers, so goA or goC is 1 + 4 = 5, while a member of a plain
  // enumeration prints as its name, hence bfHeader next to the ordinal 1 of bfCells.
  Run(
      QStringLiteral("begin WriteLn(goA, ' ', goC, ' ', goA or goC, ' ', bfHeader, ' ', Ord(bfCells), ' ',"
                     " Ord(roNone), ' ', Ord(roIgnoreCase), ' ', MB_HELP); end."));
  // The enumeration TRegExOption registered after the set hides the set's 1, 2.
  EXPECT_EQ(Out, QStringLiteral("1 4 5 bfHeader 1 0 1 16384\n"));
}

TEST_F(PascalHost, MethodsReachTheDispatcherWithDefaultsAndVarWriteBack) {
  OnCall = [](TCallRecord& c, QList<TVariant>& args) -> TVariant {
    if (c.Name == u"FIND") {
      // Position 1 is the var parameter Row. Writing to the list is all a host has to do to change
      // r in the script, which then prints 7.
      args[1] = TVariant(7);
      return TVariant(true);
    }
    if (c.Name == u"SUM") return TVariant(args[0].ToInteger() + args[1].ToInteger());
    // Joins all four arguments as they arrived, so that ToWords(1.5) shows the filled-in defaults
    // in the output: 1.5|usd|2|False.
    if (c.Name == u"TOWORDS")
      return TVariant(QStringLiteral("%1|%2|%3|%4")
                          .arg(args[0].ToString(), args[1].ToString(), args[2].ToString(), args[3].ToString()));
    // Any answer other than the text of the number 3 would do here; it proves that the host's
    // IntToStr ran and not the standard function.
    if (c.Name == u"INTTOSTR") return TVariant(QStringLiteral("host"));
    return TVariant();
  };
  Run(
      QStringLiteral("var r: Integer; begin\n"
                     "  if Form1.Grid1.Find('x', r) then WriteLn(r);\n"
                     "  WriteLn(Form1.Grid1.Sum(2, 3));\n"
                     "  Form1.Grid1.Hello; Form1.Grid1.BestFit(bfHeader);\n"
                     "  WriteLn(ToWords(1.5)); WriteLn(IntToStr(3));\n"
                     "end."));
  EXPECT_EQ(Out, QStringLiteral("7\n5\n1.5|usd|2|False\nhost\n"));
  ASSERT_GE(Calls.size(), 4);
  // The calls are recorded in script order: Find, Sum, Hello, BestFit, ToWords, IntToStr. The
  // indices used below follow that order, so a change to the script shifts them.
  EXPECT_EQ(Calls[0].Instance, Grid);
  EXPECT_EQ(Calls[0].Cls, QStringLiteral("TTestGrid"));
  // The script passes two arguments; the third is the default of Mode.
  EXPECT_EQ(Calls[0].Args.size(), 3);
  EXPECT_EQ(Calls[0].Args[2].ToInteger(), 1);  // the default bfCells
  EXPECT_EQ(Calls[2].Name, QStringLiteral("HELLO"));
  EXPECT_EQ(Calls[2].Cls, QStringLiteral("TBase"));  // found through the ancestor
  // QList::value gives an empty variant when the index is out of range, so a missing argument
  // fails the comparison instead of reading past the end.
  EXPECT_EQ(Calls[2].Args.value(0).ToString(), QStringLiteral("world"));
  EXPECT_EQ(Calls[3].Args.value(0).ToInteger(), 2);
  EXPECT_EQ(Calls[4].Instance, nullptr);  // a global function has no instance
}

TEST_F(PascalHost, AnIntegerMethodsAnswerOfAnyKindArrivesAsTheNumber) {
  // Integer results used as plain numbers: the host may answer with another kind of value.
  for (const TVariant& answer : {TVariant(5), TVariant(QStringLiteral("5")), TVariant(5.0)}) {
    OnCall = [&answer](TCallRecord&, QList<TVariant>&) -> TVariant { return answer; };
    // The writer only appends, so without this the second round would compare against the output
    // of both rounds.
    Out.clear();
    Run(QStringLiteral("var r: Integer; begin r := Form1.Grid1.Sum(0, 0) + 1; WriteLn(r); end."));
    EXPECT_EQ(Out, QStringLiteral("6\n")) << answer.ToString().toStdString();
  }
}

TEST_F(PascalHost, PropertiesIndexedAndDefault) {
  // RowCount is read-only for the script, so the test places the value in the store itself, under
  // the upper-case name the dispatcher receives.
  Props.insert(QStringLiteral("ROWCOUNT"), TVariant(12));
  OnCall = [this](TCallRecord& c, QList<TVariant>& args) -> TVariant {
    // Answers with the indices it was given, so the output shows that both arrive and in which
    // order: Cell[3, 4] prints 3,4.
    if (c.Name == u"CELL.GET")
      return TVariant(QStringLiteral("%1,%2").arg(args[0].ToInteger()).arg(args[1].ToInteger()));
    // Rows is the default property, so g[5] arrives here with no property name in the script. The
    // object returned is typed TTestGrid by the registration, which is what allows .Cell to follow
    // it.
    if (c.Name == u"ROWS.GET") return TVariant(static_cast<TObject*>(Grid));
    return TVariant();
  };
  Run(
      QStringLiteral("var g: TTestGrid; begin\n"
                     "  g := Form1.Grid1; g.Caption := 'c'; WriteLn(g.Caption, g.RowCount);\n"
                     "  g.Cell[1, 2] := 'v'; WriteLn(g.Cell[3, 4]);\n"
                     "  WriteLn(g[5].Cell[0, 0]);\n"
                     "end."));
  EXPECT_EQ(Out, QStringLiteral("c12\n3,4\n0,0\n"));
  // Without this flag the loop would pass silently if no CELL.SET call had been made at all.
  bool sawSet = false;
  for (const auto& c : Calls)
    if (c.Name == u"CELL.SET") {
      sawSet = true;
      ASSERT_EQ(c.Args.size(), 3);  // indices first, the value last
      EXPECT_EQ(c.Args[2].ToString(), QStringLiteral("v"));
    }
  EXPECT_TRUE(sawSet);
  // A read-only property cannot be assigned.
  E.SetText(QStringLiteral("begin Form1.Grid1.RowCount := 3; end."));
  // The third argument of AddProperty marked RowCount as read-only, so the assignment is refused
  // by the compiler and does not get as far as the dispatcher.
  EXPECT_FALSE(E.Compile());
}

TEST_F(PascalHost, PublishedPropertiesWithoutTheDispatchers) {
  Run(
      QStringLiteral("begin Form1.Grid1.Text := 'abc'; Form1.Grid1.Font.Color := 255;"
                     " WriteLn(Form1.Grid1.Text, Form1.Grid1.Font.Color); end."));
  EXPECT_EQ(Out, QStringLiteral("abc255\n"));
  // Read from the C++ object directly, because a value kept only inside the engine would also have
  // printed correctly.
  EXPECT_EQ(Grid->Text(), QStringLiteral("abc"));
  EXPECT_EQ(Grid->Font()->Color(), 255);
  // Text and Font.Color have no registration, so they are served by the class information and none
  // of the three dispatchers takes part.
  EXPECT_TRUE(Calls.isEmpty());
  // A component freed and replaced under the same name is found anew.
  E.SetText(QStringLiteral("procedure Show; begin WriteLn(Form1.Grid1.Text); end; begin end."));
  // Compiled once and called twice, with the grid exchanged in between. The second call therefore
  // succeeds only if Form1.Grid1 is looked up at run time and no pointer from the first call is
  // reused.
  ASSERT_TRUE(E.Compile());
  Out.clear();
  E.CallFunction(QStringLiteral("Show"), {});
  delete Grid;
  // The fixture's pointer has to follow the replacement, as the later steps of this test read the
  // options through it.
  Grid = new TTestGrid(&Form);
  Grid->SetName(QStringLiteral("Grid1"));
  Grid->SetText(QStringLiteral("second"));
  E.CallFunction(QStringLiteral("Show"), {});
  EXPECT_EQ(Out, QStringLiteral("abc\nsecond\n"));
  // "with" opens a host object's members, a form's components among them.
  Out.clear();
  Run(QStringLiteral("begin with Form1 do with Grid1 do begin Text := 'w'; WriteLn(Text, Font.Color); end; end."));
  EXPECT_EQ(Out, QStringLiteral("w0\n"));
  // A set by its members' list, by their sum, or by name.
  const std::pair<const char*, unsigned> sets[] = {{"[goA, goC]", 5u}, {"[]", 0u}, {"goB + goC", 6u}, {"'[goB]'", 2u}};
  for (const auto& [text, mask] : sets) {
    Run(QStringLiteral("begin Form1.Grid1.Options := %1; end.").arg(QLatin1String(text)));
    EXPECT_EQ(Grid->Options(), mask) << text;
  }
}

TEST_F(PascalHost, ConstructorsAndEvaluateSeeTheHost) {
  // Lives on the test's stack and has no owner. It is declared before the script runs and outlasts
  // it, since the script only receives a pointer to it.
  TTestGrid made(nullptr);
  OnCall = [&](TCallRecord& c, QList<TVariant>&) -> TVariant {
    // For the script a constructor is a method named CREATE whose answer is the new object. The
    // host decides which object that is.
    if (c.Name == u"CREATE") return TVariant(static_cast<TObject*>(&made));
    return TVariant();
  };
  Run(QStringLiteral("var g: TTestGrid; begin g := TTestGrid.Create(Form1); g.Text := 'made'; end."));
  ASSERT_FALSE(Calls.isEmpty());
  // There is no instance yet when a constructor is called, so the class name is what tells the
  // host what to make.
  EXPECT_EQ(Calls[0].Instance, nullptr);
  EXPECT_EQ(Calls[0].Cls, QStringLiteral("TTestGrid"));
  EXPECT_EQ(Calls[0].Args.value(0).ToObject(), &Form);
  EXPECT_EQ(made.Text(), QStringLiteral("made"));
  Grid->SetText(QStringLiteral("seen"));
  // Evaluate compiles an expression against the same registrations. The text was changed from C++
  // after the script had ended, so the result shows the current state of the component.
  EXPECT_EQ(E.Evaluate(QStringLiteral("Form1.Grid1.Text + '!'")).ToString(), QStringLiteral("seen!"));
}

TEST_F(PascalHost, HostExceptionsAreCaughtInTheScript) {
  // A class the engine does not know keeps its name.
  OnCall = [](TCallRecord& c, QList<TVariant>&) -> TVariant {
    // The first argument is the class name the script will see. The script catches it with a
    // handler for Exception, the base class, and still reads EHostFailure from ClassName.
    if (c.Name == u"HELLO") throw Exception(QStringLiteral("EHostFailure"), QStringLiteral("host says no"));
    return TVariant();
  };
  Run(QStringLiteral(
      "begin try Form1.Grid1.Hello('x'); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("EHostFailure: host says no\n"));
  Out.clear();
  // The script's handler names EConvertError and nothing more general, so the host's exception has
  // to be matched by its class.
  OnCall = [](TCallRecord&, QList<TVariant>&) -> TVariant { throw EConvertError(QStringLiteral("bad value")); };
  Run(
      QStringLiteral("begin try Form1.Grid1.BestFit(bfBoth); except on E: EConvertError do WriteLn(E.ClassName, ': ', "
                     "E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("EConvertError: bad value\n"));
  // Uncaught, it leaves Execute as the engine's one error type, with the position.
  auto uncaught = [this]() -> TScriptError {
    E.SetText(QStringLiteral("begin\n  Form1.Grid1.BestFit(bfBoth);\nend."));
    EXPECT_TRUE(E.Compile());
    try {
      E.Execute();
    } catch (const TScriptError& e) {
      return e;
    }
    ADD_FAILURE() << "no error";
    return {};
  };
  TScriptError e = uncaught();
  EXPECT_EQ(e.Message, QStringLiteral("bad value"));
  // Row 2 is the line of the BestFit call: the host has no position of its own, so the error takes
  // that of the statement that called it.
  EXPECT_EQ(e.Row, 2);
  // Running out of memory in the host is the script's EOutOfMemory, caught or not.
  Out.clear();
  // A plain C++ exception and not one of the class library's, so it has no class name or message
  // to pass on; both come from the engine.
  OnCall = [](TCallRecord&, QList<TVariant>&) -> TVariant { throw std::bad_alloc(); };
  Run(
      QStringLiteral("begin try Form1.Grid1.BestFit(bfBoth); except on E: EOutOfMemory do WriteLn(E.ClassName, ': ', "
                     "E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("EOutOfMemory: Out of memory\n"));
  EXPECT_EQ(uncaught().ClassName, QStringLiteral("EOutOfMemory"));
}

TEST_F(PascalHost, EventsCallTheAssignedProcedure) {
  // The host raises the event again from inside the procedure: that call is skipped.
  OnCall = [this](TCallRecord& c, QList<TVariant>&) -> TVariant {
    // Raised from inside the dispatcher while Click is still running for the first event. Had it
    // not been skipped, the output would contain 9:9.
    if (c.Name == u"BESTFIT") Grid->OnCellClick(Grid, 9, 9);
    return TVariant();
  };
  // Only the first hit calls BestFit, so the second event of the test runs without a nested one.
  // The global Hits keeps its value between events.
  Run(
      QStringLiteral("var Hits: Integer;\n"
                     "procedure Click(Sender: TObject; ACol, ARow: Integer);\n"
                     "begin Hits := Hits + 1; WriteLn(ACol, ':', ARow);\n"
                     "  if Hits = 1 then Form1.Grid1.BestFit(bfBoth); end;\n"
                     "procedure Move(Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean);\n"
                     "begin Accept := FromPos < ToPos; end;\n"
                     "begin Form1.Grid1.OnCellClick := @Click; Form1.Grid1.OnRowMove := @Move; end."));
  // The binding outlives Execute: the main block has ended, yet the event holds a function that
  // enters the script's procedure.
  ASSERT_TRUE(Grid->OnCellClick);
  Grid->OnCellClick(Grid, 1, 2);
  EXPECT_EQ(Out, QStringLiteral("1:2\n"));
  Grid->OnCellClick(Grid, 3, 4);  // not running now: called again
  EXPECT_EQ(Out, QStringLiteral("1:2\n3:4\n"));
  // Starts as true and must become false, since 3 < 1 does not hold; the next event starts from
  // that false and must turn it back to true. Both results therefore come from the script and not
  // from the initial value.
  bool accept = true;
  Grid->OnRowMove(Grid, 3, 1, accept);
  EXPECT_FALSE(accept);
  Grid->OnRowMove(Grid, 1, 3, accept);
  EXPECT_TRUE(accept);
  // A new script is compiled on the same engine and assigns nil, which leaves the event empty
  // again rather than bound to a handler that does nothing.
  Run(QStringLiteral("begin Form1.Grid1.OnCellClick := nil; end."));
  EXPECT_FALSE(Grid->OnCellClick);
}

TEST_F(PascalHost, AnEventIsSkippedWhileTheScriptItselfIsInsideItsProcedure) {
  // Each call of Click makes the host raise the event bound to Click. Whether the script called
  // Click from the main block, from another routine, or left it by an exception before, a call
  // in progress skips the event, and one that has ended no longer does.
  OnCall = [this](TCallRecord& c, QList<TVariant>&) -> TVariant {
    if (c.Name == u"BESTFIT") Grid->OnCellClick(Grid, 9, 9);
    return TVariant();
  };
  // Click is entered three times by the script itself: from the main block, through Other, and in
  // a call that ends with an exception. Each raises the event with 9 in between, and a line "click
  // 9" would show that it was not skipped.
  Run(
      QStringLiteral("var Fail: Boolean;\n"
                     "procedure Click(Sender: TObject; ACol, ARow: Integer);\n"
                     "begin WriteLn('click ', ACol); Form1.Grid1.BestFit(bfBoth);\n"
                     "  if Fail then raise EConvertError.Create('stop'); end;\n"
                     "procedure Other; begin Click(nil, 2, 0); end;\n"
                     "begin Form1.Grid1.OnCellClick := @Click; Click(nil, 1, 0); Other;\n"
                     "  Fail := True; try Click(nil, 3, 0); except end; Fail := False; end."));
  EXPECT_EQ(Out, QStringLiteral("click 1\nclick 2\nclick 3\n"));
  // Would be skipped as well if the call that ended by an exception were still counted as running.
  // This event runs Click, whose own nested event is skipped again, so exactly one line is added.
  Grid->OnCellClick(Grid, 4, 0);
  EXPECT_EQ(Out, QStringLiteral("click 1\nclick 2\nclick 3\nclick 4\n"));
}

TEST_F(PascalHost, ASkippedEventLeavesItsVarArgumentsAsTheComponentPassedThem) {
  // The procedure decides, then makes the host raise the event again before it ends: the inner
  // event is skipped and reads nothing back, through an adapter or without one.
  bool innerAccept = true, innerHandled = false;
  OnCall = [&](TCallRecord& c, QList<TVariant>&) -> TVariant {
    // BestFit and Hello serve here only as triggers: Move calls the first and Wheel the second.
    // The row event is bound directly, the wheel event goes through the adapter.
    if (c.Name == u"BESTFIT") Grid->OnRowMove(Grid, 1, 2, innerAccept);
    if (c.Name == u"HELLO") Grid->OnMouseWheel(Grid, 0, 120, 0, 0, innerHandled);
    return TVariant();
  };
  Run(QStringLiteral(
      "procedure Move(Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean);\n"
      "begin Accept := False; Form1.Grid1.BestFit(bfBoth); end;\n"
      "procedure Wheel(Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean);\n"
      "begin Handled := True; Form1.Grid1.Hello; end;\n"
      "begin Form1.Grid1.OnRowMove := @Move; Form1.Grid1.OnMouseWheel := @Wheel; end."));
  // The outer variables also start as the opposite of the script's decision, so the checks below
  // show that the outer event still writes its result back after the inner one was skipped.
  bool accept = true, handled = false;
  Grid->OnRowMove(Grid, 3, 4, accept);
  Grid->OnMouseWheel(Grid, 0, -120, 0, 0, handled);
  EXPECT_FALSE(accept);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(innerAccept);
  EXPECT_FALSE(innerHandled);
}

TEST_F(PascalHost, AnAdapterReshapesTheEventsArguments) {
  Run(QStringLiteral(
      "procedure Wheel(Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean);\n"
      "begin WriteLn(Shift, ' ', Alt, ' ', Ctrl, ' ', WheelDelta, ' ', X, ',', Y); Handled := Ctrl; end;\n"
      "begin Form1.Grid1.OnMouseWheel := @Wheel; end."));
  bool handled = false;
  // The mask 4 sets only Ctrl, and the procedure copies Ctrl to Handled, so the flag turns true.
  // The next event has mask 1 and goes in with Handled true, which must come back as false.
  Grid->OnMouseWheel(Grid, 4, -120, 10, 20, handled);
  EXPECT_TRUE(handled);
  Grid->OnMouseWheel(Grid, 1, 120, 0, 0, handled);
  EXPECT_FALSE(handled);
  // WriteLn prints Booleans in capitals, unlike ToString of a variant, which gave False in the
  // ToWords test.
  EXPECT_EQ(Out, QStringLiteral("FALSE FALSE TRUE -120 10,20\nTRUE FALSE FALSE 120 0,0\n"));
}

TEST_F(PascalHost, TheGlobalUnitIsSeenAfterTheEnginesOwnNames) {
  // A local of the test body, so it is destroyed before the fixture's engine E. That is why the
  // parent is taken away again at the end.
  TPascalEngine global;
  // Ordinals count from 0: shOne is 0, shTwo is 1 and goA is 2. The script's output 1 1 therefore
  // takes shTwo from the parent and goA from the engine's own set.
  global.Host().AddEnum(QStringLiteral("TShared"), QStringLiteral("shOne, shTwo, goA"));
  E.SetParent(&global);
  // Own registrations first (goA is the set member 1 here, not the unit's 2), then the unit's.
  Run(QStringLiteral("begin WriteLn(Ord(shTwo), ' ', goA); end."));
  EXPECT_EQ(Out, QStringLiteral("1 1\n"));
  // E already has global as its parent, so this would close a circle in which a search for a name
  // could not end. It is refused with an exception.
  EXPECT_THROW(global.SetParent(&E), Exception);
  E.SetParent(nullptr);
}

TEST_F(PascalHost, AnErrorInAnEventReachesTheScriptThatCalledTheHost) {
  OnCall = [this](TCallRecord& c, QList<TVariant>&) -> TVariant {
    // The error crosses the host on its way: script, dispatcher, event, Click, and back through
    // this function to the script's except block.
    if (c.Name == u"BESTFIT") Grid->OnCellClick(Grid, 1, 1);
    return TVariant();
  };
  Run(QStringLiteral(
      "procedure Click(Sender: TObject; ACol, ARow: Integer); begin raise EConvertError.Create('inner'); end;\n"
      "begin Form1.Grid1.OnCellClick := @Click;\n"
      "  try Form1.Grid1.BestFit(bfBoth); except on E: EConvertError do WriteLn('caught ', E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("caught inner\n"));
  // Raised outside any script (by Qt's event), it leaves the event as the class library's
  // exception, of the script's class and message, for the default handler to show.
  try {
    // The handler is still bound from the script above. No script is running this time, so the
    // exception comes straight out of the call to the event.
    Grid->OnCellClick(Grid, 1, 1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
    EXPECT_EQ(e.Message(), QStringLiteral("inner"));
  }
}

TEST_F(PascalHost, EventsByNameAndClearedByZero) {
  // Assign binds an event from a string known only at run time, so the compiler cannot check it.
  // Nothing, Wrong and the valid name are all resolved when the assignment executes.
  const char* source =
      "procedure Click(Sender: TObject; ACol, ARow: Integer); begin WriteLn('by name ', ACol); end;\n"
      "procedure Wrong(Sender: TObject); begin end;\n"
      "procedure Assign(const Name: string); begin Form1.Grid1.OnCellClick := Name; end;\n"
      "procedure Clear; begin Form1.Grid1.OnCellClick := 0; end;\n"
      "begin end.";
  Run(QString::fromUtf8(source));
  // Written in capitals although the script declares Click: procedure names are matched without
  // regard to case.
  E.CallFunction(QStringLiteral("Assign"), {TVariant(QStringLiteral("CLICK"))});
  ASSERT_TRUE(Grid->OnCellClick);
  Grid->OnCellClick(Grid, 5, 0);
  EXPECT_EQ(Out, QStringLiteral("by name 5\n"));
  // Not a procedure of the script, or one with other parameters: an error, the handler stays.
  for (const char* bad : {"Nothing", "Wrong"}) {
    EXPECT_THROW(E.CallFunction(QStringLiteral("Assign"), {TVariant(QString::fromLatin1(bad))}), TScriptError) << bad;
    // The handler from the first assignment must still be there, so the name has to be checked
    // before the old binding is given up.
    EXPECT_TRUE(Grid->OnCellClick);
  }
  // Assigning 0 has the same effect as assigning nil.
  E.CallFunction(QStringLiteral("Clear"), {});
  EXPECT_FALSE(Grid->OnCellClick);
}

TEST_F(PascalHost, ReentranceIsBoundedWithAClearError) {
  // Each host call calls the script again, which calls the host again ...
  OnCall = [this](TCallRecord&, QList<TVariant>&) -> TVariant { return E.CallFunction(QStringLiteral("Again"), {}); };
  Run(QStringLiteral(
      "var Depth: Integer;\n"
      "function Again: Integer; begin Depth := Depth + 1; Form1.Grid1.BestFit(bfBoth); Result := 0; end;\n"
      "begin end."));
  try {
    E.CallFunction(QStringLiteral("Again"), {});
    FAIL() << "no error";
  } catch (const TScriptError& e) {
    EXPECT_EQ(e.ClassName, QStringLiteral("EStackOverflow"));
  }
  // Depth counts the entries into Again and keeps its value after the error. More than ten shows
  // that ordinary nesting is allowed and the limit did not strike at once.
  EXPECT_GT(E.Evaluate(QStringLiteral("Depth")).ToInteger(), 10);
  // The engine is usable afterwards.
  OnCall = nullptr;
  EXPECT_EQ(E.CallFunction(QStringLiteral("Again"), {}).ToInteger(), 0);
}

TEST_F(PascalHost, ClearForgetsRegistrations) {
  E.Clear();
  E.SetText(QStringLiteral("begin WriteLn(goA); end."));
  // goA was known only through AddEnumSet in Register, so after Clear it is an undeclared
  // identifier.
  EXPECT_FALSE(E.Compile());
}

}  // namespace

namespace {

using kelvat::pascal::THostName;

// What a dispatcher that goes by keys receives, per call.
struct TKeyRecord {
  // The text is copied out of the THostName objects next to their keys, so both can be compared
  // after the engines are gone.
  QString Cls, Name;
  int ClsKey, NameKey;
};

}  // namespace

TEST(PascalHostNames, DispatchersReceiveEachNameWithItsInternedKey) {
  // Two engines: the same text has the same key in both, and a key-driven dispatcher needs no
  // text at all.
  QList<TKeyRecord> seen;
  // THostName converts to QString for the text and carries the number in Key. The lambda is used
  // by all three dispatchers, so one list holds calls, reads and writes together.
  auto record = [&seen](const THostName& c, const THostName& n) { seen.append({c, n, c.Key, n.Key}); };
  for (int engine = 0; engine < 2; ++engine) {
    TPascalEngine e;
    TObject object;
    // These functions take THostName where the fixture's take QString; SetDispatchers accepts
    // either. The answers 1 and 2 only have to be valid Integers, their values are not checked.
    e.Host().SetDispatchers(
        [&](TObject*, const THostName& c, const THostName& n, QList<TVariant>&) { return record(c, n), TVariant(1); },
        [&](TObject*, const THostName& c, const THostName& n) { return record(c, n), TVariant(2); },
        [&](TObject*, const THostName& c, const THostName& n, const TVariant&) { record(c, n); });
    e.Host()
        .AddClass(QStringLiteral("TKeyed"), QString())
        .AddMethod(QStringLiteral("function Run(n: Integer): Integer"))
        .AddProperty(QStringLiteral("Level"), QStringLiteral("Integer"))
        .AddIndexProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("Integer"));
    e.Host().AddMethod(QStringLiteral("function Beep: Integer"));
    // Registers a plain object under a name and a script class. Its C++ type knows nothing of
    // TKeyed; the class name given here decides which members the script may use on K.
    e.Host().AddObject(QStringLiteral("K"), &object, QStringLiteral("TKeyed"));
    // Makes five host calls: Level is read, Run and Beep are called, Items goes out as ITEMS.GET,
    // and Level is written at the end.
    e.SetText(QStringLiteral("begin K.Level := K.Run(K.Level) + K.Items[0] + Beep; end."));
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg().toStdString();
    e.Execute();
  }
  // LEVEL is listed twice, for the read and the write, so that the length is right for the count
  // below. The loop checks membership and not the order of the calls.
  const QStringList expected{QStringLiteral("LEVEL"), QStringLiteral("RUN"), QStringLiteral("ITEMS.GET"),
                             QStringLiteral("BEEP"), QStringLiteral("LEVEL")};
  ASSERT_EQ(seen.size(), 2 * expected.size());
  for (qsizetype i = 0; i < seen.size(); ++i) {
    const TKeyRecord& r = seen[i];
    const bool global = r.Name == u"BEEP";
    EXPECT_TRUE(expected.contains(r.Name)) << r.Name.toStdString();
    EXPECT_EQ(r.Cls, global ? QString() : QStringLiteral("TKeyed"));
    EXPECT_EQ(r.NameKey, THostName::KeyOf(r.Name));
    // A global function has no class: its class name is empty and the key is 0. The last check in
    // the loop keeps member names off 0, so the two cases cannot be confused.
    EXPECT_EQ(r.ClsKey, global ? 0 : THostName::KeyOf(QStringLiteral("TKeyed")));
    EXPECT_NE(r.NameKey, 0);
  }
  // Keys distinguish case. A dispatcher that compares keys has to ask for the member in capitals,
  // LEVEL, but for the class as it was registered, TKeyed.
  EXPECT_NE(THostName::KeyOf(QStringLiteral("LEVEL")), THostName::KeyOf(QStringLiteral("Level")));
}
