// The save button's action: the required-field check, one column and value from each control the
// button lists, and an INSERT (the button holds no record yet) or an UPDATE of its record.
// Pictures and stored files go as blob parameters, linked files are copied into their folder
// first. Only a statement that ran refreshes the lists, tells the opening action which table
// changed and closes the form; a failed one leaves the form as the user filled it, picture
// included, and the frame skips its after-click procedure.
#include "shell/frmMainKelvat.h"

#include "data/DatabaseGlobals.h"
#include "data/FileHelpers.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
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
#include "forms/TdbTabSheet.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Turns the controls of a record form into one INSERT or UPDATE and carries out what follows from
// it. SaveRecordAction first looks for empty required fields, then lets TRecordSave walk the
// button's control list and gather columns and blob parameters, and finally joins them into the
// statement. Collecting already changes controls and may copy files, but the database is untouched
// until SQLExec. A problem met while collecting is shown to the user at once and leaves as
// TSaveStopped, which ends the save with false. The button's record id selects the kind of
// statement and is updated after an INSERT.
QString Quoted(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }
QString TextValue(const QString& text) { return QLatin1Char('\'') + EscapeSQLString(text) + QLatin1Char('\''); }
const QString Null = QStringLiteral("NULL");

// One column the save writes. Name is the bare column name, for telling whether the form already
// writes the parent link.
struct TColumn {
  QString Name;
  // The column as it stands in the statement, either quoted or bare.
  QString Sql;
  // Finished SQL text: an escaped literal, a number, NULL, or a placeholder such as :photo whose
  // content is in the parameters.
  QString Value;
};

// Why a save stops before its statement.
struct TSaveStopped {};

// Gathers what one save writes. It refers to the button and form without owning them, so it must
// not outlive either, and it serves for a single save: Collect appends to the columns and does not
// clear them.
class TRecordSave {
public:
  TRecordSave(TdbButton& button, TAForm& form)
      : FButton(button), FForm(form), FInsert(button.dbGeneralTableId() == -1) {}

  // Collects every listed control's columns; throws TSaveStopped after telling the user why.
  void Collect();
  const std::vector<TColumn>& Columns() const { return FColumns; }
  const TParams& Params() const { return FParams; }
  // Compares without regard to letter case, as a column listed twice in different case would still
  // be the same column to the database.
  bool WritesColumn(const QString& name) const {
    for (const TColumn& column : FColumns)
      if (SameText(column.Name, name)) return true;
    return false;
  }
  void Add(const QString& name, const QString& sql, const QString& value) { FColumns.push_back({name, sql, value}); }
  // What only a statement that ran may do to the controls.
  void Commit() const {
    for (TdbImageDataBase* image : FClearAfterSave) image->Clear();
  }

private:
  void CollectControl(TComponent* component);
  void CollectPicture(TdbImageDataBase& image);
  void CollectFile(TdbFileToDatabase& file);
  void AddBlob(const QString& field, const QByteArray& content, const QString& fileName);
  // The copy of a linked file into its folder; dbFileName becomes the stored path.
  QString LinkedName(const QString& fileName, const QString& copyTo, TTypeFileDatabase type);
  void NormalisePicker(TdbDateTimePicker& picker, const QString& fieldType);
  // Both flags must agree: one is the button's setting, the other can be switched off for a single
  // save, as SaveBeforeReport does.
  bool ClosesForm() const { return FButton.dbCloseFormAfterSave() && FButton.dbDoCloseForm(); }

  TdbButton& FButton;
  TAForm& FForm;
  // Fixed when the object is made, so later changes of the button's id do not alter how the
  // controls are collected.
  bool FInsert;
  std::vector<TColumn> FColumns;
  TParams FParams;
  // Pictures to empty in Commit. They belong to the form and are noted only when it is going to
  // close.
  std::vector<TdbImageDataBase*> FClearAfterSave;
};

void TRecordSave::Collect() {
  for (const QString& name : FButton.dbListControls().split(QLatin1Char(','))) {
    if (name.isEmpty()) continue;
    // The name is compared again with letter case counting, so an entry that differs from the
    // component's own name in case is passed over. RequiredFieldMissing applies the same test,
    // which keeps the check and the save on the same controls.
    if (TComponent* component = FForm.FindComponent(name); component && component->Name() == name)
      CollectControl(component);
  }
}

