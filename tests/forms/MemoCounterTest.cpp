// The data-bound memo and record counter: the memo's SQL literal with its line breaks, the
// counter's digit filter on pastes, and the forms.xml rows and published settings of both.
#include "GrammarTest.h"
#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "forms/TAForm.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <memory>

namespace {

// The tests create a memo or counter directly, or load it from an XML element onto the fixture's
// form, and read its settings back through getters or, as text, by published name. The memo's
// literal is compared under both SQL dialects. The counter is also shown on the form, so that
// pastes go through its real line edit.
class MemoCounter : public TGrammarTest {
protected:
  // Returns to the SQLite dialect even when a test stops early, so MySQL escaping does not leak
  // into the next one.
  void TearDown() override { SetDialect(false); }
};

TEST_F(MemoCounter, MemoLiteralKeepsLineBreaks) {
  const struct {
    const char* Text;
    const char* MySQL;
    const char* SQLite;
  } cases[] = {
      {"", "NULL", "NULL"},
      {"first\r\nsecond", "'first\r\nsecond'", "'first\r\nsecond'"},
      {"it's\\", "'it''s\\\\'", "'it''s\\'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TdbMemo memo(nullptr);
    memo.SetText(QString::fromLatin1(c.Text));
    // One memo serves both dialects, so the literal has to be built at each call and not when the
    // text is set.
    for (bool mysql : {true, false}) {
      SetDialect(mysql);
      EXPECT_EQ(memo.sqlValue().toStdString(), mysql ? c.MySQL : c.SQLite);
    }
  }
}

TEST_F(MemoCounter, MemoRows) {
  // An element without attributes shows the defaults. The next element sets these settings to
  // other values, so an attribute that was ignored would be noticed.
  auto* absent = Load<TdbMemo>("<TdbMemo/>");
  EXPECT_EQ(absent->Parent(), Form.get());
  EXPECT_FALSE(absent->ReadOnly());
  EXPECT_EQ(absent->MaxLength(), 0);
  EXPECT_EQ(absent->ScrollBars(), ssNone);
  EXPECT_TRUE(absent->WantReturns());
  EXPECT_FALSE(absent->WantTabs());
  EXPECT_TRUE(absent->WordWrap());
  EXPECT_EQ(GetPropText(absent, "HideSelection"), "True");
  EXPECT_EQ(GetPropText(absent, "CharCase"), "ecNormal");

  auto* memo = Load<TdbMemo>(R"(<TdbMemo Name="mNotes" Left="1" Top="2" Width="200" Height="80" dbAnchors="2222"
      ReadOnly="1" dbDefaultValue="none yet" dbTable="orders" dbField="notes" CharCase="ecLowerCase"
      HideSelection="0" MaxLength="500" ScrollBars="ssVertical" Text="Two&#13;&#10;lines" WantReturns="0"
      WantTabs="1" WordWrap="0" dbOnChange="NotesChange" dbOnMouseUp="NotesUp" dbOnAfterClick="NotRead"/>)");
  EXPECT_EQ(memo->Name(), "mNotes");
  EXPECT_EQ(memo->BoundsRect(), QRect(1, 2, 200, 80));
  // The four digits of dbAnchors="2222" tie the memo to all four sides.
  EXPECT_EQ(memo->Anchors(), akAll);
  EXPECT_TRUE(memo->ReadOnly());
  EXPECT_EQ(memo->dbDefaultValue(), "none yet");
  EXPECT_EQ(memo->dbTable(), "orders");
  EXPECT_EQ(memo->dbField(), "notes");
  EXPECT_EQ(GetPropText(memo, "CharCase"), "ecLowerCase");
  EXPECT_EQ(GetPropText(memo, "HideSelection"), "False");
  EXPECT_EQ(memo->MaxLength(), 500);
  EXPECT_EQ(memo->ScrollBars(), ssVertical);
  // The line break is written as character references, because XML turns a plain one inside an
  // attribute into a space.
  EXPECT_EQ(memo->Lines()->Count(), 2);  // the default value does not become the text
  EXPECT_FALSE(memo->WantReturns());
  EXPECT_TRUE(memo->WantTabs());
  EXPECT_FALSE(memo->WordWrap());
  EXPECT_EQ(memo->FOnChange, "NotesChange");
  EXPECT_EQ(memo->FOnMouseUp, "NotesUp");
  // The attribute is present in the element, yet this handler stays empty.
  EXPECT_EQ(memo->FOnAfterClick, "");
}

TEST_F(MemoCounter, CounterRowsAndItsDigitsOnly) {
  // Made without XML, so these defaults come from the class itself.
  TdbEditCount made(nullptr);
  EXPECT_TRUE(made.ReadOnly());
  EXPECT_TRUE(made.NumbersOnly());
  EXPECT_EQ(made.Text(), "");

  auto* absent = Load<TdbEditCount>("<TdbEditCount/>");
  EXPECT_TRUE(absent->ReadOnly());  // read-only without the attribute
  EXPECT_TRUE(absent->AutoSelect());
  EXPECT_EQ(GetPropText(absent, "AutoSize"), "True");
  EXPECT_EQ(absent->dbBeginValue(), 0);

  // ReadOnly="0" matters for the pastes below, as a read-only line edit ignores them.
  auto* counter = Load<TdbEditCount>(R"(<TdbEditCount Name="edNo" Width="80" Height="21" ReadOnly="0"
      dbTable="invoices" dbBeginValue="1000" AutoSelect="0" AutoSize="false" dbOnChange="NoChange"/>)");
  EXPECT_EQ(counter->Name(), "edNo");
  EXPECT_FALSE(counter->ReadOnly());
  EXPECT_EQ(counter->dbTable(), "invoices");
  EXPECT_EQ(counter->dbBeginValue(), 1000);
  // The begin value is only stored; it does not appear as the counter's text.
  EXPECT_EQ(counter->Text(), "");
  EXPECT_FALSE(counter->AutoSelect());
  EXPECT_EQ(GetPropText(counter, "AutoSize"), "False");
  EXPECT_EQ(counter->FOnChange, "NoChange");

  Form->Show();
  auto* widget = qobject_cast<QLineEdit*>(WidgetOf(counter));
  ASSERT_NE(widget, nullptr);
  counter->SetText("12");
  // Puts the caret after "12", so the paste appends. Of "3a-4 " only 3 and 4 pass the filter,
  // which gives "1234".
  widget->setCursorPosition(2);
  QApplication::clipboard()->setText(QStringLiteral("3a-4 "));
  widget->paste();
  EXPECT_EQ(counter->Text(), "1234");
  EXPECT_EQ(widget->text(), "1234");
  QApplication::clipboard()->setText(QStringLiteral("xyz"));
  // A paste without a single digit leaves the text as it was.
  widget->paste();
  EXPECT_EQ(widget->text(), "1234");
  // A refused key comes back as the null character.
  EXPECT_EQ(counter->DoKeyPress('x'), QChar());
}

TEST_F(MemoCounter, PublishedSettingsInTheirOrder) {
  // Both classes share this run of names. List equality also compares positions, so moving a
  // property fails the test just as dropping one does.
  const QStringList procedures = {"dbOnChange",    "dbOnClick",      "dbOnDoubleClick", "dbOnEnter",
                                  "dbOnExit",      "dbOnKeyDown",    "dbOnKeyPress",    "dbOnKeyUp",
                                  "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave",  "dbOnMouseMove",
                                  "dbOnMouseUp"};
  EXPECT_EQ(OwnProperties(TdbMemo::StaticClassInfo()),
            QStringList({"dbTable", "dbField", "dbDefaultValue", "sqlValue"}) + procedures +
                QStringList({"CharCase", "HideSelection"}));
  // Unlike the memo, the counter lists no dbField, dbDefaultValue or sqlValue of its own.
  EXPECT_EQ(OwnProperties(TdbEditCount::StaticClassInfo()),
            QStringList({"dbTable", "dbBeginValue"}) + procedures + QStringList({"AutoSize"}));
}

}  // namespace
