// The record grid's rows and those of its parts: columns, cells, rows and scroll bars. A cell, a
// row or a scroll bar is no object of the grid's own; the script gets a small object standing
// for it, one per place and grid, kept until the grid goes (then the script's references read
// nil). Each reaches its place afresh on every access, so a row deleted in between is an index
// error, never a stray pointer.
#include "script/handlers/GridHandlers.h"

#include "forms/TdbStringGridEx.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/ObjectLifetime.h"
#include "script/packs/PackSupport.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <map>
#include <memory>

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

// What a part object stands for: a grid that may be gone by the time the script uses it.
class TGridPart : public TObject {
public:
  explicit TGridPart(TNextGrid* grid) : FGrid(grid) {}
  TNextGrid& Grid() const {
    auto* grid = static_cast<TNextGrid*>(FGrid.Get());
    if (!grid) RaiseAccessViolation();
    return *grid;
  }

private:
  TObjectRef FGrid;
};

class TCellRef : public TGridPart {
public:
  TCellRef(TNextGrid* grid, int col, int row) : TGridPart(grid), Col(col), Row(row) {}
  const TCellValue& Value() const { return Grid().Cell(Col, Row); }
  TCellAttributes& Attributes() const { return Grid().CellAttributes(Col, Row); }
  // The cell's attributes as they are, or their defaults when it has none.
  TCellAttributes Current() const {
    const TCellAttributes* a = Grid().FindCellAttributes(Col, Row);
    Value();  // the index error for a place outside the grid
    return a ? *a : TCellAttributes();
  }
  void Changed() const { Grid().CellAttributesChanged(Col, Row); }
  const int Col, Row;
};

class TRowRef : public TGridPart {
public:
  TRowRef(TNextGrid* grid, int row) : TGridPart(grid), Row(row) {}
  TRowInfo& Info() const { return Grid().Row(Row); }
  const int Row;
};

class TScrollBarRef : public TGridPart {
public:
  TScrollBarRef(TNextGrid* grid, bool vertical) : TGridPart(grid), Vertical(vertical) {}
  const bool Vertical;
};

// The part objects of each grid, by the grid; a grid's entry goes when the grid is gone.
struct TGridParts {
  TObjectRef Grid;
  std::map<std::pair<int, int>, std::unique_ptr<TCellRef>> Cells;
  std::map<int, std::unique_ptr<TRowRef>> Rows;
  std::unique_ptr<TScrollBarRef> Bars[2];
};

TGridParts& PartsOf(TNextGrid& grid) {
  static QHash<const TNextGrid*, std::shared_ptr<TGridParts>> all;
  if (all.size() > 16) all.removeIf([](const auto& e) { return e.value()->Grid.Get() != e.key(); });
  auto& parts = all[&grid];
  if (!parts || parts->Grid.Get() != &grid) {
    parts = std::make_shared<TGridParts>();
    parts->Grid = TObjectRef(&grid);
  }
  return *parts;
}

TObject* CellOf(TNextGrid& grid, int col, int row) {
  grid.Cell(col, row);  // the grid's index error for a place outside it
  auto& cell = PartsOf(grid).Cells[{col, row}];
  if (!cell) cell = std::make_unique<TCellRef>(&grid, col, row);
  return cell.get();
}

TObject* RowOf(TNextGrid& grid, int row) {
  grid.Row(row);
  auto& r = PartsOf(grid).Rows[row];
  if (!r) r = std::make_unique<TRowRef>(&grid, row);
  return r.get();
}

TObject* ScrollBarOf(TNextGrid& grid, bool vertical) {
  auto& bar = PartsOf(grid).Bars[vertical ? 1 : 0];
  if (!bar) bar = std::make_unique<TScrollBarRef>(&grid, vertical);
  return bar.get();
}

// A separator argument: its first character; an empty one is an error, as no text can be split
// by nothing.
QChar SeparatorOf(const TVariant& value, QChar missing) {
  if (value.IsEmpty()) return missing;
  const QString text = value.ToString();
  if (text.isEmpty()) throw EConvertError(QStringLiteral("A separator must be a character"));
  return text.at(0);
}

