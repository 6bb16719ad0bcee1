// The grid component without a window: typed loading, empty cells, one-cell change signals,
// sorting by each column kind, footers, the accept paths of the input line and cell editor, and
// the text files it writes and reads.
#include "platform/db/DataSet.h"
#include "platform/grid/NextGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A grid of one column of the given kind, holding the given cell texts in order.
std::unique_ptr<TNextGrid> OneColumn(TColumnKind kind, const QStringList& texts) {
  // The caller owns the grid, and the grid holds its column. Texts go in through SetCells, so the
  // column's kind decides how they are parsed.
  auto grid = std::make_unique<TNextGrid>(nullptr);
  TNxCustomColumn* column = grid->Columns()->Add(kind, QStringLiteral("c"));
  // List cells hold an item's index: 0 is pear, 1 is Apple, 2 is fig. Index order differs from
  // alphabetical order, so a sort test can tell which one was used. The items are added before the
  // cells that refer to them.
  if (auto* list = dynamic_cast<TNxListColumn*>(column)) {
    list->AddItem(QStringLiteral("pear"), 10);
    list->AddItem(QStringLiteral("Apple"), 20);
    list->AddItem(QStringLiteral("fig"), 30);
  }
  // The rows must exist before SetCells can address them. An empty text leaves its cell empty,
  // which the tests below rely on.
  grid->AddRow(int(texts.size()));
  for (int r = 0; r < texts.size(); ++r) grid->SetCells(0, r, texts[r]);
  return grid;
}

// Counts a model's signals and keeps the cells each dataChanged named.
struct TModelSpy {
  // The lambdas capture this and stay connected as long as the model lives. A spy must therefore
  // stay where it was built, and the model must not signal once the spy is gone.
  explicit TModelSpy(QAbstractItemModel* model) {
    QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++Resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++Inserts; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
      Changes.push_back({a, b});
    });
  }
  int Resets = 0, Inserts = 0;
  // These are plain indexes and not persistent ones, so they are good only until rows or columns
  // change. The tests read them straight after the change.
  std::vector<std::pair<QModelIndex, QModelIndex>> Changes;
};

// Collects what a user would see, with mask, surrounding text and date format applied. Cells gives
// the unformatted text instead.
QStringList Column(const TNextGrid& grid, int col) {
  QStringList out;
  for (int r = 0; r < grid.RowCount(); ++r) out << grid.DisplayText(col, r);
  return out;
}

class TGridModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // FormatSettings is a global that parsing and display both use. It is saved before being
    // overwritten and put back in TearDown, so the fixed separators neither depend on the
    // machine's locale nor leak into other tests.
    saved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.TimeSeparator = u':';
  }
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved;
};

