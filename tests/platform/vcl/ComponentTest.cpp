// Components: ownership and its order of destruction, names, look-up, and the notification that
// clears references to a component being freed.
#include "VclTestSupport.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QStringList>

namespace {

// Records its own destruction so the order can be checked.
class TTrace : public TComponent {
public:
  // The base constructor enters the object in its owner's list, and the owner later frees it. The
  // log is held by reference and must outlive the object, since the destructor writes to it.
  TTrace(TComponent* owner, const QString& name, QStringList& log) : TComponent(owner), FLog(log) { SetName(name); }
  // The name can still be read here because the TComponent part is destroyed after this body has
  // run.
  ~TTrace() override { FLog << Name(); }

private:
  QStringList& FLog;
};

// Records the removals it hears of.
class TListener : public TComponent {
public:
  using TComponent::TComponent;
  QStringList Heard;

protected:
  // The inherited handler runs first, so the class keeps clearing its own references. The name is
  // still readable because the notice arrives while the component is being freed, not afterwards.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Heard << component->Name();
  }
};

}  // namespace

TEST(Component, OnlyTheOwnerAndThoseThatAskedHearOfAFree) {
  TListener owner(nullptr);
  auto* asked = new TListener(&owner);
  // Has the same owner as the target but never asks, so sharing an owner must not be enough to be
  // told.
  auto* silent = new TListener(&owner);
  auto* outsider = new TListener(nullptr);
  auto* target = new TComponent(&owner);
  target->SetName(QStringLiteral("Target"));
  target->FreeNotification(asked);
  target->FreeNotification(outsider);
  delete target;
  // The owner hears without having called FreeNotification; the other two heard because they
  // asked, one of them from outside the owner.
  EXPECT_EQ(owner.Heard, QStringList{"Target"});
  EXPECT_EQ(asked->Heard, QStringList{"Target"});
  EXPECT_EQ(outsider->Heard, QStringList{"Target"});
  EXPECT_TRUE(silent->Heard.isEmpty());
  // A listener that goes first is never told of the other afterwards.
  auto* later = new TComponent(&owner);
  later->SetName(QStringLiteral("Later"));
  later->FreeNotification(outsider);
  delete outsider;
  // The outsider's request must have gone with it, or this delete would call into a freed object.
  delete later;
  EXPECT_EQ(owner.Heard, (QStringList{"Target", "Later"}));
  EXPECT_EQ(asked->Heard, QStringList{"Target"});
}

TEST(Component, ComponentsLeaveFromEitherEndOrTheMiddleAndStayFoundByName) {
  TComponent owner(nullptr);
  QList<TComponent*> made;
  for (int i = 0; i < 6; ++i) {
    made << new TComponent(&owner);
    made.last()->SetName(QStringLiteral("C%1").arg(i));
  }
  // Takes the first, the last and a middle component, so that the list has to close a gap in each
  // place and keep the rest in order: C1, C3, C4.
  delete made[0];
  delete made[5];
  delete made[2];
  QStringList names;
  for (TComponent* c : owner.ComponentList()) names << c->Name();
  EXPECT_EQ(names, (QStringList{"C1", "C3", "C4"}));
  EXPECT_EQ(owner.FindComponent(QStringLiteral("c2")), nullptr);
  made[3]->SetName(QStringLiteral("Renamed"));
  // Renaming has to drop the old name from the look-up as well as enter the new one.
  EXPECT_EQ(owner.FindComponent(QStringLiteral("C3")), nullptr);
  EXPECT_EQ(owner.FindComponent(QStringLiteral("RENAMED")), made[3]);
  TComponent other(nullptr);
  other.InsertComponent(made[4]);
  // Inserting into another owner also takes the component and its name out of the first, which
  // frees "C4" for the twin below.
  EXPECT_EQ(owner.FindComponent(QStringLiteral("C4")), nullptr);
  EXPECT_EQ(other.FindComponent(QStringLiteral("C4")), made[4]);
  auto* twin = new TComponent(&owner);
  twin->SetName(QStringLiteral("C4"));  // free again in the first owner
  EXPECT_EQ(owner.FindComponent(QStringLiteral("C4")), twin);
}

TEST(Component, OwnerFreesOwnedLastFirstAndListKeepsOrder) {
  QStringList log;
  auto* owner = new TComponent(nullptr);
  new TTrace(owner, QStringLiteral("A"), log);
  auto* b = new TTrace(owner, QStringLiteral("B"), log);
  new TTrace(owner, QStringLiteral("C"), log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent(QStringLiteral("b")), b);  // letter case ignored
  EXPECT_EQ(owner->FindComponent(QStringLiteral("D")), nullptr);

  delete b;  // leaves its owner's list
  EXPECT_EQ(owner->ComponentCount(), 2);
  delete owner;
  // B was deleted by hand and so comes first. The owner then frees what is left from the end of
  // its list: C, then A.
  EXPECT_EQ(log, (QStringList{"B", "C", "A"}));
}

