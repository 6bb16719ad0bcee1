// The grid's widget on the offscreen platform: a two-line header, a hidden column, the footer
// staying under its columns through a resize and a horizontal scroll, selection modes, keys
// going through the class library's key events first, rows written directly, scroll bars and
// picture columns.
#include "platform/grid/NextGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace {

// Builds the one QApplication on the first call and returns the same one afterwards, since Qt
// allows a single instance per process. The argument count and array are static because
// QApplication keeps referring to them for as long as it lives. It is left undeleted, so every
// test in the run shares it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "kelvat_grid_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Each test starts from a fresh form with a grid of 5 columns and 50 rows, where a cell's text is
// row * 10 + column: column 1, row 3 holds "31". The texts are therefore unique, and a test can
// tell from a text alone which cell it came from.
class TGridWidgetTest : public ::testing::Test {
protected:
  // The application has to exist before the first widget is made, so App() comes first. The view
  // is looked up only after the form is shown and its events have run. A failed assertion here
  // makes gtest skip the test body, so no test runs with a null View.
  void SetUp() override {
    App();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 500, 400);
    Grid = new TNextGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 400, 300);
    // Column 1 is the only number column; the others hold text, even though their cells contain
    // digits.
    for (int c = 0; c < 5; ++c) Grid->Columns()->Add(c == 1 ? ckNumber : ckText, QStringLiteral("Col %1").arg(c));
    Grid->AddRow(50);
    for (int r = 0; r < 50; ++r)
      for (int c = 0; c < 5; ++c) Grid->SetCells(c, r, QString::number(r * 10 + c));
    Form->Show();
    QApplication::processEvents();
    View = WidgetOf(Grid)->findChild<QTableView*>();
    ASSERT_NE(View, nullptr);
  }
  // Deleting the form is the only cleanup, because the controls are created with the form as their
  // owner. Pending events then run before the next test builds its own form.
  void TearDown() override {
    delete Form;
    QApplication::processEvents();
  }
  // Looks only at direct children of the grid's widget and returns the first match, so it relies
  // on View being set already. Widgets nested inside the view are not considered.
  QWidget* FooterStrip() const {
    // The footer is the frame's child that is neither the view nor the scroll bar.
    for (QWidget* w : WidgetOf(Grid)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != View && !qobject_cast<QScrollBar*>(w)) return w;
    // Callers have to check for null, which means no footer widget exists.
    return nullptr;
  }
  // Takes the row first, like Qt's model index and unlike the grid's own cell calls, which take
  // the column first. The cell must be scrolled into view for the click to land on it. sendEvent
  // delivers at once, so the selection can be checked straight after the call.
  void Click(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // visualRect answers in viewport coordinates, which is why both events go to the viewport and
    // not to the view itself.
    const QRect r = View->visualRect(View->model()->index(row, col));
    const QPoint p = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, p, View->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(View->viewport(), &press);
    // On a release the set of held buttons no longer contains the one that was let go, hence
    // Qt::NoButton beside Qt::LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, p, View->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(View->viewport(), &release);
  }
  TForm* Form = nullptr;
  TNextGrid* Grid = nullptr;
  QTableView* View = nullptr;
};

TEST_F(TGridWidgetTest, TwoLineCaptionGrowsTheHeader) {
  const int oneLine = View->horizontalHeader()->height();
  EXPECT_GE(oneLine, Grid->HeaderSize());
  Grid->Columns()->Item(2)->Header()->SetCaption(QStringLiteral("Unit\nprice"));
  QApplication::processEvents();
  const int twoLines = View->horizontalHeader()->height();
  // The 8 pixels of slack demand a real second line of text, not just a little extra padding.
  EXPECT_GT(twoLines, oneLine + 8);
  EXPECT_EQ(View->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Unit\nprice"));
  // The rows start below the taller header.
  EXPECT_GE(View->viewport()->geometry().top(), twoLines);
}

TEST_F(TGridWidgetTest, HiddenColumnIsNotShownAndKeepsItsCells) {
  Grid->Columns()->Item(1)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_TRUE(View->isColumnHidden(1));
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("31"));
  // The columns after it move left into its place.
  EXPECT_EQ(View->columnViewportPosition(2), View->columnWidth(0));
  // No events are processed before the next check, so showing the column again has to reach the
  // view within the call itself.
  Grid->Columns()->Item(1)->SetVisible(true);
  EXPECT_FALSE(View->isColumnHidden(1));
}

