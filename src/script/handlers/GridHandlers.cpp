// The record grid's rows and those of its parts. Plain forwards are bound from their members; a
// row or column index outside the grid is a script error (the grid's own list-index error), never
// a silent 0, and a separator text of the text files must hold a character.
#include "script/handlers/GridHandlers.h"

#include "forms/TdbStringGridEx.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/Canvas.h"
#include "script/globals/ArgumentConversion.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/ObjectLifetime.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;
using globals::Arg;
using globals::StrictText;

// Valid indices run from 0 to RowCount - 1: with 5 rows, 4 passes while 5 and -1 throw. In an
// empty grid every index throws.
void CheckRow(const TNextGrid& grid, int row) {
  if (row < 0 || row >= grid.RowCount()) throw EListError(QStringLiteral("Row index out of bounds (%1)").arg(row));
}

// The file rows of the grid, for text and HTML alike, convert their name here, so they accept the
// same path forms and reject the same non-text values.
QString FileArg(const TVariant& v) { return StoredPathToNative(StrictText(v), QString()); }

// The first character of a separator text; an empty one cannot say where fields end.
QChar SeparatorArg(const TVariant& v, const char* method, const char* what) {
  // Only the first character counts: the text ";," gives ';' and the rest is ignored.
  const QString text = StrictText(v);
  // This test must come before at(0), which requires a character at that position. The message
  // names the method and the argument, since one call can pass two separators.
  if (text.isEmpty())
    throw EArgumentException(QStringLiteral("%1: the %2 is empty").arg(QLatin1String(method), QLatin1String(what)));
  return text.at(0);
}

