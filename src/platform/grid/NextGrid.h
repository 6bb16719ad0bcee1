// TNextGrid: the grid component the record grid extends. Its state (columns, the typed cells,
// options, selection, sort, footers, the input line) lives in the model and works without a
// window; a QTableView with a footer strip and an input line shows it through one bridge
// (GridWidget.cpp). Keys and mouse reach it as the class library's events first.
#pragma once

#include "platform/grid/CellStore.h"
#include "platform/grid/Columns.h"
#include "platform/grid/GridParts.h"
#include "platform/grid/GridTypes.h"
#include "platform/vcl/Controls.h"

#include <QList>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class TCanvas;
class TDataSet;
class TPicture;
class TGridModel;
class TGridWidget;
class QAbstractItemModel;

// What changed, for the bridge: each aspect is pushed into the widget in one place.
enum TGridAspect {
  gaOptions,
  gaAppearance,
  gaColors,
  gaSizes,
  gaColumns,
  gaColumnLayout,
  gaCaptions,
  gaFooter,
  gaInput,
  gaSelection,
  gaRows,
  gaSort,
  gaBiDi,
};

class TNextGrid : public TWinControl {
  KELVAT_CLASS(TNextGrid)
public:
  explicit TNextGrid(TComponent* AOwner);
  ~TNextGrid() override;

  // ---- columns --------------------------------------------------------------------------------
  TNxColumns* Columns() const { return FColumns.get(); }
  int ColumnCount() const { return FColumns->Count(); }