TEST_F(TGridWidgetTest, FooterStaysUnderItsColumnsAfterResizeAndScroll) {
  Grid->SetOptions(Grid->Options() | goFooter);
  for (int c = 0; c < 5; ++c) {
    // Five columns of 120 make 600 pixels in a grid 400 wide, which leaves something to scroll
    // later in the test.
    Grid->Columns()->Item(c)->SetWidth(120);
    Grid->Columns()->Item(c)->Footer()->SetFormulaKind(fkCount);
  }
  // The colour is in BGR order, so 0x0000FF has only its red byte set and matches QColor(255, 0,
  // 0) in the pixel check.
  Grid->SetGridLinesColor(0x0000FF);  // red lines between footer sections
  QApplication::processEvents();
  QWidget* footer = FooterStrip();
  ASSERT_NE(footer, nullptr);
  ASSERT_TRUE(footer->isVisible());

  // Run after each change below. It lets pending events settle, compares the footer's edges with
  // the viewport's in global coordinates, then renders the footer and looks for the red line at
  // each column's right edge.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    // The footer starts where the rows start, and its section borders sit at the column borders.
    EXPECT_EQ(footer->mapToGlobal(QPoint(0, 0)).x(), View->viewport()->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(footer->width(), View->viewport()->width());
    QImage image(footer->size(), QImage::Format_ARGB32);
    footer->render(&image);
    for (int c = 0; c < 5; ++c) {
      // The last pixel of the column in viewport coordinates. At first column 0 starts at 0 and is
      // 120 wide, giving 119; once it is 170 wide and scrolled by 90, it starts at -90 and gives
      // 79.
      const int right = View->columnViewportPosition(c) + View->columnWidth(c) - 1;
      // A column whose right edge is scrolled out of the strip has no pixel to read, so it is
      // passed over.
      if (right < 0 || right >= image.width()) continue;
      EXPECT_EQ(image.pixelColor(right, footer->height() / 2), QColor(255, 0, 0)) << "column " << c;
    }
  };
  check("at first");
  Grid->Columns()->Item(0)->SetWidth(170);
  check("after a column resize in code");
  // Resizing the header section stands in for the user's drag. The new width has to travel back
  // from the view to the grid's column, the reverse of SetWidth above.
  View->horizontalHeader()->resizeSection(1, 60);
  EXPECT_EQ(Grid->Columns()->Item(1)->Width(), 60);
  check("after the user resized a column");
  View->horizontalScrollBar()->setValue(90);
  // The scroll bar limits the value to its range, so this makes sure something really scrolled;
  // otherwise the next check would only repeat the previous one.
  ASSERT_GT(View->horizontalScrollBar()->value(), 0);
  check("after a horizontal scroll");
  Grid->SetBiDiMode(bdRightToLeft);
  check("right to left");
}

TEST_F(TGridWidgetTest, SelectionFollowsTheOptions) {
  // Whole rows, one at a time (the default options).
  Click(3, 2);
  EXPECT_EQ(Grid->SelectedRow(), 3);
  EXPECT_EQ(Grid->SelectedCount(), 1);
  EXPECT_EQ(View->selectionModel()->selectedRows().size(), 1);
  // Without goMultiSelect, even a Ctrl click replaces the selection: row 5 takes over from row 3.
  Click(5, 0, Qt::ControlModifier);
  EXPECT_EQ(Grid->SelectedRow(), 5);
  EXPECT_EQ(Grid->SelectedCount(), 1);

  // Several rows.
  Grid->SetOptions(Grid->Options() | goMultiSelect);
  Click(7, 1, Qt::ControlModifier);
  EXPECT_EQ(Grid->SelectedCount(), 2);
  EXPECT_TRUE(Grid->Selected(5));
  EXPECT_TRUE(Grid->Selected(7));

  // Single cells.
  Grid->SetOptions((Grid->Options() & ~(goMultiSelect | goSelectFullRow)));
  Click(4, 3);
  EXPECT_EQ(Grid->SelectedRow(), 4);
  EXPECT_EQ(Grid->SelectedColumn(), 3);
  // Counting cells tells the modes apart: a whole selected row would give five indexes here, one
  // per column.
  EXPECT_EQ(View->selectionModel()->selectedIndexes().size(), 1);

  // Selecting in code shows in the window.
  Grid->SetOptions(Grid->Options() | goSelectFullRow);
  Grid->SetSelectedRow(9);
  // selectedRows lists only rows selected across all their columns, so this also shows that
  // goSelectFullRow is in force again.
  const auto rows = View->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].row(), 9);
}