TEST_F(TGridModelTest, LoadsTypedCellsFromAResultSetInOneReset) {
  TDataSet data;
  data.AddField(QStringLiteral("name"), ftString);
  data.AddField(QStringLiteral("price"), ftFloat);
  data.AddField(QStringLiteral("made"), ftString);
  data.AddField(QStringLiteral("kind"), ftInteger);
  data.AddField(QStringLiteral("paid"), ftInteger);
  // Appends one value per field in the order the fields were added and then closes the row. The
  // parameters are copies, so they can be moved from.
  auto row = [&](TDbValue a, TDbValue b, TDbValue c, TDbValue d, TDbValue e) {
    for (TDbValue* v : {&a, &b, &c, &d, &e}) data.AppendValue(std::move(*v));
    data.EndRow();
  };
  row(TDbValue::Text(QStringLiteral("one")), TDbValue::Float(0),
      TDbValue::Text(QStringLiteral("2024-03-05 00:00:00.000")), TDbValue::Integer(1), TDbValue::Integer(1));
  row(TDbValue::Text(QString()), TDbValue::Null(), TDbValue::Text(QStringLiteral("2024-03-05 14:30:00")),
      TDbValue::Null(), TDbValue::Integer(0));
  // The price arrives as the text 12.5 and has to be turned into a number by the column. Kind 7 is
  // beyond the two list items, and the NULLs must become empty cells.
  row(TDbValue::Null(), TDbValue::Text(QStringLiteral("12.5")), TDbValue::Null(), TDbValue::Integer(7),
      TDbValue::Null());

  TNextGrid grid(nullptr);
  grid.Columns()->Add(ckIncrement, QStringLiteral("#"));
  grid.Columns()->Add(ckText, QStringLiteral("Name"));
  auto* price = static_cast<TNxNumberColumn*>(grid.Columns()->Add(ckNumber, QStringLiteral("Price")));
  // The mask and the trailing text apply to cells with a value: 0 shows as "0.00 $", while an
  // empty cell shows nothing, not even the " $".
  price->SetFormatMask(QStringLiteral("#,##0.00"));
  price->SetTextAfter(QStringLiteral(" $"));
  grid.Columns()->Add(ckDate, QStringLiteral("Made"));
  auto* kind = static_cast<TNxListColumn*>(grid.Columns()->Add(ckList, QStringLiteral("Kind")));
  // The first item has index 0 and an empty text, so Yes is index 1. The number passed to AddItem
  // is a separate value, not the index.
  kind->AddItem(QString(), -1);
  kind->AddItem(QStringLiteral("Yes"), 1);
  grid.Columns()->Add(ckCheckBox, QStringLiteral("Paid"));

  TModelSpy spy(grid.Model());
  // The list has one entry per grid column, naming the field that feeds it. The increment column
  // takes -1 because it has no field and shows the row's position.
  grid.LoadFromDataSet(data, {-1, 0, 1, 2, 3, 4});
  // However many rows are loaded, the view hears of one reset and no single inserts or changes.
  EXPECT_EQ(spy.Resets, 1);
  EXPECT_EQ(spy.Inserts, 0);
  EXPECT_TRUE(spy.Changes.empty());
  ASSERT_EQ(grid.RowCount(), 3);

  EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3"}));
  // The empty text, NULL and 0 stay three different things.
  EXPECT_EQ(grid.Cell(1, 1).Kind(), TCellKind::Text);
  EXPECT_TRUE(grid.CellEmpty(1, 2));
  EXPECT_EQ(grid.Cell(2, 0).Kind(), TCellKind::Float);
  EXPECT_TRUE(grid.CellEmpty(2, 1));
  EXPECT_EQ(Column(grid, 2), (QStringList{"0.00 $", "", "12.50 $"}));
  EXPECT_EQ(grid.Cell(3, 0).Kind(), TCellKind::DateTime);
  // A time of midnight is left out, so the first row shows a bare date while 14:30 is shown with
  // its time.
  EXPECT_EQ(Column(grid, 3), (QStringList{"05.03.2024", "05.03.2024 14:30:00", ""}));
  // A list cell holds the item's index and shows its text; an index past the items shows nothing.
  EXPECT_EQ(grid.Cells(4, 0), QStringLiteral("1"));
  EXPECT_EQ(Column(grid, 4), (QStringList{"Yes", "", ""}));
  EXPECT_EQ(grid.Cells(5, 0), QStringLiteral("True"));
  EXPECT_EQ(grid.Cells(5, 1), QStringLiteral("False"));
  // NULL leaves a check-box cell empty, which differs from the 0 that became False in the row
  // above.
  EXPECT_TRUE(grid.CellEmpty(5, 2));
}

TEST_F(TGridModelTest, ChangingOneCellSignalsThatCellOnly) {
  auto grid = OneColumn(ckNumber, {"1", "2", "3"});
  // The column is added before the spy is connected, so the spy counts just the cell change.
  grid->Columns()->Add(ckText, QStringLiteral("t"));
  TModelSpy spy(grid->Model());
  grid->SetCells(1, 2, QStringLiteral("x"));
  ASSERT_EQ(spy.Changes.size(), 1u);
  const auto [topLeft, bottomRight] = spy.Changes[0];
  // Equal corners mean that the signalled range is a single cell.
  EXPECT_EQ(topLeft, bottomRight);
  EXPECT_EQ(topLeft.row(), 2);
  EXPECT_EQ(topLeft.column(), 1);
  EXPECT_EQ(spy.Resets, 0);

  // Inside an update bracket nothing is signalled until the end, which is one reset.
  spy.Changes.clear();
  // Until EndUpdate the cell changes and the row insert are held back. A BeginUpdate without its
  // EndUpdate would leave the view stale.
  grid->BeginUpdate();
  for (int r = 0; r < 3; ++r) grid->SetCells(0, r, QStringLiteral("9"));
  grid->AddRow(5);
  grid->EndUpdate();
  EXPECT_TRUE(spy.Changes.empty());
  EXPECT_EQ(spy.Resets, 1);
  // The three original rows and the five added inside the bracket make eight, so the reset left
  // the model with the new count.
  EXPECT_EQ(grid->Model()->rowCount(), 8);
}

