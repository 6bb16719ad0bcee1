// The main form's relays from control and form events to the script procedures.
#include "platform/rtl/TypeInfo.h"
#include "shell/frmMainKelvat.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "QtPrint.h"

namespace {

class RelaysTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "relays_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
};

// The form loader finds the relays by name and assigns them to events of the named slot type.
TEST_F(RelaysTest, EveryRelayIsPublishedWithItsEventType) {
  const struct {
    const char* Relay;
    const char* Type;
  } relays[] = {
      {"OnDefaultEnter", "TNotifyEvent"},           {"OnDefaultExit", "TNotifyEvent"},
      {"OnDefaultKeyDown", "TKeyEvent"},            {"OnDefaultKeyPress", "TKeyPressEvent"},
      {"OnDefaultKeyUp", "TKeyEvent"},              {"OnDefaultMouseDown", "TMouseEvent"},
      {"OnDefaultMouseUp", "TMouseEvent"},          {"OnDefaultMouseMove", "TMouseMoveEvent"},
      {"OnDefaultMouseEnter", "TNotifyEvent"},      {"OnDefaultMouseLeave", "TNotifyEvent"},
      {"OnDefaultChange", "TNotifyEvent"},          {"OnDefaultClick", "TNotifyEvent"},
      {"OnDefaultDblClick", "TNotifyEvent"},        {"OnDefaultResize", "TNotifyEvent"},
      {"OnDefaultCloseUp", "TNotifyEvent"},         {"OnDefaultDropDown", "TNotifyEvent"},
      {"OnDefaultLeftButtonClick", "TNotifyEvent"}, {"OnDefaultRightButtonClick", "TNotifyEvent"},
      {"OnDefaultChanging", "TCloseQueryEvent"},    {"OnDefaultShow", "TNotifyEvent"},
      {"OnDefaultClose", "TCloseEvent"},            {"OnGridAfterSort", "TColumnNotifyEvent"},
      {"OnGridCellClick", "TCellClickEvent"},       {"OnGridCellDoubleClick", "TCellClickEvent"},
      {"OnGridColumnResize", "TColumnNotifyEvent"}, {"OnGridFooterClick", "TColumnNotifyEvent"},
      {"OnGridHeaderClick", "TColumnNotifyEvent"},  {"OnGridHeaderDoubleClick", "TColumnNotifyEvent"},
      {"OnGridLoadProgress", "TCellClickEvent"},    {"OnGridSortColumn", "TSortColumnEvent"},
      {"OnStringGridOnClick", "TNotifyEvent"},      {"OnEditChange", "TNotifyEvent"},
      {"OnEditDblClick", "TNotifyEvent"},           {"OnCheckBoxClick", "TNotifyEvent"},
      {"OnDateTimePickerChange", "TNotifyEvent"},   {"OnDateTimePickerCloseUp", "TNotifyEvent"},
      {"OnMonthCalendarOnClick", "TNotifyEvent"},
  };
  const TClassInfo& info = TfrmMainKelvat::StaticClassInfo();
  for (const auto& relay : relays) {
    const TMethodInfo* method = info.FindMethod(QString::fromLatin1(relay.Relay));
    ASSERT_NE(method, nullptr) << relay.Relay;
    EXPECT_EQ(method->Type->Name, QString::fromLatin1(relay.Type)) << relay.Relay;
  }
}

}  // namespace