TEST_F(TGridWidgetTest, KeysGoThroughTheClassLibraryFirst) {
  Click(2, 0);
  View->setFocus();
  QApplication::processEvents();
  QList<int> seen;
  // The handler gets the key by reference, and setting it to 0 swallows it. Down is therefore seen
  // by the handler but never moves the view, which stays on row 2.
  Grid->OnKeyDown = [&](TObject*, quint16& key, TShiftState) {
    seen << key;
    if (key == VK_DOWN) key = 0;
  };
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(View, &down);
  EXPECT_EQ(seen, (QList<int>{VK_DOWN}));
  EXPECT_EQ(View->currentIndex().row(), 2);
  // Home goes to the first row (THomeEndBehaviour hebTopBottom).
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  // End is let through by the handler and must land on row 49, the last of 50. A plain QTableView
  // would only go to the last column of the current row.
  QApplication::sendEvent(View, &end);
  EXPECT_EQ(Grid->SelectedRow(), 49);
}

}  // namespace

namespace {

// The text matters as well as the key code: Return is sent with "\r", character 13, which is what
// the OnKeyPress handler below expects to receive.
QKeyEvent Key(int key, const QString& text = QString()) {
  return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
}

// Follows one cell, column 1 and row 4, which starts as "41", through a refused edit, an accepted
// one and one ended by the grid's own key handler.
TEST_F(TGridWidgetTest, CellEditorAsksBeforeTheCellChanges) {
  TNxCustomColumn* column = Grid->Columns()->Item(1);
  column->SetOptions(column->Options() | coEditing);
  QStringList asked;
  bool answer = false;
  Grid->OnEditAccept = [&](TObject*, int col, int row, const QString& value, bool& accept) {
    asked << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value);
    accept = answer;
  };
  // Opens the editor, finds it as the focused widget, replaces its text and presses Return. An
  // ASSERT in here leaves only the lambda, not the whole test.
  auto editTo = [&](const QString& text) {
    Grid->EditCell(1, 4);
    ASSERT_TRUE(Grid->EditorActive());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter = Key(Qt::Key_Return, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
  };
  // The handler refuses, so the cell keeps "41", yet the editor closes all the same.
  editTo(QStringLiteral("77"));
  EXPECT_EQ(asked, (QStringList{"1,4=77"}));
  EXPECT_EQ(Grid->Cells(1, 4), QStringLiteral("41"));
  EXPECT_FALSE(Grid->EditorActive());
  // The handler captured this variable by reference, so changing it here changes the reply to the
  // next edit.
  answer = true;
  editTo(QStringLiteral("78"));
  EXPECT_EQ(Grid->Cells(1, 4), QStringLiteral("78"));

  // With Return left to the key events, the grid's handler decides when the edit ends.
  Grid->SetReturnEndsEditing(false);
  QList<QChar> pressed;
  // Return now arrives as character 13 and does not end the edit by itself. The handler does so
  // through EndEditing, then clears the key to mark it as used.
  Grid->OnKeyPress = [&](TObject*, QChar& key) {
    pressed << key;
    if (key == QChar(13)) {
      Grid->EndEditing(true);
      key = QChar();
    }
  };
  editTo(QStringLiteral("79"));
  EXPECT_EQ(pressed, (QList<QChar>{QChar(13)}));
  EXPECT_EQ(Grid->Cells(1, 4), QStringLiteral("79"));
  EXPECT_FALSE(Grid->EditorActive());
}

TEST_F(TGridWidgetTest, EnterInTheInputLineAsksToAddTheRow) {
  Grid->SetOptions(Grid->Options() | goInput);
  QApplication::processEvents();
  QWidget* input = View->findChild<QWidget*>(QStringLiteral("input"));
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->isVisible());
  const auto editors = input->findChildren<QLineEdit*>();
  // There is one editor per column, and the checks below use the list index as the column number.
  ASSERT_EQ(editors.size(), 5);
  // The editors sit under their columns, below the captions.
  EXPECT_EQ(editors[2]->x(), View->columnViewportPosition(2));
  EXPECT_GE(input->y(), View->horizontalHeader()->y() + Grid->HeaderSize());

