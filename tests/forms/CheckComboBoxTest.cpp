// The check-box combo box: the tick rules (the "all" item, the count, one change event per
// change), Caption read and written, and the open list under the offscreen platform: clicks and
// Space tick without closing it, the scroll bar ticks nothing, only the changed row is redrawn.
#include "../platform/vcl/VclTestSupport.h"

#include "forms/TCheckComboBox.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <functional>

namespace {

// Drives TCheckComboBox at two levels. The plain tests build a control without a parent, fill it,
// call it directly and compare ticks, caption, selected count and change count. The fixture puts
// the control on a shown form, takes Qt's combo box and list view out of it and sends mouse and
// key events to them. Its counters gather change events, changed rows and model resets meanwhile.
// The widget is asked for only after the form is shown, and the view is used only after the list
// has been opened.
void SetItems(TCheckComboBox& combo, const QStringList& items) {
  combo.Items()->BeginUpdate();
  combo.Items()->Clear();
  combo.Items()->AddStrings(items);
  combo.Items()->EndUpdate();
}
void SetItems(TCheckComboBox* combo, const QStringList& items) { SetItems(*combo, items); }

// Reads the ticks one by one through GetChecked. List equality also compares the length, so a
// missing or surplus item fails the comparison too.
QList<bool> Ticks(const TCheckComboBox& combo) {
  QList<bool> ticks;
  for (int i = 0; i < combo.Items()->Count(); ++i) ticks.append(combo.GetChecked(i));
  return ticks;
}

// One row of the table: Steps runs on a fresh combo holding an empty item, A, B and C, and the
// fields after it are the expected outcome. Ticks lists the empty item first; SelectedCount leaves
// that item out when FirstEmptyItem makes it the "all" item.
struct TTickCase {
  const char* Name;
  bool FirstEmptyItem;
  std::function<void(TCheckComboBox&)> Steps;
  QList<bool> Ticks;
  QString Caption;
  int SelectedCount;
  int Changes;
};

TEST(CheckComboBox, TickRules) {
  const TTickCase cases[] = {
      {"all ticks every item once",
       true,
       [](TCheckComboBox& c) { c.SetChecked(0, true); },
       {true, true, true, true},
       "A,B,C",
       3,
       1},
      {"one item", true, [](TCheckComboBox& c) { c.SetChecked(2, true); }, {false, false, true, false}, "B", 1, 1},
      {"unticking an item unticks all",
       true,
       [](TCheckComboBox& c) {
         // The first call ticks all four boxes. Taking B (index 2) out then drops the tick of item
         // 0 as well, so A and C remain. That is one change event for each call, two in all.
         c.SetChecked(0, true);
         c.SetChecked(2, false);
       },
       {false, true, false, true},
       "A,C",
       2,
       2},
      {"each item by hand leaves all alone",
       true,
       [](TCheckComboBox& c) {
         // The "all" item passes its tick down but does not pick one up: with A, B and C all
         // ticked, item 0 still reads false.
         for (int i = 1; i <= 3; ++i) c.SetChecked(i, true);
       },
       {false, true, true, true},
       "A,B,C",
       3,
       3},
      {"a tick set again changes nothing",
       true,
       [](TCheckComboBox& c) {
         // Only the first of these three calls alters a tick. Item 1 is already ticked at the
         // second and item 3 already unticked at the third, so one change is expected.
         c.SetChecked(1, true);
         c.SetChecked(1, true);
         c.SetChecked(3, false);
       },
       {false, true, false, false},
       "A",
       1,
       1},
      {"all unticked again",
       true,
       [](TCheckComboBox& c) {
         c.SetChecked(0, true);
         c.SetChecked(0, false);
       },
       {false, false, false, false},
       "",
       0,
       2},
      {"every box at once",
       true,
       [](TCheckComboBox& c) {
         c.SetAllCheckBoxes(true);
         c.SetAllCheckBoxes(true);
       },
       {true, true, true, true},
       "A,B,C",
       3,
       1},
      {"item 0 is an item like the others without the all item",
       false,
       [](TCheckComboBox& c) {
         // With FirstEmptyItem off, the empty text is a caption part of its own, which gives ",A",
         // and the item counts, which gives 2.
         c.SetChecked(0, true);
         c.SetChecked(1, true);
       },
       {true, true, false, false},
       ",A",
       2,
       2},
  };
  for (const TTickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckComboBox combo(nullptr);
    combo.SetMultiSelect(true);
    combo.SetFirstEmptyItem(c.FirstEmptyItem);
    SetItems(combo, QStringList{QString(), "A", "B", "C"});
    int changes = 0;
    // Attached after the items are in, so that filling the list cannot add to the count.
    combo.OnChange = [&](TObject*) { ++changes; };
    c.Steps(combo);
    EXPECT_EQ(Ticks(combo), c.Ticks);
    EXPECT_EQ(combo.Caption(), c.Caption);
    EXPECT_EQ(combo.Text(), c.Caption);
    EXPECT_EQ(combo.SelectedCount(), c.SelectedCount);
    EXPECT_EQ(changes, c.Changes);
  }
}

TEST(CheckComboBox, AllWithoutOtherItemsCountsNothingAndNewItemsComeUnticked) {
  TCheckComboBox combo(nullptr);
  combo.SetMultiSelect(true);
  combo.Items()->Add(QString());
  // FirstEmptyItem is not set in this test, so the count of 0 below also shows that item 0 is the
  // "all" item by default.
  combo.SetChecked(0, true);
  EXPECT_TRUE(combo.GetChecked(0));
  EXPECT_EQ(combo.SelectedCount(), 0);
  EXPECT_EQ(combo.Caption(), QString());
  // Added while "all" is ticked, the item still starts unticked: the tick reached only the items
  // present when it was set.
  combo.Items()->Add(QStringLiteral("late"));
  EXPECT_FALSE(combo.GetChecked(1));
  EXPECT_EQ(combo.SelectedCount(), 0);
  // With two items the valid indexes are 0 and 1. Reading past the end and writing before the
  // start both throw.
  EXPECT_THROW(combo.GetChecked(2), EStringListError);
  EXPECT_THROW(combo.SetChecked(-1, true), EStringListError);
  // The tick at index 0 has to go with its item, or the next item added there would come up
  // ticked.
  combo.Clear();
  combo.Items()->Add(QStringLiteral("fresh"));
  EXPECT_FALSE(combo.GetChecked(0));
}

TEST(CheckComboBox, CaptionWrittenAndReadBack) {
  struct TCase {
    QString Written;
    QList<bool> Ticks;
    QString Caption;
  };
  const TCase cases[] = {
      {"A, C", {false, true, false, true, false}, "A,C"},
      // Commas alone separate: an item with a blank is named whole, in any letter case.
      {"new york ,  a", {false, true, false, false, true}, "A,New York"},
      {"zzz", {false, false, false, false, false}, ""},
      // An empty part names nothing (not the empty "all" item).
      {"", {false, false, false, false, false}, ""},
      {"B,,", {false, false, true, false, false}, "B"},
      // The control's own text written back gives the same ticks.
      {"A,New York", {false, true, false, false, true}, "A,New York"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Written.toStdString());
    TCheckComboBox combo(nullptr);
    combo.SetMultiSelect(true);
    SetItems(combo, QStringList{QString(), "A", "B", "C", "New York"});
    combo.SetChecked(3, true);  // cleared by the write
    // The write replaces the ticks as a whole and trims the blanks around each part. Reading back
    // follows the item order and the items' own spelling, so "new york ,  a" returns as "A,New
    // York".
    combo.SetCaption(c.Written);
    EXPECT_EQ(Ticks(combo), c.Ticks);
    EXPECT_EQ(combo.Caption(), c.Caption);
  }

  // Without MultiSelect the Caption is the selection.
  TCheckComboBox single(nullptr);
  SetItems(single, QStringList{"Red", "Green"});
  single.SetCaption(QStringLiteral("green"));
  EXPECT_EQ(single.ItemIndex(), 1);
  EXPECT_EQ(single.Caption(), QStringLiteral("Green"));
  EXPECT_EQ(single.Text(), QStringLiteral("Green"));
  // The count is of ticks, not of the selection, so it stays 0 although an item is selected.
  EXPECT_EQ(single.SelectedCount(), 0);
  // A text that matches no item clears the selection instead of keeping "Green".
  single.SetCaption(QStringLiteral("Blue"));
  EXPECT_EQ(single.ItemIndex(), -1);
  EXPECT_EQ(single.Caption(), QString());
}

// The open list under the offscreen platform.
class CheckComboList : public TVclTest {
protected:
  void SetUp() override {
    TVclTest::SetUp();
    // The form gets Application as its owner and the combo gets the form; the fixture only borrows
    // both pointers and deletes neither.
    Form = new TForm(Application);
    Combo = new TCheckComboBox(Form);
    Combo->SetParent(Form);
    Combo->SetMultiSelect(true);
    SetItems(Combo, QStringList{QString(), "A", "B", "C"});
    Combo->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    Box = qobject_cast<QComboBox*>(WidgetOf(Combo));
    ASSERT_NE(Box, nullptr);
    QObject::connect(Box->model(), &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& a, const QModelIndex& b) {
                       Redrawn.append({a.row(), b.row()});
                     });
    QObject::connect(Box->model(), &QAbstractItemModel::modelReset, [this] { ++Resets; });
    DropDown();
    View = Box->view();
    ASSERT_TRUE(View->isVisible());
  }
  // Opens the list and lets the moment pass in which the list ignores a release (a press that
  // opened it), so that what follows is handled as a later click would be.
  void DropDown() {
    Combo->SetDroppedDown(true);
    QElapsedTimer timer;
    timer.start();
    // Events are processed during the wait so that Qt's timers and painting go on, and the short
    // sleep keeps the loop from spinning. The extra 100 ms is a margin over the double-click
    // interval.
    while (timer.elapsed() < QApplication::doubleClickInterval() + 100) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
  }
  void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // carries the left one.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  void Click(QWidget* target, QPoint at) {
    Mouse(target, QEvent::MouseButtonPress, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
  }
  // The view's viewport receives the mouse events, and visualRect is given in its coordinates. The
  // row must be scrolled into sight for the click to hit it.
  void ClickItem(int row) { Click(View->viewport(), View->visualRect(Box->model()->index(row, 0)).center()); }
  void Key(int key, const QString& text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(View, &event);
  }

