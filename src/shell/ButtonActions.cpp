// The main form's OnButtonClick: the handler of every action button. It runs the button's
// dbOnClick procedure (which may cancel), the built-in action of its dbActionType, the
// dbOnAfterClick procedure and the save button's id reset. An action that ends early skips the
// last two. Here: showing and closing forms, new records (with the save of the unsaved record the
// new one belongs to), showing and deleting records. The save itself is SaveRecord.cpp, the search
// and SQL actions SearchSqlActions.cpp, the report actions ReportActions.cpp, the grid's export to
// a workbook GridToSpreadsheet.cpp.
#include "shell/frmMainKelvat.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/SqlExecution.h"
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
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/UserInterface.h"
#include "shell/GridToSpreadsheet.h"
#include "shell/InitStages.h"
#include "shell/SearchSqlActions.h"

QString LastSavedTable;
int LastSavedID = -1;

namespace {

TAForm* FormOf(const TComponent* component) { return component ? dynamic_cast<TAForm*>(component->Owner()) : nullptr; }

// The first open form of exactly that name.
TAForm* FindOpenForm(const QString& name) {
  if (!Screen) return nullptr;
  for (TForm* form : Screen->FormList())
    if (form->Name() == name) return dynamic_cast<TAForm*>(form);
  return nullptr;
}

void Message(TForm* owner, const QString& text, const QString& caption) {
  UI().MessageDlg(owner, caption, text, TMsgDlgType::mtInformation, mbOK);
}

// A grid re-run by its own kind: the query builder, or its own SQL when it has one.
void RerunGrid(TdbStringGridEx& grid) {
  if (grid.FSQL.isEmpty()) grid.dbExecute();
  else grid.dbSQLExecute();
}

// Re-runs the grids of form that show table after a record form wrote into it. A grid without
// dbAutoExecute takes the button's parent link first when linkFrom is given.
void RefreshGridsOfTable(TAForm& form, const QString& table, const TdbButton* linkFrom) {
  for (TComponent* component : form.ComponentList()) {
    auto* grid = dynamic_cast<TdbStringGridEx*>(component);
    if (!grid || grid->dbGeneralTable() != table) continue;
    if (grid->FAutoExecute) {
      grid->dbExecute();
      continue;
    }
    if (linkFrom) {
      grid->FParentTable = linkFrom->dbParentTable();
      grid->FParentTableId = linkFrom->dbParentTableId();
    }
    RerunGrid(*grid);
  }
}

// The first save button of the form, in component order.
TdbButton* FirstSaveButton(TAForm& form) {
  for (TComponent* component : form.ComponentList())
    if (auto* button = dynamic_cast<TdbButton*>(component); button && button->dbActionType() == adbSaveRecord)
      return button;
  return nullptr;
}

// A number as the designer writes it, "." as decimal separator; 0 when it does not read.
double DefaultNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}

// Puts one control of a form prepared for a new record into its empty state.
void ResetForNewRecord(TComponent* component, const TdbButton& clicked) {
  if (auto* edit = dynamic_cast<TdbEdit*>(component)) {
    if (edit->dbCurrency()) {
      edit->SetValue(DefaultNumber(edit->dbDefaultValue()));
      edit->Refresh();
    } else {
      edit->SetText(edit->dbDefaultValue());
    }
  } else if (auto* memo = dynamic_cast<TdbMemo*>(component)) {
    memo->SetText(memo->dbDefaultValue());
  } else if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
    if (combo->dbParentCombo().isEmpty()) combo->SetItemIndex(combo->dbDefaultID());
    else combo->Clear();
  } else if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) {
    grid->dbFillColumnsName();
    for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Columns()->Item(i)->Footer()->SetCaption(QString());
    if (grid->FAutoExecute) grid->dbExecute();
  } else if (auto* button = dynamic_cast<TdbButton*>(component)) {
    switch (button->dbActionType()) {
      case adbNewRecord: button->SetdbParentTable(QString()); break;
      case adbReport:
      case adbReportNoSQL: button->SetdbGeneralTableId(-1); break;
      case adbSaveRecord:
        button->SetdbGeneralTableId(-1);
        button->SetdbParentTable(clicked.dbParentTable());
        button->SetdbParentTableId(clicked.dbParentTableId());
        break;
      default: break;
    }
  } else if (auto* check = dynamic_cast<TdbCheckBox*>(component)) {
    check->SetState(check->dbDefaultState());
  } else if (auto* picker = dynamic_cast<TdbDateTimePicker*>(component)) {
    picker->Now();
    picker->SetChecked(picker->dbDefaultChecked());
  } else if (auto* calendar = dynamic_cast<TdbMonthCalendar*>(component)) {
    calendar->SetDate(UI().Now());
  } else if (auto* image = dynamic_cast<TdbImageDataBase*>(component)) {
    image->Clear();
  } else if (auto* file = dynamic_cast<TdbFileToDatabase*>(component)) {
    file->ClearEx();
  } else if (auto* counter = dynamic_cast<TdbEditCount*>(component)) {
    if (!counter->dbTable().isEmpty())
      counter->SetText(QString::number(GetNextRecordCount(counter->dbTable(), counter->dbBeginValue())));
  }
}

