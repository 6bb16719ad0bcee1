// What the end user does with the record grid's rows: its menu (show record, delete, copy, copy
// all, find) with the menu's shortcuts, show record by double click and Enter, Ctrl+click copying a
// cell, find, and the input line's INSERT and the cell editor's UPDATE. The grid's own writes go
// to its base table only, then the tables' lookup lists and grids are refreshed.
#include "forms/TdbStringGridEx.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/LinkedLookups.h"
#include "forms/TdbButton.h"
#include "platform/db/Connection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/UserInterface.h"

namespace {

QString Q(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

bool Is(const QString& text, const char* name) { return text == QLatin1String(name); }

// The item of a list cell (its index as text, 0 when it does not read).
int ListIndex(const QString& v) {
  bool ok = false;
  const int index = v.trimmed().toInt(&ok);
  return ok ? index : 0;
}

// The SQL literal of a value typed into a column of the grid's table; "NULL" for none, empty for a
// column kind that is never written. A number, date or time that does not read raises the class
// library's conversion error, before anything is written.
QString ColumnValue(const TNxCustomColumn& column, const QString& v) {
  const QString& type = column.FieldType;
  if (Is(type, "FK")) {
    const auto* list = dynamic_cast<const TNxListColumn*>(&column);
    const int index = ListIndex(v);
    if (!list || index < 0 || index >= list->Items()->Count() || list->ItemId(index) == -1)
      return QStringLiteral("NULL");
    return QString::number(list->ItemId(index));
  }
  if (Is(type, "BOOLEAN")) {
    const int index = ListIndex(v);
    return index == 1 ? QStringLiteral("1") : index == 2 ? QStringLiteral("0") : QStringLiteral("NULL");
  }
  const bool known = Is(type, "CURRENCY") || Is(type, "REAL") || Is(type, "DATETIME") || Is(type, "DATE") ||
                     Is(type, "TIME") || Is(type, "INTEGER") || Is(type, "TEXT");
  if (!known) return QString();
  if (v.isEmpty()) return QStringLiteral("NULL");
  if (Is(type, "CURRENCY") || Is(type, "REAL"))
    return FloatToStr(StrToFloat(v, FormatSettings), TFormatSettings::Invariant());
  if (Is(type, "DATETIME")) return QuoteSQLDate(SQLDateTimeToStr(StrToDateTime(v, FormatSettings)));
  if (Is(type, "DATE"))
    return QuoteSQLDate(SQLDateToStr(StrToDate(v, FormatSettings)) + QStringLiteral(" 00:00:00.000"));
  if (Is(type, "TIME")) return QuoteSQLDate(SQLDateTimeToStr(TimeOf(StrToTime(v, FormatSettings))));
  if (Is(type, "INTEGER")) return QString::number(StrToInt64(v.trimmed()));
  return QLatin1Char('\'') + EscapeSQLString(v) + QLatin1Char('\'');
}

// A column whose values belong to the table the grid writes: its own fields and its foreign-key
// lists; a joined table's field would land in a column of the same name, or none.
bool WritesTo(const TNxCustomColumn& column, const QString& table) {
  if (Is(column.FieldType, "FK")) return !column.ForeignKey.isEmpty();
  return !column.FieldName.isEmpty() && !column.FieldType.isEmpty() &&
         column.TableName.compare(table, Qt::CaseInsensitive) == 0;
}

TShortCut ShortCutOf(quint16 key, TShiftState shift) {
  TShortCut shortCut = key;
  if (shift & ssShift) shortCut |= scShift;
  if (shift & ssCtrl) shortCut |= scCtrl;
  if (shift & ssAlt) shortCut |= scAlt;
  return shortCut;
}

const unsigned FullRow = goSelectFullRow;

}  // namespace

QString TdbStringGridEx::WriteTable() const {
  QString table;
  ForeignKeyToTable(FGeneralTable, table);
  return table;
}

// ---- the menu ---------------------------------------------------------------------------------

void TdbStringGridEx::BuildPopupMenu() {
  FMenu = new TPopupMenu(Owner());
  FMenu->FreeNotification(this);
  struct TItem {
    const char* Name;
    const char* Caption;
    TShortCut ShortCut;
    void (TdbStringGridEx::*Click)(TObject*);
  };
  const TItem items[] = {
      {"mniShowRecord", "Show record", 0, &TdbStringGridEx::ShowRecordMenuClick},
      {"mniDeleteRecord", "Delete record", VK_DELETE, &TdbStringGridEx::DeleteRecordMenuClick},
      {"mniSep22", "-", 0, nullptr},
      {"mniCopy", "Copy", scCtrl | 'C', &TdbStringGridEx::CopyMenuClick},
      {"mniCopyAll", "Copy all", scCtrl | scShift | 'C', &TdbStringGridEx::CopyAllMenuClick},
      {"mniSep23", "-", 0, nullptr},
      {"mniFind", "Find", 0, &TdbStringGridEx::FindMenuClick},
  };
  for (const TItem& spec : items) {
    auto* item = new TMenuItem(FMenu);
    item->SetName(QString::fromLatin1(spec.Name));
    item->SetCaption(QString::fromLatin1(spec.Caption));
    item->SetShortCut(spec.ShortCut);
    if (spec.Click) {
      const auto click = spec.Click;
      item->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
    }
    FMenu->Items()->Add(item);
  }
  FMenu->Items()->Items(0)->SetDefault(true);
  TMenuItem* deleteItem = FMenu->Items()->Items(1);
  deleteItem->SetVisible(false);
  deleteItem->SetEnabled(false);
  SetPopupMenu(FMenu);
}

void TdbStringGridEx::SetAllowDelete(bool value) {
  FAllowDelete = value;
  if (!FMenu || FMenu->Items()->Count() < 2) return;
  FMenu->Items()->Items(1)->SetVisible(value);
  FMenu->Items()->Items(1)->SetEnabled(value);
}

TdbStringGridEx::~TdbStringGridEx() {
  // The menu's items call into the grid: they go with it.
  if (TPopupMenu* menu = std::exchange(FMenu, nullptr)) {
    SetPopupMenu(nullptr);
    delete menu;
  }
}

void TdbStringGridEx::Notification(TComponent* component, TOperation operation) {
  TNextGrid::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FMenu) FMenu = nullptr;
  if (component == FFindDialog) FFindDialog = nullptr;
}

