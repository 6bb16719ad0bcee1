// TdbStringGridEx: the record grid. A TNextGrid that shows the rows of a query, keeps each row's
// record id in a hidden last column and offers its selection as a record id. Its result loader
// has two modes: plain (dbSQLExecute runs dbSQL and types the columns from the result alone) and
// typed (the query builder's statement with its field items and their tables.ini types). It also
// keeps its column widths in settings.ini through the settings store's grid-layout interface.
#pragma once

#include "data/SettingsStore.h"
#include "forms/DataBinding.h"
#include "platform/grid/NextGrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <pugixml.hpp>

class TDataSet;
class TdbStringGridEx;
class TFindDialog;
class TPopupMenu;

// What the query builder hands the typed loader: the statement, the shown field items (table.field
// or "#") with their tables.ini types in item order, the base table and the number of link columns
// that follow the base table's id in the result.
struct TGridQuery {
  QString SQL;
  QStringList FieldItems;
  QStringList FieldTypes;
  QString BaseTable;
  int LinkCount = 0;
};

// The main form's DoOnGridChange, called after every successful load; installed by the shell.
using TGridChangeHook = std::function<void(TdbStringGridEx* grid)>;
void SetGridChangeHook(TGridChangeHook hook);

class TdbStringGridEx : public TNextGrid, public IGridLayout, public TScriptProcedures {
  KELVAT_CLASS(TdbStringGridEx)
public:
  explicit TdbStringGridEx(TComponent* AOwner);
  ~TdbStringGridEx() override;

  // Plain mode: runs dbSQL; returns the text it ran, also when it failed.
  QString dbSQLExecute();
  // Typed mode: loads the result of the query builder's statement.
  void dbLoadQuery(const TGridQuery& query);
  // The query builder: writes the SELECT of the grid's settings and of the current values of its
  // search controls and loads its result. Nothing at all happens when dbGeneralTable or
  // dbListFields is empty. The answer is always empty (what scripts get from dbUpdate).
  QString dbExecute();
  // The statement dbExecute runs, with the search controls' side effects (an edit whose number
  // does not read is cleared, pickers are cut to their date or time); false, with nothing done,
  // when dbGeneralTable or dbListFields is empty.
  bool BuildQuery(TGridQuery& query);
  // True while the grid reads its search controls: what the search does to a control (an edit it
  // clears) fires that control's change relay, which must not start another search of this grid.
  bool BuildingSearch() const { return FBuildingSearch; }
  void dbClear();
  void dbFillColumnsName();

  QString dbGeneralTable() const { return FGeneralTable; }
  void SetdbGeneralTable(const QString& value) {
    FGeneralTable = value;
    FTableFromSQL = false;
  }
  int dbItemID() const;
  void SetdbItemID(int value);
  int dbIndexToID(int row) const;
  QString sqlValue() const;
  QString dbGetFKTable() const;
  QString dbGetFKName() const;

  bool AllowCreate() const { return FAllowCreate; }
  void SetAllowCreate(bool value);
  bool SecondClickEdit() const { return FSecondClickEdit; }
  void SetSecondClickEdit(bool value);
  bool AllowDelete() const { return FAllowDelete; }
  // Shows and enables the menu's delete item.
  void SetAllowDelete(bool value);

  // The grid's own menu: show record (the default item), delete, copy, copy all and find. Owned by
  // the grid's form, freed with the grid.
  TPopupMenu* dbPopupMenu() const { return FMenu; }

  // The grid's own answers to the keys, the mouse and the cell double click, which the main
  // form's relays hand on after the script's procedure: a cell double click and Enter show the
  // record, Ctrl+F opens find, Ctrl+click copies the cell under the mouse. A key set to 0 (or #0)
  // by the procedure never reaches them.
  void StringGridDblClick(TObject* Sender, int ACol, int ARow);
  void StringGridKeyPress(TObject* Sender, QChar& Key);
  void StringGridKeyDown(TObject* Sender, quint16& Key, TShiftState Shift);
  void StringGridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The input line's new record and the cell editor's change, each written by its own SQL.
  void NextGridInputAccept(TObject* Sender, bool& Accept);
  void NextGridEditAccept(TObject* Sender, int ACol, int ARow, const QString& Value, bool& Accept);