TEST_F(TGridModelTest, EmptyCellsStayApartFromZeroAndTheEmptyText) {
  auto number = OneColumn(ckNumber, {"0", "", "-0.5"});
  // The text decides the stored kind within a number column: 0 becomes an integer and -0.5 a
  // float.
  EXPECT_EQ(number->Cell(0, 0).Kind(), TCellKind::Integer);
  EXPECT_EQ(number->DisplayText(0, 0), QStringLiteral("0"));
  EXPECT_TRUE(number->CellEmpty(0, 1));
  EXPECT_EQ(number->DisplayText(0, 1), QString());
  EXPECT_DOUBLE_EQ(number->Cell(0, 2).RawFloat(), -0.5);

  auto text = OneColumn(ckText, {"", "a"});
  EXPECT_TRUE(text->CellEmpty(0, 0));
  // SetCells with an empty text leaves a cell empty, so a stored empty text has to be set as a
  // value through SetCell. Cells reads the same for both, and CellEmpty is what tells them apart.
  text->SetCell(0, 0, TCellValue::Text(QString()));
  EXPECT_FALSE(text->CellEmpty(0, 0));
  EXPECT_EQ(text->Cells(0, 0), QString());

  // A zero date hides when the column says so, and shows when it does not.
  auto date = OneColumn(ckDate, {""});
  // Date value 0 is day zero of the TDateTime count, 30.12.1899. The cell is not empty here, and
  // the column's default setting merely hides it.
  date->SetCell(0, 0, TCellValue::DateTime(0));
  EXPECT_EQ(date->DisplayText(0, 0), QString());
  static_cast<TNxDateColumn*>(date->Columns()->Item(0))->SetHideWhenEmpty(false);
  EXPECT_EQ(date->DisplayText(0, 0), QStringLiteral("30.12.1899"));
}

struct TSortCase {
  const char* Name;
  TColumnKind Kind;
  QStringList Cells;
  QStringList Ascending;  // shown texts after an ascending sort
};

TEST_F(TGridModelTest, SortsEachKindByItsValuesWithEmptyCellsFirst) {
  // Compared as texts, 10 would come before 9 and 01.02.2024 before 15.01.2024, so these rows fail
  // if a column sorts by what it shows. Ёж has to precede Ель, which a comparison of lower-case
  // code points would get wrong, since ё is U+0451 and е is U+0435. Check boxes have no display
  // text, so that row cannot show their order, which is tested separately below.
  const TSortCase cases[] = {
      {"numbers as numbers", ckNumber, {"10", "9", "", "2.5", "-1"}, {"", "-1", "2.5", "9", "10"}},
      {"dates as dates",
       ckDate,
       {"01.02.2024", "", "15.01.2024", "01.01.2023"},
       {"", "01.01.2023", "15.01.2024", "01.02.2024"}},
      {"times as times", ckTime, {"10:00:00", "9:30:00", ""}, {"", "09:30:00", "10:00:00"}},
      {"texts without case",
       ckText,
       {"beta", "", "Alpha", "gamma", "Ёж", "Ель"},
       {"", "Alpha", "beta", "gamma", "Ёж", "Ель"}},
      {"list items by their text", ckList, {"0", "1", "", "2"}, {"", "Apple", "fig", "pear"}},
      {"check boxes", ckCheckBox, {"True", "", "False"}, {"", "", ""}},
  };
  for (const TSortCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto grid = OneColumn(c.Kind, c.Cells);
    grid->SortColumn(grid->Columns()->Item(0), true);
    EXPECT_EQ(Column(*grid, 0), c.Ascending);
    // Sorts the grid that is already ascending. The expected result is the exact reverse, so empty
    // cells, first when ascending, come last here.
    grid->SortColumn(grid->Columns()->Item(0), false);
    QStringList descending = c.Ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(*grid, 0), descending);
    EXPECT_EQ(grid->SortedColumn(), grid->Columns()->Item(0));
  }
  // A text column told to sort as numbers or dates reads its texts so; one told to sort as text
  // orders even its numbers as text.
  struct TTypedCase {
    TSortType Type;
    QStringList Cells, Ascending;
  };
  // The sort type overrides the column's own kind. Under stNumeric a text that is no number, such
  // as x, goes after the numbers.
  const TTypedCase typed[] = {
      {stAlphabetic, {"10", "9", "x"}, {"10", "9", "x"}},
      {stNumeric, {"10", "9", "x", "-2"}, {"-2", "9", "10", "x"}},
      {stDate, {"02.01.2024", "01.02.2023"}, {"01.02.2023", "02.01.2024"}},
  };
  for (const TTypedCase& c : typed) {
    SCOPED_TRACE(int(c.Type));
    auto grid = OneColumn(ckText, c.Cells);
    grid->Columns()->Item(0)->SetSortType(c.Type);
    grid->SortColumn(grid->Columns()->Item(0), true);
    EXPECT_EQ(Column(*grid, 0), c.Ascending);
  }
  auto numbers = OneColumn(ckNumber, {"10", "9"});
  // The override works the other way too: as text, 10 precedes 9 because the character 1 is lower
  // than 9.
  numbers->Columns()->Item(0)->SetSortType(stAlphabetic);
  numbers->SortColumn(numbers->Columns()->Item(0), true);
  EXPECT_EQ(Column(*numbers, 0), (QStringList{"10", "9"}));

  // Check boxes: unchecked before checked.
  auto checks = OneColumn(ckCheckBox, {"True", "", "False"});
  checks->SortColumn(checks->Columns()->Item(0), true);
  // Reads Cells and not DisplayText, since check boxes show no text to compare.
  EXPECT_EQ((QStringList{checks->Cells(0, 0), checks->Cells(0, 1), checks->Cells(0, 2)}),
            (QStringList{"", "False", "True"}));
}

