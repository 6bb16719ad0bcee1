// Menus: TMenuItem trees under a TMainMenu (a form's menu bar) or a TPopupMenu (a control's
// context menu). Items are components like any other (named, owned, found by name); the tree is
// their own Items list, and the Qt menu is rebuilt from it whenever it changes.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class TMenu;

using TShortCut = int;
// "Ctrl+S" and back, with the key names the class library's menus show.
QString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const QString& text);
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

class TMenuItem : public TComponent {
  KELVAT_CLASS(TMenuItem)
public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the sub-items and leaves the parent item.
  ~TMenuItem() override;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);  // "-" makes a separator
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  QString Hint() const { return FHint; }
  void SetHint(const QString& value) { FHint = value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value) { FAutoCheck = value; }
  // The item a double click stands for, shown in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool IsLine() const { return FCaption == QStringLiteral("-"); }

  int Count() const { return int(FItems.size()); }
  // Raises EMenuError "Menu index out of range" outside 0..Count-1.
  TMenuItem* Items(int index) const;
  TMenuItem* operator[](int index) const { return Items(index); }
  TMenuItem* Parent() const { return FParent; }
  // Raises EMenuError "Menu inserted twice" for an item that already has a parent.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Delete(int index);  // takes the item out without freeing it
  void Remove(TMenuItem* item);
  void Clear();  // frees the sub-items
  int IndexOf(const TMenuItem* item) const;
  int MenuIndex() const;
  // The sub-item with that caption, ignoring '&' and letter case; null when none.
  TMenuItem* Find(const QString& caption) const;
  // The menu the item's tree hangs from, or null.
  TMenu* GetParentMenu() const;

  // As the user's choice: AutoCheck toggles Checked, then OnClick.
  virtual void Click();

  TNotifyEvent OnClick;

private:
  friend class TMenu;
  friend class TMainMenu;
  friend class TPopupMenu;
  void Changed();
  // Makes (or refreshes) the item's action and, for an item with sub-items, its sub-menu.
  QAction* BuildAction();

  QString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  QString FHint;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  bool FRadioItem = false;
  int FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FDefault = false;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item only
  QList<TMenuItem*> FItems;
  QAction* FAction = nullptr;  // owned by the item
  QMenu* FSubMenu = nullptr;   // owned by the item
};

KELVAT_DECLARE_EXCEPTION(EMenuError, Exception)

class TMenu : public TComponent {
  KELVAT_CLASS(TMenu)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The invisible root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return FItems; }
  // The item anywhere in the tree whose ShortCut is shortCut, or null.
  TMenuItem* FindItemByShortCut(TShortCut shortCut) const;

  // Called when any item of the tree changes; rebuilds the Qt menu.
  virtual void MenuChanged() {}

private:
  TMenuItem* FItems;
};

class TMainMenu : public TMenu {
  KELVAT_CLASS(TMainMenu)
public:
  explicit TMainMenu(TComponent* AOwner);

  void MenuChanged() override;
  // The form whose Menu this is (set by TForm::SetMenu).
  TForm* Form() const { return FForm; }

private:
  // The bridge: fills a form's menu bar with the tree. The form calls it on changes.
  void BuildMenuBar(QMenuBar* bar);
  friend class TForm;
  TForm* FForm = nullptr;
};

class TPopupMenu : public TMenu {
  KELVAT_CLASS(TPopupMenu)
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Shows the menu at a screen position and returns once it closes (an item's OnClick has run).
  void Popup(int x, int y);
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  // The control whose context menu opened this menu.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* value);

  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  QMenu* FQMenu = nullptr;
};
