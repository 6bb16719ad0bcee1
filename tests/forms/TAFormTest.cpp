// TAForm: its published properties by name in their order, the opening-form reference that must
// not outlive its form, focus moving in tab order, its own taskbar window, and ShowRecord's hook.
#include "forms/TAForm.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Exercises TAForm through real Qt widgets, so one application object is made before the first
// test and shared by the rest. The tests move from the published property table and access by
// name, through the reference to the opening form, to behaviour that needs shown windows: focus
// and modal display. The last one installs a hook through a free function, outside any form, and
// has to take it out again.
class TAFormTest : public ::testing::Test {
protected:
  // QApplication keeps a reference to argc and the argv pointer for its whole life, so all three
  // are static rather than locals. The qApp test leaves an application made by another suite in
  // place, since Qt allows one at a time.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "taform_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
};

// Kept in published order, because the first test compares the list element by element; a new
// script event has to go in at its own position.
const QStringList ScriptEventNames = {
    "dbOnClick",      "dbOnClose",      "dbOnDoubleClick", "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp", "dbOnMouseDown",
    "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp", "dbOnResize",   "dbOnShow"};

TEST_F(TAFormTest, PublishesItsPropertiesInOrder) {
  QStringList own;
  const QList<const TPropInfo*> all = TAForm::StaticClassInfo().Properties();
  // Whatever TForm already publishes is skipped, which leaves the properties TAForm adds, still in
  // table order.
  for (const TPropInfo* property : all)
    if (!TForm::StaticClassInfo().FindProperty(property->Name)) own << property->Name;
  EXPECT_EQ(own, QStringList({"dbAction", "CalledForm"}) + ScriptEventNames);
}

TEST_F(TAFormTest, EveryPropertyReadsAndWritesByName) {
  TAForm form(nullptr);
  TAForm opener(nullptr);
  opener.SetName("frmOpener");
  // CalledForm is left out of the loop because it holds an object, not text; it is tried
  // separately below.
  QStringList names = QStringList{"dbAction"} + ScriptEventNames;
  for (const QString& name : names) {
    SetPropText(&form, name, "Proc_" + name);
    EXPECT_EQ(GetPropText(&form, name), "Proc_" + name);
    EXPECT_EQ(GetPropValue(&form, name).ToString(), "Proc_" + name);
  }
  // Read after the loop has written all the names. If dbOnKeyUp, written later, shared this field,
  // it would hold Proc_dbOnKeyUp here, which the checks inside the loop could not notice.
  EXPECT_EQ(form.dbOnKeyPress(), "Proc_dbOnKeyPress");  // each name reaches its own field
  EXPECT_EQ(form.dbAction(), "Proc_dbAction");
  SetPropValue(&form, "CalledForm", TVariant(static_cast<TObject*>(&opener)));
  EXPECT_EQ(form.CalledForm(), &opener);
  // As text, the reference reads as the name of the form it points to; an empty variant then
  // clears it.
  EXPECT_EQ(GetPropText(&form, "CalledForm"), "frmOpener");
  SetPropValue(&form, "CalledForm", TVariant());
  EXPECT_EQ(form.CalledForm(), nullptr);
}

TEST_F(TAFormTest, CalledFormIsClearedWhenThatFormIsFreed) {
  TAForm form(nullptr);
  // On the heap so that it can be freed while the form that refers to it is still alive.
  auto* opener = new TAForm(nullptr);
  form.SetCalledForm(opener);
  delete opener;
  EXPECT_EQ(form.CalledForm(), nullptr);
}

TEST_F(TAFormTest, SetFocusNextControlFollowsTabOrderWrapsAndSkipsNoTabStop) {
  TAForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto edit = [&](const char* name, int top, bool tabStop) {
    auto* control = new TEdit(&form);
    control->SetName(name);
    control->SetParent(&form);
    control->SetBounds(8, top, 100, 21);
    control->SetTabStop(tabStop);
    return control;
  };
  TEdit* first = edit("edtFirst", 8, true);
  edit("edtSkipped", 36, false);
  TEdit* third = edit("edtThird", 64, true);
  // Shown before the focus is set, as the focus steps start from the active control of a visible
  // form.
  form.Show();
  first->SetFocus();
  form.SetFocusNextControl();
  EXPECT_EQ(form.ActiveControl(), third);
  form.SetFocusNextControl();
  EXPECT_EQ(form.ActiveControl(), first);  // past the last it wraps to the first
  form.Hide();
}

TEST_F(TAFormTest, ModalFormIsAWindowOfItsOwnWithoutATransientParent) {
  TAForm owner(nullptr);
  owner.Show();
  struct Case {
    const char* name;
    TFormBorderStyle style;
    bool styledAfterItsWindowWasMade;
  };
  for (const Case& c : {Case{"dialog border", bsDialog, false}, Case{"tool window", bsToolWindow, false},
                        Case{"dialog border set on a made window", bsDialog, true}}) {
    SCOPED_TRACE(c.name);
    TAForm dialog(&owner);
    // Forces the window into existence first, so that the border style has to be applied to a
    // window already made.
    if (c.styledAfterItsWindowWasMade) dialog.HandleNeeded();
    dialog.SetBorderStyle(c.style);
    bool checked = false;
    // Queued before ShowModal because that call blocks; the timer fires inside the modal loop, and
    // setting the modal result there is what ends it.
    QTimer::singleShot(0, [&] {
      QWidget* widget = WidgetOf(&dialog);
      ASSERT_NE(widget, nullptr);
      EXPECT_TRUE(widget->isWindow());
      EXPECT_EQ(widget->windowType(), Qt::Window);
      ASSERT_NE(widget->windowHandle(), nullptr);
      // Window managers commonly leave a window with a transient parent off the taskbar, so there
      // must be none even though the dialog has an owner.
      EXPECT_EQ(widget->windowHandle()->transientParent(), nullptr);
      checked = true;
      dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(checked);
  }
  owner.Hide();
}

TEST_F(TAFormTest, ShowRecordCallsTheInstalledHook) {
  TAForm form(nullptr);
  form.ShowRecord("customers", 7);  // nothing installed: nothing happens
  TAForm* seenForm = nullptr;
  QString seenTable;
  int seenId = 0;
  SetShowRecordHook([&](TAForm* f, const QString& table, int id) {
    seenForm = f;
    seenTable = table;
    seenId = id;
  });
  form.ShowRecord("customers", 7);
  // The lambda refers to locals of this test, so it must be removed before they go out of scope.
  SetShowRecordHook(nullptr);
  EXPECT_EQ(seenForm, &form);
  EXPECT_EQ(seenTable, "customers");
  EXPECT_EQ(seenId, 7);
}

}  // namespace