  TForm* Form = nullptr;
  TCheckComboBox* Combo = nullptr;
  QComboBox* Box = nullptr;
  QAbstractItemView* View = nullptr;
  int Changes = 0;
  int Resets = 0;
  // First and last row of each dataChanged signal since SetUp, in order of arrival; a redraw of
  // one row shows as two equal numbers.
  QList<QPair<int, int>> Redrawn;
};

TEST_F(CheckComboList, ClicksTickAndKeepTheListOpen) {
  ClickItem(1);
  ClickItem(3);
  EXPECT_TRUE(View->isVisible());
  EXPECT_EQ(Ticks(*Combo), QList<bool>({false, true, false, true}));
  EXPECT_EQ(Combo->Caption(), QStringLiteral("A,C"));
  EXPECT_EQ(Combo->ItemIndex(), -1);  // a click ticks, it never selects
  EXPECT_EQ(Changes, 2);
  // Each tick redraws its own row; the list is never rebuilt for it.
  EXPECT_EQ(Redrawn, (QList<QPair<int, int>>{{1, 1}, {3, 3}}));
  EXPECT_EQ(Resets, 0);
  // The tick must reach the Qt model too, because item delegates take the check box they draw from
  // this role.
  EXPECT_EQ(Box->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  ClickItem(3);
  EXPECT_FALSE(Combo->GetChecked(3));
  EXPECT_TRUE(View->isVisible());
}

TEST_F(CheckComboList, SpaceTogglesTheCurrentItemAndReturnClosesWithoutChoosing) {
  View->setCurrentIndex(Box->model()->index(2, 0));
  Key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_TRUE(Combo->GetChecked(2));
  EXPECT_TRUE(View->isVisible());
  Key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_FALSE(Combo->GetChecked(2));
  // The third press ticks B again (on, off, on), so that there is a caption to look for after
  // Return.
  Key(Qt::Key_Space, QStringLiteral(" "));
  Key(Qt::Key_Return);
  EXPECT_FALSE(View->isVisible());
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // The edit part shows the Caption, after the list has closed too.
  ASSERT_NE(Box->lineEdit(), nullptr);
  EXPECT_TRUE(Box->lineEdit()->isReadOnly());
  EXPECT_EQ(Box->lineEdit()->text(), QStringLiteral("B"));
}

TEST_F(CheckComboList, ScrollBarClicksTickNothing) {
  Combo->SetDroppedDown(false);
  QStringList many{QString()};
  // Forty items besides the empty one are more than the open list shows at once, which the scroll
  // bar check below relies on.
  for (int i = 1; i <= 40; ++i) many.append(QStringLiteral("item %1").arg(i));
  SetItems(Combo, many);
  DropDown();
  QScrollBar* bar = View->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // Two spots are tried, the middle of the bar and its lower end, as a style may treat them as
  // different parts.
  Click(bar, QPoint(bar->width() / 2, bar->height() / 2));
  Click(bar, QPoint(bar->width() / 2, bar->height() - 2));
  EXPECT_TRUE(View->isVisible());
  EXPECT_EQ(Combo->SelectedCount(), 0);
  EXPECT_EQ(Changes, 0);
}

TEST_F(CheckComboList, AutoWidthWidensTheListToItsLongestItem) {
  Combo->SetDroppedDown(false);
  const QString longText(60, QLatin1Char('W'));
  Combo->Items()->Add(longText);
  const int textWidth = QFontMetrics(Box->font()).horizontalAdvance(longText);
  // Precondition for both halves: if the control were already as wide as the text, the two width
  // checks would prove nothing about AutoWidth.
  ASSERT_GT(textWidth, Combo->Width());
  Combo->SetDroppedDown(true);
  EXPECT_LT(View->width(), textWidth);
  Combo->SetDroppedDown(false);
  // Set while the list is closed, so the next opening is the one that has to apply the new width.
  Combo->SetAutoWidth(true);
  Combo->SetDroppedDown(true);
  EXPECT_GE(View->width(), textWidth);
}

}  // namespace