// A form shown by an action: modally when hidden; one already on the screen (its modal loop
// runs further up) only comes to the front.
void ShowActionForm(TAForm& form) {
  if (form.Visible()) form.BringToFront();
  else form.ShowModal();
}

}  // namespace

void TfrmMainKelvat::OnButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TdbButton*>(Sender);
  if (!button) return;
  if (!button->FOnClick.isEmpty()) {
    QList<TVariant> args{TVariant(button->Name()), TVariant(false)};
    FStages->CallScriptFunction(button->FOnClick, args);
    if (args.size() > 1 && args.at(1).ToBoolean()) return;
  }
  const TActionDbType action = button->dbActionType();
  if (action == adbNone) return;
  bool finished = true;
  switch (action) {
    case adbShowForm: finished = ShowFormAction(*button); break;
    case adbCloseForm: finished = CloseFormAction(*button); break;
    case adbNewRecord: finished = NewRecordAction(*button); break;
    case adbSaveRecord: finished = SaveRecordAction(*button); break;
    case adbShowRecord: finished = ShowRecordAction(*button); break;
    case adbDelete: finished = DeleteAction(*button); break;
    case adbSearch: finished = SearchAction(*button); break;
    case adbSQL: finished = SQLAction(*button); break;
    case adbGridToExcel: finished = GridToSpreadsheet(FormOf(button), button->ResultControl()); break;
    case adbReportNoSQL: finished = ReportNoSQLAction(*button); break;
    case adbReport: finished = ReportAction(*button); break;
    default: break;
  }
  if (!finished) return;
  if (!button->FOnAfterClick.isEmpty()) FStages->CallScriptProcedure(button->FOnAfterClick, {button->Name()});
  if (action == adbSaveRecord) {
    if (!button->dbDontResetID()) button->SetdbGeneralTableId(-1);
    button->SetdbDontResetID(false);
  }
}

bool TfrmMainKelvat::ShowFormAction(TdbButton& button) {
  TAForm* form = FindOpenForm(button.dbFormName());
  if (!form) return true;
  for (TComponent* component : form->ComponentList()) {
    if (auto* grid = dynamic_cast<TdbStringGridEx*>(component); grid && grid->FAutoExecute) grid->dbExecute();
    if (auto* save = dynamic_cast<TdbButton*>(component); save && save->dbActionType() == adbSaveRecord)
      save->SetdbGeneralTableId(-1);
  }
  form->SetdbAction(QStringLiteral("ShowForm"));
  form->SetCalledForm(FormOf(&button));
  ShowActionForm(*form);
  return true;
}

bool TfrmMainKelvat::CloseFormAction(TdbButton& button) {
  if (TAForm* form = FormOf(&button)) {
    form->SetdbAction(QStringLiteral("CloseForm"));
    form->Close();
  }
  return true;
}