  // ---- rows and cells -------------------------------------------------------------------------
  int RowCount() const { return FData.RowCount(); }
  // Adds rows at the end or removes them from the end.
  void SetRowCount(int value);
  // Adds Count empty rows at the end; the index of the first.
  int AddRow(int Count = 1);
  void InsertRow(int Index);
  void DeleteRow(int Index);
  void MoveRow(int FromPos, int ToPos);
  void ClearRows();
  // Changes between these two are shown at once when the last EndUpdate comes: a load is one
  // model reset, never one signal per row or cell.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // The cell as text (a list cell's item index, a number in the user's format) and back; writing
  // reads the text as the column's kind.
  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& value);
  // The text the cell shows.
  QString DisplayText(int ACol, int ARow) const;
  const TCellValue& Cell(int ACol, int ARow) const;
  void SetCell(int ACol, int ARow, const TCellValue& value);
  bool CellEmpty(int ACol, int ARow) const { return Cell(ACol, ARow).IsEmpty(); }
  void SetCellEmpty(int ACol, int ARow) { SetCell(ACol, ARow, TCellValue()); }
  // The cell's extras (colours, font style, hint, object, tag), made on first use.
  TCellAttributes& CellAttributes(int ACol, int ARow);
  const TCellAttributes* FindCellAttributes(int ACol, int ARow) const;
  void CellAttributesChanged(int ACol, int ARow);
  TRowInfo& Row(int ARow);
  const TRowInfo& Row(int ARow) const;
  int RowHeight(int ARow) const;
  void SetRowHeight(int ARow, int value);
  bool RowVisible(int ARow) const { return Row(ARow).Visible; }
  void SetRowVisible(int ARow, bool value);

  // The objects a script reaches a cell and a row through, made on first use. They stand for the
  // place: rebuilding, moving or removing rows or columns frees them (references read nil).
  TCell* CellObject(int ACol, int ARow);
  TRow* RowObject(int ARow);
  // A row's record was written directly (TRow): nothing is repainted now, the next paint shows it.
  void RowFieldsChanged() { FRowFieldsChanged = true; }
  bool RowFieldsPending() const { return FRowFieldsChanged; }

  // Fills the grid from a result set in one reset: column i takes field fieldOfColumn[i] (-1 or
  // missing: none), each value read as that column's kind.
  void LoadFromDataSet(const TDataSet& data, const QList<int>& fieldOfColumn);

  // ---- selection ------------------------------------------------------------------------------
  // -1 when no row (column) is selected.
  int SelectedRow() const { return FSelectedRow; }
  void SetSelectedRow(int value);
  int SelectedColumn() const { return FSelectedColumn; }
  void SetSelectedColumn(int value);
  // Selects one cell (and its row); the others are deselected.
  void SelectCell(int ACol, int ARow);
  bool Selected(int ARow) const;
  void SetSelected(int ARow, bool value);
  int SelectedCount() const;
  void SelectAll();
  void ClearSelection();
  void ScrollToRow(int Index);
  void ScrollToColumn(int Index);
  // The rows visible in the window (0 without one).
  int VisibleRows() const;
  int FirstVisibleRow() const;
  // The row and column at a point of the grid's client area; -1 / null where there is none.
  int GetRowAtPos(int X, int Y) const;
  TNxCustomColumn* GetColumnAtPos(int X, int Y) const;

  // ---- sorting --------------------------------------------------------------------------------
  // Orders the rows by the column's kind (numbers as numbers, dates as dates, empty cells first
  // when ascending), stable, and marks the column sorted. Raises the sort events.
  void SortColumn(TNxCustomColumn* AColumn, bool Ascending);
  TNxCustomColumn* SortedColumn() const { return FSortedColumn; }
  // Forgets the sort mark; the rows stay as they are.
  void ClearSort();

  // ---- footers --------------------------------------------------------------------------------
  // Recalculates every footer formula now (the footers also recalculate by themselves when
  // they are read or shown after their column's cells changed).
  void CalculateFooter(bool VisibleOnly = false);
  double FooterValue(int ACol) const;

  // ---- sizes ----------------------------------------------------------------------------------
  // Widens or narrows columns to their content once (never a mode that measures on every change).
  void BestFitColumn(int Index, TBestFitMode BestFitMode = bfCells);
  void BestFitColumns(TBestFitMode BestFitMode = bfCells);
  // Makes the row as high as its tallest cell's lines need (never lower than DefaultRowHeight).
  void BestFitRow(int Index);
  // The header's height: HeaderSize or what the most lines of a caption need.
  int HeaderHeight() const;

  // ---- scroll bars and drawing ---------------------------------------------------------------
  TNxScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  TNxScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  // The window's scroll position: the first row shown, or pixels across; -1 without a window.
  int ScrollPosition(bool vertical) const;
  void SetScrollPosition(bool vertical, int value);
  // A canvas of the grid's client size and font, for measuring text and drawing off the screen.
  TCanvas* Canvas() const;

  // ---- text files and HTML --------------------------------------------------------------------
  // Every column, one row a line (CR LF), UTF-8. A cell's line breaks become MultiLineSeparator;
  // a cell holding the separator, the multi-line separator or a double quote is written between
  // double quotes (inner ones doubled) with its line breaks as they are, so nothing is lost.
  void SaveToTextFile(const QString& FileName, QChar Separator = u',', QChar MultiLineSeparator = u'|') const;
  // Reads such a file (a byte-order mark is skipped) into new rows at the end, skipping its first
  // StartRow lines; each field is read as its column's kind, and text columns are added for
  // fields beyond the last column.
  void LoadFromTextFile(const QString& FileName, QChar Separator = u',', QChar MultiLineSeparator = u'|',
                        int StartRow = 0);
  // The visible columns as an HTML table (UTF-8): with hsSaveHeaders their captions, with
  // hsAllRows also the hidden rows, with hsCreateStyleSheet a style sheet and the cells' colours,
  // with hsSaveFooter the footers, with hsSaveCaption the grid's Caption.
  void SaveToHtml(const QString& FileName, THtmlSaveSettings Settings) const;

  // ---- the input line and the cell editor -----------------------------------------------------
  // What Enter in the input line does: OnInputAccept answers; accepted, the typed values become a
  // new last row and the input line is cleared; refused, the typed values stay.
  bool AcceptInput();
  void ClearInput();
  // True while the focus is in the input line.
  bool InputSelected() const;
  // Starts editing a cell in the window (when the column and ReadOnly allow it).
  void EditCell(int ACol, int ARow);
  bool EditorActive() const;
  // Ends editing in the window: applies (OnEditAccept answers) or drops the edited text.
  void EndEditing(bool apply = true);
  // What committing an edit does: OnEditAccept (Accept True by default) answers; accepted, the
  // cell takes the text read as its column's kind, then OnAfterEdit and OnChange; refused, the
  // cell stays as it was. Returns whether the cell took it.
  bool ApplyCellEdit(int ACol, int ARow, const QString& Value);
  bool CanEditCell(int ACol, int ARow) const;

  // ---- published settings ---------------------------------------------------------------------
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);
  TAppearanceOptions AppearanceOptions() const { return FAppearanceOptions; }
  void SetAppearanceOptions(TAppearanceOptions value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int value);
  int HeaderSize() const { return FHeaderSize; }
  void SetHeaderSize(int value);
  int FooterSize() const { return FFooterSize; }
  void SetFooterSize(int value);
  int InputSize() const { return FInputSize; }
  void SetInputSize(int value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int value);
  TColor GridLinesColor() const { return FGridLinesColor; }
  void SetGridLinesColor(TColor value);
  TGridLinesStyle GridLinesStyle() const { return FGridLinesStyle; }
  void SetGridLinesStyle(TGridLinesStyle value);
  TGridStyle GridStyle() const { return FGridStyle; }
  void SetGridStyle(TGridStyle value) { FGridStyle = value; }
  THeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(THeaderStyle value);
  TSortedStyle SortedStyle() const { return FSortedStyle; }
  void SetSortedStyle(TSortedStyle value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor value);
  TColor InactiveSelectionColor() const { return FInactiveSelectionColor; }
  void SetInactiveSelectionColor(TColor value);
  TColor HighlightedTextColor() const { return FHighlightedTextColor; }
  void SetHighlightedTextColor(TColor value);
  THomeEndBehaviour HomeEndBehaviour() const { return FHomeEndBehaviour; }
  void SetHomeEndBehaviour(THomeEndBehaviour value) { FHomeEndBehaviour = value; }
  TSelectionMoveDirection SelectionMoveDirection() const { return FSelectionMoveDirection; }
  void SetSelectionMoveDirection(TSelectionMoveDirection value) { FSelectionMoveDirection = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool HideScrollBar() const { return FHideScrollBar; }
  void SetHideScrollBar(bool value);
  bool MouseWheelEnabled() const { return FMouseWheelEnabled; }
  void SetMouseWheelEnabled(bool value) { FMouseWheelEnabled = value; }
  bool TabLeaveControl() const { return FTabLeaveControl; }
  void SetTabLeaveControl(bool value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  // Off: Return in the cell editor is left to OnKeyDown / OnKeyPress (EndEditing applies).
  bool ReturnEndsEditing() const { return FReturnEndsEditing; }
  void SetReturnEndsEditing(bool value) { FReturnEndsEditing = value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value) { FAutoScroll = value; }
  bool EnableVisualStyles() const { return FEnableVisualStyles; }
  void SetEnableVisualStyles(bool value) { FEnableVisualStyles = value; }

  // The Qt model over the cells (rows and columns as the grid has them).
  QAbstractItemModel* Model() const;

  // ---- events ---------------------------------------------------------------------------------
  TCellClickEvent OnCellClick;
  TCellClickEvent OnCellDblClick;
  // A cell the user changed (after OnAfterEdit), or a row the input line added (ACol -1).
  TCellClickEvent OnChange;
  TColumnNotifyEvent OnHeaderClick;
  TColumnNotifyEvent OnHeaderDblClick;
  TColumnNotifyEvent OnFooterClick;
  TColumnNotifyEvent OnColumnResize;
  TSortColumnEvent OnSortColumn;
  TColumnNotifyEvent OnAfterSort;
  // Raised by LoadFromDataSet as each column is filled (ACol: that column, ARow: the row count).
  TCellClickEvent OnLoadProgress;
  TInputAcceptEvent OnInputAccept;
  TEditAcceptEvent OnEditAccept;
  TAfterEditEvent OnAfterEdit;
  TRowMoveEvent OnRowMove;
  TAfterRowMoveEvent OnAfterRowMove;

  // ---- called by the columns and the bridge ---------------------------------------------------
  void ColumnChanged(TNxCustomColumn* column, TGridAspect aspect);
  // The user clicked a header: OnHeaderClick, then sorting when the column may sort.
  void HeaderClick(int ACol);
  void HeaderDblClick(int ACol);
  void FooterClick(int ACol);
  void CellClick(int ACol, int ARow);
  void CellDblClick(int ACol, int ARow);
  // The user resized a column in the window.
  void UserResizedColumn(int ACol, int width);
  // The user dragged a row (goRowMoving): OnRowMove may refuse.
  bool UserMoveRow(int FromPos, int ToPos);
  // The window's selection changed (rows in ascending order; current cell).
  void UserSelected(const std::vector<int>& rows, int currentCol, int currentRow);
  const TGridData& Data() const { return FData; }
  bool FooterValid(int ACol) const;
  void EnsureFooter(int ACol) const;
  // Return with WantReturns, and Return and Escape in the input line, are the grid's own, not
  // the form's default and cancel buttons'.
  bool WantsKey(quint16 key) const override;

protected:
  bool WidgetEvent(QObject* watched, QEvent* event) override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void DestroyWidget() override;
  void BoundsChanged(bool resized) override;
  void FontChanged() override;
  void ColorChanged() override;
  void BiDiModeChanged() override;
  void KeyDown(quint16& key, TShiftState shift) override;

private:
  friend class TNxColumns;
  friend class TGridModel;
  friend class TGridWidget;
  void CheckRow(int ARow) const;
  void CheckCell(int ACol, int ARow) const;
  void ColumnInserted(int index);
  void ColumnRemoved(int index, TNxCustomColumn* column);
  void ColumnsCleared();
  void CellsChanged(int ACol, int firstRow, int lastRow);
  void RowsReset();
  void InvalidateFooters(int ACol);
  void ComputeFooter(int ACol) const;
  // Pushes one aspect into the widget (nothing without one): GridWidget.cpp.
  void UpdateWidget(TGridAspect aspect);
  void UpdateSelectionAfterRowChange();
  // Frees the cell and row objects: their places no longer hold what they stood for.
  void DropPartObjects();

  std::unique_ptr<TNxColumns> FColumns;
  TGridData FData;
  std::unique_ptr<TGridModel> FModel;
  TGridWidget* FWidgetParts = nullptr;
  int FUpdateCount = 0;
  bool FResetPending = false;
  int FSelectedRow = -1;
  int FSelectedColumn = -1;
  bool FRowsCustomised = false;  // some row has had its own height or visibility set
  TNxCustomColumn* FSortedColumn = nullptr;
  std::unordered_map<quint64, std::unique_ptr<TCell>> FCellObjects;
  std::unordered_map<int, std::unique_ptr<TRow>> FRowObjects;
  bool FRowFieldsChanged = false;
  std::unique_ptr<TNxScrollBar> FVertScrollBar, FHorzScrollBar;
  mutable std::unique_ptr<TPicture> FCanvasPicture;
  mutable std::unique_ptr<TCanvas> FCanvas;

  TGridOptions FOptions = DefaultGridOptions;
  TAppearanceOptions FAppearanceOptions = aoAlphaBlendedSelection;
  int FDefaultRowHeight = 18;
  int FHeaderSize = 18;
  int FFooterSize = 18;
  int FInputSize = 16;
  int FFixedCols = 0;
  TColor FGridLinesColor = clBtnFace;
  TGridLinesStyle FGridLinesStyle = lsActiveRows;
  TGridStyle FGridStyle = gsReport;
  THeaderStyle FHeaderStyle = hsAuto;
  TSortedStyle FSortedStyle = soDefault;
  TColor FSelectionColor = clHighlight;
  TColor FInactiveSelectionColor = clBtnFace;
  TColor FHighlightedTextColor = clWindowText;
  THomeEndBehaviour FHomeEndBehaviour = hebTopBottom;
  TSelectionMoveDirection FSelectionMoveDirection = mdDown;
  bool FReadOnly = false;
  bool FHideScrollBar = true;
  bool FMouseWheelEnabled = true;
  bool FTabLeaveControl = true;
  bool FWantTabs = false;
  bool FWantReturns = false;
  bool FReturnEndsEditing = true;
  bool FAutoScroll = false;
  bool FEnableVisualStyles = true;
};