// The first class that matches decides how the value is read, and a control of any other class is
// ignored. A control not bound to a column adds nothing, so the statement leaves that column
// alone.
void TRecordSave::CollectControl(TComponent* component) {
  if (auto* edit = dynamic_cast<TdbEdit*>(component)) {
    if (edit->FTable.isEmpty() || edit->FField.isEmpty()) return;
    const QString type = GetFieldType(edit->FTable, edit->FField);
    QString value;
    // Numbers are written from the parsed value and not from the text, with a decimal point
    // whatever the locale. Fifteen significant digits drop binary noise: 0.30000000000000004 goes
    // in as 0.3. An INTEGER column loses its fraction towards zero, so 7.9 becomes 7 and -7.9
    // becomes -7.
    if (edit->IsEmpty()) value = Null;
    else if (type == QLatin1String("REAL") || type == QLatin1String("CURRENCY"))
      value = QString::number(edit->Value(), 'g', 15);
    else if (type == QLatin1String("INTEGER")) value = QString::number(qint64(std::trunc(edit->Value())));
    else value = TextValue(edit->Text());
    Add(edit->FField, Quoted(edit->FField), value);
  } else if (auto* counter = dynamic_cast<TdbEditCount*>(component)) {
    if (counter->dbTable().isEmpty()) return;
    // A read-only counter gets its number at the moment of the INSERT, not from what the form has
    // been showing. An UPDATE keeps the number the record has.
    if (FInsert && counter->ReadOnly())
      counter->SetText(QString::number(GetNextRecordCount(counter->dbTable(), counter->dbBeginValue())));
    bool whole = false;
    const qint64 number = counter->Text().toLongLong(&whole);
    // Text that is no whole number must never reach the statement as it stands.
    Add(QStringLiteral("record_count"), QStringLiteral("record_count"), whole ? QString::number(number) : Null);
  } else if (auto* memo = dynamic_cast<TdbMemo*>(component)) {
    if (memo->FTable.isEmpty() || memo->FField.isEmpty()) return;
    Add(memo->FField, Quoted(memo->FField), memo->Text().isEmpty() ? Null : TextValue(memo->Text()));
  } else if (auto* check = dynamic_cast<TdbCheckBox*>(component)) {
    if (check->FTable.isEmpty() || check->FField.isEmpty()) return;
    // The grayed state is the third value, unknown, and is stored as NULL and not as 0.
    const TCheckBoxState state = check->State();
    Add(check->FField, Quoted(check->FField),
        state == cbGrayed    ? Null
        : state == cbChecked ? QStringLiteral("1")
                             : QStringLiteral("0"));
  } else if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
    const QString column = combo->dbForeignKeyShort();
    if (column.isEmpty()) return;
    const int id = combo->dbItemID();
    Add(column, Quoted(column), id == -1 ? Null : QString::number(id));
  } else if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) {
    const QString table = grid->dbGeneralTable();
    if (table.isEmpty()) return;
    // A plain table name gives the usual foreign key, city giving id_city; a dotted name carries
    // its column itself.
    QString column;
    if (table.contains(QLatin1Char('.'))) ExtractFieldPart(table, column);
    else column = QStringLiteral("id_") + table;
    const int id = grid->dbItemID();
    Add(column, Quoted(column), id == -1 ? Null : QString::number(id));
  } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(component)) {
    if (picker->FTable.isEmpty() || picker->FField.isEmpty()) return;
    // An unchecked picker means no date, so it is stored as NULL and its hidden date is not
    // normalised.
    if (!picker->Checked()) {
      Add(picker->FField, Quoted(picker->FField), Null);
      return;
    }
    // Must come before the value is read, since it changes the date and time that dbStringDateTime
    // then writes.
    NormalisePicker(*picker, GetFieldType(picker->FTable, picker->FField));
    Add(picker->FField, Quoted(picker->FField), picker->dbStringDateTime());
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(component)) {
    if (calendar->FTable.isEmpty() || calendar->FField.isEmpty()) return;
    // Cuts off the time of day in the control itself, so the form and the stored value agree.
    calendar->SetDate(DateOf(calendar->Date()));
    Add(calendar->FField, Quoted(calendar->FField), calendar->sqlValue());
  } else if (auto* image = dynamic_cast<TdbImageDataBase*>(component)) {
    if (image->FTable.isEmpty() || image->FField.isEmpty()) return;
    CollectPicture(*image);
  } else if (auto* file = dynamic_cast<TdbFileToDatabase*>(component)) {
    if (file->dbTable().isEmpty() || file->dbField().isEmpty()) return;
    CollectFile(*file);
  }
}

