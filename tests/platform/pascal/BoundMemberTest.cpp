// Members bound where their class is defined: a class's type information carries its script
// members (declaration text and C++ member), the engine takes them when it meets the class and
// calls them without the dispatchers; an object of another class never reaches that code.
// Published properties keep the information found at compile time per class of instance.
#include "platform/pascal/Engine.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/rtl/TypeInfo.h"

#include <gtest/gtest.h>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

namespace {

// Checks how the script engine reaches C++ members bound to a class, using small component and
// gauge classes with simple state. Fixtures register the objects with the engine, then a test
// compiles a Pascal script, executes it and compares the text its WriteLn calls collected, and
// often the C++ object's state too. The first half counts dispatcher calls to prove that bound
// members bypass them and turns a wrongly typed object loose on them; the second half covers
// integer, boolean and floating-point members and the choice between general and direct code.
class TEditBox : public TComponent {
public:
  explicit TEditBox(TComponent* owner) : TComponent(owner) {}
  static const TClassInfo& StaticClassInfo() {
    // Built once, on first use. Text is a published property, while the members inside Script are
    // bound directly. A nullptr in place of the write code makes a property read-only, and the
    // final true on Lines makes it the default one, so Form1.Edit1[0] means Form1.Edit1.Lines[0].
    static const TClassInfo info =
        TClassBuilder<TEditBox>(QStringLiteral("TEditBox"), &TComponent::StaticClassInfo())
            .String(QStringLiteral("Text"), &TEditBox::Text, &TEditBox::SetText)
            .Script(TScriptMembersOf<TEditBox>()
                        .Constructor(QStringLiteral("constructor Create(AOwner: TComponent)"))
                        .Method(QStringLiteral(
                                    "function Find(const S: string; var At: Integer; From: Integer = 1): Boolean"),
                                &TEditBox::Find)
                        .Method(QStringLiteral("procedure Clear"), &TEditBox::Clear)
                        .Property(QStringLiteral("SelStart"), QStringLiteral("Integer"), &TEditBox::SelStart,
                                  &TEditBox::SetSelStart)
                        .Property(QStringLiteral("TextLen"), QStringLiteral("Integer"), &TEditBox::TextLen, nullptr)
                        .IndexProperty(QStringLiteral("Lines"), QStringLiteral("Integer"), QStringLiteral("string"),
                                       &TEditBox::Line, &TEditBox::SetLine, true)
                        .IndexProperty(QStringLiteral("Chars"), QStringLiteral("Integer"), QStringLiteral("string"),
                                       &TEditBox::Char, nullptr))
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  virtual QString Text() const { return FText; }
  void SetText(const QString& v) { FText = v; }
  // Positions count from 1, and 0 means not found. In "one\ntwo", 'two' from 1 is at index 4 and
  // gives 5; 'one' from 3 starts at index 2, gets -1 and so sets at to 0 and returns false.
  bool Find(const QString& s, int& at, int from) {
    at = int(FText.indexOf(s, from - 1)) + 1;
    return at > 0;
  }
  void Clear() { FText.clear(); }
  int SelStart() const { return FSelStart; }
  void SetSelStart(int v) { FSelStart = v; }
  int TextLen() const { return int(FText.size()); }
  // Lines count from 0; an index outside the text gives an empty string rather than an error.
  QString Line(int i) const { return FText.split(u'\n').value(i); }
  void SetLine(int i, const QString& v) {
    QStringList lines = FText.split(u'\n');
    while (lines.size() <= i) lines << QString();
    lines[i] = v;
    FText = lines.join(u'\n');
  }
  // Characters count from 1, unlike Lines: Chars[2] of "one\ntwo" is "n".
  QString Char(int i) const { return FText.mid(i - 1, 1); }

private:
  QString FText;
  int FSelStart = 0;
};

// A descendant that declares no script members of its own and redeclares a published property.
class TUpperBox : public TEditBox {
public:
  using TEditBox::TEditBox;
  static const TClassInfo& StaticClassInfo() {
    // Only the read side of Text changes. Naming TEditBox's information as the parent is what lets
    // scripts use SelStart and Clear on this class without binding them again.
    static const TClassInfo info = TClassBuilder<TUpperBox>(QStringLiteral("TUpperBox"), &TEditBox::StaticClassInfo())
                                       .String(QStringLiteral("Text"), &TUpperBox::Shown, &TUpperBox::SetText)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // The stored text stays as written; upper case appears only when it is read through the
  // published property.
  QString Shown() const { return Text().toUpper(); }
};

// Not an edit box: given to the script as one by a dispatcher that answers wrongly.
class TStranger : public TComponent {
public:
  // Has neither a Text property nor any member of TEditBox, so running bound code on it would
  // treat foreign memory as an edit box.
  explicit TStranger(TComponent* owner) : TComponent(owner) {}
};

// The dispatchers count their calls, so a test can tell whether a member went through them. The
// one that reads properties answers with the stranger whatever it is asked, which is how Buddy,
// declared as a TEditBox, comes to hold an object of another class.
struct PascalBoundMembers : ::testing::Test {
  TPascalEngine E;
  QString Out;
  int DispatcherCalls = 0;
  TComponent Form{nullptr};
  TEditBox* Edit = nullptr;
  TUpperBox* Upper = nullptr;
  TStranger* Stranger = nullptr;

