// Menu items, main menus and pop-up menus; the Qt menus are rebuilt from the item tree.
#include "platform/vcl/Menus.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAction>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// Keeps menus as trees of TMenuItem objects and mirrors them into Qt menus. Tree edits and many
// setters call Changed, which climbs to the root item, finds the menu there and calls its
// MenuChanged. A main menu then has its form take the menu off and put it on again, while a pop-up
// menu fills its QMenu at each Popup. Both use BuildAction, which refreshes an item's QAction and
// recurses into its sub-items. A choice travels back from QAction::triggered to Click and on to
// OnClick. The two text functions turn shortcut numbers into key names and back.
QString ShortCutToText(TShortCut shortCut) {
  // The low byte holds the key and the sc flags sit above it: 0x4053 is scCtrl (0x4000) plus 'S'
  // (0x53) and reads "Ctrl+S".
  const int key = shortCut & 0xFF;
  if (!key) return QString();
  QString name;
  if (key >= 'A' && key <= 'Z') name = QChar(key);
  else if (key >= '0' && key <= '9') name = QChar(key);
  else if (key >= VK_F1 && key <= VK_F12) name = QStringLiteral("F%1").arg(key - VK_F1 + 1);
  else {
    switch (key) {
      case VK_RETURN: name = QStringLiteral("Enter"); break;
      case VK_ESCAPE: name = QStringLiteral("Esc"); break;
      case VK_SPACE: name = QStringLiteral("Space"); break;
      case VK_DELETE: name = QStringLiteral("Del"); break;
      case VK_INSERT: name = QStringLiteral("Ins"); break;
      case VK_BACK: name = QStringLiteral("BkSp"); break;
      case VK_TAB: name = QStringLiteral("Tab"); break;
      case VK_HOME: name = QStringLiteral("Home"); break;
      case VK_END: name = QStringLiteral("End"); break;
      case VK_PRIOR: name = QStringLiteral("PgUp"); break;
      case VK_NEXT: name = QStringLiteral("PgDn"); break;
      case VK_LEFT: name = QStringLiteral("Left"); break;
      case VK_RIGHT: name = QStringLiteral("Right"); break;
      case VK_UP: name = QStringLiteral("Up"); break;
      case VK_DOWN: name = QStringLiteral("Down"); break;
      // An unnamed key gives an empty text even with modifiers set, so TextToShortCut, which
      // compares against these names, can never match it.
      default: return QString();
    }
  }
  QString prefix;
  // The order is fixed: 0x6053 reads "Shift+Ctrl+S", whichever way round the user wrote it.
  if (shortCut & scShift) prefix += QStringLiteral("Shift+");
  if (shortCut & scCtrl) prefix += QStringLiteral("Ctrl+");
  if (shortCut & scAlt) prefix += QStringLiteral("Alt+");
  return prefix + name;
}

// Strips modifiers from the front in any order, then looks up what is left as a key name.
// "ctrl+shift+s" sets 0x4000 and 0x2000, leaves "s", finds 0x53 and returns 0x6053. Text that
// names no known key gives 0, which means no shortcut.
TShortCut TextToShortCut(const QString& text) {
  QString rest = text.trimmed();
  TShortCut mods = 0;
  for (;;) {
    if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
      mods |= scShift;
      rest = rest.mid(6);
    } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
      mods |= scCtrl;
      rest = rest.mid(5);
    } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
      mods |= scAlt;
      rest = rest.mid(4);
    } else break;
  }
  if (rest.isEmpty()) return 0;
  // Trying each key code through ShortCutToText keeps the two directions in step: a name added
  // there is understood here without a second table.
  for (int key = 1; key < 256; ++key)
    if (ShortCutToText(key).compare(rest, Qt::CaseInsensitive) == 0) return mods | key;
  return 0;
}

namespace {

// Spells out four short names for Qt, so 0x4008 goes from "Ctrl+BkSp" to "Ctrl+Backspace". No
// replacement contains a text searched for later in the chain, so a name is changed once at most.
// PortableText keeps the parsing independent of the user's language.
QKeySequence ToKeySequence(TShortCut shortCut) {
  const QString text = ShortCutToText(shortCut);
  if (text.isEmpty()) return QKeySequence();
  QString qt = text;
  qt.replace(QLatin1String("Esc"), QLatin1String("Escape"))
      .replace(QLatin1String("BkSp"), QLatin1String("Backspace"))
      .replace(QLatin1String("Ins"), QLatin1String("Insert"))
      .replace(QLatin1String("Del"), QLatin1String("Delete"));
  return QKeySequence(qt, QKeySequence::PortableText);
}

}  // namespace