// Brings the picker to what its column can hold. A time picker tied to a calendar or date picker
// first takes over that day: 14 March there and 15:30 here make 14 March 15:30. The cuts by field
// type come afterwards, so a DATE column keeps only the day and a TIME column drops the day just
// added.
void TRecordSave::NormalisePicker(TdbDateTimePicker& picker, const QString& fieldType) {
  if (picker.Kind() == dtkTime && !picker.dbCalendarControl().isEmpty()) {
    TComponent* other = FForm.FindComponent(picker.dbCalendarControl());
    if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(other))
      picker.SetDateTime(DateOf(calendar->Date()) + TimeOf(picker.DateTime()));
    else if (auto* datePicker = dynamic_cast<TdbDateTimePicker*>(other))
      picker.SetDateTime(DateOf(datePicker->DateTime()) + TimeOf(picker.DateTime()));
  }
  if (fieldType == QLatin1String("DATE")) {
    picker.SetDateTime(DateOf(picker.DateTime()));
    // A month picker is stored as the first of its month: 17 May becomes 1 May, so equal months
    // compare as equal.
    if (picker.dbKind() == QLatin1String("dtkMonthYear")) picker.SetDateTime(StartOfTheMonth(picker.DateTime()));
  }
  if (fieldType == QLatin1String("TIME")) picker.SetDateTime(TimeOf(picker.DateTime()));
}

// Field photo gives the column photo with the value :photo, and photo_filename with the name as
// text. Parameter and placeholder must bear the same name, or the content would not reach its
// column.
void TRecordSave::AddBlob(const QString& field, const QByteArray& content, const QString& fileName) {
  FParams.SetValue(field, TDbValue::Blob(content));
  Add(field, Quoted(field), QLatin1Char(':') + field);
  Add(field + QStringLiteral("_filename"), Quoted(field + QStringLiteral("_filename")), TextValue(fileName));
}

QString TRecordSave::LinkedName(const QString& fileName, const QString& copyTo, TTypeFileDatabase type) {
  if (type != tflLinkFile || copyTo.isEmpty() || fileName.isEmpty()) return fileName;
  TCopyTo target;
  QString failure;
  try {
    MakeCopyTo(fileName, DatabaseFile, copyTo, target);
  } catch (const Exception& error) {
    // Kept as text so that a refused target and a failed copy end in the same message below.
    failure = error.Message();
  }
  // No error and no target path means there is nothing to copy, and the name is stored as it is.
  if (failure.isEmpty() && target.filenameReal.isEmpty()) return fileName;
  if (failure.isEmpty()) {
    // QFile::copy does not overwrite, so an earlier file of that name has to go first.
    QFile::remove(target.filenameReal);
    if (QFile::copy(fileName, target.filenameReal)) return target.filenameDB;
    failure = Lang.File_not_found + QStringLiteral(": ") + fileName;
  }
  // A path outside the copy folder must not be stored as if the copy had been made.
  UI().MessageDlg(&FForm, Lang.Error, failure, TMsgDlgType::mtInformation, mbOK);
  throw TSaveStopped{};
}

void TRecordSave::CollectPicture(TdbImageDataBase& image) {
  const QString field = image.FField;
  const QString nameColumn = field + QStringLiteral("_filename");
  // An UPDATE leaves an untouched picture out of the statement, so the stored one stays. An INSERT
  // has nothing stored yet and always goes on.
  if (!FInsert && !image.dbImageIsChanged()) return;
  if (image.dbFileName().isEmpty()) {
    // Removing a linked picture from an existing record empties only its path; the content column
    // is written only for stored pictures or a new record.
    if (!FInsert && image.dbType() != tflStore) {
      Add(nameColumn, Quoted(nameColumn), Null);
      return;
    }
    Add(field, Quoted(field), Null);
    Add(nameColumn, Quoted(nameColumn), Null);
    return;
  }
  switch (image.dbType()) {
    case tflStore:
      AddBlob(field, image.PictureData(), image.dbFileName());
      // Only noted here, because the statement can still fail and the user must then find the
      // picture on the form.
      if (ClosesForm()) FClearAfterSave.push_back(&image);
      break;
    case tflLinkFile:
      // The control takes over the copied path first, and the column is then filled from the
      // control, so both name the copy.
      image.SetdbFileName(LinkedName(image.dbFileName(), image.dbCopyTo(), tflLinkFile));
      Add(nameColumn, Quoted(nameColumn), TextValue(image.dbFileName()));
      break;
    default: break;
  }
}