void TdbStringGridEx::KeyDown(quint16& key, TShiftState shift) {
  if (FMenu && key != 0 && !EditorActive() && !InputSelected()) {
    TMenuItem* item = FMenu->FindItemByShortCut(ShortCutOf(key, shift));
    if (item && item->Enabled()) {
      key = 0;
      item->Click();
      return;
    }
  }
  TNextGrid::KeyDown(key, shift);
}

// ---- show record ------------------------------------------------------------------------------

void TdbStringGridEx::ShowRecordMenuClick(TObject*) {
  if (FMenu && FMenu->Items()->Count() > 0) {
    const TMenuItem* first = FMenu->Items()->Items(0);
    if (first->Name() == QLatin1String("mniShowRecord") && !first->Visible()) return;
  }
  TComponent* form = Owner();
  if (!form) return;
  // A button's action may open a form whose script adds or frees components.
  const QList<TComponent*> components = form->ComponentList();
  for (TComponent* component : components) {
    if (!form->ComponentList().contains(component)) continue;
    auto* button = dynamic_cast<TdbButton*>(component);
    if (button && button->dbActionType() == adbShowRecord && button->dbResultControl() == Name()) button->Click();
  }
}

void TdbStringGridEx::StringGridDblClick(TObject*, int, int) { ShowRecordMenuClick(this); }

void TdbStringGridEx::StringGridKeyPress(TObject*, QChar& Key) {
  // In the input line Enter is the line's own: it adds the typed row.
  if (Key != QChar(13) || InputSelected()) return;
  Key = QChar();
  if (EditorActive()) EndEditing(true);
  else ShowRecordMenuClick(this);
}

