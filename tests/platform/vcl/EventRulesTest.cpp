// Which changes raise which events: an edit's and memo's OnChange fire for changes made in code,
// a combo box's never does; check boxes click when Checked is set; the user's actions on the
// widgets come back as the same events; exceptions in handlers reach the default handler.
#include "VclTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each test gets a new fixture, so Changes starts at zero and Form is a form that has not been
// shown. Tests set properties first, then call Form->Show, because WidgetOf gives a widget to act
// on only from then on. From there they change either side, control or widget, and compare the
// other side and the event counts.
class EventRules : public TVclTest {
protected:
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TForm(Application);
  }
  // The form is both owner and parent of the new control, so showing the form also makes the
  // control's widget.
  template <class T>
  T* Add() {
    auto* c = new T(Form);
    c->SetParent(Form);
    return c;
  }
  TForm* Form = nullptr;
  int Changes = 0;
  // Handlers share the one counter, so each test assigns Count to a single control; otherwise a
  // total could not tell which control fired.
  TNotifyEvent Count = [this](TObject*) { ++Changes; };
};

TEST_F(EventRules, EditChangesInCodeAndByTheUserFireOnChange) {
  auto* edit = Add<TEdit>();
  edit->OnChange = Count;
  edit->SetText(QStringLiteral("one"));
  edit->SetText(QStringLiteral("one"));  // no change, no event
  EXPECT_EQ(Changes, 1);
  Form->Show();
  auto* widget = qobject_cast<QLineEdit*>(WidgetOf(edit));
  ASSERT_NE(widget, nullptr);
  // Text set before the widget existed is carried over when the form is shown, and that raises no
  // OnChange: the total of 2 further down leaves room only for the typed change.
  EXPECT_EQ(widget->text(), QStringLiteral("one"));
  // QLineEdit::setText emits textChanged but not textEdited, and the control has to follow it all
  // the same.
  widget->setText(QStringLiteral("typed"));  // as the user's typing
  EXPECT_EQ(edit->Text(), QStringLiteral("typed"));
  EXPECT_EQ(Changes, 2);
  // The new text goes out to the widget, whose own change signal must not come back as a second
  // event: the count goes from 2 to 3, not 4.
  edit->SetText(QStringLiteral("from code"));
  EXPECT_EQ(widget->text(), QStringLiteral("from code"));
  EXPECT_EQ(Changes, 3);
}

TEST_F(EventRules, ComboBoxChangesInCodeAreSilent) {
  auto* combo = Add<TComboBox>();
  combo->Items()->SetCommaText(QStringLiteral("red,green,blue"));
  int selects = 0, clicks = 0;
  combo->OnChange = Count;
  combo->OnClick = [&](TObject*) { ++clicks; };
  combo->SetItemIndex(1);
  // Setting the text selects the item that matches it, here index 2, in place of the 1 set before.
  // Adding "black" at the end leaves that index alone.
  combo->SetText(QStringLiteral("blue"));
  combo->Items()->Add(QStringLiteral("black"));
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(combo->ItemIndex(), 2);
  // The user's choice: OnClick, then OnChange (there is no OnSelect).
  Form->Show();
  auto* widget = qobject_cast<QComboBox*>(WidgetOf(combo));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->count(), 4);
  // The user's choice, as Qt reports it: the index and edit text move, then activated.
  widget->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it by hand. The two steps together must count as one choice: one click and one change,
  // with the moved edit text not taken for typing.
  widget->activated(3);
  EXPECT_EQ(combo->Text(), QStringLiteral("black"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Changes, 1);
  combo->OnSelect = [&](TObject*) { ++selects; };
  combo->UserSelect(0);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(Changes, 1);  // OnSelect takes the place of OnChange for a choice
  // Typing still fires OnChange although OnSelect is set, and text that matches no item leaves the
  // index at -1.
  widget->setEditText(QStringLiteral("typed"));
  EXPECT_EQ(combo->Text(), QStringLiteral("typed"));
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(Changes, 2);
}

TEST_F(EventRules, DropDownListShowsOnlyItems) {
  auto* combo = Add<TComboBox>();
  combo->SetStyle(csDropDownList);
  combo->Items()->SetCommaText(QStringLiteral("a,b"));
  combo->SetText(QStringLiteral("b"));
  EXPECT_EQ(combo->ItemIndex(), 1);
  // In this style an unknown text clears the selection and is not kept, while the combo box in the
  // test above holds "typed" with index -1.
  combo->SetText(QStringLiteral("zzz"));
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), QString());
}

