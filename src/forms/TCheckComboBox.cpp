// The check-box combo box and its bridge: a list model that reads the items and ticks from the
// control (reset once per change of the items, one row redrawn per tick), and an event filter on
// the open list that turns presses and Space into ticks and keeps the list open.
#include "forms/TCheckComboBox.h"

#include "platform/vcl/WidgetBridge.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The items and ticks as the widget's list sees them; the control stays their owner.
class TCheckComboModel : public QAbstractListModel {
public:
  TCheckComboModel(const TCheckComboBox& combo, QObject* parent) : QAbstractListModel(parent), FCombo(combo) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FCombo.Items()->Count(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= FCombo.Items()->Count()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return FCombo.Items()->Strings(index.row());
      case Qt::CheckStateRole:
        if (!FCombo.MultiSelect()) return {};
        return FCombo.GetChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowsChanged(int first, int last) { Q_EMIT dataChanged(index(first), index(last), {Qt::CheckStateRole}); }

private:
  const TCheckComboBox& FCombo;
};

TCheckComboModel* ModelOf(QComboBox& box) { return dynamic_cast<TCheckComboModel*>(box.model()); }

void PushCheckItems(const TCheckComboBox& c, QComboBox& w) {
  if (TCheckComboModel* model = ModelOf(w)) model->Reset();
  w.setCurrentIndex(c.ItemIndex());
  // The edit part shows what the control says (the Caption with MultiSelect), never typing.
  if (QLineEdit* edit = w.lineEdit()) {
    edit->setReadOnly(true);
    w.setEditText(c.Text());
  }
}

void PushCheckText(const TCheckComboBox& c, QComboBox& w) {
  if (w.isEditable()) w.setEditText(c.Text());
}

}  // namespace

// Sees the application's events while the list is open, the list's view and viewport among them.
class TCheckListFilter : public QObject {
public:
  TCheckListFilter(TCheckComboBox* combo, QObject* parent) : QObject(parent), FCombo(combo) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool swallow = false;
    CallSafely(FCombo, [&] { swallow = FCombo->ListEvent(watched, event); });
    return swallow;
  }

private:
  TCheckComboBox* FCombo;
};

KELVAT_REGISTER_CLASS(TCheckComboBox)
const TClassInfo& TCheckComboBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TCheckComboBox>(QStringLiteral("TCheckComboBox"), &TComboBox::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("AutoWidth"), &TCheckComboBox::FAutoWidth)
          .String(QStringLiteral("Caption"), &TCheckComboBox::Caption, &TCheckComboBox::SetCaption)
          .Boolean(QStringLiteral("MultiSelect"), &TCheckComboBox::MultiSelect, &TCheckComboBox::SetMultiSelect)
          .Integer(QStringLiteral("SelectedCount"), &TCheckComboBox::SelectedCount, nullptr)
          .Build();
  return info;
}

TCheckComboBox::TCheckComboBox(TComponent* AOwner) : TComboBox(AOwner) {}

void TCheckComboBox::SetCaption(const QString& value) {
  if (FCheckCombo) {
    SyncTicks();
    FChecked.fill(false);
    RedrawRows(0, int(FChecked.size()) - 1);
    // Commas alone separate, so an item with a blank in its text ("New York") is named whole,
    // and an empty part (a doubled or trailing comma) names no item, not the "all" item.
    for (const QString& part : value.split(QLatin1Char(','))) {
      const QString name = part.trimmed();
      if (name.isEmpty()) continue;
      for (int i = 0; i < Items()->Count(); ++i) {
        if (Items()->Strings(i).compare(name, Qt::CaseInsensitive) == 0) {
          SetChecked(i, true);
          break;
        }
      }
    }
  } else {
    int index = -1;
    for (int i = 0; i < Items()->Count() && index < 0; ++i)
      if (Items()->Strings(i).compare(value, Qt::CaseInsensitive) == 0) index = i;
    SetItemIndex(index);
  }
  UpdateText();
}

void TCheckComboBox::SetMultiSelect(bool value) {
  FCheckCombo = value;
  if (value) SetStyle(csDropDown);
  PushItems();
}

int TCheckComboBox::SelectedCount() const {
  if (!FCheckCombo) return 0;
  int count = 0;
  for (int i = FFirstEmptyItem ? 1 : 0; i < Items()->Count(); ++i)
    if (GetChecked(i)) ++count;
  return count;
}

bool TCheckComboBox::GetChecked(int index) const {
  Items()->Strings(index);  // raises the list's index error outside the items
  return index < FChecked.size() && FChecked[index];
}

void TCheckComboBox::SyncTicks() {
  const int count = Items()->Count();
  if (FChecked.size() > count) FChecked.resize(count);
  while (FChecked.size() < count) FChecked.append(false);
}

bool TCheckComboBox::StoreTicks(int first, int last, bool checked) {
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    if (FChecked[i] == checked) continue;
    FChecked[i] = checked;
    changed = true;
  }
  return changed;
}

void TCheckComboBox::RedrawRows(int first, int last) {
  if (first > last) return;
  if (auto* box = qobject_cast<QComboBox*>(Handle())) {
    if (TCheckComboModel* model = ModelOf(*box)) {
      TWidgetUpdate guard(this);
      model->RowsChanged(first, last);
    }
  }
}

void TCheckComboBox::TicksChanged(int first, int last) {
  UpdateText();
  Change();
  RedrawRows(first, last);
}