  bool answer = false;
  int asked = 0;
  Grid->OnInputAccept = [&](TObject*, bool& accept) {
    ++asked;
    accept = answer;
  };
  editors[0]->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Grid->InputSelected());
  editors[0]->setText(QStringLiteral("new"));
  // QLineEdit emits textEdited only for the user's typing, not for setText, so the signal is
  // raised by hand for the column to pick up the new input value.
  Q_EMIT editors[0]->textEdited(QStringLiteral("new"));
  EXPECT_EQ(Grid->Columns()->Item(0)->InputValue(), QStringLiteral("new"));
  QKeyEvent enter = Key(Qt::Key_Return, QStringLiteral("\r"));
  // The first Return is refused: the handler is asked once, the grid stays at 50 rows and the
  // typed text is kept for another try.
  QApplication::sendEvent(editors[0], &enter);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Grid->RowCount(), 50);
  EXPECT_EQ(editors[0]->text(), QStringLiteral("new"));
  answer = true;
  QApplication::sendEvent(editors[0], &enter);
  // The accepted row goes to the end, at index 50, and the editor is emptied for the next one.
  ASSERT_EQ(Grid->RowCount(), 51);
  EXPECT_EQ(Grid->Cells(0, 50), QStringLiteral("new"));
  EXPECT_EQ(editors[0]->text(), QString());

  // Return and Escape in the input line are the grid's, not the form's buttons'.
  auto* cancel = new TButton(Form);
  cancel->SetParent(Form);
  cancel->SetCancel(true);
  auto* ok = new TButton(Form);
  ok->SetParent(Form);
  ok->SetDefault(true);
  int clicks = 0;
  // Both buttons share one counter, so it stays at 0 only if neither the Cancel nor the Default
  // button reacted.
  cancel->OnClick = ok->OnClick = [&](TObject*) { ++clicks; };
  QApplication::processEvents();
  editors[0]->setFocus();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  QApplication::sendEvent(editors[0], &escape);
  QApplication::sendEvent(editors[0], &enter);
  EXPECT_EQ(clicks, 0);
  // Two Returns came before the buttons were made and one after. Escape does not ask, so the count
  // is 3.
  EXPECT_EQ(asked, 3);
}