TEST_F(TGridModelTest, SortingMovesWholeRowsRaisesItsEventsAndRenumbers) {
  auto grid = OneColumn(ckNumber, {"3", "1", "2"});
  // Inserting at 0 moves the number column to index 1, and the text column added next gets index
  // 2. The calls below use these shifted indexes.
  grid->Columns()->Insert(0, MakeColumn(ckIncrement), QStringLiteral("#"));
  grid->Columns()->Add(ckText, QStringLiteral("t"));
  // Tags every row with its original position, so the test can see whether the other cells travel
  // with the sorted one.
  for (int r = 0; r < 3; ++r) grid->SetCells(2, r, QStringLiteral("row%1").arg(r));
  grid->SetSelectedRow(0);  // the row holding 3
  QStringList events;
  // The handlers write into one list, so the order in which the events are raised is checked along
  // with their arguments. The flag is 1 for ascending.
  grid->OnSortColumn = [&](TObject*, int col, bool asc) { events << QStringLiteral("sort %1 %2").arg(col).arg(asc); };
  grid->OnAfterSort = [&](TObject*, int col) { events << QStringLiteral("after %1").arg(col); };
  grid->OnHeaderClick = [&](TObject*, int col) { events << QStringLiteral("header %1").arg(col); };

  grid->HeaderClick(1);
  EXPECT_EQ(events, (QStringList{"header 1", "sort 1 1", "after 1"}));
  // The increment column follows position and not the row, so it still reads 1, 2, 3 after the
  // rows have moved.
  EXPECT_EQ(Column(*grid, 0), (QStringList{"1", "2", "3"}));
  // The values 3, 1, 2 were tagged row0, row1, row2. Sorted to 1, 2, 3 the tags must read row1,
  // row2, row0.
  EXPECT_EQ(Column(*grid, 2), (QStringList{"row1", "row2", "row0"}));
  // The selection follows its row: the one holding 3 was selected at index 0 and now stands at
  // index 2.
  EXPECT_EQ(grid->SelectedRow(), 2);
  // A second click on the sorted column turns the order round; the increment column never sorts.
  grid->HeaderClick(1);
  EXPECT_EQ(Column(*grid, 1), (QStringList{"3", "2", "1"}));
  // Drops the events of the second click so that the next check sees just the click on the
  // increment column.
  events.clear();
  grid->HeaderClick(0);
  // The header event is raised even for a column that does not sort, but no sort event follows it.
  EXPECT_EQ(events, (QStringList{"header 0"}));

  // The record grid resets the user's sort by clearing the mark; a reload drops it too.
  grid->ClearSort();
  EXPECT_EQ(grid->SortedColumn(), nullptr);
  // The direction is set first because SetSorted(true) does the sorting. The rows stood at 3, 2,
  // 1, so the ascending result comes from that call.
  grid->Columns()->Item(1)->SetSortKind(skAscending);
  grid->Columns()->Item(1)->SetSorted(true);
  EXPECT_EQ(Column(*grid, 1), (QStringList{"1", "2", "3"}));
  grid->ClearRows();
  // Clearing the rows also clears the sort mark, so a header does not claim an order that newly
  // loaded rows do not have.
  EXPECT_EQ(grid->SortedColumn(), nullptr);
}

