// Loading one record into its form: one SELECT of the record with the referenced tables that the
// form's controls show, every value put into the control bound to it, lookup chains positioned,
// the form's grids run for the record, its buttons prepared, and the form shown modally. A record
// that is gone clears every value control and leaves the save buttons inserting, so a save never
// writes the old values over another record; a picture that cannot be read is reported once and
// the rest of the form still fills and shows.
#include "shell/frmMainKelvat.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/LinkedLookups.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbFileToDatabase.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QLocale>
#include <QMap>
#include <vector>

namespace {

// Reads IdentifierQuote at each call, so the statement follows the dialect in force when a record
// is loaded.
QString Quoted(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

// The binding of the controls that show one field of the record or of a joined table.
const TDataBinding* FieldBinding(TComponent* component) {
  // Each cast also converts the control to its TDataBinding base, which lets the callers read
  // FTable and FField without knowing the control's class.
  if (auto* c = dynamic_cast<TdbEdit*>(component)) return c;
  if (auto* c = dynamic_cast<TdbMemo*>(component)) return c;
  if (auto* c = dynamic_cast<TdbCheckBox*>(component)) return c;
  if (auto* c = dynamic_cast<TdbDateTimePicker*>(component)) return c;
  if (auto* c = dynamic_cast<TdbMonthCalendar*>(component)) return c;
  if (auto* c = dynamic_cast<TdbImageDataBase*>(component)) return c;
  if (auto* c = dynamic_cast<TdbFileToDatabase*>(component)) return c;
  // Combo boxes, counters, buttons and grids are not looked for here; TRecordFill deals with those
  // by their own properties before it asks for a binding.
  return nullptr;
}

// These controls keep a file name in a companion column, the field's name plus "_filename", which
// RecordSelect must fetch beside the field itself.
bool HasFileName(TComponent* component) {
  return dynamic_cast<TdbImageDataBase*>(component) || dynamic_cast<TdbFileToDatabase*>(component);
}

// The record's SELECT: the table's own columns, then the joined tables' columns under the alias
// table.field, joined through the table's "id_" columns.
QString RecordSelect(const TForm& form, const QString& table, int ID) {
  // Sorted and without duplicates, letter case ignored.
  QMap<QString, QString> joinedTables, joinedColumns;
  for (TComponent* component : form.ComponentList()) {
    const TDataBinding* binding = FieldBinding(component);
    // A control adds a join only when it shows another table that the record refers to. With table
    // "orders", a control on client.name counts when orders has a field id_client; without that
    // field there is nothing to join on, and its column stays out of the statement.
    if (!binding || binding->FTable.isEmpty() || SameText(binding->FTable, table) ||
        !FieldExists(table, QStringLiteral("id_") + binding->FTable))
      continue;
    const QString joined = binding->FTable;
    // The lower-case key merges spellings such as "Client" and "client", which would otherwise
    // join one table twice; the value keeps the spelling used in the SQL.
    joinedTables.insert(joined.toLower(), joined);
    const QString column = Quoted(joined) + QLatin1Char('.') + Quoted(binding->FField);
    joinedColumns.insert(column.toLower(), column);
    if (HasFileName(component)) {
      const QString name = Quoted(joined) + QLatin1Char('.') + Quoted(binding->FField + QStringLiteral("_filename"));
      joinedColumns.insert(name.toLower(), name);
    }
  }
  // With a double quote as IdentifierQuote, table orders, a control on client.name and ID 7, the
  // tail becomes: ,"client"."name" AS 'client.name' FROM "orders" LEFT OUTER JOIN "client" ON
  // "orders"."id_client" = "client".id WHERE "orders".id=7. Without joined controls both texts
  // stay empty and a plain one-table SELECT remains.
  QString extra, joins;
  if (!joinedTables.isEmpty() && !joinedColumns.isEmpty()) {
    // The alias is the column with its quotes removed, exactly the "table.field" text that Matches
    // and PictureFileName look for; a change here must be made there too.
    for (const QString& column : joinedColumns)
      extra += QLatin1Char(',') + column + QStringLiteral(" AS '") + QString(column).remove(IdentifierQuote) +
               QLatin1Char('\'');
    // The outer join keeps the record's row when its reference is null or points to no row. An
    // inner join would return nothing, and FillForm would take the record for missing and set the
    // save buttons to insert.
    for (const QString& joined : joinedTables)
      joins += QStringLiteral(" LEFT OUTER JOIN ") + Quoted(joined) + QStringLiteral(" ON ") + Quoted(table) +
               QLatin1Char('.') + Quoted(QStringLiteral("id_") + joined) + QStringLiteral(" = ") + Quoted(joined) +
               QStringLiteral(".id");
  }
  // The id is qualified with the table because the joined tables have an id column too.
  return QStringLiteral("SELECT ") + ExpandCalcFields(BuildTableFieldList(table), true) + extra +
         QStringLiteral(" FROM ") + Quoted(table) + joins + QStringLiteral(" WHERE ") + Quoted(table) +
         QStringLiteral(".id=") + QString::number(ID);
}

// Puts one record into the controls of one form.
class TRecordFill {
public:
  // FTable is the table the opening button names and the SELECT reads; FTableName is the caller's
  // own table name and only decides which save buttons receive the ID. The form and the button are
  // held by reference and must outlive this object.
  TRecordFill(TAForm& form, TdbButton& button, const QString& tableName, int ID)
      : FForm(form), FButton(button), FTable(button.dbGeneralTable()), FTableName(tableName), FID(ID) {}

  // Empties the edits, pictures, files and pickers; without a record every value control.
  void ClearValueControls(bool recordMissing);
  // Needs a result with at least one row, and ClearValueControls called first: null file, stored
  // picture and picker fields are skipped here, so the previous record's content would otherwise
  // remain.
  void Fill(TDataSet& record);
  // Reports each picture that could not be read, once the form is filled.
  void ReportPictureFailures() const;

private:
  void ClearForMissingRecord(TComponent* component);
  bool OfTable(const QString& table) const { return SameText(table, FTable); }
  // Whether the control bound to table.field shows result column N.
  bool Matches(const QString& table, const QString& field, const QString& N) const {
    // The record's own columns arrive under their bare names, joined ones as "table.field". With
    // FTable "orders", a control on client.name ignores the column "name" and takes "client.name".
    return (OfTable(table) && SameText(field, N)) || SameText(table + QLatin1Char('.') + field, N);
  }
  void FillFromField(TComponent* component, const TField& value);
  void PrepareButton(TdbButton& button);
  void RunGrid(TdbStringGridEx& grid, TDataSet& record);
  void LoadPicture(TdbImageDataBase& image, const TField& value);
  // The file name of a picture field from its companion columns, the joined table's last.
  QString PictureFileName(const TdbImageDataBase& image) const;

  TAForm& FForm;
  TdbButton& FButton;
  QString FTable;
  QString FTableName;
  int FID;
  // Set only while Fill runs, for PictureFileName to look up companion columns; null at other
  // times.
  TDataSet* FRecord = nullptr;
  // Collected during the fill and shown afterwards, so that no message box interrupts a
  // half-filled form.
  std::vector<Exception> FPictureFailures;
};

void TRecordFill::ClearValueControls(bool recordMissing) {
  for (TComponent* component : FForm.ComponentList()) {
    if (auto* edit = dynamic_cast<TdbEdit*>(component)) {
      edit->SetText(QString());
    } else if (auto* image = dynamic_cast<TdbImageDataBase*>(component)) {
      image->Clear();
      // Reset after Clear, so that emptying the picture here does not leave it marked as changed.
      image->SetdbImageIsChanged(false);
    } else if (auto* file = dynamic_cast<TdbFileToDatabase*>(component)) {
      file->ClearEx();
    } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(component)) {
      // The picker ends unchecked and holding the current moment; only a non-null field checks it
      // again in FillFromField.
      picker->SetChecked(true);
      picker->Now();
      picker->SetChecked(false);
    } else if (recordMissing) {
      // With a record present these controls are left alone, since FillFromField writes them for a
      // null field as well: a memo becomes empty, a combo box gets -1, a check box turns grey.
      ClearForMissingRecord(component);
    }
  }
}

void TRecordFill::ClearForMissingRecord(TComponent* component) {
  // Nothing of the record shown before may stay on the form to be saved, and a save inserts.
  if (auto* memo = dynamic_cast<TdbMemo*>(component)) {
    memo->SetText(QString());
  } else if (auto* box = dynamic_cast<TdbCheckBox*>(component)) {
    box->SetState(cbUnchecked);
  } else if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
    combo->SetdbItemID(-1);
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(component)) {
    calendar->SetDate(Date());
  } else if (auto* counter = dynamic_cast<TdbEditCount*>(component)) {
    counter->SetText(QString());
  } else if (auto* button = dynamic_cast<TdbButton*>(component); button && button->dbActionType() == adbSaveRecord) {
    // An id of -1 makes the button insert. PrepareButton puts a real ID back when a later record
    // is found.
    button->SetdbGeneralTableId(-1);
  }
}