// Binds the grid itself. Handlers are written by hand where an index, an object or a text must be
// checked first or the result differs from the member's; the others are bound directly. Cells,
// rows, columns and scroll bars are handed out as objects whose own rows are registered further
// down.
void AddRecordGrid(TScriptDispatcher& d) {
  using G = TdbStringGridEx;
  const QString cls = QStringLiteral("TdbStringGridEx");
  auto method = [&](const char* name, TScriptDispatcher::TCall call) {
    d.AddMethod(cls, QString::fromLatin1(name), std::move(call));
  };
  // The optional-looking first argument is the owner given to the constructor; Free is registered
  // next to it for grids that the script releases itself.
  method("Create", [](TObject*, TArgs& a) -> TVariant {
    return TVariant(static_cast<TObject*>(new G(ObjectArg<TComponent>(Arg(a, 0)))));
  });
  AddFree<G>(d, cls, {"Free"});
  method("ClearRows", BoundCall<&G::ClearRows>());
  method("BeginUpdate", BoundCall<&G::BeginUpdate>());
  method("EndUpdate", BoundCall<&G::EndUpdate>());
  method("dbSQLExecute", BoundCall<&G::dbSQLExecute>());
  // The script's dbUpdate runs dbExecute, a different member from the dbSQLExecute bound above.
  method("dbUpdate", BoundCall<&G::dbExecute>());
  method("CalculateFooter", BoundCall<&G::CalculateFooter>());
  method("BestFitColumns", BoundCall<&G::BestFitColumns>());
  method("BestFitRow", BoundCall<&G::BestFitRow>());
  method("DeleteRow", BoundCall<&G::DeleteRow>());
  method("GetRowAtPos", BoundCall<&G::GetRowAtPos>());
  method("GetColumnAtPos", BoundCall<&G::GetColumnAtPos>());
  method("ScrollToRow", [](TObject* self, TArgs& a) {
    G& grid = Self<G>(self);
    // The check comes first so that a bad index stops the script before the grid scrolls.
    CheckRow(grid, Arg(a, 0).ToInteger());
    grid.ScrollToRow(Arg(a, 0).ToInteger());
    return TVariant();
  });
  // The rows are added; the answer is 0 whatever their index.
  method("AddRow", [](TObject* self, TArgs& a) {
    // The member's own result is discarded, because scripts are to see the same answer on every
    // call.
    Self<G>(self).AddRow(Arg(a, 0).ToInteger());
    return TVariant(0);
  });
  method("dbIndexToID", [](TObject* self, TArgs& a) {
    G& grid = Self<G>(self);
    // Without this check, an index past the last row would go to the lookup and could come back
    // looking like an ID.
    CheckRow(grid, Arg(a, 0).ToInteger());
    return TVariant(grid.dbIndexToID(Arg(a, 0).ToInteger()));
  });
  method("SortColumn", [](TObject* self, TArgs& a) {
    G& grid = Self<G>(self);
    // The column is passed as an object, not as an index. RequiredObjectArg yields a reference, so
    // the pointer handed to SortColumn is not null.
    grid.SortColumn(&RequiredObjectArg<TNxCustomColumn>(Arg(a, 0)), Arg(a, 1).ToBoolean());
    return TVariant();
  });
  method("LoadFromTextFile", [](TObject* self, TArgs& a) {
    G& grid = Self<G>(self);
    // All four arguments are converted before the load is entered, so an empty separator or a bad
    // file name value throws while the grid still has its old rows.
    grid.LoadFromTextFile(FileArg(Arg(a, 0)), SeparatorArg(Arg(a, 1), "LoadFromTextFile", "separator"),
                          SeparatorArg(Arg(a, 2), "LoadFromTextFile", "multi-line separator"), Arg(a, 3).ToInteger());
    return TVariant();
  });
  method("SaveToTextFile", [](TObject* self, TArgs& a) {
    const G& grid = Self<G>(self);
    // As with loading, the separators are checked before the save starts, so a bad one leaves an
    // existing file as it was.
    grid.SaveToTextFile(FileArg(Arg(a, 0)), SeparatorArg(Arg(a, 1), "SaveToTextFile", "separator"),
                        SeparatorArg(Arg(a, 2), "SaveToTextFile", "multi-line separator"));
    return TVariant();
  });
  method("SaveToHtml", [](TObject* self, TArgs& a) {
    const G& grid = Self<G>(self);
    // Arguments 1 to 5 are Booleans that are gathered into one set. For example, True, False,
    // False, True, False gives hsSaveHeaders | hsSaveFooter.
    THtmlSaveSettings settings = 0;
    // The number is the argument's position in the script call, not a bit value, so reordering the
    // pairs is harmless but renumbering them changes what scripts ask for.
    const std::pair<int, THtmlSaveSetting> flags[] = {
        {1, hsSaveHeaders}, {2, hsAllRows}, {3, hsCreateStyleSheet}, {4, hsSaveFooter}, {5, hsSaveCaption}};
    for (const auto& [index, flag] : flags)
      if (Arg(a, index).ToBoolean()) settings |= flag;
    grid.SaveToHtml(FileArg(Arg(a, 0)), settings);
    return TVariant();
  });

  // Indexed properties: the indices first, the value last.
  method("RowHeight.GET", BoundCall<&G::RowHeight>());
  method("RowHeight.SET", BoundCall<&G::SetRowHeight>());
  method("Cells.GET", BoundCall<&G::Cells>());
  // An assignment to Cells[2, 5] arrives as the arguments 2, 5 and the new value, in the order in
  // which SetCells takes them.
  method("Cells.SET", BoundCall<&G::SetCells>());
  // Cells gives the content, while Cell gives the cell object, on which the TCell properties of
  // AddCellAndRow work. Row does the same for TRow.
  method("Cell.GET", BoundCall<&G::CellObject>());
  method("Selected.GET", BoundCall<&G::Selected>());
  method("Selected.SET", BoundCall<&G::SetSelected>());
  method("Row.GET", BoundCall<&G::RowObject>());

  d.AddProperty(cls, QStringLiteral("Canvas"), BoundGet<&G::Canvas>());
  d.AddProperty(cls, QStringLiteral("VertScrollBar"), BoundGet<&G::VertScrollBar>());
  d.AddProperty(cls, QStringLiteral("HorzScrollBar"), BoundGet<&G::HorzScrollBar>());
  d.AddProperty(cls, QStringLiteral("SortedColumn"), BoundGet<&G::SortedColumn>());
  // Parent and the client sizes are bound from TControl, so the setters that run are those
  // declared there.
  d.AddProperty(cls, QStringLiteral("Parent"), BoundGet<&TControl::Parent>(), BoundSet<&TControl::SetParent>());
  d.AddProperty(cls, QStringLiteral("ClientWidth"), BoundGet<&TControl::ClientWidth>(),
                BoundSet<&TControl::SetClientWidth>());
  d.AddProperty(cls, QStringLiteral("ClientHeight"), BoundGet<&TControl::ClientHeight>(),
                BoundSet<&TControl::SetClientHeight>());

  // This serves the objects returned by both VertScrollBar and HorzScrollBar.
  d.AddProperty(QStringLiteral("TNxScrollBar"), QStringLiteral("Position"), BoundGet<&TNxScrollBar::Position>(),
                BoundSet<&TNxScrollBar::SetPosition>());
}