struct TFooterCase {
  TFormulaKind Kind;
  const char* Shown;
};

TEST_F(TGridModelTest, FootersOfEachKind) {
  // The cells are 3.5, empty, 0, 4 and 0. The empty one is not counted, so the count is 4 and the
  // average 7.5 / 4 = 1.875, shown as 1.88. The minimum is 0, and the distinct values are 3.5, 0
  // and 4.
  const TFooterCase cases[] = {
      {fkSum, "= 7.50 pcs"},     {fkCount, "= 4.00 pcs"},   {fkAverage, "= 1.88 pcs"},
      {fkMaximum, "= 4.00 pcs"}, {fkMinimum, "= 0.00 pcs"}, {fkDistinct, "= 3.00 pcs"},
  };
  for (const TFooterCase& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    auto grid = OneColumn(ckNumber, {"3.5", "", "0", "4", "0"});
    TColumnFooter* footer = grid->Columns()->Item(0)->Footer();
    footer->SetFormulaKind(c.Kind);
    footer->SetTextBefore(QStringLiteral("= "));
    footer->SetTextAfter(QStringLiteral(" pcs"));
    footer->SetFormatMask(QStringLiteral("0.00"));
    footer->SetFormatMaskKind(mkFloat);
    EXPECT_EQ(footer->DisplayText(), QString::fromUtf8(c.Shown));
  }
  // Without a formula the footer is a fixed text; a footer follows a changed cell.
  auto grid = OneColumn(ckNumber, {"1", "2"});
  TColumnFooter* footer = grid->Columns()->Item(0)->Footer();
  // The caption is what shows while no formula kind is set. Once fkSum is chosen the computed
  // value takes its place.
  footer->SetCaption(QStringLiteral("Total"));
  EXPECT_EQ(footer->DisplayText(), QStringLiteral("Total"));
  footer->SetFormulaKind(fkSum);
  EXPECT_EQ(footer->DisplayText(), QStringLiteral("3"));
  // Changing 2 to 10 gives 1 + 10 = 11 without a recalculation call. Deleting the row with 1 then
  // leaves 10.
  grid->SetCells(0, 1, QStringLiteral("10"));
  EXPECT_EQ(footer->DisplayText(), QStringLiteral("11"));
  grid->DeleteRow(0);
  EXPECT_DOUBLE_EQ(grid->FooterValue(0), 10);
  // Maximum of a date column shows as a date; texts count as distinct values.
  auto dates = OneColumn(ckDate, {"01.02.2024", "15.03.2024"});
  // The maximum is computed as a number of days but displayed in the column's own format.
  dates->Columns()->Item(0)->Footer()->SetFormulaKind(fkMaximum);
  EXPECT_EQ(dates->Columns()->Item(0)->Footer()->DisplayText(), QStringLiteral("15.03.2024"));
  auto texts = OneColumn(ckText, {"a", "b", "a", ""});
  texts->Columns()->Item(0)->Footer()->SetFormulaKind(fkDistinct);
  // The values a and b count once each. The empty text left its cell empty, so it is not a third
  // value.
  EXPECT_DOUBLE_EQ(texts->FooterValue(0), 2);
}