void TRecordSave::CollectFile(TdbFileToDatabase& file) {
  const QString field = file.dbField();
  const QString nameColumn = field + QStringLiteral("_filename");
  // Without this an untouched stored file would be read again from its recorded path, which need
  // not exist any more, and the save would stop.
  if (!FInsert && !file.dbFileIsChanged()) return;
  const QString fileName = file.dbFileName();
  // Covers every type but stored content. LinkedName copies for tflLinkFile alone and returns the
  // name unchanged for the others.
  if (file.dbType() != tflStore) {
    if (fileName.isEmpty()) {
      if (FInsert) Add(field, Quoted(field), Null);
      Add(nameColumn, Quoted(nameColumn), Null);
      return;
    }
    file.SetdbFileName(LinkedName(fileName, file.dbCopyTo(), file.dbType()));
    Add(nameColumn, Quoted(nameColumn), TextValue(file.dbFileName()));
    return;
  }
  if (fileName.isEmpty()) {
    Add(field, Quoted(field), Null);
    Add(nameColumn, Quoted(nameColumn), Null);
    return;
  }
  QFile source(fileName);
  if (!source.open(QIODevice::ReadOnly)) {
    // Saving the record without the file the user sees named would lose it unnoticed.
    UI().MessageDlg(&FForm, Lang.Error, Lang.File_not_found + QStringLiteral(": ") + fileName,
                    TMsgDlgType::mtInformation, mbOK);
    throw TSaveStopped{};
  }
  // The whole file is read into memory before the statement runs.
  AddBlob(field, source.readAll(), fileName);
}

// The first listed control that a required field leaves empty; the multi-select combo is
// refused outright with its own message.
TControl* RequiredFieldMissing(TdbButton& button, TAForm& form, bool& refused) {
  refused = false;
  for (const QString& name : button.dbListControls().split(QLatin1Char(','))) {
    TComponent* component = name.isEmpty() ? nullptr : form.FindComponent(name);
    if (!component || component->Name() != name) continue;
    if (auto* edit = dynamic_cast<TdbEdit*>(component)) {
      if (edit->IsEmpty() && IsNotNullField(edit->FTable, edit->FField)) return edit;
    } else if (auto* memo = dynamic_cast<TdbMemo*>(component)) {
      if (memo->Text().isEmpty() && IsNotNullField(memo->FTable, memo->FField)) return memo;
    } else if (auto* check = dynamic_cast<TdbCheckBox*>(component)) {
      if (check->State() == cbGrayed && IsNotNullField(check->FTable, check->FField)) return check;
    } else if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
      if (combo->MultiSelect()) {
        UI().MessageDlg(&form, QStringLiteral("Error"),
                        Lang.Component + QStringLiteral(": ") + form.Name() + QLatin1Char('.') + combo->Name() +
                            QStringLiteral("\r\r") + Lang.Not_permitted_to_use_ComboBox_for_saving_record,
                        TMsgDlgType::mtInformation, mbOK);
        refused = true;
        return nullptr;
      }
      const QString key = combo->dbForeignKey();
      // The key is expected as table.column: for orders.id_client the part before the first dot,
      // orders, is the table asked about. A key without a dot is not checked.
      if (combo->dbItemID() == -1 && key.contains(QLatin1Char('.')) &&
          IsNotNullField(key.left(key.indexOf(QLatin1Char('.'))), combo->dbForeignKeyShort()))
        return combo;
    } else if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) {
      if (grid->dbItemID() == -1 && IsNotNullField(grid->dbGetFKTable(), grid->dbGetFKName())) return grid;
    } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(component)) {
      if (!picker->Checked() && IsNotNullField(picker->FTable, picker->FField)) return picker;
    } else if (auto* image = dynamic_cast<TdbImageDataBase*>(component)) {
      if (image->dbFileName().isEmpty() && IsNotNullField(image->FTable, image->FField)) return image;
    } else if (auto* file = dynamic_cast<TdbFileToDatabase*>(component)) {
      if (file->dbFileName().isEmpty() && IsNotNullField(file->dbTable(), file->dbField())) return file;
    }
  }
  return nullptr;
}

}  // namespace