// ---- delete -----------------------------------------------------------------------------------

void TdbStringGridEx::DeleteRecordMenuClick(TObject*) {
  TForm* owner = DialogOwnerOf(this);
  if (dbItemID() == -1) {
    UI().MessageDlg(owner, Lang.Error, Lang.Unable_to_determine_the_record_ID, TMsgDlgType::mtInformation, mbOK);
    return;
  }
  if (UI().MessageDlg(owner, Lang.Confirm, Lang.Are_you_sure_you_want_to_delete_the_record, TMsgDlgType::mtConfirmation,
                      mbYes | mbNo) != mrYes)
    return;
  const QString table = WriteTable();
  const QString sql = QStringLiteral("DELETE FROM ") + Q(table) + QStringLiteral(" WHERE id=") + sqlValue();
  try {
    ActiveConnection().Execute(sql);
  } catch (const Exception& error) {
    ShowSQLErrorDialog(owner, error.Message(), ComponentLocation(Owner(), this), sql);
  }
  const int rows = RowCount();
  FillDictionaries(table);
  if (RowCount() == rows) dbExecute();
}

// ---- copy -------------------------------------------------------------------------------------

void TdbStringGridEx::CopyMenuClick(TObject*) {
  const int row = SelectedRow();
  if (row < 0 || row >= RowCount()) return;
  QStringList texts;
  for (int c = 0; c < ColumnCount(); ++c)
    if (Columns()->Item(c)->Visible()) texts << DisplayText(c, row);
  UI().SetClipboardText(texts.join(QLatin1Char('\t')));
}

QString TdbStringGridEx::CopyAllRows() const {
  QString text;
  for (int r = 0; r < RowCount(); ++r) {
    QStringList texts;
    for (int c = 0; c < ColumnCount() - 1; ++c) texts << DisplayText(c, r);
    text += texts.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return text;
}

void TdbStringGridEx::CopyAllMenuClick(TObject*) { UI().SetClipboardText(CopyAllRows()); }

void TdbStringGridEx::StringGridMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
  if (!(Shift & ssCtrl)) return;
  const int row = GetRowAtPos(X, Y);
  const TNxCustomColumn* column = GetColumnAtPos(X, Y);
  if (row < 0 || !column) return;
  UI().SetClipboardText(DisplayText(column->Index(), row));
}

// ---- find -------------------------------------------------------------------------------------

void TdbStringGridEx::FindMenuClick(TObject*) { OpenFind(); }

void TdbStringGridEx::StringGridKeyDown(TObject*, quint16& Key, TShiftState Shift) {
  if ((Shift & ssCtrl) && Key == 'F') OpenFind();
}

void TdbStringGridEx::OpenFind() {
  // A dialog still open gives the grid's selection back before the new one replaces it.
  if (FFindDialog) {
    ResetFind(FFindDialog);
    delete FFindDialog;
  }
  FFindDialog = new TFindDialog(this);
  FFindDialog->FreeNotification(this);
  FFindDialog->SetOptions((1u << frDown) | (1u << frHideWholeWord) | (1u << frHideUpDown));
  FFindDialog->OnFind = [this](TObject* sender) { FindDialogFind(sender); };
  FFindDialog->OnClose = [this](TObject* sender) { ResetFind(sender); };
  FFindCol = -1;
  FFindRow = 0;
  FFindDialog->Execute();
}

void TdbStringGridEx::FindDialogFind(TObject*) {
  if (!FFindDialog) return;
  const bool matchCase = FFindDialog->HasOption(frMatchCase);
  const QString text = matchCase ? FFindDialog->FindText() : FFindDialog->FindText().toLower();
  for (int r = std::max(FFindRow, 0); r < RowCount(); ++r) {
    for (int c = r == FFindRow ? FFindCol + 1 : 0; c < ColumnCount(); ++c) {
      if (!Columns()->Item(c)->Visible()) continue;
      const QString cell = matchCase ? DisplayText(c, r) : DisplayText(c, r).toLower();
      if (!cell.contains(text)) continue;
      if (Options() & FullRow) {
        SetOptions(Options() & ~FullRow);
        FFindTookFullRow = true;
      }
      SelectCell(c, r);
      ScrollToRow(r);
      FFindCol = c;
      FFindRow = r;
      return;
    }
  }
  FFindCol = -1;
  FFindRow = 0;
}

