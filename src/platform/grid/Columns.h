// The grid's columns: one class per column kind, each knowing how it shows a cell, reads typed
// text into one, and orders its cells; with the header, the footer and the input-line value of
// the column, and the five binding texts the record grid keeps on every column.
#pragma once

#include "platform/grid/CellStore.h"
#include "platform/grid/GridTypes.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TNextGrid;
class TNxCustomColumn;

enum TColumnKind { ckText, ckNumber, ckDate, ckTime, ckList, ckCheckBox, ckIncrement, ckGraphic };

// The sort type a column of the kind starts with: its cells ordered by what they hold.
TSortType DefaultSortType(TColumnKind kind);

class TNxColumnHeader : public TPersistent {
  KELVAT_CLASS(TNxColumnHeader)
public:
  explicit TNxColumnHeader(TNxCustomColumn* column) : FColumn(column) {}
  // Line breaks in the caption give a header of several lines.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

private:
  TNxCustomColumn* FColumn;
  QString FCaption;
  TAlignment FAlignment = taLeftJustify;
};

class TColumnFooter : public TPersistent {
  KELVAT_CLASS(TColumnFooter)
public:
  explicit TColumnFooter(TNxCustomColumn* column) : FColumn(column) {}

  TFormulaKind FormulaKind() const { return FFormulaKind; }
  void SetFormulaKind(TFormulaKind value);
  // Shown as it stands when there is no formula (a fixed text).
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  QString TextBefore() const { return FTextBefore; }
  void SetTextBefore(const QString& value);
  QString TextAfter() const { return FTextAfter; }
  void SetTextAfter(const QString& value);
  QString FormatMask() const { return FFormatMask; }
  void SetFormatMask(const QString& value);
  TFormatMaskKind FormatMaskKind() const { return FFormatMaskKind; }
  void SetFormatMaskKind(TFormatMaskKind value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // The formula's result, recalculated when the column's cells changed; fkCustom keeps what is
  // written here.
  double FormulaValue() const;
  void SetFormulaValue(double value);
  // What the footer shows.
  QString DisplayText() const;

private:
  friend class TNextGrid;
  void Changed();
  TNxCustomColumn* FColumn;
  TFormulaKind FFormulaKind = fkNone;
  QString FCaption, FTextBefore, FTextAfter, FFormatMask;
  TFormatMaskKind FFormatMaskKind = mkText;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  mutable double FValue = 0;
  mutable bool FValueValid = false;  // false: the cells changed since FValue was computed
};

class TNxCustomColumn : public TPersistent {
  KELVAT_CLASS(TNxCustomColumn)
public:
  ~TNxCustomColumn() override;
  TColumnKind Kind() const { return FKind; }
  TNextGrid* Grid() const { return FGrid; }
  int Index() const;

  QString Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TNxColumnHeader* Header() const { return FHeader.get(); }
  TColumnFooter* Footer() const { return FFooter.get(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFont* Font() const { return FFont.get(); }
  TColumnOptions Options() const { return FOptions; }
  void SetOptions(TColumnOptions value);
  // The record grid's bindings, kept for it.
  QString TableName, FieldName, ForeignKey, ForeignKeyFull, FieldType;
  // The input line: the text typed for this column, and what it shows when the column takes none.
  QString InputValue() const { return FInputValue; }
  void SetInputValue(const QString& value);
  QString InputCaption() const { return FInputCaption; }
  void SetInputCaption(const QString& value);
  // The mark of the sorted column; setting Sorted sorts the grid by this column.
  bool Sorted() const;
  void SetSorted(bool value);
  TSortKind SortKind() const { return FSortKind; }
  void SetSortKind(TSortKind value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value) { FSortType = value; }

  // Number, date and time columns: the format of their values.
  QString FormatMask() const { return FFormatMask; }
  void SetFormatMask(const QString& value);

  // A cell as the column shows it (row: the cell's row, which an increment column shows).
  virtual QString DisplayText(const TCellValue& cell, int row) const;
  // A cell as text (the list item's index for a list column), as Cells reads it.
  virtual QString CellText(const TCellValue& cell) const;
  // Typed or edited text as a cell of this column; the empty text gives an empty cell.
  virtual TCellValue ParseText(const QString& text) const;
  // False for a column whose cells hold nothing to order by.
  virtual bool CanSortCells() const { return true; }

  // Tells the grid what changed (a TGridAspect).
  void Changed(int aspect);
  // Takes another column's settings (header, footer, size, look, options, bindings, sorting and
  // its kind's own); not its Name, its cells or its place.
  void Assign(const TPersistent* source) override;

protected:
  TNxCustomColumn(TColumnKind kind);

private:
  friend class TNxColumns;
  friend class TNextGrid;
  TColumnKind FKind;
  TNextGrid* FGrid = nullptr;
  QString FName;
  std::unique_ptr<TNxColumnHeader> FHeader;
  std::unique_ptr<TColumnFooter> FFooter;
  std::unique_ptr<TFont> FFont;
  bool FVisible = true;
  int FWidth = 75;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clWindow;
  TColumnOptions FOptions = DefaultColumnOptions;
  QString FInputValue, FInputCaption;
  TSortKind FSortKind = skAscending;
  TSortType FSortType;
  QString FFormatMask;
};

class TNxTextColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxTextColumn)
public:
  TNxTextColumn() : TNxCustomColumn(ckText) {}
};

// Numbers right aligned, formatted by FormatMask ("#,##0.00"), with TextBefore and TextAfter.
class TNxNumberColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxNumberColumn)
public:
  TNxNumberColumn();
  QString TextBefore() const { return FTextBefore; }
  void SetTextBefore(const QString& value);
  QString TextAfter() const { return FTextAfter; }
  void SetTextAfter(const QString& value);
  TNumberEditOptions EditOptions() const { return FEditOptions; }
  void SetEditOptions(TNumberEditOptions value) { FEditOptions = value; }
  void Assign(const TPersistent* source) override;
  QString DisplayText(const TCellValue& cell, int row) const override;
  TCellValue ParseText(const QString& text) const override;