void WriteUtf8File(const QString& fileName, const QString& text) {
  QSaveFile file(fileName);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

// Each row a line of its cells' texts, the separator between them; line breaks inside a cell
// become the multi-line separator.
void SaveToTextFile(const TNextGrid& grid, const QString& fileName, QChar separator, QChar multiLine) {
  QString text;
  for (int row = 0; row < grid.RowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < grid.ColumnCount(); ++col) {
      QString cell = grid.Cells(col, row);
      cell.replace(QLatin1String("\r\n"), QString(multiLine)).replace(u'\n', multiLine);
      cells << cell;
    }
    text += cells.join(separator) + QLatin1String("\r\n");
  }
  WriteUtf8File(fileName, text);
}

// The lines from startRow on, each a new row at the end; the multi-line separator becomes a line
// break again. Cells past the grid's columns are left out.
void LoadFromTextFile(TNextGrid& grid, const QString& fileName, QChar separator, QChar multiLine, int startRow) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  grid.BeginUpdate();
  const auto end = qScopeGuard([&] { grid.EndUpdate(); });
  for (int i = std::max(0, startRow); i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringList cells = line.split(separator);
    const int row = grid.AddRow(1);
    for (int col = 0; col < cells.size() && col < grid.ColumnCount(); ++col)
      grid.SetCells(col, row, QString(cells[col]).replace(multiLine, QLatin1String("\r\n")));
  }
}

QString Html(const QString& text) { return text.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")); }

// The grid as an HTML table: its visible columns; the header, the footer and a style sheet when
// asked; every row, or only the selected ones.
void SaveToHtml(const TNextGrid& grid, const QString& fileName, bool headers, bool allRows, bool styleSheet,
                bool footer, bool caption) {
  QList<int> columns;
  for (int col = 0; col < grid.ColumnCount(); ++col)
    if (grid.Columns()->Item(col)->Visible()) columns << col;
  QString out = QStringLiteral("<html>\n<head>\n<meta charset=\"utf-8\">\n");
  if (styleSheet)
    out += QStringLiteral("<style>\ntable { border-collapse: collapse; }\nth, td { border: 1px solid #c0c0c0; "
                          "padding: 2px 4px; }\nth { background: #f0f0f0; }\n</style>\n");
  out += QStringLiteral("</head>\n<body>\n<table>\n");
  if (caption) out += QStringLiteral("<caption>%1</caption>\n").arg(Html(grid.Name()));
  if (headers) {
    out += QStringLiteral("<tr>");
    for (int col : columns) out += QStringLiteral("<th>%1</th>").arg(Html(grid.Columns()->Item(col)->Header()->Caption()));
    out += QStringLiteral("</tr>\n");
  }
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (!allRows && !grid.Selected(row)) continue;
    out += QStringLiteral("<tr>");
    for (int col : columns) out += QStringLiteral("<td>%1</td>").arg(Html(grid.DisplayText(col, row)));
    out += QStringLiteral("</tr>\n");
  }
  if (footer) {
    out += QStringLiteral("<tr>");
    for (int col : columns) out += QStringLiteral("<td>%1</td>").arg(grid.FooterValue(col));
    out += QStringLiteral("</tr>\n");
  }
  out += QStringLiteral("</table>\n</body>\n</html>\n");
  WriteUtf8File(fileName, out);
}