TEST_F(EventRules, MemoLinesAndTextAreOneValue) {
  auto* memo = Add<TMemo>();
  memo->OnChange = Count;
  memo->SetText(QStringLiteral("a\r\nb"));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(Changes, 1);
  Form->Show();
  auto* widget = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
  ASSERT_NE(widget, nullptr);
  // The control's text separates lines with CR LF, the widget's with LF alone, so line ends are
  // converted in both directions.
  EXPECT_EQ(widget->toPlainText(), QStringLiteral("a\nb"));
  memo->Lines()->Add(QStringLiteral("c"));
  EXPECT_EQ(widget->toPlainText(), QStringLiteral("a\nb\nc"));
  EXPECT_EQ(Changes, 2);
  widget->setPlainText(QStringLiteral("x\ny"));
  EXPECT_EQ(memo->Lines()->Strings(1), QStringLiteral("y"));
  EXPECT_EQ(memo->Text(), QStringLiteral("x\r\ny"));
  EXPECT_EQ(Changes, 3);
}

TEST_F(EventRules, MemoLinesAndComboItemsFollowTheirListsOncePerUpdate) {
  auto* memo = Add<TMemo>();
  auto* combo = Add<TComboBox>();
  memo->OnChange = Count;
  Form->Show();
  auto* memoWidget = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
  auto* comboWidget = qobject_cast<QComboBox*>(WidgetOf(combo));
  ASSERT_NE(memoWidget, nullptr);
  ASSERT_NE(comboWidget, nullptr);
  int comboRebuilds = 0;
  // The model emits rowsInserted once per inserted block, so filling the combo box item by item
  // would raise this count by three for three items.
  QObject::connect(comboWidget->model(), &QAbstractItemModel::rowsInserted, [&] { ++comboRebuilds; });

  // Without a bracket every change shows at once.
  memo->Lines()->Add(QStringLiteral("one"));
  combo->Items()->Add(QStringLiteral("one"));
  EXPECT_EQ(memoWidget->toPlainText(), QStringLiteral("one"));
  EXPECT_EQ(comboWidget->count(), 1);
  memo->Lines()->Insert(0, QStringLiteral("zero"));
  // Deleting the only item inserts no rows, so the rebuild count stays at 1 from the Add above.
  combo->Items()->Delete(0);
  EXPECT_EQ(memoWidget->toPlainText(), QStringLiteral("zero\none"));
  EXPECT_EQ(comboWidget->count(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(comboRebuilds, 1);

  // Inside one they show once, when the bracket closes.
  memo->Lines()->BeginUpdate();
  combo->Items()->BeginUpdate();
  for (const char* line : {"a", "b", "c"}) {
    memo->Lines()->Add(QString::fromLatin1(line));
    combo->Items()->Add(QString::fromLatin1(line));
  }
  // The lists themselves change at once inside the bracket: zero, one, a, b, c loses its first
  // line here, while the widget still shows the old two.
  memo->Lines()->Delete(0);
  EXPECT_EQ(memoWidget->toPlainText(), QStringLiteral("zero\none"));
  EXPECT_EQ(comboWidget->count(), 0);
  memo->Lines()->EndUpdate();
  combo->Items()->EndUpdate();
  EXPECT_EQ(memoWidget->toPlainText(), QStringLiteral("one\na\nb\nc"));
  EXPECT_EQ(memo->Text(), QStringLiteral("one\r\na\r\nb\r\nc"));
  EXPECT_EQ(comboWidget->count(), 3);
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(comboRebuilds, 2);

  // A selection the items no longer hold is dropped.
  combo->SetItemIndex(2);
  // Index 2 was the last of a, b, c; the selection goes to -1 in control and widget instead of
  // moving to "b".
  combo->Items()->Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(comboWidget->currentIndex(), -1);
}

TEST_F(EventRules, ComboBoxListOpeningAndClosingFireDropDownAndCloseUp) {
  auto* combo = Add<TComboBox>();
  combo->Items()->SetCommaText(QStringLiteral("a,b"));
  QStringList events;
  // The handlers log DroppedDown as 0 or 1, which shows the list's state at the moment each event
  // fires.
  combo->OnDropDown = [&](TObject*) { events << QStringLiteral("drop:%1").arg(combo->DroppedDown()); };
  combo->OnCloseUp = [&](TObject*) { events << QStringLiteral("close:%1").arg(combo->DroppedDown()); };
  Form->Show();
  combo->SetDroppedDown(true);
  combo->SetDroppedDown(false);
  combo->SetDroppedDown(false);  // closed already: no second close-up
  // OnDropDown comes before the list shows (so a handler can still fill it), OnCloseUp after.
  EXPECT_EQ(events, QStringList({QStringLiteral("drop:0"), QStringLiteral("close:0")}));
}

TEST_F(EventRules, CheckedInCodeClicksAndRadioButtonsExcludeEachOther) {
  auto* box = Add<TCheckBox>();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  Form->Show();
  qobject_cast<QCheckBox*>(WidgetOf(box))->click();  // the user's click
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  box->SetAllowGrayed(true);
  // The user's click left the box unchecked; with grayed allowed, the second toggle from there
  // lands on cbGrayed.
  box->Toggle();
  box->Toggle();
  EXPECT_EQ(box->State(), cbGrayed);

  auto* a = Add<TRadioButton>();
  auto* b = Add<TRadioButton>();
  a->SetChecked(true);
  // Both buttons have the form as parent, so checking one unchecks the other.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

TEST_F(EventRules, DateTimePickerKeepsTheOtherPartAndIsSilentInCode) {
  auto* picker = Add<TDateTimePicker>();
  picker->OnChange = Count;
  picker->SetDateTime(45000.75);
  // The whole part of the value is the day and the fraction the time. SetDate takes only the 45100
  // and keeps the .75, dropping its own .1; SetTime then replaces just the fraction.
  picker->SetDate(45100.1);
  EXPECT_DOUBLE_EQ(picker->DateTime(), 45100.75);
  picker->SetTime(0.5);
  EXPECT_DOUBLE_EQ(picker->DateTime(), 45100.5);
  EXPECT_EQ(Changes, 0);
  picker->UserChange(45101.5);
  EXPECT_EQ(Changes, 1);
}

TEST_F(EventRules, ExceptionsInHandlersReachTheDefaultHandler) {
  auto* button = Add<TButton>();
  button->OnClick = [](TObject*) { throw EConvertError(QStringLiteral("'abc' is not a valid integer value")); };
  Form->Show();
  qobject_cast<QPushButton*>(WidgetOf(button))->click();
  // This must stop the test when nothing was recorded, since at(0) below needs an entry.
  ASSERT_EQ(Recorder->CallsOf(QStringLiteral("ShowException")).size(), 1);
  // The default handler ends the message with a period, as the class library's does.
  EXPECT_EQ(Recorder->CallsOf(QStringLiteral("ShowException")).at(0).Text,
            QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(Recorder->CallsOf(QStringLiteral("ShowException")).at(0).Caption, QStringLiteral("EConvertError"));

  button->OnClick = [](TObject*) { Abort(); };  // silent
  qobject_cast<QPushButton*>(WidgetOf(button))->click();
  EXPECT_EQ(Recorder->CallsOf(QStringLiteral("ShowException")).size(), 1);

  QString seen;
  // With OnException set, the default handler is not called, so the recorded count stays at 1. A
  // standard C++ exception arrives here as an Exception carrying its what() text, without an added
  // period.
  Application->OnException = [&](TObject* sender, Exception& e) {
    EXPECT_EQ(sender, button);
    seen = e.Message();
  };
  button->OnClick = [](TObject*) { throw std::runtime_error("plain"); };
  qobject_cast<QPushButton*>(WidgetOf(button))->click();
  EXPECT_EQ(seen, QStringLiteral("plain"));
  EXPECT_EQ(Recorder->CallsOf(QStringLiteral("ShowException")).size(), 1);
}

TEST_F(EventRules, ButtonClickHandsItsModalResultToTheForm) {
  auto* button = Add<TButton>();
  button->SetModalResult(mrYes);
  // The form is never shown, so the result is handed over without a widget or a running modal
  // loop.
  button->Click();
  EXPECT_EQ(Form->ModalResult(), mrYes);
}

}  // namespace