void TCheckComboBox::SetChecked(int index, bool checked) {
  Items()->Strings(index);
  SyncTicks();
  const int last = int(FChecked.size()) - 1;
  if (index == 0 && FFirstEmptyItem) {
    // The "all" item: every tick at once, one change event.
    if (StoreTicks(0, last, checked)) TicksChanged(0, last);
    return;
  }
  if (FChecked[index] == checked) return;
  FChecked[index] = checked;
  // An item unticked leaves "all" no longer true.
  if (!checked && FFirstEmptyItem && FChecked[0]) {
    FChecked[0] = false;
    RedrawRows(0, 0);
  }
  TicksChanged(index, index);
}

void TCheckComboBox::SetAllCheckBoxes(bool checked) {
  SyncTicks();
  const int last = int(FChecked.size()) - 1;
  if (last >= 0 && StoreTicks(0, last, checked)) TicksChanged(0, last);
}

void TCheckComboBox::ToggleItem(int index) {
  if (index < 0 || index >= Items()->Count()) return;
  SetChecked(index, !GetChecked(index));
}

void TCheckComboBox::Clear() {
  TComboBox::Clear();
  FChecked.clear();
}

void TCheckComboBox::DeleteItem(int index) {
  Items()->Strings(index);
  SyncTicks();
  const bool wasTicked = FChecked[index];
  const int selected = ItemIndex();
  FChecked.removeAt(index);
  Items()->Delete(index);
  // The selection stays on its item too, or goes with it.
  if (selected == index) SetItemIndex(-1);
  else if (selected > index) SetItemIndex(selected - 1);
  if (wasTicked) UpdateText();
}

void TCheckComboBox::UpdateText() {
  FCaption.clear();
  if (FCheckCombo) {
    SyncTicks();
    QStringList ticked;
    for (int i = FFirstEmptyItem ? 1 : 0; i < FChecked.size(); ++i)
      if (FChecked[i]) ticked.append(Items()->Strings(i));
    FCaption = ticked.join(QLatin1Char(','));
  } else if (ItemIndex() >= 0) {
    FCaption = Items()->Strings(ItemIndex());
  }
  TControl::SetText(FCaption);
  PushWidget(*this, PushCheckText);
}

void TCheckComboBox::DropDown() {
  TComboBox::DropDown();
  auto* box = qobject_cast<QComboBox*>(Handle());
  if (!box) return;
  // While the list is open its events come here before the list's own handling, which would take
  // a click's release or Return as the choice of an item and close the list.
  if (FCheckCombo && !FListFilter) {
    FListFilter = new TCheckListFilter(this, box);
    qApp->installEventFilter(FListFilter);
  }
  if (!FAutoWidth) {
    box->view()->setMinimumWidth(0);
    return;
  }
  // As wide as the longest item, with room for the list's scroll bar.
  const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
  QFont font = ToQFont(*Font());
  font.setWeight(font.bold() ? QFont::Bold : QFont::Normal);
  const QFontMetrics metrics(font);
  int width = Width() - 2 * scrollBar;
  for (int i = 0; i < Items()->Count(); ++i) width = std::max(width, metrics.horizontalAdvance(Items()->Strings(i)));
  box->view()->setMinimumWidth(width + 2 * scrollBar);
}

void TCheckComboBox::CloseUp() {
  if (FListFilter) {
    // Not deleted at once: CloseUp may run inside the filter's own call (Return).
    qApp->removeEventFilter(FListFilter);
    FListFilter->deleteLater();
    FListFilter.clear();
  }
  TComboBox::CloseUp();
  UpdateText();
}

void TCheckComboBox::PushItems() { PushWidget(*this, PushCheckItems); }

QWidget* TCheckComboBox::CreateWidget(QWidget* parentWidget) {
  auto* box = static_cast<QComboBox*>(TComboBox::CreateWidget(parentWidget));
  box->setModel(new TCheckComboModel(*this, box));
  return box;
}

void TCheckComboBox::InitWidget() {
  TComboBox::InitWidget();
  auto* box = qobject_cast<QComboBox*>(Handle());
  if (!box) return;
  // The delegate that draws the check boxes the model's rows carry.
  box->setItemDelegate(new QStyledItemDelegate(box));
}

bool TCheckComboBox::ListEvent(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QComboBox*>(Handle());
  if (!FCheckCombo || !box) return false;
  QAbstractItemView* view = box->view();
  if (watched == view->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // Presses on the scroll bar never reach the viewport, so they toggle nothing.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        if (index.isValid()) ToggleItem(index.row());
        return event->type() == QEvent::MouseButtonDblClick;
      }
      case QEvent::MouseButtonRelease:
        // The release would choose the item and close the list.
        return true;
      default: return false;
    }
  }
  if (watched == view && event->type() == QEvent::ShortcutOverride) {
    // The list would take Return as the choice of its current item before the key arrives.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    event->accept();
    return true;
  }
  if (watched == view && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Space:
        if (view->currentIndex().isValid()) ToggleItem(view->currentIndex().row());
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Closes the list without choosing an item: the ticks are the choice.
        box->hidePopup();
        return true;
      default: return false;
    }
  }
  return false;
}

bool TCheckComboBox::WidgetEvent(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && ControlOfWidget(qobject_cast<QWidget*>(watched)) == this &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    UpdateText();
  return TComboBox::WidgetEvent(watched, event);
}
