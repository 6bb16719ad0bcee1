// The record grid's row actions on real SQLite and MariaDB over an orders-and-items fixture, with
// the exact statements from the connection's trace: delete with its question and refresh, the
// input line's INSERT (typed values, a counter, the parent link, a parent not saved yet) and the
// cell editor's UPDATE of the edited row; then the menu, show record, the clipboard texts, find,
// and the menu's shortcuts beside the cell editor.
#include <gtest/gtest.h>

#include "../data/SqlTestDatabase.h"
#include "GridTestSupport.h"
#include "data/Lang.h"
#include "data/SchemaBuilder.h"
#include "data/TableDefinitions.h"
#include "forms/TdbButton.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/Connection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kelvat::test;

namespace {

const QByteArray TablesIni =
    "[kinds]\n_title=TEXT\n"
    "[orders]\n-number=TEXT\n*record_count=1\n"
    "[items]\n-label=TEXT\n^id_orders=orders\n>id_kinds=kinds\n_qty=INTEGER\n_price=CURRENCY\n_done=BOOLEAN\n"
    "_due=DATE\n_at=TIME\n_stamp=DATETIME\n*record_count=1\n";

const QString ItemFields = QStringLiteral(
    "items.label,items.qty,items.price,items.done,items.due,items.at,items.stamp,kinds.title,items.record_count");
enum { cLabel, cQty, cPrice, cDone, cDue, cAt, cStamp, cKind, cCount, cId };

class GridRowActionsTest : public TGridTablesTest {
protected:
  GridRowActionsTest() : TGridTablesTest(TablesIni) {}
  void SetUp() override {
    TGridTablesTest::SetUp();
    Form.SetName(QStringLiteral("frmRows"));
  }

  void Fill(TDbConnection& db) {
    const bool mysql = GetParam();
    for (const QString& sql : BuildCreateTableSQL(TablesPath, QString(), mysql)) db.Execute(sql);
    db.Execute("INSERT INTO kinds (id, title) VALUES (1, 'bolt kind'), (2, 'nut kind')");
    db.Execute("INSERT INTO orders (id, number, record_count) VALUES (10, 'A-1', 1), (11, 'A-2', 2), (12, 'B-1', 3)");
    db.Execute(
        QStringLiteral("INSERT INTO items (id, label, id_orders, id_kinds, qty, done, record_count) VALUES "
                       "(100, 'first', 10, 1, 3, 1, 5), (101, 'second', 10, 2, 4, 0, 7), "
                       "(102, 'other', 11, NULL, 1, NULL, 2)"));
    // A lookup list of each table the grids write tells which of them the refresh after a change
    // reached (the grids' own lists read kinds).
    const char* lists[][3] = {{"cbOrders", "items.id_orders", "number"}, {"cbItems", "x.id_items", "label"}};
    for (const auto& list : lists) {
      auto* combo = new TdbComboBox(&Form);
      combo->SetName(QString::fromLatin1(list[0]));
      combo->SetdbForeignKey(QString::fromLatin1(list[1]));
      combo->SetdbField(QString::fromLatin1(list[2]));
    }
    db.SetTrace([this](const QString& sql) {
      if (sql.startsWith(QLatin1String("SELECT id, "))) {
        for (const char* table : {"orders", "items"})
          if (sql.contains(QStringLiteral(" FROM ") + IdentifierQuote + QString::fromLatin1(table) + IdentifierQuote))
            Refreshed << QString::fromLatin1(table);
      } else if (!sql.startsWith(QLatin1String("SELECT"))) {
        Writes << sql;
      }
    });
  }

  // A grid of the form, loaded by the query builder.
  TdbStringGridEx* Grid(const QString& table, const QString& fields, const char* name = "grdOrders") {
    auto* grid = new TdbStringGridEx(&Form);
    grid->SetName(QString::fromLatin1(name));
    grid->SetdbGeneralTable(table);
    grid->FListFields = fields;
    grid->FCustomOrderBy = table + QStringLiteral(".id");
    grid->FAllowEdit = true;
    grid->SetAllowCreate(true);
    grid->dbExecute();
    return grid;
  }
  // The items of order 10, a child grid that does not run by itself.
  TdbStringGridEx* ItemsOf(int order) {
    auto* grid = new TdbStringGridEx(&Form);
    grid->SetName(QStringLiteral("grdItems"));
    grid->SetdbGeneralTable(QStringLiteral("items"));
    grid->FListFields = ItemFields;
    grid->FParentTable = QStringLiteral("orders");
    grid->FParentTableId = order;
    grid->FCustomOrderBy = QStringLiteral("items.id");
    grid->FAllowEdit = true;
    grid->SetAllowCreate(true);
    grid->dbExecute();
    return grid;
  }
  static QList<int> Ids(const TdbStringGridEx& grid) {
    QList<int> ids;
    for (int r = 0; r < grid.RowCount(); ++r) ids << grid.dbIndexToID(r);
    return ids;
  }