TEST_F(TGridWidgetTest, BestFitMeasuresTheWidestCellOnce) {
  Grid->BeginUpdate();
  Grid->SetRowCount(5000);
  Grid->EndUpdate();
  const QString wide = QStringLiteral("a much wider text than the others");
  // Row 4321 is far below the visible rows, so the fit has to take in cells that are not on the
  // screen.
  Grid->SetCells(0, 4321, wide);
  Grid->BestFitColumn(0);
  const int fitted = Grid->Columns()->Item(0)->Width();
  EXPECT_GE(fitted, View->fontMetrics().horizontalAdvance(wide));
  EXPECT_EQ(View->columnWidth(0), fitted);
  // Later changes leave the width alone.
  Grid->SetCells(0, 10, wide + wide);
  QApplication::processEvents();
  EXPECT_EQ(View->columnWidth(0), fitted);
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, EnterAfterAnEditMovesTheSelectionAsSet) {
  TNxCustomColumn* column = Grid->Columns()->Item(2);
  column->SetOptions(column->Options() | coEditing);
  for (TSelectionMoveDirection direction : {mdDown, mdRight, mdNone}) {
    SCOPED_TRACE(int(direction));
    Grid->SetSelectionMoveDirection(direction);
    // The previous pass may have moved the selection, so each one starts again from column 2, row
    // 6.
    Grid->SelectCell(2, 6);
    Grid->EditCell(2, 6);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("x"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    EXPECT_EQ(Grid->Cells(2, 6), QStringLiteral("x"));
    // From row 6, mdDown leads to row 7 in the same column, mdRight to column 3 in the same row,
    // and mdNone stays put.
    EXPECT_EQ(Grid->SelectedRow(), direction == mdDown ? 7 : 6);
    EXPECT_EQ(Grid->SelectedColumn(), direction == mdRight ? 3 : 2);
  }
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, ColumnsMadeInsideAnUpdateShowAtItsEnd) {
  Grid->BeginUpdate();
  Grid->Columns()->Clear();
  Grid->Columns()->Add(ckText, QStringLiteral("Only"))->SetWidth(140);
  Grid->Columns()->Add(ckNumber, QStringLiteral("Two\nlines"))->SetVisible(false);
  // The model is expected to have 3 rows at the end, not 53: clearing the columns also drops the
  // 50 rows from the setup.
  Grid->AddRow(3);
  Grid->SetCells(0, 2, QStringLiteral("c"));
  Grid->EndUpdate();
  QApplication::processEvents();
  // The model counts the hidden column too; hiding is the view's matter.
  EXPECT_EQ(View->model()->columnCount(), 2);
  EXPECT_EQ(View->model()->rowCount(), 3);
  EXPECT_EQ(View->columnWidth(0), 140);
  EXPECT_TRUE(View->isColumnHidden(1));
  EXPECT_EQ(View->model()->data(View->model()->index(2, 0)).toString(), QStringLiteral("c"));
  // A hidden column's caption does not make the header taller.
  EXPECT_LT(View->horizontalHeader()->height(), 2 * View->fontMetrics().lineSpacing() + 6);
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, FixedColumnsStayWhileTheOthersScroll) {
  Grid->SetOptions(Grid->Options() | goFooter | goInput);
  for (int c = 0; c < 5; ++c) Grid->Columns()->Item(c)->SetWidth(120);
  Grid->SetGridLinesColor(0x0000FF);
  // Gives each input editor a text that names its column, so the editors can be told apart below.
  for (int c = 0; c < 5; ++c) Grid->Columns()->Item(c)->SetInputValue(QStringLiteral("in%1").arg(c));
  Grid->SetFixedCols(1);
  QApplication::processEvents();
  auto* fixed = View->findChild<QTableView*>(QStringLiteral("fixed"));
  ASSERT_NE(fixed, nullptr);
  ASSERT_TRUE(fixed->isVisible());
  QWidget* footer = WidgetOf(Grid)->findChild<QWidget*>(QStringLiteral("footer"));
  QList<QLineEdit*> editors(5);
  // Sorts the editors by column whatever order findChildren gives: "in3" without its first two
  // characters is "3", so that editor goes to index 3.
  for (QLineEdit* e : View->findChild<QWidget*>(QStringLiteral("input"))->findChildren<QLineEdit*>())
    editors[e->text().mid(2).toInt()] = e;

  View->horizontalScrollBar()->setValue(90);
  QApplication::processEvents();
  ASSERT_GT(View->horizontalScrollBar()->value(), 0);
  // The fixed column's view stays at the rows' left edge, as wide as the column, over the rows.
  EXPECT_EQ(fixed->geometry().x(), View->viewport()->geometry().x());
  EXPECT_EQ(fixed->width(), 120);
  EXPECT_TRUE(fixed->isColumnHidden(1));
  EXPECT_FALSE(fixed->isColumnHidden(0));
  EXPECT_EQ(fixed->verticalScrollBar()->value(), View->verticalScrollBar()->value());
  // Its footer section and its input editor stay with it; the next column's slide under it.
  QImage image(footer->size(), QImage::Format_ARGB32);
  footer->render(&image);
  // Column 0 is 120 wide and starts at 0, so its border is at pixel 119 even though the other
  // columns have scrolled.
  EXPECT_EQ(image.pixelColor(119, footer->height() / 2), QColor(255, 0, 0));
  EXPECT_EQ(editors[0]->x(), 0);
  // With a scroll of 90 this editor starts at 30, partly beneath the fixed one, which covers 0 to
  // 119.
  EXPECT_EQ(editors[1]->x(), 120 - View->horizontalScrollBar()->value());

  // Scrolling down moves both views; a cell of the fixed column is found under the mouse.
  View->verticalScrollBar()->setValue(10);
  EXPECT_EQ(fixed->verticalScrollBar()->value(), 10);
  // The grid's position lookups take coordinates of its own widget, so a point in the fixed view's
  // viewport is mapped there first.
  const QPoint inFixed = fixed->viewport()->mapTo(WidgetOf(Grid), QPoint(5, 2));
  EXPECT_EQ(Grid->GetColumnAtPos(inFixed.x(), inFixed.y()), Grid->Columns()->Item(0));
  EXPECT_EQ(Grid->GetRowAtPos(inFixed.x(), inFixed.y()), fixed->rowAt(2));

  // The fixed view is hidden rather than destroyed, since its pointer is still used in the check
  // that follows.
  Grid->SetFixedCols(0);
  EXPECT_FALSE(fixed->isVisible());
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, RowHeightsAndHiddenRowsTravelWithTheirRowsWhenSorted) {
  Grid->SetOptions(Grid->Options() | goRowResizing);
  View->verticalHeader()->resizeSection(1, 40);  // the user's: row 1 holds 10
  Grid->SetRowVisible(2, false);                 // row 2 holds 20
  EXPECT_EQ(Grid->RowHeight(1), 40);
  Grid->SortColumn(Grid->Columns()->Item(0), false);
  QApplication::processEvents();
  // Where the two rows went:
  int tall = -1, hidden = -1;
  // The new positions are found by cell text instead of being worked out from the sort order, so
  // the checks hold wherever the sort puts the two rows.
  for (int r = 0; r < Grid->RowCount(); ++r) {
    if (Grid->Cells(0, r) == QStringLiteral("10")) tall = r;
    if (Grid->Cells(0, r) == QStringLiteral("20")) hidden = r;
  }
  ASSERT_GE(tall, 0);
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(View->rowHeight(tall), 40);
  EXPECT_TRUE(View->isRowHidden(hidden));
  // The hidden state must not stay behind at its old place. Row 2 has to be visible now, or row 3
  // if the hidden row happened to land on 2 again.
  EXPECT_FALSE(View->isRowHidden(2 == hidden ? 3 : 2));
  // The same for the height: row 1 must be back to the default, or row 0 is checked if the tall
  // row landed on 1.
  EXPECT_EQ(View->rowHeight(1 == tall ? 0 : 1), Grid->DefaultRowHeight());
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, HintMarksShowOnCellsWithAHint) {
  Grid->CellAttributes(2, 1).Hint = QStringLiteral("note");
  // The hint is written straight into the cell's attributes, so this call is what tells the grid
  // about it. The grid takes column then row, while the model index below takes row then column.
  Grid->CellAttributesChanged(2, 1);
  const QRect cell = View->visualRect(View->model()->index(1, 2));
  // One pixel in from the cell's top right corner, both ways, where the mark is drawn.
  const QPoint corner = cell.topRight() + QPoint(-1, 1);
  // grab renders the viewport anew on each call, so no events need to run between changing an
  // option and looking.
  auto markAt = [&] {
    const QImage image = View->viewport()->grab().toImage();
    return image.pixelColor(corner) == QColor(Qt::red);
  };
  EXPECT_FALSE(markAt());
  Grid->SetAppearanceOptions(Grid->AppearanceOptions() | aoHintMarks);
  EXPECT_TRUE(markAt());
  EXPECT_EQ(View->model()->data(View->model()->index(1, 2), Qt::ToolTipRole).toString(), QStringLiteral("note"));
}

}  // namespace