bool TfrmMainKelvat::NewRecordAction(TdbButton& button) {
  TAForm* own = FormOf(&button);
  if (!own) return true;
  // The record the new one will belong to is saved first when it is still unsaved.
  if (own->Name() != Name() && button.dbParentTable().isEmpty() && button.dbFormName() != own->Name()) {
    TdbButton* save = FirstSaveButton(*own);
    if (save && save->dbGeneralTableId() == -1) {
      save->SetdbDoCloseForm(false);
      LastSavedID = -1;
      save->Click();
      // Only a save that inserted sets LastSavedID: an id compared with the previous one could
      // repeat, since SQLite may give a deleted row's id again.
      if (LastSavedID == -1) return false;
      FillForm2(LastSavedID, own, save->dbGeneralTable());
    }
  }
  TAForm* target = FindOpenForm(button.dbFormName());
  if (!target) return true;
  for (TComponent* component : target->ComponentList()) ResetForNewRecord(component, button);
  target->SetHint(QString());
  target->SetdbAction(QStringLiteral("NewRecord"));
  target->SetCalledForm(own);
  if (target->Visible()) {
    target->BringToFront();
    return true;
  }
  target->ShowModal();
  const QString hint = target->Hint();
  if (!hint.isEmpty()) RefreshGridsOfTable(*own, hint, &button);
  return true;
}

QString TfrmMainKelvat::OpenRecord(TdbButton& button, const QString& table, int id) {
  button.SetdbGeneralTable(table);
  button.SetdbParentTable(table);
  button.SetdbParentTableId(id);
  QString hint;
  FillForm(id, &button, table, hint);
  return hint;
}

bool TfrmMainKelvat::ShowRecordAction(TdbButton& button) {
  TAForm* own = FormOf(&button);
  if (!own) return true;
  TComponent* control = button.ResultControl();
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(control)) {
    if (grid->RowCount() == 0) {
      Message(own, Lang.Entry_to_edit_is_no_selected, Lang.Error);
      return false;
    }
    const int id = grid->dbItemID();
    if (id == -1) {
      Message(own, Lang.Unable_to_determine_the_record_ID, Lang.Error);
      return false;
    }
    const QString hint = OpenRecord(button, grid->dbGeneralTable(), id);
    if (!hint.isEmpty()) RefreshGridsOfTable(*own, hint, nullptr);
    return true;
  }
  if (auto* combo = dynamic_cast<TdbComboBox*>(control)) {
    const int id = combo->dbItemID();
    if (id == -1) {
      Message(FormOf(combo), Lang.Entry_to_edit_is_no_selected, Lang.Error);
      return false;
    }
    const QString hint = OpenRecord(button, combo->dbGetTableName(), id);
    if (hint.isEmpty()) return false;
    FillDictionaries(hint);
    combo->SetdbItemID(id);
    return true;
  }
  // A form that names neither a grid nor a list here has no record to show.
  return false;
}

bool TfrmMainKelvat::DeleteAction(TdbButton& button) {
  TAForm* own = FormOf(&button);
  button.SetdbGeneralTableId(-1);
  auto* grid = own ? dynamic_cast<TdbStringGridEx*>(button.ResultControl()) : nullptr;
  // A form that names no grid here has nothing to delete.
  if (!grid) return false;
  if (grid->RowCount() == 0) {
    Message(own, Lang.Entry_to_be_deleted_is_not_selected, Lang.Info);
    return false;
  }
  const int id = grid->dbItemID();
  if (id == -1) {
    Message(own, Lang.Unable_to_determine_the_record_ID, Lang.Error);
    return false;
  }
  button.SetdbGeneralTableId(id);
  if (button.dbConfirmDelete() && UI().MessageDlg(own, Lang.Confirm, Lang.Are_you_sure_you_want_to_delete_the_record,
                                                  TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
    return false;
  const QString table = grid->dbGeneralTable();
  const QString sql = QStringLiteral("DELETE FROM ") + IdentifierQuote + table + IdentifierQuote +
                      QStringLiteral(" WHERE id=") + QString::number(id);
  if (!SQLExec(sql, own, &button)) return false;
  for (TComponent* component : own->ComponentList())
    if (auto* shown = dynamic_cast<TdbStringGridEx*>(component); shown && shown->Name() == button.dbResultControl())
      RerunGrid(*shown);
  FillDictionaries(table);
  return true;
}