void TRecordFill::Fill(TDataSet& record) {
  FRecord = &record;
  record.First();
  const QStringList names = record.FieldNames();
  // Held by value, so the loop runs over the components as they stood at its start, whatever the
  // grids and setters called below do.
  const QList<TComponent*> components = FForm.ComponentList();
  for (TComponent* component : components) {
    if (auto* button = dynamic_cast<TdbButton*>(component)) {
      PrepareButton(*button);
      continue;
    }
    if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) {
      RunGrid(*grid, record);
      continue;
    }
    // Every column is offered to every remaining control, and FillFromField picks out those that
    // belong to it; if several match, the last one stays.
    for (int i = 0; i < names.size(); ++i) FillFromField(component, record.Fields(i));
  }
  // FillForm frees the result soon after this call, so the pointer must not outlive it.
  FRecord = nullptr;
}

void TRecordFill::FillFromField(TComponent* component, const TField& value) {
  const QString& N = value.FieldName();
  if (auto* counter = dynamic_cast<TdbEditCount*>(component)) {
    // The column name must be exactly "record_count", and the counter must belong to the record's
    // own table.
    if (OfTable(counter->dbTable()) && N == QLatin1String("record_count")) counter->SetText(value.AsString());
    return;
  }
  if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
    // The foreign key is stored with its table: "orders.id_client" matches the column id_client
    // when FTable is "orders".
    if (!SameText(combo->dbForeignKey(), FTable + QLatin1Char('.') + N)) return;
    // A null or a text that is no integer becomes -1, the value that also stands for no choice in
    // ClearForMissingRecord.
    const int id = value.IsNull() ? -1 : StrToIntDef(value.AsString(), -1);
    // A list that depends on a parent list goes through the linked-lookup routine, which deals
    // with the chain; a null has no chain to position and is set directly.
    if (!value.IsNull() && !combo->dbParentCombo().isEmpty()) SetLinkedComboBoxValue(*combo, id);
    else combo->SetdbItemID(id);
    return;
  }
  if (auto* file = dynamic_cast<TdbFileToDatabase*>(component)) {
    // Only the companion name column is used here, so the form shows the file's name without
    // touching the file's content.
    const QString name = file->dbField() + QStringLiteral("_filename");
    if (!Matches(file->dbTable(), name, N) || value.IsNull()) return;
    file->SetdbFileName(value.AsString());
    // A linked folder shows its whole path, while other kinds show only the last part, "plan.pdf"
    // for a path ending in that name.
    file->SetText(file->dbType() == tflLinkFolder ? value.AsString() : ExtractFileName(value.AsString()));
    file->SetdbID(FID);
    file->RightButton()->SetEnabled(true);
    return;
  }
  const TDataBinding* binding = FieldBinding(component);
  if (!binding || !Matches(binding->FTable, binding->FField, N)) return;
  if (auto* edit = dynamic_cast<TdbEdit*>(component)) {
    edit->SetText(value.AsString());
    if (edit->dbCurrency()) edit->Refresh();
  } else if (auto* memo = dynamic_cast<TdbMemo*>(component)) {
    memo->SetText(value.AsString());
  } else if (auto* box = dynamic_cast<TdbCheckBox*>(component)) {
    const QString text = value.AsString();
    // Both the numeric and the word form of a Boolean are accepted, with letter case counting.
    // Other non-null text leaves the box as it was, and a null turns it grey below.
    if (text == QLatin1String("1") || text == QLatin1String("True")) box->SetChecked(true);
    if (text == QLatin1String("0") || text == QLatin1String("False")) box->SetChecked(false);
    if (value.IsNull()) box->SetState(cbGrayed);
  } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(component)) {
    // Leaves the picker unchecked, as ClearValueControls set it.
    if (value.IsNull()) return;
    picker->SetChecked(true);
    // On MySQL the value is taken as a date-time; on SQLite the column's text goes to the picker,
    // which converts it.
    if (IsMySQL) picker->SetDateTime(value.AsDateTime());
    else picker->SetdbStringDateTime(value.AsString());
    // A calendar or second picker named by this one follows it to the same moment, but only when
    // the field holds a value.
    TComponent* calendar =
        picker->dbCalendarControl().isEmpty() ? nullptr : FForm.FindComponent(picker->dbCalendarControl());
    if (auto* month = dynamic_cast<TdbMonthCalendar*>(calendar)) month->SetDate(picker->DateTime());
    else if (auto* other = dynamic_cast<TdbDateTimePicker*>(calendar)) other->SetDateTime(picker->DateTime());
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(component)) {
    // A date the server sends as a date is handed on as one, never in the user's own format.
    calendar->SetdbStringDateTime(value.Value().Kind() == TDbValueKind::DateTime ? SQLDateTimeToStr(value.AsDateTime())
                                                                                 : value.AsString());
  } else if (auto* image = dynamic_cast<TdbImageDataBase*>(component)) {
    LoadPicture(*image, value);
  }
}