private:
  QString FTextBefore, FTextAfter;
  TNumberEditOptions FEditOptions = eoAllowFloat | eoAllowSigns;
};

// Dates (and date-times) in the user's short date format, or by FormatMask; with HideWhenEmpty a
// zero date shows nothing.
class TNxDateColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxDateColumn)
public:
  TNxDateColumn() : TNxCustomColumn(ckDate) {}
  bool HideWhenEmpty() const { return FHideWhenEmpty; }
  void SetHideWhenEmpty(bool value);
  void Assign(const TPersistent* source) override;
  QString DisplayText(const TCellValue& cell, int row) const override;
  QString CellText(const TCellValue& cell) const override;
  TCellValue ParseText(const QString& text) const override;

protected:
  explicit TNxDateColumn(TColumnKind kind) : TNxCustomColumn(kind) {}
  bool FHideWhenEmpty = true;
};

class TNxTimeColumn : public TNxDateColumn {
  KELVAT_CLASS(TNxTimeColumn)
public:
  TNxTimeColumn() : TNxDateColumn(ckTime) {}
  QString DisplayText(const TCellValue& cell, int row) const override;
  QString CellText(const TCellValue& cell) const override;
  TCellValue ParseText(const QString& text) const override;
};

// A cell holds an item's index; the column shows the item's text and edits by a drop-down list.
// Each item may carry an id (the record it stands for).
class TNxListColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxListColumn)
public:
  TNxListColumn();
  TStringList* Items() const { return FItems.get(); }
  int AddItem(const QString& text, qint64 id = -1);
  qint64 ItemId(int index) const;
  int IndexOfId(qint64 id) const;  // the first item with that id, -1 when none
  void ClearItems();
  void Assign(const TPersistent* source) override;
  QString DisplayText(const TCellValue& cell, int row) const override;
  TCellValue ParseText(const QString& text) const override;

private:
  std::unique_ptr<TStringList> FItems;
  std::vector<qint64> FIds;
};

class TNxCheckBoxColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxCheckBoxColumn)
public:
  TNxCheckBoxColumn();
  QString DisplayText(const TCellValue& cell, int row) const override;
  QString CellText(const TCellValue& cell) const override;
  TCellValue ParseText(const QString& text) const override;
};

// Shows each row's number as the rows stand (after a sort too); holds nothing.
class TNxIncrementColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxIncrementColumn)
public:
  TNxIncrementColumn();
  QString DisplayText(const TCellValue& cell, int row) const override;
  bool CanSortCells() const override { return false; }
};

// Shows the picture a cell keeps as its ObjectReference (a TPicture); holds no text.
class TNxGraphicColumn : public TNxCustomColumn {
  KELVAT_CLASS(TNxGraphicColumn)
public:
  TNxGraphicColumn();
  QString DisplayText(const TCellValue& cell, int row) const override;
  TCellValue ParseText(const QString& text) const override;
  bool CanSortCells() const override { return false; }
};

// The grid's column list; its columns belong to it.
class TNxColumns : public TPersistent {
  KELVAT_CLASS(TNxColumns)
public:
  explicit TNxColumns(TNextGrid* grid) : FGrid(grid) {}
  ~TNxColumns() override;
  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (N)" outside 0..Count-1.
  TNxCustomColumn* Item(int index) const;
  TNxCustomColumn* operator[](int index) const { return Item(index); }
  // The first column of that Name (letter case ignored), else null.
  TNxCustomColumn* ByName(const QString& name) const;
  int IndexOf(const TNxCustomColumn* column) const;

  // Takes the new column; Add appends it. Returns it for chaining.
  TNxCustomColumn* Add(std::unique_ptr<TNxCustomColumn> column, const QString& caption = QString());
  TNxCustomColumn* Insert(int index, std::unique_ptr<TNxCustomColumn> column, const QString& caption = QString());
  // A new column of that kind (for the script and the loaders, which name kinds).
  TNxCustomColumn* Add(TColumnKind kind, const QString& caption = QString());
  void Delete(int index);
  void Move(int from, int to);
  void Clear();

private:
  TNextGrid* FGrid;
  std::vector<std::unique_ptr<TNxCustomColumn>> FItems;
};

std::unique_ptr<TNxCustomColumn> MakeColumn(TColumnKind kind);