TEST_F(TGridModelTest, InputLineRowIsAddedOrKeptAsTheHandlerAnswers) {
  TNextGrid grid(nullptr);
  grid.Columns()->Add(ckText, QStringLiteral("Name"));
  grid.Columns()->Add(ckNumber, QStringLiteral("Qty"));
  TNxCustomColumn* counter = grid.Columns()->Add(ckText, QStringLiteral("Counter"));
  // Without coCanInput the column takes no part in the input line: the value set on it below must
  // not reach the new row.
  counter->SetOptions(counter->Options() & ~coCanInput);
  grid.Columns()->Item(0)->SetInputValue(QStringLiteral("bolt"));
  grid.Columns()->Item(1)->SetInputValue(QStringLiteral("12"));
  counter->SetInputValue(QStringLiteral("ignored"));

  bool answer = false;
  int asked = 0;
  // Accept comes in as true, so a handler that leaves it alone agrees to the row. This one passes
  // on answer, which lets the test try both outcomes.
  grid.OnInputAccept = [&](TObject* sender, bool& accept) {
    EXPECT_EQ(sender, &grid);
    EXPECT_TRUE(accept);
    ++asked;
    accept = answer;
  };
  EXPECT_FALSE(grid.AcceptInput());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid.RowCount(), 0);
  // After a refusal no row is added and the typed values stay, so the user can correct them.
  EXPECT_EQ(grid.Columns()->Item(0)->InputValue(), QStringLiteral("bolt"));

  answer = true;
  EXPECT_TRUE(grid.AcceptInput());
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("bolt"));
  // The typed 12 went through the number column's parsing and was stored as an integer, not as
  // text.
  EXPECT_EQ(grid.Cell(1, 0).Kind(), TCellKind::Integer);
  EXPECT_TRUE(grid.CellEmpty(2, 0));
  // An accepted line is cleared for the next entry.
  EXPECT_EQ(grid.Columns()->Item(0)->InputValue(), QString());

  // A handler that reloads the grid (columns gone) and accepts leaves a row of what is there.
  grid.Columns()->Item(0)->SetInputValue(QStringLiteral("nut"));
  // The handler deletes the columns while AcceptInput is still running. AcceptInput must look them
  // up again afterwards, because column pointers taken before the call would dangle.
  grid.OnInputAccept = [&](TObject*, bool&) { grid.Columns()->Clear(); };
  EXPECT_TRUE(grid.AcceptInput());
  EXPECT_EQ(grid.ColumnCount(), 0);
}

TEST_F(TGridModelTest, CellEditIsAskedAndARefusalLeavesTheCell) {
  auto grid = OneColumn(ckNumber, {"5", "6"});
  TNxCustomColumn* column = grid->Columns()->Item(0);
  // Not editable yet: nothing is asked.
  int asked = 0;
  bool answer = false;
  QStringList after;
  // The handler sees the value as entered, before it is stored, and what it leaves in accept
  // decides whether the cell is written.
  grid->OnEditAccept = [&](TObject*, int col, int row, const QString& value, bool& accept) {
    ++asked;
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(value, QStringLiteral("7.5"));
    accept = answer;
  };
  grid->OnAfterEdit = [&](TObject*, int, int row, const QString& value) {
    after << QStringLiteral("%1:%2").arg(row).arg(value);
  };
  // Editing is off until the column has coEditing. The edit is then turned down without raising
  // OnEditAccept.
  EXPECT_FALSE(grid->ApplyCellEdit(0, 1, QStringLiteral("7.5")));
  EXPECT_EQ(asked, 0);

  column->SetOptions(column->Options() | coEditing);
  EXPECT_FALSE(grid->ApplyCellEdit(0, 1, QStringLiteral("7.5")));
  EXPECT_EQ(asked, 1);
  // A refused edit leaves the old 6 in place and does not raise OnAfterEdit.
  EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("6"));
  EXPECT_TRUE(after.isEmpty());

  answer = true;
  EXPECT_TRUE(grid->ApplyCellEdit(0, 1, QStringLiteral("7.5")));
  EXPECT_DOUBLE_EQ(grid->Cell(0, 1).RawFloat(), 7.5);
  // OnAfterEdit comes once, with the row and the text of the accepted edit.
  EXPECT_EQ(after, (QStringList{"1:7.5"}));

  // The view's edits and check-box clicks take the same road.
  auto checks = OneColumn(ckCheckBox, {"False"});
  checks->Columns()->Item(0)->SetOptions(checks->Columns()->Item(0)->Options() | coEditing);
  int checkAsked = 0;
  // Accepts ticking and refuses unticking, so both outcomes can be tried through the model.
  checks->OnEditAccept = [&](TObject*, int, int, const QString& value, bool& accept) {
    ++checkAsked;
    accept = value == QStringLiteral("True");
  };
  QAbstractItemModel* model = checks->Model();
  EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
  // Going through setData with the check-state role is how a view reports a click. The state
  // reaches the handler as the text True.
  EXPECT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // The refusal must come back as false from setData, with the cell left as it was. The handler
  // was asked both times, hence the count of 2.
  EXPECT_FALSE(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(checks->Cells(0, 0), QStringLiteral("True"));
  EXPECT_EQ(checkAsked, 2);

  // A read-only grid turns the edit down although the column allows editing and the handler would
  // still accept it.
  grid->SetReadOnly(true);
  EXPECT_FALSE(grid->ApplyCellEdit(0, 1, QStringLiteral("7.5")));
  grid->SetReadOnly(false);
  // A handler that reloads the grid leaves no cell to write and nothing breaks.
  grid->OnEditAccept = [&](TObject*, int, int, const QString&, bool&) { grid->ClearRows(); };
  // The handler removed the row, so ApplyCellEdit has to check that the cell still exists before
  // writing and report false.
  EXPECT_FALSE(grid->ApplyCellEdit(0, 1, QStringLiteral("7.5")));
}