QString TRecordFill::PictureFileName(const TdbImageDataBase& image) const {
  QString name;
  const QString column = image.FField + QStringLiteral("_filename");
  // The own column is read first and a joined one replaces it. For an image on client.photo,
  // "photo_filename" may belong to the record's own table, so "client.photo_filename" must win.
  // With neither column the name stays empty.
  if (const TField* own = FRecord->FindField(column)) name = own->AsString();
  if (const TField* joined = FRecord->FindField(image.FTable + QLatin1Char('.') + column)) name = joined->AsString();
  return name;
}

void TRecordFill::LoadPicture(TdbImageDataBase& image, const TField& value) {
  // Failures are caught for each picture, so one unreadable image does not stop the remaining
  // controls from being filled.
  try {
    if (image.dbType() == tflStore) {
      // The picture then stays empty, as ClearValueControls left it.
      if (value.IsNull() || !value.IsBlob()) return;
      image.SetdbFileName(PictureFileName(image));
      const QByteArray data = value.AsBytes();
      image.LoadPictureFromStream(&data, image.dbFileName());
    } else if (image.dbType() == tflLinkFile) {
      // A linked picture is found through its name column alone; the field's own value is not
      // read, so a null there does not prevent loading.
      image.SetdbFileName(PictureFileName(image));
      // A stored path that begins with one backslash lies below the database file's folder.
      if (!image.dbFileName().isEmpty())
        image.LoadPictureFromStream(nullptr, StoredPathToNative(image.dbFileName(), ExtractFileDir(DatabaseFile)));
    }
  } catch (const Exception& failure) {
    // Removes whatever an interrupted load may have left in the control.
    image.Clear();
    FPictureFailures.push_back(failure);
  }
}