// ---- TMenuItem ----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TMenuItem)
const TClassInfo& TMenuItem::StaticClassInfo() {
  // Built once, on the first call, and shared from then on. ShortCut is registered with both text
  // converters, so their key names matter beyond what the menus show.
  static const TClassInfo info =
      TClassBuilder<TMenuItem>(QStringLiteral("TMenuItem"), &TComponent::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TMenuItem::Caption, &TMenuItem::SetCaption)
          .Boolean(QStringLiteral("Checked"), &TMenuItem::Checked, &TMenuItem::SetChecked)
          .Boolean(QStringLiteral("Enabled"), &TMenuItem::Enabled, &TMenuItem::SetEnabled)
          .Boolean(QStringLiteral("Visible"), &TMenuItem::Visible, &TMenuItem::SetVisible)
          .String(QStringLiteral("Hint"), &TMenuItem::Hint, &TMenuItem::SetHint)
          .IdentInteger(QStringLiteral("ShortCut"), QStringLiteral("TShortCut"), &TMenuItem::ShortCut,
                        &TMenuItem::SetShortCut, &ShortCutToText, &TextToShortCut)
          .Integer(QStringLiteral("ImageIndex"), &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
          .Boolean(QStringLiteral("RadioItem"), &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
          .Integer(QStringLiteral("GroupIndex"), &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex)
          .Boolean(QStringLiteral("AutoCheck"), &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
          .Boolean(QStringLiteral("Default"), &TMenuItem::Default, &TMenuItem::SetDefault)
          .Event(QStringLiteral("OnClick"), &TMenuItem::OnClick)
          .Script(TScriptMembersOf<TMenuItem>()
                      .Method(QStringLiteral("procedure Click"), &TMenuItem::Click)
                      .Method(QStringLiteral("procedure Add(Item: TMenuItem)"), &TMenuItem::Add)
                      .Method(QStringLiteral("procedure Insert(Index: Integer; Item: TMenuItem)"), &TMenuItem::Insert)
                      .Method(QStringLiteral("procedure Delete(Index: Integer)"), &TMenuItem::Delete)
                      .Method(QStringLiteral("procedure Remove(Item: TMenuItem)"), &TMenuItem::Remove)
                      .Method(QStringLiteral("procedure Clear"), &TMenuItem::Clear)
                      .Method(QStringLiteral("function IndexOf(Item: TMenuItem): Integer"), &TMenuItem::IndexOf)
                      .Method(QStringLiteral("function Find(const ACaption: string): TMenuItem"), &TMenuItem::Find)
                      .Method(QStringLiteral("function IsLine: Boolean"), &TMenuItem::IsLine)
                      .Method(QStringLiteral("function GetParentMenu: TMenu"), &TMenuItem::GetParentMenu)
                      .Property(QStringLiteral("Count"), QStringLiteral("Integer"), &TMenuItem::Count, nullptr)
                      .Property(QStringLiteral("MenuIndex"), QStringLiteral("Integer"), &TMenuItem::MenuIndex, nullptr)
                      .Property(QStringLiteral("Parent"), QStringLiteral("TMenuItem"), &TMenuItem::Parent, nullptr)
                      .IndexProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TMenuItem"),
                                     &TMenuItem::Items, nullptr, true))
          .Build();
  return info;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Sub-items are taken off the list before they are deleted, so their own call to Remove finds
// nothing and causes no rebuild. Only then does this item leave its parent, while its action still
// exists, because that step can rebuild the Qt menu.
TMenuItem::~TMenuItem() {
  while (!FItems.isEmpty()) delete FItems.takeLast();
  if (FParent) FParent->Remove(this);
  delete FAction;
  delete FSubMenu;
}

void TMenuItem::SetCaption(const QString& value) {
  // A change can rebuild the whole menu bar, so an equal value stops here.
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TMenuItem::SetChecked(bool value) {
  if (value == FChecked) return;
  // The new state is stored before the siblings are cleared. Their nested calls pass false and so
  // go no further: checking B while A is checked sets B, clears A (first rebuild), then reports B
  // (second rebuild).
  FChecked = value;
  // A checked radio item unchecks the others of its group under the same parent.
  if (value && FRadioItem && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->SetChecked(false);
  Changed();
}

void TMenuItem::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Changed();
}

void TMenuItem::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed();
}

void TMenuItem::SetDefault(bool value) {
  if (value == FDefault) return;
  FDefault = value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut value) {
  FShortCut = value;
  Changed();
}

void TMenuItem::SetRadioItem(bool value) {
  FRadioItem = value;
  Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
  // Checked here because QList::at does not raise a catchable error for a bad index.
  if (index < 0 || index >= FItems.size()) throw EMenuError(QStringLiteral("Menu index out of range"));
  return FItems.at(index);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// All checks come before the first change, so a raised error leaves both items as they were. An
// index equal to Count appends; null is ignored.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->FParent) throw EMenuError(QStringLiteral("Menu inserted twice"));
  if (index < 0 || index > FItems.size()) throw EMenuError(QStringLiteral("Menu index out of range"));
  FItems.insert(index, item);
  item->FParent = this;
  Changed();
}

void TMenuItem::Delete(int index) {
  // Items raises the range error before anything is taken out.
  TMenuItem* item = Items(index);
  FItems.removeAt(index);
  // The item must lose its parent before it can go into another menu, since Insert refuses one
  // that still has a parent.
  item->FParent = nullptr;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
}

// Each deleted sub-item removes itself from FItems through its destructor, which is what ends this
// loop. Unlike the destructor's takeLast, this reports a change for each sub-item.
void TMenuItem::Clear() {
  while (!FItems.isEmpty()) delete FItems.last();
}

// Gives -1 for an item that is not a direct sub-item; Remove relies on that. The cast only serves
// the comparison with the list's non-const pointers.
int TMenuItem::IndexOf(const TMenuItem* item) const { return int(FItems.indexOf(const_cast<TMenuItem*>(item))); }

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

TMenuItem* TMenuItem::Find(const QString& caption) const {
  // Drops the '&' that marks the access key on both sides, so "open" finds "&Open". Only direct
  // sub-items are searched.
  auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
  for (TMenuItem* item : FItems)
    if (plain(item->FCaption).compare(plain(caption), Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

// Only the root item knows its menu, so the answer is null for a tree not attached to one.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  return root->FMenu;
}

// A disabled item ignores calls from code and script as well as from the user. The check state
// changes first, so OnClick already sees the new value.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

void TMenuItem::Changed() {
  // Items outside a menu have nobody to tell, and a menu being destroyed must not start rebuilding
  // itself.
  if (TMenu* menu = GetParentMenu(); menu && !menu->IsDestroying()) menu->MenuChanged();
}

QAction* TMenuItem::BuildAction() {
  // The action is made once and then refreshed, so triggered is connected a single time. The item
  // deletes its action, so the captured pointer does not outlive the item.
  if (!FAction) {
    FAction = new QAction();
    TMenuItem* self = this;
    QObject::connect(FAction, &QAction::triggered, [self] { CallSafely(self, [self] { self->Click(); }); });
  }
  FAction->setText(FCaption);
  FAction->setSeparator(IsLine());
  FAction->setEnabled(FEnabled);
  FAction->setVisible(FVisible);
  // Qt shows a check mark only on a checkable action, so a plain item becomes checkable while it
  // is checked.
  FAction->setCheckable(FChecked || FAutoCheck || FRadioItem);
  // Setting the state from code does not emit triggered, so a refresh never runs Click.
  FAction->setChecked(FChecked);
  FAction->setShortcut(ToKeySequence(FShortCut));
  FAction->setStatusTip(FHint);
  QFont font = FAction->font();
  font.setBold(FDefault);
  FAction->setFont(font);
  if (FItems.isEmpty()) {
    // The action lets go of the sub-menu before it is deleted.
    FAction->setMenu(nullptr);
    delete FSubMenu;
    FSubMenu = nullptr;
  } else {
    if (!FSubMenu) FSubMenu = new QMenu();
    // The sub-items' actions have no Qt parent, so clear takes them out without deleting them and
    // they can be added again.
    FSubMenu->clear();
    FSubMenu->setTitle(FCaption);
    for (TMenuItem* item : FItems) FSubMenu->addAction(item->BuildAction());
    FAction->setMenu(FSubMenu);
  }
  return FAction;
}

// ---- TMenu, TMainMenu, TPopupMenu ---------------------------------------------------------------

KELVAT_REGISTER_CLASS(TMenu)
const TClassInfo& TMenu::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMenu>(QStringLiteral("TMenu"), &TComponent::StaticClassInfo())
                                     .Script(TScriptMembersOf<TMenu>().Property(
                                         QStringLiteral("Items"), QStringLiteral("TMenuItem"), &TMenu::Items, nullptr))
                                     .Build();
  return info;
}

// The root has no owner, so the menu deletes it itself. Its FMenu link is what GetParentMenu finds
// at the top of the tree.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  // Cutting the link first keeps changes made while the tree is freed from calling back into a
  // half-destroyed menu.
  FItems->FMenu = nullptr;
  delete FItems;
}

// Searches level by level, so of two items with the same shortcut the one nearer the top wins.
// Disabled and hidden items count too. Zero never matches, since it stands for no shortcut.
TMenuItem* TMenu::FindItemByShortCut(TShortCut shortCut) const {
  QList<TMenuItem*> pending{FItems};
  while (!pending.isEmpty()) {
    TMenuItem* item = pending.takeFirst();
    if (item != FItems && item->ShortCut() == shortCut && shortCut != 0) return item;
    for (int i = 0; i < item->Count(); ++i) pending.append(item->Items(i));
  }
  return nullptr;
}

KELVAT_REGISTER_CLASS(TMainMenu)
const TClassInfo& TMainMenu::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMainMenu>(QStringLiteral("TMainMenu"), &TMenu::StaticClassInfo()).Creatable().Build();
  return info;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Only adds entries; taking old ones off the bar is left to the caller.
void TMainMenu::BuildMenuBar(QMenuBar* bar) {
  for (int i = 0; i < Items()->Count(); ++i) bar->addAction(Items()->Items(i)->BuildAction());
}

void TMainMenu::MenuChanged() {
  // Without a form, or before its window exists, there is no bar to refresh.
  if (FForm && FForm->HandleAllocated()) {
    // The bar's height depends on whether any entry is visible; the form recomputes both.
    TForm* form = FForm;
    // The form is reached through a local copy because SetMenu also maintains FForm, which may
    // change during this call.
    form->SetMenu(nullptr);
    form->SetMenu(this);
  }
}

KELVAT_REGISTER_CLASS(TPopupMenu)
const TClassInfo& TPopupMenu::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TPopupMenu>(QStringLiteral("TPopupMenu"), &TMenu::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("AutoPopup"), &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup)
          .Event(QStringLiteral("OnPopup"), &TPopupMenu::OnPopup)
          .Script(TScriptMembersOf<TPopupMenu>()
                      .Method(QStringLiteral("procedure Popup(X, Y: Integer)"), &TPopupMenu::Popup)
                      .Property(QStringLiteral("PopupComponent"), QStringLiteral("TComponent"),
                                &TPopupMenu::PopupComponent, &TPopupMenu::SetPopupComponent))
          .Build();
  return info;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Runs before the base class frees the items. Their actions are not children of this QMenu, so
// each is deleted once, by its item.
TPopupMenu::~TPopupMenu() { delete FQMenu; }

void TPopupMenu::Popup(int x, int y) {
  // Runs before the menu is filled, so a handler can still add, hide or check items for this
  // showing. It also runs when there are no widgets to show.
  if (OnPopup) OnPopup(this);
  if (!WidgetsAvailable()) return;
  if (!FQMenu) FQMenu = new QMenu();
  FQMenu->clear();
  for (int i = 0; i < Items()->Count(); ++i) FQMenu->addAction(Items()->Items(i)->BuildAction());
  // Blocks in a nested event loop until the menu closes.
  FQMenu->exec(QPoint(x, y));
}

void TPopupMenu::SetPopupComponent(TComponent* value) {
  FPopupComponent = value;
  // Asks to be told when the component is freed, so that Notification can clear the pointer.
  if (value) value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Comparing with the current component lets a late notice from an earlier one pass without
  // effect.
  if (operation == opRemove && component == FPopupComponent) FPopupComponent = nullptr;
}