TEST_F(TGridModelTest, OptionsAndAppearanceReadAndWriteByName) {
  TNextGrid grid(nullptr);
  // Pins the default options as well as the text form of a set: names in brackets, separated by
  // commas without spaces.
  EXPECT_EQ(GetPropText(&grid, QStringLiteral("Options")),
            QStringLiteral("[goDisableColumnMoving,goGrid,goHeader,goSecondClickEdit,goSelectFullRow]"));
  // Assigning a set replaces it whole, so the defaults not named here are switched off.
  SetPropText(&grid, QStringLiteral("Options"), QStringLiteral("[goGrid]"));
  EXPECT_EQ(grid.Options(), TGridOptions(goGrid));
  EXPECT_THROW(SetPropText(&grid, QStringLiteral("Options"), QStringLiteral("[goNoSuch]")), EPropertyConvertError);
  SetPropText(&grid, QStringLiteral("AppearanceOptions"), QStringLiteral("[aoHideFocus,aoIndicateSortedColumn]"));
  EXPECT_EQ(grid.AppearanceOptions(), TAppearanceOptions(aoHideFocus | aoIndicateSortedColumn));
  SetPropText(&grid, QStringLiteral("GridLinesStyle"), QStringLiteral("lsHorizontalOnly"));
  EXPECT_EQ(grid.GridLinesStyle(), lsHorizontalOnly);
  EXPECT_EQ(GetPropText(&grid, QStringLiteral("SelectionColor")), QStringLiteral("clHighlight"));
  // Columns by index and by name.
  grid.Columns()->Add(ckText, QStringLiteral("a"))->SetName(QStringLiteral("First"));
  // The name lookup ignores case, so first finds the column named First. An unknown name gives
  // nullptr, while an index out of range throws EListError.
  EXPECT_EQ(grid.Columns()->ByName(QStringLiteral("first")), grid.Columns()->Item(0));
  EXPECT_EQ(grid.Columns()->ByName(QStringLiteral("none")), nullptr);
  EXPECT_THROW(grid.Columns()->Item(1), EListError);
}

}  // namespace

namespace {

// Every published property of the grid, a column of each kind, its header and footer reads as
// text and takes that text back unchanged, as the form loader and the scripts use them.
TEST_F(TGridModelTest, EveryPublishedPropertyTakesBackItsOwnText) {
  TNextGrid grid(nullptr);
  // Holds borrowed pointers. The grid keeps the columns, headers and footers alive for the whole
  // loop.
  std::vector<TPersistent*> objects{&grid, grid.Columns()};
  for (TColumnKind kind : {ckText, ckNumber, ckDate, ckTime, ckList, ckCheckBox, ckIncrement}) {
    TNxCustomColumn* column = grid.Columns()->Add(kind, QStringLiteral("c"));
    objects.insert(objects.end(), {column, column->Header(), column->Footer()});
  }
  for (TPersistent* object : objects) {
    for (const TPropInfo* prop : object->ClassInfo().Properties()) {
      SCOPED_TRACE((object->ClassName() + QStringLiteral(".") + prop->Name).toStdString());
      // Event handlers and nested objects are passed over, because the text round trip is meant
      // for plain values. Headers and footers are tested as objects of their own instead.
      if (prop->Kind == TTypeKind::tkMethod || prop->Kind == TTypeKind::tkClass) continue;
      const QString text = GetPropText(object, prop->Name);
      // Comes after the read, so a read-only property must still be readable as text even though
      // it is not written.
      if (prop->IsReadOnly()) continue;
      SetPropText(object, prop->Name, text);
      EXPECT_EQ(GetPropText(object, prop->Name), text);
    }
  }
  EXPECT_EQ(GetClass(QStringLiteral("TNextGrid")), &TNextGrid::StaticClassInfo());
  // Builds a grid from its class name alone. It is created with no owner, so the unique_ptr is
  // what deletes it.
  std::unique_ptr<TComponent> made(FindClass(QStringLiteral("TNextGrid")).Create(nullptr));
  EXPECT_NE(dynamic_cast<TNextGrid*>(made.get()), nullptr);
}

}  // namespace