void AddGrid(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TdbStringGridEx");
  using G = TdbStringGridEx;
  using N = TNextGrid;
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) -> TVariant {
    return TVariant(static_cast<TObject*>(new G(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<G>(d, cls, {"Free"});
  d.AddMethod(cls, QStringLiteral("ScrollToRow"), BoundCall<&N::ScrollToRow>());
  d.AddMethod(cls, QStringLiteral("AddRow"), [](TObject* self, TArgs& a) {
    Self<N>(self).AddRow(a.isEmpty() ? 1 : a[0].ToInteger());
    return TVariant(0);
  });
  d.AddMethod(cls, QStringLiteral("ClearRows"), BoundCall<&N::ClearRows>());
  d.AddMethod(cls, QStringLiteral("dbUpdate"), [](TObject* self, TArgs&) {
    Self<G>(self).dbExecute();
    return TVariant(QString());
  });
  d.AddMethod(cls, QStringLiteral("LoadFromTextFile"), [](TObject* self, TArgs& a) {
    LoadFromTextFile(Self<N>(self), packs::NativeFileName(a.value(0).ToString()), SeparatorOf(a.value(1), u','),
                     SeparatorOf(a.value(2), u'|'), a.value(3).ToInteger());
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("SaveToTextFile"), [](TObject* self, TArgs& a) {
    SaveToTextFile(Self<N>(self), packs::NativeFileName(a.value(0).ToString()), SeparatorOf(a.value(1), u','),
                   SeparatorOf(a.value(2), u'|'));
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("dbIndexToID"), BoundCall<&G::dbIndexToID>());
  d.AddMethod(cls, QStringLiteral("BestFitColumns"), BoundCall<&N::BestFitColumns>());
  // A row as high as the most lines one of its cells has.
  d.AddMethod(cls, QStringLiteral("BestFitRow"), [](TObject* self, TArgs& a) {
    N& grid = Self<N>(self);
    const int row = a.value(0).ToInteger();
    qsizetype lines = 1;
    for (int col = 0; col < grid.ColumnCount(); ++col) lines = std::max(lines, grid.Cells(col, row).count(u'\n') + 1);
    grid.SetRowHeight(row, int(lines) * grid.DefaultRowHeight());
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("dbSQLExecute"), BoundCall<&G::dbSQLExecute>());
  d.AddMethod(cls, QStringLiteral("DeleteRow"), BoundCall<&N::DeleteRow>());
  d.AddMethod(cls, QStringLiteral("SortColumn"), BoundCall<&N::SortColumn>());
  d.AddMethod(cls, QStringLiteral("GetRowAtPos"), BoundCall<&N::GetRowAtPos>());
  d.AddMethod(cls, QStringLiteral("GetColumnAtPos"), BoundCall<&N::GetColumnAtPos>());
  d.AddMethod(cls, QStringLiteral("SaveToHtml"), [](TObject* self, TArgs& a) {
    // Each option that is True adds its part; the declaration's defaults come filled in.
    auto on = [&a](int i) { return a.value(i).ToBoolean(); };
    SaveToHtml(Self<N>(self), packs::NativeFileName(a.value(0).ToString()), on(1), on(2), on(3), on(4), on(5));
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("RowHeight.GET"), BoundCall<&N::RowHeight>());
  d.AddMethod(cls, QStringLiteral("RowHeight.SET"), BoundCall<&N::SetRowHeight>());
  d.AddMethod(cls, QStringLiteral("Cells.GET"), BoundCall<&N::Cells>());
  d.AddMethod(cls, QStringLiteral("Cells.SET"), BoundCall<&N::SetCells>());
  d.AddMethod(cls, QStringLiteral("Cell.GET"), [](TObject* self, TArgs& a) {
    return TVariant(CellOf(Self<N>(self), a.value(0).ToInteger(), a.value(1).ToInteger()));
  });
  d.AddMethod(cls, QStringLiteral("Row.GET"),
              [](TObject* self, TArgs& a) { return TVariant(RowOf(Self<N>(self), a.value(0).ToInteger())); });
  d.AddMethod(cls, QStringLiteral("BeginUpdate"), BoundCall<&N::BeginUpdate>());
  d.AddMethod(cls, QStringLiteral("EndUpdate"), BoundCall<&N::EndUpdate>());
  d.AddMethod(cls, QStringLiteral("CalculateFooter"), BoundCall<&N::CalculateFooter>());
  d.AddMethod(cls, QStringLiteral("Selected.GET"), BoundCall<&N::Selected>());
  d.AddMethod(cls, QStringLiteral("Selected.SET"), BoundCall<&N::SetSelected>());

  d.AddProperty(cls, QStringLiteral("VisibleRows"), BoundGet<&N::VisibleRows>());
  d.AddProperty(cls, QStringLiteral("SelectedCount"), BoundGet<&N::SelectedCount>());
  d.AddProperty(cls, QStringLiteral("SortedColumn"), BoundGet<&N::SortedColumn>());
  d.AddProperty(cls, QStringLiteral("VertScrollBar"),
                [](TObject* self) { return TVariant(ScrollBarOf(Self<N>(self), true)); });
  d.AddProperty(cls, QStringLiteral("HorzScrollBar"),
                [](TObject* self) { return TVariant(ScrollBarOf(Self<N>(self), false)); });
  d.AddProperty(cls, QStringLiteral("FixedCols"), BoundGet<&N::FixedCols>(), BoundSet<&N::SetFixedCols>());
  d.AddProperty(cls, QStringLiteral("RowCount"), BoundGet<&N::RowCount>(), BoundSet<&N::SetRowCount>());
  d.AddProperty(cls, QStringLiteral("SelectedRow"), BoundGet<&N::SelectedRow>(), BoundSet<&N::SetSelectedRow>());
  d.AddProperty(cls, QStringLiteral("SelectedColumn"), BoundGet<&N::SelectedColumn>(),
                BoundSet<&N::SetSelectedColumn>());
  d.AddProperty(cls, QStringLiteral("Parent"), BoundGet<&TControl::Parent>(), BoundSet<&TControl::SetParent>());
  d.AddProperty(cls, QStringLiteral("ClientWidth"), BoundGet<&TControl::ClientWidth>(),
                BoundSet<&TControl::SetClientWidth>());
  d.AddProperty(cls, QStringLiteral("ClientHeight"), BoundGet<&TControl::ClientHeight>(),
                BoundSet<&TControl::SetClientHeight>());
}

void AddScrollBar(TScriptDispatcher& d) {
  d.AddProperty(
      QStringLiteral("TNxScrollBar"), QStringLiteral("Position"),
      [](TObject* self) {
        auto& bar = Self<TScrollBarRef>(self);
        return TVariant(bar.Grid().ScrollPosition(bar.Vertical));
      },
      [](TObject* self, const TVariant& v) {
        auto& bar = Self<TScrollBarRef>(self);
        bar.Grid().SetScrollPosition(bar.Vertical, v.ToInteger());
      });
}

void AddCell(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TCell");
  auto attribute = [&d, &cls](const char* name, auto field, auto toVariant, auto fromVariant) {
    d.AddProperty(
        cls, QString::fromLatin1(name),
        [field, toVariant](TObject* self) { return toVariant(Self<TCellRef>(self).Current().*field); },
        [field, fromVariant](TObject* self, const TVariant& v) {
          auto& cell = Self<TCellRef>(self);
          cell.Attributes().*field = fromVariant(v);
          cell.Changed();
        });
  };
  auto color = [](TColor c) { return TVariant(int(c)); };
  auto toColor = [](const TVariant& v) { return TColor(v.ToInteger()); };
  attribute("Color", &TCellAttributes::Color, color, toColor);
  attribute("TextColor", &TCellAttributes::TextColor, color, toColor);
  attribute("FontStyle", &TCellAttributes::FontStyle, [](unsigned s) { return TVariant(int(s & 0xFF)); },
            [](const TVariant& v) { return unsigned(packs::SetMask(v)); });
  attribute("Hint", &TCellAttributes::Hint, [](const QString& s) { return TVariant(s); },
            [](const TVariant& v) { return v.ToString(); });
  // The reference lives in the cell's extras; nothing repaints for it.
  d.AddProperty(
      cls, QStringLiteral("ObjectReference"),
      [](TObject* self) { return TVariant(Self<TCellRef>(self).Current().ObjectReference); },
      [](TObject* self, const TVariant& v) { Self<TCellRef>(self).Attributes().ObjectReference = ObjectArg<TObject>(v); });

  // The content converted, as the column reads and writes it.
  auto value = [&d, &cls](const char* name, auto get, auto make) {
    d.AddProperty(
        cls, QString::fromLatin1(name), [get](TObject* self) { return get(Self<TCellRef>(self)); },
        [make](TObject* self, const TVariant& v) {
          auto& cell = Self<TCellRef>(self);
          cell.Grid().SetCell(cell.Col, cell.Row, make(v));
        });
  };
  value("AsString", [](TCellRef& c) { return TVariant(c.Grid().Cells(c.Col, c.Row)); },
        [](const TVariant& v) { return TCellValue::Text(v.ToString()); });
  value("AsInteger", [](TCellRef& c) { return TVariant(qint64(c.Value().AsNumber())); },
        [](const TVariant& v) { return TCellValue::Integer(v.ToInt64()); });
  value("AsFloat", [](TCellRef& c) { return TVariant(c.Value().AsNumber()); },
        [](const TVariant& v) { return TCellValue::Float(v.ToDouble()); });
  value("AsDateTime", [](TCellRef& c) { return TVariant::FromDate(c.Value().AsNumber()); },
        [](const TVariant& v) { return TCellValue::DateTime(v.ToDouble()); });
  value("AsBoolean", [](TCellRef& c) { return TVariant(c.Value().AsNumber() != 0); },
        [](const TVariant& v) { return TCellValue::Boolean(v.ToBoolean()); });
  d.AddProperty(
      cls, QStringLiteral("Empty"), [](TObject* self) { return TVariant(Self<TCellRef>(self).Value().IsEmpty()); },
      [](TObject* self, const TVariant& v) {
        auto& cell = Self<TCellRef>(self);
        if (v.ToBoolean()) cell.Grid().SetCellEmpty(cell.Col, cell.Row);
      });
}

// The row's own fields: nothing repaints until the grid next does.
void AddRow(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TRow");
  d.AddProperty(
      cls, QStringLiteral("RowHeight"), [](TObject* self) { return TVariant(Self<TRowRef>(self).Info().Height); },
      [](TObject* self, const TVariant& v) { Self<TRowRef>(self).Info().Height = v.ToInteger(); });
  d.AddProperty(
      cls, QStringLiteral("Selected"), [](TObject* self) { return TVariant(Self<TRowRef>(self).Info().Selected); },
      [](TObject* self, const TVariant& v) { Self<TRowRef>(self).Info().Selected = v.ToBoolean(); });
  d.AddProperty(
      cls, QStringLiteral("Visible"), [](TObject* self) { return TVariant(Self<TRowRef>(self).Info().Visible); },
      [](TObject* self, const TVariant& v) { Self<TRowRef>(self).Info().Visible = v.ToBoolean(); });
}

void AddColumns(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TNxColumns");
  d.AddMethod(cls, QStringLiteral("Clear"), BoundCall<&TNxColumns::Clear>());
  d.AddMethod(cls, QStringLiteral("Delete"), BoundCall<&TNxColumns::Delete>());
  d.AddMethod(cls, QStringLiteral("Item.GET"), BoundCall<&TNxColumns::Item>());
  d.AddMethod(cls, QStringLiteral("InsertCheckBoxColumn"), [](TObject* self, TArgs& a) -> TVariant {
    auto& columns = Self<TNxColumns>(self);
    const int pos = std::clamp(a.value(0).ToInteger(), 0, columns.Count());
    TNxCustomColumn* column = columns.Add(ckCheckBox);
    columns.Move(column->Index(), pos);
    return TVariant(static_cast<TObject*>(column));
  });
  // A new column of Source's kind with its caption, at the end.
  d.AddMethod(cls, QStringLiteral("Add"), [](TObject* self, TArgs& a) -> TVariant {
    auto& columns = Self<TNxColumns>(self);
    const TNxCustomColumn& source = RequiredObjectArg<TNxCustomColumn>(a.value(0));
    return TVariant(static_cast<TObject*>(columns.Add(source.Kind(), source.Header()->Caption())));
  });
  d.AddProperty(QStringLiteral("TNxCustomColumn"), QStringLiteral("Index"), BoundGet<&TNxCustomColumn::Index>(),
                [](TObject* self, const TVariant& v) {
                  auto& column = Self<TNxCustomColumn>(self);
                  if (!column.Grid()) RaiseAccessViolation();
                  column.Grid()->Columns()->Move(column.Index(), v.ToInteger());
                });
}

}  // namespace

void AddGridHandlers(TScriptDispatcher& d) {
  AddGrid(d);
  AddScrollBar(d);
  AddCell(d);
  AddRow(d);
  AddColumns(d);
}

}  // namespace kelvat