  TForm Form{nullptr};
  QStringList Writes;
  QStringList Refreshed;
};

#define OPEN_FIXTURE()                      \
  KELVAT_OPEN_SQL_DATABASE(db, GetParam()); \
  Fill(db.Connection());                    \
  TScopedRecorder ui

TEST_P(GridRowActionsTest, DeleteAsksDeletesTheSelectedRecordAndReloads) {
  OPEN_FIXTURE();
  TdbStringGridEx* grid = Grid(QStringLiteral("orders"), QStringLiteral("orders.number"));
  ASSERT_EQ(Ids(*grid).size(), 3);

  // Nothing selected: the message, nothing written.
  grid->DeleteRecordMenuClick(grid);
  EXPECT_EQ(ui->Messages(), QStringList{QStringLiteral("Unable to determine the record ID")});
  // No to the question writes nothing either.
  grid->SetdbItemID(11);
  ui->Clear();
  ui->AnswerResult(mrNo);
  grid->DeleteRecordMenuClick(grid);
  const auto asked = ui->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Are you sure you want to delete the record?"));
  EXPECT_EQ(asked[0].Caption, Lang.Confirm);
  EXPECT_EQ(asked[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
  EXPECT_EQ(asked[0].Owner, &Form);
  EXPECT_EQ(Writes, QStringList());
  EXPECT_EQ(Refreshed, QStringList());

  // Yes: the statement, the refresh of the table, and the grid's own reload.
  ui->AnswerResult(mrYes);
  grid->DeleteRecordMenuClick(grid);
  EXPECT_EQ(Writes, QStringList{InDialect("DELETE FROM `orders` WHERE id=11", GetParam())});
  EXPECT_EQ(Refreshed, QStringList{QStringLiteral("orders")});
  EXPECT_EQ(Ids(*grid), (QList<int>{10, 12}));

  // A grid of a dotted table deletes from its base table.
  Writes.clear();
  grid->SetdbGeneralTable(QStringLiteral("items.id_orders"));
  grid->SetdbItemID(12);
  grid->DeleteRecordMenuClick(grid);
  EXPECT_EQ(Writes, QStringList{InDialect("DELETE FROM `orders` WHERE id=12", GetParam())});
  EXPECT_EQ(Ids(*grid), (QList<int>{10}));

  // A failing statement shows the grid's dialog; the refresh still runs.
  Writes.clear();
  ui->Clear();
  ui->AnswerResult(mrYes);
  ui->AnswerResult(mrNo);
  db.Connection().Execute("DROP TABLE items");
  db.Connection().Execute("DROP TABLE orders");
  grid->SetdbGeneralTable(QStringLiteral("orders"));
  grid->SetdbItemID(10);
  Refreshed.clear();
  grid->DeleteRecordMenuClick(grid);
  const QStringList messages = ui->Messages();
  ASSERT_GE(messages.size(), 2);
  EXPECT_TRUE(messages[1].contains(QStringLiteral("Component: \rfrmRows.grdOrders"))) << messages[1].toStdString();
  EXPECT_EQ(Refreshed, QStringList{QStringLiteral("orders")});
}

// Every kind of typed value, a counter and the parent link in one INSERT; the new row is selected
// by the id read right after the INSERT, though the refresh inserts a row of its own.
TEST_P(GridRowActionsTest, TheInputLineInsertsTypedValuesTheCounterAndTheParentLink) {
  OPEN_FIXTURE();
  const bool mysql = GetParam();
  TdbStringGridEx* grid = ItemsOf(10);
  ASSERT_EQ(Ids(*grid), (QList<int>{100, 101}));
  auto* kinds = static_cast<TNxListColumn*>(grid->Columns()->Item(cKind));
  ASSERT_EQ(kinds->FieldType, QStringLiteral("FK"));
  const QStringList typed = {"it's",
                             "3",
                             "12.5",
                             "1",
                             DateToStr(EncodeDate(2024, 3, 5)),
                             TimeToStr(EncodeTime(10, 30, 0, 0)),
                             DateTimeToStr(EncodeDateTime(2024, 3, 5, 8, 15, 0, 0)),
                             QString::number(kinds->IndexOfId(2)),
                             ""};
  for (int c = 0; c < typed.size(); ++c) grid->Columns()->Item(c)->SetInputValue(typed[c]);
  // The grid's change procedure, run by the reload, inserts a row of its own.
  SetGridChangeHook(
      [&](TdbStringGridEx*) { db.Connection().Execute("INSERT INTO kinds (title) VALUES ('by the script')"); });
  EXPECT_FALSE(grid->AcceptInput());
  const QString insert = InDialect(
      "INSERT INTO `items`(`label`,`qty`,`price`,`done`,`due`,`at`,`stamp`,`id_kinds`,`record_count`,`id_orders`) "
      "VALUES('it''s',3,12.5,1,~2024-03-05 00:00:00.000~,~1899-12-30 10:30:00.000~,~2024-03-05 08:15:00.000~,2,8,10);",
      mysql);
  ASSERT_FALSE(Writes.isEmpty());
  EXPECT_EQ(Writes.first(), insert);
  EXPECT_EQ(Refreshed, QStringList{QStringLiteral("items")});
  auto stored = db.Connection().Query("SELECT MAX(id) FROM items");
  const int id = stored->Fields(0).AsInteger();
  EXPECT_EQ(Ids(*grid), (QList<int>{100, 101, id}));
  EXPECT_EQ(grid->dbItemID(), id);
  EXPECT_EQ(grid->Cells(cLabel, 2), QStringLiteral("it's"));
  EXPECT_EQ(grid->Cells(cCount, 2), QStringLiteral("8"));
  EXPECT_EQ(ui->Messages(), QStringList());
}

TEST_P(GridRowActionsTest, TheInputLineWritesOnlyTheGridsOwnTableAndNothingEmpty) {
  OPEN_FIXTURE();
  const bool mysql = GetParam();
  // The items column is a joined table's field: it never reaches orders.
  TdbStringGridEx* orders =
      Grid(QStringLiteral("orders"), QStringLiteral("orders.number,items.label,orders.record_count"));
  orders->Columns()->Item(0)->SetInputValue("C-1");
  orders->Columns()->Item(1)->SetInputValue("lost?");
  orders->AcceptInput();
  // An empty line still has its counter.
  orders->AcceptInput();
  EXPECT_EQ(Writes, (QStringList{InDialect("INSERT INTO `orders`(`number`,`record_count`) VALUES('C-1',4);", mysql),
                                 InDialect("INSERT INTO `orders`(`number`,`record_count`) VALUES(NULL,5);", mysql)}));
  // The second one broke NOT NULL: the dialog, no refresh for it.
  EXPECT_EQ(Refreshed, QStringList{QStringLiteral("orders")});
  EXPECT_EQ(ui->CallsOf("MessageDlg").size(), 1);

  // Without a counter an empty line adds nothing, unless empty rows are allowed.
  Writes.clear();
  auto* kinds = Grid(QStringLiteral("kinds"), QStringLiteral("kinds.title"), "grdKinds");
  kinds->AcceptInput();
  EXPECT_EQ(Writes, QStringList());
  kinds->FAllowCreateEmpty = true;
  kinds->AcceptInput();
  EXPECT_EQ(Writes, QStringList{InDialect("INSERT INTO `kinds`(`title`) VALUES(NULL);", mysql)});

  // A child row of a record not saved yet is refused.
  Writes.clear();
  ui->Clear();
  TdbStringGridEx* items = ItemsOf(10);
  items->FParentTableId = -1;
  items->Columns()->Item(cLabel)->SetInputValue("orphan");
  items->AcceptInput();
  EXPECT_EQ(Writes, QStringList());
  EXPECT_EQ(ui->Messages(), QStringList{QStringLiteral("Unable to determine the record ID")});

  // Without AllowCreate the grid leaves the answer alone.
  items->SetAllowCreate(false);
  bool accept = true;
  items->NextGridInputAccept(items, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(Writes, QStringList());
}

// The cell editor writes the row being edited, whichever is selected; a refused or failed write
// leaves the cell as it was.
TEST_P(GridRowActionsTest, TheCellEditorUpdatesTheEditedRow) {
  OPEN_FIXTURE();
  const bool mysql = GetParam();
  TdbStringGridEx* grid = ItemsOf(10);
  grid->SetSelectedRow(0);
  auto* kinds = static_cast<TNxListColumn*>(grid->Columns()->Item(cKind));
  struct TEdit {
    int Col, Row;
    QString Value;
    const char* Statement;  // empty: refused without a statement
    bool Taken;
  };
  const TEdit edits[] = {
      {cLabel, 1, "renamed", "UPDATE `items` SET `label`='renamed' WHERE id=101", true},
      {cDone, 0, "0", "UPDATE `items` SET `done`=NULL WHERE id=100", true},
      {cDone, 1, "1", "UPDATE `items` SET `done`=1 WHERE id=101", true},
      {cKind, 0, QString::number(kinds->IndexOfId(2)), "UPDATE `items` SET `id_kinds`=2 WHERE id=100", true},
      {cPrice, 0, "", "UPDATE `items` SET `price`=NULL WHERE id=100", true},
      {cDue, 1, DateToStr(EncodeDate(2024, 5, 6)), "UPDATE `items` SET `due`=~2024-05-06 00:00:00.000~ WHERE id=101",
       true},
      {cLabel, 0, "", "UPDATE `items` SET `label`=NULL WHERE id=100", false},
  };
  for (const TEdit& e : edits) {
    SCOPED_TRACE(e.Statement);
    Writes.clear();
    Refreshed.clear();
    const QString before = grid->Cells(e.Col, e.Row);
    EXPECT_EQ(grid->ApplyCellEdit(e.Col, e.Row, e.Value), e.Taken);
    EXPECT_EQ(Writes, QStringList{InDialect(e.Statement, mysql)});
    EXPECT_EQ(
        grid->Cells(e.Col, e.Row),
        e.Taken ? grid->Columns()->Item(e.Col)->CellText(grid->Columns()->Item(e.Col)->ParseText(e.Value)) : before);
    EXPECT_EQ(Refreshed, e.Taken ? QStringList{QStringLiteral("items")} : QStringList());
  }
  EXPECT_EQ(ui->CallsOf("MessageDlg").size(), 1);  // the NOT NULL label
  auto row = db.Connection().Query("SELECT label, done, id_kinds FROM items WHERE id=100");
  EXPECT_EQ(row->Fields(0).AsString(), QStringLiteral("first"));
  EXPECT_TRUE(row->Fields(1).IsNull());
  EXPECT_EQ(row->Fields(2).AsInteger(), 2);

  // A row without an id, and a number that does not read, write nothing.
  Writes.clear();
  grid->SetCellEmpty(cId, 1);
  EXPECT_FALSE(grid->ApplyCellEdit(cLabel, 1, "lost"));
  EXPECT_THROW(grid->ApplyCellEdit(cQty, 0, "many"), EConvertError);
  EXPECT_EQ(grid->Cells(cQty, 0), QStringLiteral("3"));
  EXPECT_EQ(Writes, QStringList());
}

TEST_P(GridRowActionsTest, TheCellEditorLeavesAJoinedTablesFieldAlone) {
  OPEN_FIXTURE();
  TdbStringGridEx* orders = Grid(QStringLiteral("orders"), QStringLiteral("orders.number,items.label"));
  ASSERT_EQ(orders->Columns()->Item(1)->TableName, QStringLiteral("items"));
  const QString before = orders->Cells(1, 0);
  EXPECT_FALSE(orders->ApplyCellEdit(1, 0, "into orders?"));
  EXPECT_EQ(orders->Cells(1, 0), before);
  EXPECT_TRUE(orders->ApplyCellEdit(0, 0, "A-9"));
  EXPECT_EQ(Writes, QStringList{InDialect("UPDATE `orders` SET `number`='A-9' WHERE id=10", GetParam())});
}

INSTANTIATE_TEST_SUITE_P(Dialects, GridRowActionsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

// ---- without a database -----------------------------------------------------------------------

class GridRowsOnScreen : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGridApplication();
    SetLanguageFor(false, nullptr, nullptr);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName(QStringLiteral("frmRows"));
    Form->SetBounds(0, 0, 500, 300);
    Grid = new TdbStringGridEx(Form.get());
    Grid->SetName(QStringLiteral("grdRows"));
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 480, 280);
    // Three columns and the hidden id column: name, a hidden note, a city.
    Grid->Columns()->Add(ckText)->Header()->SetCaption("Name");
    Grid->Columns()->Add(ckText)->SetVisible(false);
    Grid->Columns()->Add(ckText)->Header()->SetCaption("City");
    TNxCustomColumn* id = Grid->Columns()->Add(ckText);
    id->FieldName = QStringLiteral("KEY");
    id->SetVisible(false);
    const QStringList rows[] = {
        {"Ann", "only here", "Oslo", "1"}, {"Bob", "", "Bergen oslo", "2"}, {"Oslo Oslo", "x", "Oslo", "3"}};
    for (const QStringList& row : rows) {
      const int r = Grid->AddRow();
      for (int c = 0; c < row.size(); ++c) Grid->SetCells(c, r, row[c]);
    }
  }
  // Find Next with the text, as the dialog's button does it; the cell that is selected then.
  QString FindNext(const QString& text, bool matchCase = false) {
    TFindDialog* dialog = Grid->FindDialog();
    dialog->SetFindText(text);
    dialog->SetOptions(matchCase ? dialog->Options() | (1u << frMatchCase) : dialog->Options() & ~(1u << frMatchCase));
    Grid->FindDialogFind(dialog);
    return QStringLiteral("%1,%2").arg(Grid->SelectedColumn()).arg(Grid->SelectedRow());
  }
  std::unique_ptr<TForm> Form;
  TdbStringGridEx* Grid = nullptr;
};

TEST_F(GridRowsOnScreen, TheMenuItsItemsAndDelete) {
  TPopupMenu* menu = Grid->dbPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Grid->PopupMenu(), menu);
  EXPECT_EQ(menu->Owner(), Form.get());
  EXPECT_EQ(GetPropValue(Grid, "dbPopupMenu").ToObject(), menu);
  EXPECT_TRUE(TdbStringGridEx::StaticClassInfo().FindProperty("dbPopupMenu")->IsReadOnly());
  struct TItem {
    const char* Name;
    const char* Caption;
    const char* ShortCut;
  };
  const TItem expected[] = {{"mniShowRecord", "Show record", ""},
                            {"mniDeleteRecord", "Delete record", "Del"},
                            {"mniSep22", "-", ""},
                            {"mniCopy", "Copy", "Ctrl+C"},
                            {"mniCopyAll", "Copy all", "Shift+Ctrl+C"},
                            {"mniSep23", "-", ""},
                            {"mniFind", "Find", ""}};
  ASSERT_EQ(menu->Items()->Count(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const TMenuItem* item = menu->Items()->Items(i);
    EXPECT_EQ(item->Name(), QString::fromLatin1(expected[i].Name));
    EXPECT_EQ(item->Caption(), QString::fromLatin1(expected[i].Caption));
    EXPECT_EQ(ShortCutToText(item->ShortCut()), QString::fromLatin1(expected[i].ShortCut));
    EXPECT_EQ(item->Default(), i == 0);
  }
  TMenuItem* deleteItem = menu->Items()->Items(1);
  EXPECT_FALSE(deleteItem->Visible());
  EXPECT_FALSE(deleteItem->Enabled());
  Grid->SetAllowDelete(true);
  EXPECT_TRUE(deleteItem->Visible());
  EXPECT_TRUE(deleteItem->Enabled());

  // Freed with the grid, its items with it; a second grid on the form has a menu of its own.
  auto* other = new TdbStringGridEx(Form.get());
  EXPECT_NE(other->dbPopupMenu(), menu);
  const int components = Form->ComponentCount();
  delete other;
  EXPECT_EQ(Form->ComponentCount(), components - 2);
}

// The form's show-record buttons bound to the grid are all clicked, in component order; hiding
// the menu's first item switches showing off.
TEST_F(GridRowsOnScreen, ShowRecordClicksTheFormsButtonsOfTheGrid) {
  QStringList clicked;
  auto button = [&](const char* name, const char* action, const char* result) {
    auto* b = new TdbButton(Form.get());
    b->SetName(name);
    SetPropText(b, "dbActionType", action);
    SetPropText(b, "dbResultControl", result);
    b->OnClick = [&clicked, b](TObject*) { clicked << b->Name(); };
  };
  Grid->StringGridDblClick(Grid, 0, 0);
  EXPECT_EQ(clicked, QStringList());
  button("btnShow", "adbShowRecord", "grdRows");
  button("btnOther", "adbShowRecord", "grdOther");
  button("btnCase", "adbShowRecord", "GRDROWS");
  button("btnDelete", "adbDelete", "grdRows");
  button("btnShow2", "adbShowRecord", "grdRows");
  Grid->StringGridDblClick(Grid, 0, 0);
  EXPECT_EQ(clicked, (QStringList{"btnShow", "btnShow2"}));
  clicked.clear();
  QChar key(13);
  Grid->StringGridKeyPress(Grid, key);
  EXPECT_EQ(key, QChar());
  EXPECT_EQ(clicked, (QStringList{"btnShow", "btnShow2"}));
  clicked.clear();
  QChar other('a');
  Grid->StringGridKeyPress(Grid, other);
  EXPECT_EQ(other, QChar('a'));
  Grid->dbPopupMenu()->Items()->Items(0)->SetVisible(false);
  Grid->StringGridDblClick(Grid, 0, 0);
  Grid->ShowRecordMenuClick(Grid);
  EXPECT_EQ(clicked, QStringList());
}

TEST_F(GridRowsOnScreen, CopyTextsLeaveOutHiddenColumnsOrOnlyTheId) {
  TScopedRecorder ui;
  Grid->CopyMenuClick(Grid);
  EXPECT_EQ(ui->CallsOf("SetClipboardText").size(), 0);  // no row selected
  Grid->SetSelectedRow(0);
  Grid->CopyMenuClick(Grid);
  EXPECT_EQ(ui->ClipboardText(), QStringLiteral("Ann\tOslo"));
  Grid->CopyAllMenuClick(Grid);
  EXPECT_EQ(ui->ClipboardText(),
            QStringLiteral("Ann\tonly here\tOslo\r\nBob\t\tBergen oslo\r\nOslo Oslo\tx\tOslo\r\n"));

  // Ctrl+click copies the cell under the mouse.
  Form->Show();
  QApplication::processEvents();
  int y = 0;
  while (y < 280 && Grid->GetRowAtPos(5, y) != 1) ++y;
  ASSERT_LT(y, 280);
  ui->Clear();
  Grid->StringGridMouseDown(Grid, mbLeft, 0, 5, y);
  EXPECT_EQ(ui->CallsOf("SetClipboardText").size(), 0);
  Grid->StringGridMouseDown(Grid, mbLeft, ssCtrl, 5, y);
  EXPECT_EQ(ui->ClipboardText(), QStringLiteral("Bob"));
  Grid->StringGridMouseDown(Grid, mbRight, ssCtrl, 5, 279);
  EXPECT_EQ(ui->CallsOf("SetClipboardText").size(), 1);  // below the last row: no cell
}

TEST_F(GridRowsOnScreen, FindSearchesFromTheFirstRowAndSkipsHiddenColumns) {
  Grid->SetOptions(Grid->Options() | goSelectFullRow);
  Grid->FindMenuClick(Grid);
  ASSERT_NE(Grid->FindDialog(), nullptr);
  EXPECT_TRUE(Grid->FindDialog()->HasOption(frHideWholeWord));
  EXPECT_TRUE(Grid->FindDialog()->HasOption(frHideUpDown));
  EXPECT_FALSE(Grid->FindDialog()->HasOption(frHideMatchCase));
  // Hits in order, two in one row, then from the top again.
  EXPECT_EQ(FindNext("oslo"), QStringLiteral("2,0"));
  EXPECT_FALSE(Grid->Options() & goSelectFullRow);
  EXPECT_EQ(FindNext("oslo"), QStringLiteral("2,1"));
  EXPECT_EQ(FindNext("oslo"), QStringLiteral("0,2"));
  EXPECT_EQ(FindNext("oslo"), QStringLiteral("2,2"));
  const QString last = FindNext("oslo");  // passes the end: nothing new, the next starts over
  EXPECT_EQ(last, QStringLiteral("2,2"));
  EXPECT_EQ(FindNext("oslo"), QStringLiteral("2,0"));
  // Match case, and a text that only a hidden column holds.
  Grid->ResetFind(Grid);
  EXPECT_EQ(FindNext("oslo", true), QStringLiteral("2,1"));
  Grid->ResetFind(Grid);
  Grid->SetSelectedRow(-1);
  FindNext("only here");
  EXPECT_EQ(Grid->SelectedRow(), -1);
  EXPECT_EQ(FindNext("Ann"), QStringLiteral("0,0"));
  // Closing gives full-row selection back; a grid without it stays without.
  Grid->FindDialog()->Cancel();
  EXPECT_TRUE(Grid->Options() & goSelectFullRow);
  Grid->SetOptions(Grid->Options() & ~goSelectFullRow);
  quint16 key = 'F';
  Grid->StringGridKeyDown(Grid, key, ssCtrl);
  EXPECT_EQ(FindNext("Bob"), QStringLiteral("0,1"));
  Grid->FindDialog()->Cancel();
  EXPECT_FALSE(Grid->Options() & goSelectFullRow);
}

// The menu's shortcuts are the grid's while it has the keys; in the cell editor Del and Ctrl+C are
// the editor's.
TEST_F(GridRowsOnScreen, ShortcutsWorkOnTheGridButNotInTheCellEditor) {
  TScopedRecorder ui;
  Grid->SetAllowDelete(true);
  Grid->SetSelectedRow(1);
  QList<quint16> keyDowns;
  Grid->OnKeyDown = [&](TObject*, quint16& key, TShiftState) { keyDowns << key; };
  EXPECT_EQ(Grid->DoKeyDown('C', ssCtrl), 0);
  EXPECT_EQ(ui->ClipboardText(), QStringLiteral("Bob\tBergen oslo"));
  EXPECT_EQ(Grid->DoKeyDown('C', ssCtrl | ssShift), 0);
  EXPECT_TRUE(ui->ClipboardText().endsWith(QStringLiteral("Oslo\r\n")));
  ui->AnswerResult(mrNo);
  EXPECT_EQ(Grid->DoKeyDown(VK_DELETE, 0), 0);
  EXPECT_EQ(ui->Messages(), QStringList{Lang.Are_you_sure_you_want_to_delete_the_record});
  EXPECT_EQ(keyDowns, QList<quint16>());
  // Without AllowDelete, Del is an ordinary key.
  Grid->SetAllowDelete(false);
  EXPECT_EQ(Grid->DoKeyDown(VK_DELETE, 0), VK_DELETE);
  EXPECT_EQ(keyDowns, QList<quint16>{VK_DELETE});

  Grid->SetAllowDelete(true);
  Grid->Columns()->Item(0)->SetOptions(Grid->Columns()->Item(0)->Options() | coEditing);
  Form->Show();
  QApplication::processEvents();
  Grid->EditCell(0, 1);
  ASSERT_TRUE(Grid->EditorActive());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  ui->Clear();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(editor, &del);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  QApplication::sendEvent(editor, &copy);
  EXPECT_EQ(ui->Calls().size(), 0);
  EXPECT_EQ(editor->text(), QString());
  // Enter applies the edit and gives the keys back to the grid.
  QChar enter(13);
  Grid->StringGridKeyPress(Grid, enter);
  EXPECT_FALSE(Grid->EditorActive());
  EXPECT_EQ(Grid->Cells(0, 1), QString());

  // In the input line, Enter handed to the grid still adds the typed row.
  Grid->SetOptions(Grid->Options() | goInput);
  QApplication::processEvents();
  Grid->OnKeyPress = [this](TObject* sender, QChar& key) { Grid->StringGridKeyPress(sender, key); };
  int added = 0;
  Grid->OnInputAccept = [&](TObject*, bool&) { ++added; };
  QLineEdit* input = WidgetOf(Grid)->findChild<QWidget*>(QStringLiteral("input"))->findChild<QLineEdit*>();
  ASSERT_NE(input, nullptr);
  input->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Grid->InputSelected());
  QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(input, &enterKey);
  EXPECT_EQ(added, 1);
}

}  // namespace