void TdbStringGridEx::ResetFind(TObject*) {
  if (FFindTookFullRow) SetOptions(Options() | FullRow);
  FFindTookFullRow = false;
  FFindCol = -1;
  FFindRow = 0;
}

// ---- the input line and the cell editor -------------------------------------------------------

void TdbStringGridEx::NextGridInputAccept(TObject*, bool& Accept) {
  if (!FAllowCreate) return;
  // The new record comes into the grid by the reload, never as the typed row.
  Accept = false;
  const QString table = WriteTable();
  QStringList columns, values;
  bool entered = false;
  for (int c = 0; c < ColumnCount(); ++c) {
    const TNxCustomColumn* column = Columns()->Item(c);
    if (!column->Visible() || Is(column->FieldType, "AUTOINC") || Is(column->FieldType, "CALC") ||
        !WritesTo(*column, table))
      continue;
    QString value;
    if (Is(column->FieldType, "COUNTER")) {
      value = QString::number(GetNextRecordCount(table, GetCounterStartValue(table)));
      entered = true;
    } else {
      value = ColumnValue(*column, column->InputValue());
      if (value.isEmpty()) continue;
      entered = entered || value != QLatin1String("NULL");
    }
    columns << Q(Is(column->FieldType, "FK") ? column->ForeignKey : column->FieldName);
    values << value;
  }
  if (!entered && !FAllowCreateEmpty) return;
  const QString parentLink = QStringLiteral("id_") + FParentTable;
  if (!FAutoExecute && !FParentTable.isEmpty() && FieldExists(table, parentLink)) {
    // A child row of a record not saved yet would be stored with a parent id of -1.
    if (FParentTableId < 0) {
      UI().MessageDlg(DialogOwnerOf(this), Lang.Error, Lang.Unable_to_determine_the_record_ID,
                      TMsgDlgType::mtInformation, mbOK);
      return;
    }
    columns << Q(parentLink);
    values << QString::number(FParentTableId);
  }
  if (columns.isEmpty()) return;
  const QString sql = QStringLiteral("INSERT INTO ") + Q(table) + QLatin1Char('(') + columns.join(QLatin1Char(',')) +
                      QStringLiteral(") VALUES(") + values.join(QLatin1Char(',')) + QStringLiteral(");");
  if (!SQLExec(sql, Owner(), this)) return;
  // Read at once: a refresh or a script run by it may insert rows of its own.
  const int id = GetLastInsertID();
  FillDictionaries(table);
  if (!FAutoExecute) dbExecute();
  SetdbItemID(id);
  ScrollToRow(SelectedRow());
}

void TdbStringGridEx::NextGridEditAccept(TObject*, int ACol, int ARow, const QString& Value, bool& Accept) {
  if (!FAllowEdit) return;
  Accept = false;
  if (ACol < 0 || ACol >= ColumnCount()) return;
  const TNxCustomColumn* column = Columns()->Item(ACol);
  const QString table = WriteTable();
  if (column->FieldName.isEmpty() || column->FieldType.isEmpty() || !WritesTo(*column, table)) return;
  // The row being edited, which need not be the selected one.
  const int id = dbIndexToID(ARow);
  if (id == -1) return;
  const QString value = ColumnValue(*column, Value);
  if (value.isEmpty()) return;
  const QString field = Q(Is(column->FieldType, "FK") ? column->ForeignKey : column->FieldName);
  const QString sql = QStringLiteral("UPDATE ") + Q(table) + QStringLiteral(" SET ") + field + QLatin1Char('=') +
                      value + QStringLiteral(" WHERE id=") + QString::number(id);
  if (!SQLExec(sql, Owner(), this)) return;
  Accept = true;
  FillDictionaries(table);
}