void TRecordFill::PrepareButton(TdbButton& button) {
  switch (button.dbActionType()) {
    case adbSaveRecord:
      // Only save buttons for the caller's table take the ID; those for other tables keep the id
      // they had, since this number would mean a different record there.
      if (SameText(button.dbGeneralTable(), FTableName)) button.SetdbGeneralTableId(FID);
      break;
    case adbSQL:
    case adbReportNoSQL:
    case adbReport: button.SetdbGeneralTableId(FID); break;
    case adbNewRecord:
      // A new record opened from this form gets the same parent as the button that opened the
      // form, not the record now shown. FillForm2 does the opposite.
      button.SetdbParentTable(FButton.dbParentTable());
      button.SetdbParentTableId(FButton.dbParentTableId());
      break;
    default: break;
  }
}

void TRecordFill::RunGrid(TdbStringGridEx& grid, TDataSet& record) {
  // A grid without a field list or a table has no query to run.
  if (grid.FListFields.isEmpty() || grid.dbGeneralTable().isEmpty()) return;
  if (grid.FAutoExecute) {
    grid.dbFillColumnsName();
    for (int i = 0; i < grid.Columns()->Count(); ++i) grid.Columns()->Item(i)->Footer()->SetCaption(QString());
  } else {
    // A grid that does not run by itself takes its parent from the opening button, and its list of
    // controls is emptied before the run.
    grid.FParentTable = FButton.dbParentTable();
    grid.FParentTableId = FButton.dbParentTableId();
    grid.FListControls.clear();
  }
  // The grid must be run before the loop below sets its current item, so that the id is applied to
  // the refilled grid.
  grid.dbExecute();
  const QString table = grid.dbGeneralTable();
  const qsizetype point = table.indexOf(QLatin1Char('.'));
  // For a grid on "client" the record's column is id_client; for one on "client.id_payer" it is
  // the part after the point, id_payer.
  const QString key = point >= 0 ? table.mid(point + 1) : QStringLiteral("id_") + table;
  for (int i = 0; i < record.FieldCount(); ++i) {
    const TField& field = record.Fields(i);
    // The comparison counts letter case. A null leaves the grid's item as dbExecute left it, and a
    // text that is no integer gives -1.
    if (field.FieldName() == key && !field.IsNull()) grid.SetdbItemID(StrToIntDef(field.AsString(), -1));
  }
}