namespace {

TEST_F(TGridWidgetTest, SelectionColourFollowsTheFocus) {
  Grid->SetSelectionColor(0x00FF00);          // green
  Grid->SetInactiveSelectionColor(0xFF0000);  // blue (colours are BGR)
  auto* other = new TButton(Form);
  other->SetParent(Form);
  // The grid ends at x = 410, so the button beside it does not cover the sampled cell.
  other->SetBounds(420, 10, 60, 25);
  Grid->SetSelectedRow(3);
  QApplication::processEvents();
  // Exact colours are compared, so the sampled pixel has to be plain background; one on the cell's
  // text would give the text's colour.
  const QPoint inCell = View->visualRect(View->model()->index(3, 1)).center() + QPoint(0, -3);
  auto colourNow = [&] { return View->viewport()->grab().toImage().pixelColor(inCell); };
  View->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(colourNow(), QColor(0, 255, 0));
  WidgetOf(other)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(colourNow(), QColor(0, 0, 255));
  // With aoHideSelection an unfocused grid shows no selection at all.
  Grid->SetAppearanceOptions(Grid->AppearanceOptions() | aoHideSelection);
  // The button still has the focus, so row 3 falls back to the white of an unselected cell
  // although it remains selected.
  EXPECT_EQ(colourNow(), QColor(255, 255, 255));
}

}  // namespace