  void SetUp() override {
    Form.SetName(QStringLiteral("Form1"));
    Edit = new TEditBox(&Form);
    Edit->SetName(QStringLiteral("Edit1"));
    Upper = new TUpperBox(&Form);
    Upper->SetName(QStringLiteral("Upper1"));
    Stranger = new TStranger(&Form);
    E.SetWriter([this](const QString& s) { Out += s; });
    E.Host().SetDispatchers(
        [this](TObject*, const QString&, const QString&, QList<TVariant>&) { return ++DispatcherCalls, TVariant(); },
        [this](TObject*, const QString&, const QString&) { return ++DispatcherCalls, TVariant(Stranger); },
        [this](TObject*, const QString&, const QString&, const TVariant&) { ++DispatcherCalls; });
    // Puts the form and its named components within reach of scripts, as in Form1.Edit1. The class
    // lookup that follows needs TEditBox to be known to the engine.
    E.AddForm(&Form);
    // A member routed by name on purpose: the stranger arrives typed as an edit box.
    E.Host()
        .FindClass(QStringLiteral("TEditBox"))
        .AddProperty(QStringLiteral("Buddy"), QStringLiteral("TEditBox"), true);
  }

  // A failed compile leaves only this helper, not the calling test, so the comparisons after it
  // still run and may fail too. A script error that the script does not catch passes through to
  // the test.
  void Run(const QString& source) {
    E.SetText(source);
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
};

// Covers a method with a var and a default argument, plain and indexed properties, the default
// property, the constructor and inherited members in one script, so that one counter at 0 clears
// them all.
TEST_F(PascalBoundMembers, MembersRunTheirCodeWithoutTheDispatchers) {
  Edit->SetText(QStringLiteral("one\ntwo"));
  Run(QStringLiteral(
      "var at: Integer; e: TEditBox; begin\n"
      "  if Form1.Edit1.Find('two', at) then WriteLn(at);\n"
      "  WriteLn(Form1.Edit1.Find('one', at, 3), ' ', at);\n"
      "  Form1.Edit1.SelStart := Form1.Edit1.SelStart + 4; WriteLn(Form1.Edit1.SelStart, ' ', Form1.Edit1.TextLen);\n"
      "  WriteLn(Form1.Edit1.Lines[1], Form1.Edit1[0], Form1.Edit1.Chars[2]);\n"
      "  Form1.Edit1[3] := 'four';\n"
      "  e := TEditBox.Create(Form1); e.Text := 'made'; WriteLn(e.TextLen);\n"
      "  Form1.Upper1.SelStart := 9; Form1.Upper1.Clear;\n"
      "end."));
  EXPECT_EQ(Out, QStringLiteral("5\nFALSE 0\n4 7\ntwoonen\n4\n"));
  // Create(Form1) made the form the owner, so the new box is the last in its component list.
  auto* made = dynamic_cast<TEditBox*>(Form.ComponentList().last());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Text(), QStringLiteral("made"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("one\ntwo\n\nfour"));
  EXPECT_EQ(Edit->SelStart(), 4);
  EXPECT_EQ(Upper->SelStart(), 9);  // the descendant has its ancestor's members
  EXPECT_EQ(DispatcherCalls, 0);
}

TEST_F(PascalBoundMembers, MembersWithoutWriteCodeAreReadOnly) {
  // A plain assignment is refused while compiling, for a simple property and an indexed one alike,
  // so neither script is ever executed.
  for (const char* source : {"begin Form1.Edit1.TextLen := 1; end.", "begin Form1.Edit1.Chars[1] := 'x'; end."}) {
    E.SetText(QString::fromLatin1(source));
    EXPECT_FALSE(E.Compile()) << source;
    EXPECT_EQ(E.ErrorMsg(), QStringLiteral("Cannot assign to a read-only property")) << source;
  }
  // Handed on as a var argument, the write-back is a script error, not a call of missing code.
  Run(
      QStringLiteral("procedure Bump(var n: Integer); begin n := n + 1; end;\n"
                     "procedure Put(var s: string); begin s := 'x'; end;\n"
                     "begin try Bump(Form1.Edit1.TextLen); except on E: Exception do WriteLn(E.Message); end;\n"
                     "  try Put(Form1.Edit1.Chars[1]); except on E: Exception do WriteLn(E.Message); end; end."));
  // The bodies of Bump and Put run on their own variable; the error arises when the changed value
  // is to be written back to the property. Its text gives the property name in upper case.
  EXPECT_EQ(Out, QStringLiteral("Property TEXTLEN is read-only\nProperty CHARS is read-only\n"));
}

TEST_F(PascalBoundMembers, AnObjectOfAnotherClassNeverReachesTheCode) {
  // Each kind of bound member, called on the stranger, is a script error the script can catch.
  for (const char* call :
       {"Form1.Edit1.Buddy.Clear", "WriteLn(Form1.Edit1.Buddy.SelStart)", "Form1.Edit1.Buddy.SelStart := 1",
        "WriteLn(Form1.Edit1.Buddy.Lines[0])", "Form1.Edit1.Buddy[0] := 'x'"}) {
    // The writer only appends, so without this each round would also see the output of the rounds
    // before it.
    Out.clear();
    Run(QStringLiteral("begin try %1; except on E: Exception do WriteLn(E.ClassName); end; end.")
            .arg(QLatin1String(call)));
    // The expected class is the one Delphi scripts know from using a bad object reference; the
    // check happens before any member code touches the object.
    EXPECT_EQ(Out, QStringLiteral("EAccessViolation\n")) << call;
  }
}

TEST_F(PascalBoundMembers, APublishedPropertyFollowsTheInstancesClass) {
  // One node reads the base class's Text, the descendant's redeclared Text, and fails on an
  // object without the property.
  Edit->SetText(QStringLiteral("plain"));
  // Stored in lower case so that the expected "SHOUT" can come only from the descendant's own read
  // code. Edit1 is shown again after Upper1 to prove that what was found for one class is not
  // reused for the other.
  Upper->SetText(QStringLiteral("shout"));
  Run(
      QStringLiteral("procedure Show(b: TEditBox); begin WriteLn(b.Text); end;\n"
                     "begin Show(Form1.Edit1); Show(Form1.Upper1); Show(Form1.Edit1);\n"
                     "  try Show(Form1.Edit1.Buddy); except on E: Exception do WriteLn(E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("plain\nSHOUT\nplain\nUnknown property: 'Text'\n"));
}

}  // namespace

namespace {

// Members of the three number kinds, bound with their C++ types, which the engine calls with plain
// numbers where the declaration has the same types.
class TGauge : public TObject {
public:
  int Level() const { return FLevel; }
  void SetLevel(int v) { FLevel = v; }
  bool Active() const { return FActive; }
  void SetActive(bool v) { FActive = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  // With a ratio of 0.75, Scale(2, 3) gives 4.5, and Scale(1) takes the declared default of 2 for
  // times and gives 1.5.
  double Scale(double by, int times) const { return FRatio * by * times; }
  bool Between(int low, int high) const { return FLevel >= low && FLevel <= high; }
  // Zero is the quiet path, used to recognise direct code by its answer of 0; any other code
  // raises, which tests how a C++ exception reaches a script.
  int Check(int code) {
    if (code) throw EConvertError(QStringLiteral("bad code %1").arg(code));
    return 0;
  }
  void Reset() { FLevel = 0, FActive = false, FRatio = 0; }
  // The general and the direct code of one member, told apart.
  int One() const { return 1; }
  // Serves as direct read code in the last test, where the general code answers 1, so the digit
  // printed tells which was used.
  int Two() const { return 2; }

private:
  int FLevel = 0;
  bool FActive = false;
  double FRatio = 0;
};

// The gauge belongs to the fixture and is lent to the engine under the name G, so scripts and C++
// see the same state.
struct PascalNumberMembers : ::testing::Test {
  TPascalEngine E;
  QString Out;
  TGauge Gauge;

  void SetUp() override {
    E.SetWriter([this](const QString& s) { Out += s; });
    // Half of the members name their C++ code as template arguments, half as values: both forms
    // must reach the same code.
    E.Host()
        .AddClass(QStringLiteral("TGauge"), QString())
        .AddMembers(
            TScriptMembersOf<TGauge>()
                .Property<&TGauge::Level, &TGauge::SetLevel>(QStringLiteral("Level"), QStringLiteral("Integer"))
                .Property(QStringLiteral("Active"), QStringLiteral("Boolean"), &TGauge::Active, &TGauge::SetActive)
                .Property<&TGauge::Ratio, &TGauge::SetRatio>(QStringLiteral("Ratio"), QStringLiteral("Double"))
                .Property(QStringLiteral("Wide"), QStringLiteral("Int64"), &TGauge::Level, &TGauge::SetLevel)
                .Method<&TGauge::Scale>(QStringLiteral("function Scale(By: Double; Times: Integer = 2): Double"))
                .Method(QStringLiteral("function Between(Low, High: Integer): Boolean"), &TGauge::Between)
                .Method<&TGauge::Check>(QStringLiteral("function Check(Code: Integer): Integer"))
                .Method(QStringLiteral("procedure Reset"), &TGauge::Reset));
    // The type name given here ties the object to the members registered just before. Wide and
    // Level share the same C++ code but are declared as Int64 and Integer, so a write to one shows
    // in the other.
    E.Host().AddObject(QStringLiteral("G"), &Gauge, QStringLiteral("TGauge"));
  }

  // Turns an uncaught script error into a test failure with its row and column, so a test that
  // expects such an error must call Execute itself.
  void Run(const QString& source) {
    E.SetText(source);
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    try {
      E.Execute();
    } catch (const TScriptError& e) {
      ADD_FAILURE() << e.Message.toStdString() << " at " << e.Row << ":" << e.Col;
    }
  }
};

// Level goes from 7 to 7 * 3 - 1 = 20. Later it is set to 5 from a Variant, Bump raises it to 6
// and doubling Wide makes it 12. The variable other refers to the same gauge, so its Reset shows
// through G. A Boolean prints as TRUE, but as True once held in a Variant.
TEST_F(PascalNumberMembers, ReadWriteAndCallInEveryKindOfUse) {
  Run(
      QStringLiteral("procedure Bump(var n: Integer); begin n := n + 1; end;\n"
                     "var v: Variant; d: Double; other: TGauge; begin\n"
                     "  G.Level := 7; G.Level := G.Level * 3 - 1; WriteLn(G.Level);\n"
                     "  G.Active := G.Level > 10; WriteLn(G.Active, ' ', not G.Active);\n"
                     "  G.Ratio := 1.5; G.Ratio := G.Ratio / 2; WriteLn(FloatToStr(G.Ratio));\n"
                     "  WriteLn(FloatToStr(G.Scale(2, 3)), ' ', FloatToStr(G.Scale(1)), ' ', G.Between(10, 30), ' ', "
                     "G.Between(21, 30));\n"
                     "  v := 5; G.Level := v; d := G.Level; G.Ratio := G.Level; WriteLn(FloatToStr(d + G.Ratio));\n"
                     "  v := G.Active; WriteLn(v); v := G.Scale(0.5); WriteLn(FloatToStr(v));\n"
                     "  if G.Active and G.Between(5, 5) then WriteLn('both');\n"
                     "  Bump(G.Level); G.Wide := G.Wide * 2; WriteLn(G.Level);\n"
                     "  other := G; other.Reset; WriteLn(G.Level, ' ', G.Active, ' ', FloatToStr(G.Ratio));\n"
                     "end."));
  EXPECT_EQ(Out, QStringLiteral("20\nTRUE FALSE\n0.75\n4.5 1.5 TRUE FALSE\n10\nTrue\n5\nboth\n12\n0 FALSE 0\n"))
      << Out.toStdString();
}

// The variable none is never assigned, so writing a property and calling a method through it must
// both end as script errors instead of reaching the gauge's code with no object.
TEST_F(PascalNumberMembers, ErrorsOfTheCodeAndOfTheObjectReachTheScript) {
  Run(
      QStringLiteral("var none: TGauge; begin\n"
                     "  try G.Check(3); except on E: EConvertError do WriteLn(E.ClassName, ': ', E.Message); end;\n"
                     "  try none.Level := 1; except on E: Exception do WriteLn(E.ClassName); end;\n"
                     "  try WriteLn(none.Between(1, 2)); except on E: Exception do WriteLn(E.ClassName); end;\n"
                     "end."));
  EXPECT_EQ(Out, QStringLiteral("EConvertError: bad code 3\nEAccessViolation\nEAccessViolation\n"));
  // Uncaught, the error carries the position of the call.
  E.SetText(QStringLiteral("begin\n  G.Level := G.Check(4);\nend."));
  ASSERT_TRUE(E.Compile());
  try {
    E.Execute();
    ADD_FAILURE() << "no error";
  } catch (const TScriptError& e) {
    EXPECT_EQ(e.Message, QStringLiteral("bad code 4"));
    // The failing call stands on the script's second line, and rows count from 1.
    EXPECT_EQ(e.Row, 2);
  }
}

TEST(PascalNumberCode, DirectCodeServesOnlyWhereTheDeclaredTypesAreItsOwn) {
  // General code answers 1, direct code 2: the script shows which one each declaration reached.
  TScriptMembers m;
  // These members are put together by hand, so the test for a fitting object has to be supplied as
  // well; the object registered as TChoice is in fact a TGauge.
  m.IsInstance = [](const TObject* o) { return dynamic_cast<const TGauge*>(o) != nullptr; };
  auto general = [](const TObject*) { return TVariant(1); };
  // Does nothing, so a change of the gauge's level can come only from the direct setter.
  auto generalSet = [](TObject*, const TVariant&) {};
  // The direct code is fixed by its C++ types: Two reads an int, SetLevel takes one, and Check
  // takes one int and returns one. The declarations below vary the types around these to find
  // where it may stand in.
  const TScriptDirect two = scriptmembers_detail::Direct<TGauge>(&TGauge::Two);
  const TScriptDirect set = scriptmembers_detail::Direct<TGauge>(&TGauge::SetLevel);
  const TScriptDirect pick = scriptmembers_detail::Direct<TGauge>(&TGauge::Check);
  auto generalCall = [](TObject*, TVariant*, int) { return TVariant(1); };
  m.Property(QStringLiteral("AsInteger"), QStringLiteral("Integer"), general, generalSet, two, set)
      .Property(QStringLiteral("AsInt64"), QStringLiteral("Int64"), general, generalSet, two, set)
      .Property(QStringLiteral("AsDouble"), QStringLiteral("Double"), general, generalSet, two, set)
      .Property(QStringLiteral("AsVariant"), QStringLiteral("Variant"), general, generalSet, two, set)
      .Property(QStringLiteral("AsWord"), QStringLiteral("Word"), general, generalSet, two, set)
      .Method(QStringLiteral("function Pick(n: Integer): Integer"), generalCall, pick)
      .Method(QStringLiteral("function PickDefault(n: Integer = 0): Integer"), generalCall, pick)
      .Method(QStringLiteral("function PickWide(n: Int64): Integer"), generalCall, pick)
      .Method(QStringLiteral("function PickVar(var n: Integer): Integer"), generalCall, pick)
      .Method(QStringLiteral("function PickDouble(n: Integer): Double"), generalCall, pick)
      .Method(QStringLiteral("function PickTwo(n, k: Integer): Integer"), generalCall, pick)
      .Method(QStringLiteral("procedure PickNothing(n: Integer)"), generalCall, pick);
  TPascalEngine e;
  QString out;
  e.SetWriter([&out](const QString& s) { out += s; });
  TGauge gauge;
  e.Host().AddClass(QStringLiteral("TChoice"), QString()).AddMembers(m);
  e.Host().AddObject(QStringLiteral("C"), &gauge, QStringLiteral("TChoice"));
  // Of the five properties only AsInteger matches int, hence 21111. Of the functions, Pick and
  // PickDefault match and answer 0; a wider, var or second parameter or another result type falls
  // back to the general 1, hence 001111.
  e.SetText(QStringLiteral(
      "var n: Integer; begin\n"
      "  WriteLn(C.AsInteger, C.AsInt64, Trunc(C.AsDouble), C.AsVariant, C.AsWord);\n"
      "  WriteLn(C.Pick(0), C.PickDefault, C.PickWide(0), C.PickVar(n), Trunc(C.PickDouble(0)), C.PickTwo(0, 0));\n"
      "  C.PickNothing(0); C.AsInteger := 9; C.AsInt64 := 8; WriteLn(C.AsInteger);\n"
      "end."));
  ASSERT_TRUE(e.Compile()) << e.ErrorMsg().toStdString();
  e.Execute();
  // Direct Check(0) answers 0 where it is taken.
  EXPECT_EQ(out, QStringLiteral("21111\n001111\n2\n"));
  // The later write of 8 through AsInt64 went to the general setter and left the 9 in place.
  EXPECT_EQ(gauge.Level(), 9);  // the direct setter ran for Integer only
}

}  // namespace