void TRecordFill::ReportPictureFailures() const {
  if (!Application) return;
  for (const Exception& failure : FPictureFailures) Application->ShowException(failure);
}

}  // namespace

void TfrmMainKelvat::FillForm(int ID, TdbButton* Button, const QString& TableName, QString& Hint) {
  if (!Button || !Screen) return;
  // Held by value, because the modal form below runs its own message loop and the screen's list
  // may change meanwhile.
  const QList<TForm*> forms = Screen->FormList();
  for (TForm* screenForm : forms) {
    auto* form = dynamic_cast<TAForm*>(screenForm);
    if (!form || form->Name() != Button->dbFormName()) continue;
    const QString table = Button->dbGeneralTable();
    const QString sql = RecordSelect(*form, table, ID);
    std::unique_ptr<TDataSet> record;
    try {
      record = ActiveConnection().Query(sql);
    } catch (const Exception& failure) {
      // The form is not shown after a failed query, and its controls keep their contents, because
      // nothing has been cleared yet.
      ReportSQLError(form, form, failure.Message(), ShowRecordLocation(form->Name()), sql, true);
      // Nothing of the form the caller opened is to be read back.
      Hint.clear();
      return;
    }
    TRecordFill fill(*form, *Button, TableName, ID);
    const bool found = !record->IsEmpty();
    // Must come before Fill, which relies on emptied controls for null fields.
    fill.ClearValueControls(!found);
    if (found) fill.Fill(*record);
    // The result is released before any message box or the modal form, which could otherwise hold
    // it open for as long as the user stays there.
    record.reset();
    fill.ReportPictureFailures();
    // Emptied before showing, so that the text handed back through Hint comes from this showing. A
    // form that is already visible is refilled but not shown again, and the hint read back below
    // is then whatever stands there at once.
    form->SetHint(QString());
    form->SetdbAction(QStringLiteral("ShowRecord"));
    form->SetCalledForm(dynamic_cast<TAForm*>(Button->Owner()));
    if (!form->Visible()) form->ShowModal();
    Hint = form->Hint();
  }
}

// Runs no query and changes no value control; it only points the form's buttons at the record ID
// of TableName.
void TfrmMainKelvat::FillForm2(int ID, TAForm* Form, const QString& TableName) {
  if (!Form) return;
  for (TComponent* component : Form->ComponentList()) {
    auto* button = dynamic_cast<TdbButton*>(component);
    if (!button) continue;
    switch (button->dbActionType()) {
      // Unlike PrepareButton, this sets every save button, whatever its table.
      case adbSaveRecord: button->SetdbGeneralTableId(ID); break;
      case adbNewRecord:
        // The given record itself becomes the parent of whatever the button creates.
        button->SetdbParentTable(TableName);
        button->SetdbParentTableId(ID);
        button->SetdbGeneralTableId(ID);
        break;
      case adbSQL:
      case adbReportNoSQL:
      case adbReport:
        // Here the record is passed as the parent only, and the button's dbGeneralTableId stays as
        // it was, whereas PrepareButton sets that id and leaves the parent alone.
        button->SetdbParentTable(TableName);
        button->SetdbParentTableId(ID);
        break;
      default: break;
    }
  }
}