void TfrmMainKelvat::ShowRequiredHint(TControl* Control, const QString& Text) {
  if (!Control) return;
  // The page comes first, as a control on a hidden tab cannot take the focus or show a hint in
  // view.
  if (auto* sheet = dynamic_cast<TdbTabSheet*>(Control->Parent()); sheet && sheet->PageControl())
    sheet->PageControl()->SetActivePage(sheet);
  if (auto* windowed = dynamic_cast<TWinControl*>(Control); windowed && windowed->CanFocus()) windowed->SetFocus();
  UI().BalloonHint(Control, QString(), Text, TBalloonIcon::biNone, 2000);
}

// Returns true only when the save went through, including an UPDATE with nothing to change. Every
// earlier return leaves the form open, the button's id as it was and the lists unrefreshed.
bool TfrmMainKelvat::SaveRecordAction(TdbButton& button) {
  auto* form = dynamic_cast<TAForm*>(button.Owner());
  if (!form) return false;
  if (button.dbCheckNotNull()) {
    bool refused = false;
    if (TControl* missing = RequiredFieldMissing(button, *form, refused)) {
      ShowRequiredHint(missing, Lang.This_Field_is_required);
      return false;
    }
    if (refused) return false;
  }
  TRecordSave save(button, *form);
  try {
    save.Collect();
  } catch (const TSaveStopped&) {
    return false;
  }
  const QString table = button.dbGeneralTable();
  const bool closes = button.dbDoCloseForm() && button.dbCloseFormAfterSave();
  if (button.dbGeneralTableId() == -1) {
    // Tested before the parent link is added, so a link alone does not create an otherwise empty
    // record.
    if (save.Columns().empty()) {
      UI().MessageDlg(form, Lang.Error, Lang.No_data_to_add, TMsgDlgType::mtInformation, mbOK);
      return false;
    }
    const QString parentColumn = QStringLiteral("id_") + button.dbParentTable();
    // Parent table orders with id 7 adds id_orders = 7, provided the table has that column. If a
    // control already writes it, the control's value wins; naming a column twice would make the
    // INSERT invalid.
    if (button.dbParentTableId() >= 0 && FieldExists(table, parentColumn) && !save.WritesColumn(parentColumn))
      save.Add(parentColumn, parentColumn, QString::number(button.dbParentTableId()));
    // Filled in step, so each value stands at the position of its column.
    QStringList columns, values;
    for (const TColumn& column : save.Columns()) {
      columns << column.Sql;
      values << column.Value;
    }
    const QString sql = QStringLiteral("INSERT INTO ") + Quoted(table) + QStringLiteral(" (") +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) +
                        QStringLiteral(");");
    if (!SQLExec(sql, form, &button, &save.Params())) return false;
    save.Commit();
    // Read straight after the INSERT, before refilling the lists can run other statements. From
    // here on the button holds a record, so another save on the open form becomes an UPDATE.
    button.SetdbGeneralTableId(GetLastInsertID());
    LastSavedID = button.dbGeneralTableId();
    LastSavedTable = table;
    FillDictionaries(table);
    form->SetHint(table);
    if (closes) {
      // The link stays while the form stays open: a second save there still belongs to it.
      button.SetdbParentTable(QString());
      button.SetdbParentTableId(-1);
      // Set before Close, so that whatever runs during closing can already tell a save from a
      // cancel.
      form->SetdbAction(QStringLiteral("SaveRecord"));
      form->Close();
    }
  } else {
    QStringList assignments;
    for (const TColumn& column : save.Columns()) assignments << column.Sql + QLatin1Char('=') + column.Value;
    // With nothing to write, SET would have no assignments and the statement would be invalid. It
    // is skipped, yet the lists are refreshed and the form closes as after any other save.
    if (!assignments.isEmpty()) {
      const QString sql = QStringLiteral("UPDATE ") + Quoted(table) + QStringLiteral(" SET ") +
                          assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE id = ") +
                          QString::number(button.dbGeneralTableId());
      // A failed UPDATE keeps the user's edits on the open form, as a failed INSERT does.
      if (!SQLExec(sql, form, &button, &save.Params())) return false;
      save.Commit();
    }
    form->SetHint(table);
    FillDictionaries(table);
    if (closes) {
      form->SetdbAction(QStringLiteral("SaveRecord"));
      form->Close();
    }
  }
  // Keeping the form open holds for one successful save; afterwards the button closes it again if
  // its own setting says so. This runs after Close, so the form and its button must still exist at
  // this point.
  button.SetdbDoCloseForm(true);
  return true;
}