  // The menu's items.
  void ShowRecordMenuClick(TObject* Sender);
  void DeleteRecordMenuClick(TObject* Sender);
  void CopyMenuClick(TObject* Sender);
  void CopyAllMenuClick(TObject* Sender);
  void FindMenuClick(TObject* Sender);
  // Every row, every column but the hidden id column, tab-separated, each row ending in CR LF.
  QString CopyAllRows() const;
  // The find dialog's Find Next and close.
  void FindDialogFind(TObject* Sender);
  void ResetFind(TObject* Sender);
  TFindDialog* FindDialog() const { return FFindDialog; }

  // IGridLayout: the shown columns, never the hidden id column.
  QString GridName() const override { return Name(); }
  bool IfUsed() const override { return FIfUsed; }
  int ColCount() const override;
  int ColWidth(int index) const override;
  void SetColWidth(int index, int width) override;
  void AddTextColumns(int count) override;

  // Published settings (plain storage).
  QString FParentTable, FListFields, FListFieldsNames, FListFooters, FListControls, FSortField, FCustomOrderBy, FSQL,
      FGetSqlStatement, FFilter, FIncremSearch;
  int FParentTableId = -1;
  int FLimit = 0;
  bool FAutoExecute = false;
  bool FSortAsc = true;
  bool FIfUsed = false;
  bool FKeepUserSort = false;
  bool FAllowCreateEmpty = false;
  bool FAllowEdit = false;

protected:
  // The menu's shortcuts while the grid itself has the keys: in the cell editor and the input line
  // Del and Ctrl+C are the editor's.
  void KeyDown(quint16& key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  // What a load keeps from the grid it replaces.
  struct TRemembered {
    int SelectedRow = -1;
    bool HadColumns = false;
    QList<int> Widths;
    int SortColumn = -1;
    TSortKind SortKind = skAscending;
  };
  TRemembered Remember(bool withSort) const;
  void RememberSort(TRemembered& memory) const;
  // The columns before the hidden id column.
  int ShownColumnCount() const;
  QStringList Captions(const TDataSet& result) const;
  void SetCaptions(const QStringList& captions, int count);
  void AddIdColumn(int width);
  void ApplyFooters();
  void FinishLoad(const TRemembered& memory, bool typed);
  void LoadTypedRows(const TDataSet& result, const TGridQuery& query, const QList<int>& linkFields);
  void ClearEmptyTexts();
  void ReportChange();

  QString FGeneralTable;
  bool FTableFromSQL = false;  // dbGeneralTable was taken from dbSQL, so each run takes it again
  bool FAllowCreate = false;
  bool FSecondClickEdit = false;
  bool FAllowDelete = false;
  bool FBuildingSearch = false;
  void BuildPopupMenu();
  void OpenFind();
  // The table the grid's own writes go to: dbGeneralTable, or the base table of a dotted one.
  QString WriteTable() const;
  TPopupMenu* FMenu = nullptr;
  TFindDialog* FFindDialog = nullptr;
  // The last hit of find: before the first cell of the first row until one is found.
  int FFindCol = -1;
  int FFindRow = 0;
  bool FFindTookFullRow = false;  // find switched full-row selection off and gives it back
};

// Items separated by "," or by line breaks (field lists, captions, footers); a last empty item
// is dropped.
QStringList SplitGridItems(QString text);

// The grid's forms.xml element ("TdbStringGrid"): placed in its parent, then its own attributes
// in their order.
void LoadStringGridAttributes(TdbStringGridEx& grid, TWinControl* parent, const pugi::xml_node& element);

// Every record grid of every form of the application, in form-list and ownership order: what the
// settings store saves and restores the column widths of.
TGridLayoutForms RecordGridLayouts();