namespace {

// A row's record written directly (as the script's TRow does) changes nothing on the screen
// until the grid paints again.
TEST_F(TGridWidgetTest, ARowRecordWrittenDirectlyShowsAtTheNextPaint) {
  TRow* row = Grid->RowObject(0);
  row->SetVisible(false);
  row->SetRowHeight(40);
  // The grid reads the record and already reports the row as hidden, while the view still shows
  // it. No events are processed up to Repaint, because a paint in between would bring the view up
  // to date too early.
  EXPECT_FALSE(Grid->RowVisible(0));
  EXPECT_FALSE(View->isRowHidden(0));
  EXPECT_EQ(View->rowHeight(1), Grid->DefaultRowHeight());
  Grid->RowObject(1)->SetRowHeight(40);
  EXPECT_NE(View->rowHeight(1), 40);
  Grid->Repaint();
  EXPECT_TRUE(View->isRowHidden(0));
  EXPECT_EQ(View->rowHeight(1), 40);
}

}  // namespace

namespace {

// Rows added in one update are scrolled to at once; the scroll bars tell where the window
// stands and move it.
TEST_F(TGridWidgetTest, ScrollBarsFollowTheWindow) {
  Grid->BeginUpdate();
  Grid->AddRow(40);
  Grid->EndUpdate();
  // The setup's 50 rows and these 40 make 90, so row 85 exists. The scroll follows EndUpdate
  // directly, with no events in between, so the view must know the new rows by then.
  Grid->ScrollToRow(85);
  const int first = View->rowAt(0), last = View->rowAt(View->viewport()->height() - 1);
  // rowAt gives -1 below the last row, so a negative value for the bottom edge means that the rows
  // end inside the window.
  EXPECT_TRUE(first <= 85 && (last < 0 || last >= 85)) << first << " " << last;
  EXPECT_EQ(Grid->VertScrollBar()->Position(), first);
  // The vertical position counts rows: 3 puts row 3 at the top.
  Grid->VertScrollBar()->SetPosition(3);
  EXPECT_EQ(View->rowAt(0), 3);
  // A position past the end is limited to the bar's maximum instead of being refused.
  Grid->VertScrollBar()->SetPosition(1000);
  EXPECT_EQ(Grid->VertScrollBar()->Position(), View->verticalScrollBar()->maximum());
  // Widens the last column beyond the grid's own 400 pixels, so a horizontal position of 50 is
  // within reach.
  Grid->Columns()->Item(4)->SetWidth(600);
  Grid->HorzScrollBar()->SetPosition(50);
  EXPECT_EQ(View->horizontalScrollBar()->value(), 50);
  EXPECT_EQ(Grid->HorzScrollBar()->Position(), 50);
}

// Columns that fit from the start leave nothing to scroll: the bar under them stays hidden.
TEST_F(TGridWidgetTest, NoScrollBarUnderColumnsThatFitFromTheStart) {
  auto* narrow = new TNextGrid(Form);
  narrow->SetParent(Form);
  narrow->SetBounds(10, 10, 400, 300);
  // Three columns of 40 take 120 of the 400 pixels. The widths are set before any events run, so
  // the grid is first laid out with columns that already fit.
  for (int c = 0; c < 3; ++c) narrow->Columns()->Add(ckText, QStringLiteral("Col %1").arg(c))->SetWidth(40);
  QApplication::processEvents();
  // Only direct children are searched, because the table view has scroll bars of its own further
  // down.
  auto* bar = WidgetOf(narrow)->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace

namespace {

// A picture column shows the picture its cell keeps, and nothing once the picture is freed.
TEST_F(TGridWidgetTest, AGraphicColumnDrawsTheCellsPicture) {
  // The new column takes index 0 and moves the existing ones one place to the right.
  Grid->Columns()->Insert(0, MakeColumn(ckGraphic));
  auto* picture = new TPicture;
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  picture->SetImage(image);
  // The cell only refers to the picture; the test still owns it and deletes it below.
  Grid->CellObject(0, 1)->SetObjectReference(picture);
  QApplication::processEvents();
  const QPoint centre = View->visualRect(View->model()->index(1, 0)).center();
  EXPECT_EQ(QColor(View->viewport()->grab().toImage().pixel(centre)), QColor(Qt::red));
  EXPECT_EQ(Grid->Cells(0, 1), QString());
  delete picture;
  // The cell's reference must turn null when the picture goes, otherwise the next paint would
  // reach a deleted object.
  EXPECT_EQ(Grid->CellObject(0, 1)->ObjectReference(), nullptr);
  EXPECT_NE(QColor(View->viewport()->grab().toImage().pixel(centre)), QColor(Qt::red));
}

}  // namespace
