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

class TEditBox : public TComponent {
public:
  explicit TEditBox(TComponent* owner) : TComponent(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TEditBox>(QStringLiteral("TEditBox"), &TComponent::StaticClassInfo())
            .String(QStringLiteral("Text"), &TEditBox::Text, &TEditBox::SetText)
            .Script(TScriptMembersOf<TEditBox>()
                        .Constructor(QStringLiteral("constructor Create(AOwner: TComponent)"))
                        .Method(QStringLiteral("function Find(const S: string; var At: Integer; From: Integer = 1): Boolean"),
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
  bool Find(const QString& s, int& at, int from) {
    at = int(FText.indexOf(s, from - 1)) + 1;
    return at > 0;
  }
  void Clear() { FText.clear(); }
  int SelStart() const { return FSelStart; }
  void SetSelStart(int v) { FSelStart = v; }
  int TextLen() const { return int(FText.size()); }
  QString Line(int i) const { return FText.split(u'\n').value(i); }
  void SetLine(int i, const QString& v) {
    QStringList lines = FText.split(u'\n');
    while (lines.size() <= i) lines << QString();
    lines[i] = v;
    FText = lines.join(u'\n');
  }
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
    static const TClassInfo info = TClassBuilder<TUpperBox>(QStringLiteral("TUpperBox"), &TEditBox::StaticClassInfo())
                                       .String(QStringLiteral("Text"), &TUpperBox::Shown, &TUpperBox::SetText)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  QString Shown() const { return Text().toUpper(); }
};

// Not an edit box: given to the script as one by a dispatcher that answers wrongly.
class TStranger : public TComponent {
public:
  explicit TStranger(TComponent* owner) : TComponent(owner) {}
};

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
    E.AddForm(&Form);
    // A member routed by name on purpose: the stranger arrives typed as an edit box.
    E.Host().FindClass(QStringLiteral("TEditBox")).AddProperty(QStringLiteral("Buddy"), QStringLiteral("TEditBox"), true);
  }

  void Run(const QString& source) {
    E.SetText(source);
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
};

TEST_F(PascalBoundMembers, MembersRunTheirCodeWithoutTheDispatchers) {
  Edit->SetText(QStringLiteral("one\ntwo"));
  Run(QStringLiteral("var at: Integer; e: TEditBox; begin\n"
                     "  if Form1.Edit1.Find('two', at) then WriteLn(at);\n"
                     "  WriteLn(Form1.Edit1.Find('one', at, 3), ' ', at);\n"
                     "  Form1.Edit1.SelStart := Form1.Edit1.SelStart + 4; WriteLn(Form1.Edit1.SelStart, ' ', Form1.Edit1.TextLen);\n"
                     "  WriteLn(Form1.Edit1.Lines[1], Form1.Edit1[0], Form1.Edit1.Chars[2]);\n"
                     "  Form1.Edit1[3] := 'four';\n"
                     "  e := TEditBox.Create(Form1); e.Text := 'made'; WriteLn(e.TextLen);\n"
                     "  Form1.Upper1.SelStart := 9; Form1.Upper1.Clear;\n"
                     "end."));
  EXPECT_EQ(Out, QStringLiteral("5\nFALSE 0\n4 7\ntwoonen\n4\n"));
  auto* made = dynamic_cast<TEditBox*>(Form.ComponentList().last());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Text(), QStringLiteral("made"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("one\ntwo\n\nfour"));
  EXPECT_EQ(Edit->SelStart(), 4);
  EXPECT_EQ(Upper->SelStart(), 9);  // the descendant has its ancestor's members
  EXPECT_EQ(DispatcherCalls, 0);
}

TEST_F(PascalBoundMembers, MembersWithoutWriteCodeAreReadOnly) {
  for (const char* source : {"begin Form1.Edit1.TextLen := 1; end.", "begin Form1.Edit1.Chars[1] := 'x'; end."}) {
    E.SetText(QString::fromLatin1(source));
    EXPECT_FALSE(E.Compile()) << source;
    EXPECT_EQ(E.ErrorMsg(), QStringLiteral("Cannot assign to a read-only property")) << source;
  }
  // Handed on as a var argument, the write-back is a script error, not a call of missing code.
  Run(QStringLiteral("procedure Bump(var n: Integer); begin n := n + 1; end;\n"
                     "procedure Put(var s: string); begin s := 'x'; end;\n"
                     "begin try Bump(Form1.Edit1.TextLen); except on E: Exception do WriteLn(E.Message); end;\n"
                     "  try Put(Form1.Edit1.Chars[1]); except on E: Exception do WriteLn(E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("Property TEXTLEN is read-only\nProperty CHARS is read-only\n"));
}

TEST_F(PascalBoundMembers, AnObjectOfAnotherClassNeverReachesTheCode) {
  // Each kind of bound member, called on the stranger, is a script error the script can catch.
  for (const char* call : {"Form1.Edit1.Buddy.Clear", "WriteLn(Form1.Edit1.Buddy.SelStart)",
                           "Form1.Edit1.Buddy.SelStart := 1", "WriteLn(Form1.Edit1.Buddy.Lines[0])",
                           "Form1.Edit1.Buddy[0] := 'x'"}) {
    Out.clear();
    Run(QStringLiteral("begin try %1; except on E: Exception do WriteLn(E.ClassName); end; end.")
            .arg(QLatin1String(call)));
    EXPECT_EQ(Out, QStringLiteral("EInvalidCast\n")) << call;
  }
}

TEST_F(PascalBoundMembers, APublishedPropertyFollowsTheInstancesClass) {
  // One node reads the base class's Text, the descendant's redeclared Text, and fails on an
  // object without the property.
  Edit->SetText(QStringLiteral("plain"));
  Upper->SetText(QStringLiteral("shout"));
  Run(QStringLiteral("procedure Show(b: TEditBox); begin WriteLn(b.Text); end;\n"
                     "begin Show(Form1.Edit1); Show(Form1.Upper1); Show(Form1.Edit1);\n"
                     "  try Show(Form1.Edit1.Buddy); except on E: Exception do WriteLn(E.Message); end; end."));
  EXPECT_EQ(Out, QStringLiteral("plain\nSHOUT\nplain\nUnknown property: 'Text'\n"));
}

}  // namespace
