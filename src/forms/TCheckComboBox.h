// TCheckComboBox: a combo box whose list can show a check box in front of every item, so that the
// user ticks several items at once; the edit part then shows the ticked items' texts joined by
// commas (the control's Caption). Without MultiSelect it is an ordinary combo box. The ticks are
// the control's own list, index-parallel to the items; the widget's list reads them through a
// model, and a click or Space in the open list toggles an item without closing the list.
#pragma once

#include "platform/vcl/StdCtrls.h"

#include <QList>
#include <QPointer>

class TCheckComboBox : public TComboBox {
  KELVAT_CLASS(TCheckComboBox)
public:
  explicit TCheckComboBox(TComponent* AOwner);

  // Widen the open list to its longest item.
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool value) { FAutoWidth = value; }
  // The display text. Writing it with MultiSelect ticks the items it names, split at commas and
  // each part trimmed (letter case ignored); without, it selects the item of that text.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  // Check boxes in the list; turning them on makes the combo an editable drop-down whose edit
  // part shows the Caption.
  bool MultiSelect() const { return FCheckCombo; }
  void SetMultiSelect(bool value);
  // The ticked items, not counting the "all" item.
  int SelectedCount() const;
  // Item 0 is an empty "all" item: ticking it ticks every item, unticking any item unticks it.
  bool FirstEmptyItem() const { return FFirstEmptyItem; }
  void SetFirstEmptyItem(bool value) { FFirstEmptyItem = value; }

  // An index outside the items raises the list's index error.
  bool GetChecked(int index) const;
  void SetChecked(int index, bool checked);
  // Every item, item 0 included, with one change event when any tick changed.
  void SetAllCheckBoxes(bool checked);
  void Clear() override;

  // The user's toggle of an item in the open list (a click, Space); tests call it too.
  void ToggleItem(int index);

protected:
  // Recomputes Caption and SelectedCount from the ticks (or from the selection without
  // MultiSelect) and shows it: on losing the focus, after the list closes, after every change of
  // ticks.
  void UpdateText();
  // Removes an item with its tick; the other ticks and the selection stay on their items.
  void DeleteItem(int index);
  void DropDown() override;
  void CloseUp() override;
  void PushItems() override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  bool WidgetEvent(QObject* watched, QEvent* event) override;

private:
  friend class TCheckListFilter;
  // Brings the tick list to the item count: new items unticked, surplus entries dropped.
  void SyncTicks();
  // Stores the ticks of items first..last (those that differ); true when any changed.
  bool StoreTicks(int first, int last, bool checked);
  // After ticks of first..last changed: the text, one change event, the changed rows redrawn.
  void TicksChanged(int first, int last);
  // Redraws rows of the list (none when first > last).
  void RedrawRows(int first, int last);
  // Events of the open list's view and viewport; true swallows the event.
  bool ListEvent(QObject* watched, QEvent* event);

  bool FAutoWidth = false;
  QString FCaption;
  bool FCheckCombo = false;
  QList<bool> FChecked;
  bool FFirstEmptyItem = true;
  // Present while the list is open; a child of the widget, so it goes with it.
  QPointer<QObject> FListFilter;
};