TEST(Component, NamesAreIdentifiersAndUniquePerOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName(QStringLiteral("Edit1"));
  auto* b = new TComponent(&owner);
  // The third row differs from the existing Edit1 only in letter case and still clashes; its
  // message shows the spelling that was asked for.
  struct TCase {
    const char* Name;
    const char* Error;
  } cases[] = {
      {"1abc", "'1abc' is not a valid component name"},
      {"a b", "'a b' is not a valid component name"},
      {"EDIT1", "A component named EDIT1 already exists"},
  };
  for (const TCase& c : cases) {
    try {
      b->SetName(QString::fromUtf8(c.Name));
      ADD_FAILURE() << c.Name << " was accepted";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Error));
    }
  }
  // Each refused name left the old one, here the empty name, in place.
  EXPECT_EQ(b->Name(), QString());
  b->SetName(QStringLiteral("_ok2"));
  EXPECT_EQ(b->Name(), QStringLiteral("_ok2"));
  b->SetName(QString());  // the empty name is always allowed
  EXPECT_THROW(owner.Components(5), EListError);
}

TEST(Component, InsertComponentMovesBetweenOwners) {
  TComponent first(nullptr), second(nullptr);
  auto* c = new TComponent(&first);
  c->SetName(QStringLiteral("Moved"));
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.FindComponent(QStringLiteral("Moved")), c);
  auto* clash = new TComponent(&first);
  clash->SetName(QStringLiteral("Moved"));
  EXPECT_THROW(second.InsertComponent(clash), EComponentError);
  // A clash of names has to be found before the component leaves its first owner; otherwise the
  // refusal would leave it with no owner at all.
  EXPECT_EQ(clash->Owner(), &first);
}

class ComponentReferences : public TVclTest {};

TEST_F(ComponentReferences, FreedComponentsAreClearedFromReferences) {
  auto* form = new TForm(Application);
  auto* menu = new TPopupMenu(form);
  auto* otherForm = new TForm(Application);
  auto* menuElsewhere = new TPopupMenu(otherForm);  // a reference across owners
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  auto* label = new TLabel(form);
  label->SetParent(form);
  edit->SetPopupMenu(menu);
  label->SetPopupMenu(menuElsewhere);
  label->SetFocusControl(edit);
  // The edit is now referred to from the label's focus control, the form's active control and the
  // form's list of controls, and deleting it has to clear each one.
  form->SetActiveControl(edit);

  delete menu;
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  // The form takes the menu it owns with it, and the label, which belongs to another form, must
  // still learn of that.
  delete otherForm;
  EXPECT_EQ(label->PopupMenu(), nullptr);
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // The one control left is the label.
  EXPECT_EQ(form->ControlCount(), 1);
}

TEST_F(ComponentReferences, ParentFreesChildrenItDoesNotOwn) {
  TComponent owner(nullptr);
  auto* form = new TForm(Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* button = new TButton(&owner);  // owned elsewhere, parented on the panel
  button->SetParent(panel);
  ASSERT_EQ(owner.ComponentCount(), 1);
  delete panel;
  // The button must leave its owner's list as the panel frees it; otherwise the owner, destroyed
  // at the end of the test, would free it again.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ComponentReferences, ScreenListsFormsInCreationOrder) {
  auto* a = new TForm(Application);
  auto* b = new TForm(Application);
  auto* c = new TForm(Application);
  ASSERT_EQ(Screen->FormCount(), 3);
  EXPECT_EQ(Screen->Forms(0), a);
  EXPECT_EQ(Screen->Forms(2), c);
  delete b;
  EXPECT_EQ(Screen->FormCount(), 2);
  // The form after the deleted one moves down, from index 2 to 1.
  EXPECT_EQ(Screen->Forms(1), c);
}

TEST_F(ComponentReferences, MenuItemsFormATreeOfComponents) {
  auto* form = new TForm(Application);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetName(QStringLiteral("mniFile"));
  file->SetCaption(QStringLiteral("&File"));
  auto* close = new TMenuItem(form);
  close->SetCaption(QStringLiteral("Close"));
  menu->Items()->Add(file);
  file->Add(close);
  form->SetMenu(menu);
  // Find ignores both letter case and the & that marks the shortcut key, so "file" matches
  // "&File".
  EXPECT_EQ(menu->Items()->Find(QStringLiteral("file")), file);
  // The item sits one level down, under File, so the menu is found by going up through its parent.
  EXPECT_EQ(close->GetParentMenu(), menu);
  // An item that already has a parent cannot be added a second time.
  EXPECT_THROW(menu->Items()->Add(close), EMenuError);
  int clicks = 0;
  close->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, close);
    ++clicks;
  };
  close->Click();
  close->SetEnabled(false);
  close->Click();
  // The second click came after the item was disabled and did not reach the handler.
  EXPECT_EQ(clicks, 1);
  delete file;  // frees its sub-items too
  EXPECT_EQ(menu->Items()->Count(), 0);
  // The form owned the menu and both items. Close was freed as a sub-item of File and had to leave
  // the form's list too, so only the menu remains.
  EXPECT_EQ(form->ComponentCount(), 1);
}