namespace {

// Rows as "cell|cell" lines, a cell's line breaks shown as "/".
QString RowsOf(const TNextGrid& grid) {
  QStringList rows;
  for (int r = 0; r < grid.RowCount(); ++r) {
    QStringList cells;
    // Joins a row's cells with a bar. Turning a cell's own line break into a slash keeps one grid
    // row on one line of the expected text.
    for (int c = 0; c < grid.ColumnCount(); ++c)
      cells << QString(grid.Cells(c, r)).replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    rows << cells.join(u'|');
  }
  return rows.join(u'\n');
}

// Files of other programs read as rows: other line ends, quoted fields, a last line without its
// break, lines skipped, fields past the last column.
TEST_F(TGridModelTest, TextFilesOfOtherProgramsReadAsRows) {
  struct TCase {
    const char* Bytes;
    // The number of rows left out at the start of the file. A number beyond the end gives an empty
    // grid and no error.
    int StartRow;
    const char* Rows;
  };
  // Inside quotes a comma and a line break belong to the cell, and a doubled quote stands for one.
  // An unquoted bar is read as a line break within the cell, so one|two comes out as one/two. The
  // row with three fields widens the grid to three columns, leaving the shorter row before it with
  // empty cells.
  const TCase cases[] = {
      {"a,b\nc,d", 0, "a|b\nc|d"},
      {"\xEF\xBB\xBFh1,h2\r\na,b\r\n", 1, "a|b"},
      {"a,b\rc,d\r", 0, "a|b\nc|d"},
      {"\"x,y\",\"say \"\"hi\"\"\"\r\n", 0, "x,y|say \"hi\""},
      {"\"two\r\nlines, one cell\",b\r\n", 0, "two/lines, one cell|b"},
      {"one|two,b\r\n", 0, "one/two|b"},
      {"a\r\nb,c,d\r\n", 0, "a||\nb|c|d"},
      {"a,b\r\n", 5, ""},
      {"", 0, ""},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const QString file = dir.filePath(QStringLiteral("in.txt"));
    QFile f(file);
    // The same file name is used for every case, so Truncate is needed to keep the tail of a
    // longer earlier case out of the next.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Bytes);
    // Closing flushes the bytes to disk, which must happen before the grid opens the file.
    f.close();
    TNextGrid grid(nullptr);
    // The grid starts with a single column, so further ones have to come from the loader.
    grid.Columns()->Add(ckText);
    grid.LoadFromTextFile(file, u',', u'|', c.StartRow);
    EXPECT_EQ(RowsOf(grid).toStdString(), c.Rows);
  }
}

// What the grid writes it reads back cell for cell, whatever the cells hold.
TEST_F(TGridModelTest, TextFileRoundTripKeepsEveryCell) {
  // Each text tests one hazard: the delimiter, the line-break mark, a quote, a real line break,
  // two of them together, non-Latin letters and nothing at all. The bar in x|y must not come back
  // as a line break.
  const QStringList texts = {QStringLiteral("plain"),        QStringLiteral("a,b"),
                             QStringLiteral("x|y"),          QStringLiteral("q\"uote"),
                             QStringLiteral("two\r\nlines"), QStringLiteral("both,\r\nkinds|"),
                             QStringLiteral("Привет"),       QString()};
  TNextGrid grid(nullptr);
  grid.Columns()->Add(ckText);
  grid.Columns()->Add(ckNumber);
  grid.AddRow(int(texts.size()));
  for (int r = 0; r < texts.size(); ++r) {
    grid.SetCells(0, r, texts[r]);
    // Multiples of 1.5 are exact in binary, so the values read back can be compared without a
    // tolerance.
    grid.SetCells(1, r, QString::number(r * 1.5));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grid.txt"));
  grid.SaveToTextFile(file, u',', u'|');
  TNextGrid back(nullptr);
  back.Columns()->Add(ckText);
  back.Columns()->Add(ckNumber);
  back.LoadFromTextFile(file, u',', u'|');
  // Has to be fatal, since the loop below reads every row by index.
  ASSERT_EQ(back.RowCount(), grid.RowCount());
  for (int r = 0; r < texts.size(); ++r) {
    EXPECT_EQ(back.Cells(0, r), texts[r]) << r;
    EXPECT_EQ(back.Cell(1, r).AsNumber(), r * 1.5) << r;
  }
  // With one character for both roles a reader could not tell the end of a field from a line break
  // within it, so the call is refused.
  EXPECT_THROW(grid.SaveToTextFile(file, u'|', u'|'), EArgumentException);
}

}  // namespace