// Binds the objects that the grid's Cell and Row give out. The FontStyle setter keeps only the low
// eight bits of its number, so 0x101 is stored as 0x01.
void AddCellAndRow(TScriptDispatcher& d) {
  const QString cell = QStringLiteral("TCell");
  // The setter has no default here, so each cell property has to be readable and writable.
  auto prop = [&](const char* name, TScriptDispatcher::TGet get, TScriptDispatcher::TSet set) {
    d.AddProperty(cell, QString::fromLatin1(name), std::move(get), std::move(set));
  };
  prop("Color", BoundGet<&TCell::Color>(), BoundSet<&TCell::SetColor>());
  prop("TextColor", BoundGet<&TCell::TextColor>(), BoundSet<&TCell::SetTextColor>());
  prop("Hint", BoundGet<&TCell::Hint>(), BoundSet<&TCell::SetHint>());
  prop("ObjectReference", BoundGet<&TCell::ObjectReference>(), BoundSet<&TCell::SetObjectReference>());
  prop("AsBoolean", BoundGet<&TCell::AsBoolean>(), BoundSet<&TCell::SetAsBoolean>());
  prop("AsFloat", BoundGet<&TCell::AsFloat>(), BoundSet<&TCell::SetAsFloat>());
  prop("AsInteger", BoundGet<&TCell::AsInteger>(), BoundSet<&TCell::SetAsInteger>());
  prop("AsString", BoundGet<&TCell::AsString>(), BoundSet<&TCell::SetAsString>());
  prop("Empty", BoundGet<&TCell::Empty>(), BoundSet<&TCell::SetEmpty>());
  // A set as the bits of its members; a date as a date.
  prop(
      "FontStyle", [](TObject* self) { return TVariant(int(Self<TCell>(self).FontStyle())); },
      [](TObject* self, const TVariant& v) { Self<TCell>(self).SetFontStyle(TFontStyles(v.ToInteger()) & 0xFF); });
  // Reading wraps the value as a date, and writing accepts whatever VarToDateTime can convert, so
  // a date copied from one cell to another stays a date.
  prop(
      "AsDateTime", [](TObject* self) { return TVariant::FromDate(Self<TCell>(self).AsDateTime()); },
      [](TObject* self, const TVariant& v) { Self<TCell>(self).SetAsDateTime(VarToDateTime(v)); });

  const QString row = QStringLiteral("TRow");
  d.AddProperty(row, QStringLiteral("RowHeight"), BoundGet<&TRow::RowHeight>(), BoundSet<&TRow::SetRowHeight>());
  d.AddProperty(row, QStringLiteral("Selected"), BoundGet<&TRow::Selected>(), BoundSet<&TRow::SetSelected>());
  d.AddProperty(row, QStringLiteral("Visible"), BoundGet<&TRow::Visible>(), BoundSet<&TRow::SetVisible>());
}

// A new picture or check-box column at Pos (0 to Count).
TVariant InsertColumn(TObject* self, const TArgs& a, TColumnKind kind) {
  TNxColumns& columns = Self<TNxColumns>(self);
  const int pos = Arg(a, 0).ToInteger();
  // Count itself is allowed because inserting there appends: with 3 columns, 0 to 3 pass and 4
  // throws. The test precedes MakeColumn, so nothing is created for a bad position.
  if (pos < 0 || pos > columns.Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(pos));
  // The new column is handed over to the collection, and the script receives a plain pointer to
  // it, which it must not free.
  return TVariant(static_cast<TObject*>(columns.Insert(pos, MakeColumn(kind))));
}

void AddColumns(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TNxColumns");
  d.AddMethod(cls, QStringLiteral("Clear"), BoundCall<&TNxColumns::Clear>());
  d.AddMethod(cls, QStringLiteral("Delete"), BoundCall<&TNxColumns::Delete>());
  d.AddMethod(cls, QStringLiteral("Item.GET"), BoundCall<&TNxColumns::Item>());
  d.AddMethod(cls, QStringLiteral("InsertGraphicColumn"),
              [](TObject* self, TArgs& a) { return InsertColumn(self, a, ckGraphic); });
  d.AddMethod(cls, QStringLiteral("InsertCheckBoxColumn"),
              [](TObject* self, TArgs& a) { return InsertColumn(self, a, ckCheckBox); });
  // A column of Source's kind with its settings, at the end.
  d.AddMethod(cls, QStringLiteral("Add"), [](TObject* self, TArgs& a) {
    TNxColumns& columns = Self<TNxColumns>(self);
    const TNxCustomColumn& source = RequiredObjectArg<TNxCustomColumn>(Arg(a, 0));
    std::unique_ptr<TNxCustomColumn> column = MakeColumn(source.Kind());
    // The settings are copied while the column still stands alone, before the grid's collection
    // gets it. The source is only read.
    column->Assign(&source);
    // The caption is copied out before the move below. Reading it inside the Add call could find
    // the pointer already emptied, as the order in which arguments are evaluated is not fixed.
    const QString caption = column->Header()->Caption();
    return TVariant(static_cast<TObject*>(columns.Add(std::move(column), caption)));
  });

  // Index moves the column to that place among its grid's columns.
  d.AddProperty(QStringLiteral("TNxCustomColumn"), QStringLiteral("Index"), BoundGet<&TNxCustomColumn::Index>(),
                [](TObject* self, const TVariant& v) {
                  TNxCustomColumn& column = Self<TNxCustomColumn>(self);
                  // A column outside a grid has no collection to move in, and the next line would
                  // follow a null pointer.
                  if (!column.Grid()) throw EListError(QStringLiteral("The column is in no grid"));
                  // Move takes the present place first and the target second: setting Index to 0
                  // on the column at 2 calls Move(2, 0).
                  column.Grid()->Columns()->Move(column.Index(), v.ToInteger());
                });
}

}  // namespace

// Each function registers its own classes, so the order is free, but scripts need all three: the
// grid's rows return objects that the other two serve.
void AddGridHandlers(TScriptDispatcher& d) {
  AddRecordGrid(d);
  AddCellAndRow(d);
  AddColumns(d);
}

}  // namespace kelvat
