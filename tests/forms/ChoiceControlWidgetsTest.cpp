// The date picker's widget: its check box and editor are one control, so the user's key and
// mouse reach the control's events once whichever part they hit, the box's click switches the
// value on and off with one OnChange, and the picker's format letters become Qt's display format.
#include "forms/TAForm.h"
#include "forms/TdbDateTimePicker.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class PickerWidget : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "choice_widgets_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    Form = std::make_unique<TAForm>(nullptr);
    Picker = new TdbDateTimePicker(Form.get());
    Picker->SetParent(Form.get());
    Picker->SetBounds(10, 10, 180, 24);
    Picker->SetDateTime(EncodeDateTime(2017, 3, 5, 14, 7, 9, 0));
    Picker->SetShowCheckbox(true);
    Picker->SetChecked(false);
    Form->Show();
    Box = WidgetOf(Picker)->findChild<QCheckBox*>();
    Edit = WidgetOf(Picker)->findChild<QDateTimeEdit*>();
  }
  static void Press(QWidget* w, Qt::MouseButton button) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  }
  std::unique_ptr<TAForm> Form;
  TdbDateTimePicker* Picker = nullptr;
  QCheckBox* Box = nullptr;
  QDateTimeEdit* Edit = nullptr;
};

TEST_F(PickerWidget, TheBoxSwitchesTheValueOnAndOff) {
  ASSERT_NE(Box, nullptr);
  ASSERT_NE(Edit, nullptr);
  EXPECT_FALSE(Box->isHidden());
  EXPECT_FALSE(Box->isChecked());
  EXPECT_FALSE(Edit->isEnabled());
  EXPECT_EQ(Box->focusPolicy(), Qt::NoFocus);
  int changes = 0;
  Picker->OnChange = [&](TObject*) { ++changes; };
  Box->click();
  EXPECT_TRUE(Picker->Checked());
  EXPECT_TRUE(Edit->isEnabled());
  EXPECT_EQ(Picker->dbGetDate(), "\"2017-03-05\"");
  EXPECT_EQ(changes, 1);
  Box->click();
  EXPECT_FALSE(Picker->Checked());
  EXPECT_EQ(Picker->dbGetDate(), "NULL");
  EXPECT_EQ(changes, 2);
  Picker->SetChecked(true);  // in code: silent
  EXPECT_TRUE(Box->isChecked());
  EXPECT_EQ(changes, 2);
  Picker->SetShowCheckbox(false);
  EXPECT_TRUE(Box->isHidden());
  EXPECT_TRUE(Edit->isEnabled());
}

TEST_F(PickerWidget, KeysAndMouseReachTheControlOnce) {
  int keysDown = 0, keysUp = 0, mouseDowns = 0;
  Picker->OnKeyDown = [&](TObject*, quint16&, TShiftState) { ++keysDown; };
  Picker->OnKeyUp = [&](TObject*, quint16&, TShiftState) { ++keysUp; };
  Picker->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
  // F5 means nothing to the editor, which passes it up to the frame.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(Edit, &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(Edit, &up);
  EXPECT_EQ(keysDown, 1);
  EXPECT_EQ(keysUp, 1);
  // The box ignores the right button, which then reaches the frame too.
  Press(Box, Qt::RightButton);
  EXPECT_EQ(mouseDowns, 1);
  Press(Edit, Qt::LeftButton);
  EXPECT_EQ(mouseDowns, 2);
}

TEST_F(PickerWidget, DisplayFormatAndPopUp) {
  const struct {
    const char* Picker;
    const char* Qt;
  } formats[] = {
      {"dd.MM.yyyy", "dd.MM.yyyy"},
      {"d MMMM yyyy", "d MMMM yyyy"},
      {"ddd, d MMM yy", "ddd, d MMM yy"},
      {"dddd", "dddd"},
      {"y", "yy"},
      {"yyyyy", "yyyy"},
      {"HH:nn:ss", "HH:mm:ss"},
      {"H:mm", "H:mm"},
      {"hh:mm tt", "hh:mm AP"},
      {"h:m:s t", "h:m:s AP"},
      {"'Week of' dd/MM", "'Week of 'dd/MM"},
      {"MMMM yyyy 'year'", "MMMM yyyy' year'"},
      {"dd 'o''clock'", "dd' o''clock'"},
      {"dd Uhr", "dd' U'h'r'"},  // U and r are no picker letters; the h between them is the hour
  };
  for (const auto& f : formats) EXPECT_EQ(PickerFormatToQt(f.Picker), f.Qt) << f.Picker;

  Picker->SetFormat("dd.MM.yyyy HH:nn");
  EXPECT_EQ(Edit->displayFormat(), "dd.MM.yyyy HH:mm");
  EXPECT_TRUE(Edit->calendarPopup());
  // The calendar pop-up tells the picker when it opens and closes.
  QStringList log;
  Picker->OnDropDown = [&](TObject*) { log << "drop down"; };
  Picker->OnCloseUp = [&](TObject*) { log << "close up"; };
  ASSERT_NE(Edit->calendarWidget(), nullptr);
  QWidget* popup = Edit->calendarWidget()->window();
  ASSERT_NE(popup, WidgetOf(Form.get())->window());
  popup->show();
  popup->hide();
  EXPECT_EQ(log, (QStringList{"drop down", "close up"}));
  Picker->SetDateMode(dmUpDown);
  EXPECT_FALSE(Edit->calendarPopup());
  // A month-and-year picker without a format shows no day.
  Picker->SetDateMode(dmComboBox);
  Picker->SetFormat("");
  SetPropValue(Picker, "dbKind", TVariant(QStringLiteral("dtkMonthYear")));
  Picker->SetKind(dtkDate);
  EXPECT_EQ(Edit->displayFormat(), "MMMM yyyy");
  EXPECT_EQ(Edit->dateTime().date(), QDate(2017, 3, 5));
}

}  // namespace
