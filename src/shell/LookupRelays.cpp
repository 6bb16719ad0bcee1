// The main form's handlers around lookup lists, grids and the picture pack: a lookup list's change
// runs its script procedure, refills the lists that follow it and clicks its search button; a
// grid's refill runs its change procedure; the refresh after a change and the pack's pictures go
// to the forms layer, which knows the controls.
#include "shell/frmMainKelvat.h"

#include "forms/LinkedLookups.h"
#include "forms/PackedPictures.h"
#include "forms/TdbButton.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbStringGridEx.h"
#include "shell/InitStages.h"

void TfrmMainKelvat::OnComboChange(TObject* Sender) {
  auto* combo = dynamic_cast<TdbComboBox*>(Sender);
  if (!combo) return;
  if (!combo->FOnChange.isEmpty()) FStages->CallScriptProcedure(combo->FOnChange, {combo->Name()});
  RefillLinkedComboBoxes(*combo);
  if (combo->dbIncremSearch().isEmpty() || !combo->Owner()) return;
  TComponent* named = combo->Owner()->FindComponent(combo->dbIncremSearch());
  auto* button = named && named->Name() == combo->dbIncremSearch() ? dynamic_cast<TdbButton*>(named) : nullptr;
  if (button && (button->dbActionType() == adbSearch || button->dbActionType() == adbSQL)) button->Click();
}

void TfrmMainKelvat::SetLinkedComboBoxValue(TdbComboBox* Combo, int ID) {
  if (Combo) ::SetLinkedComboBoxValue(*Combo, ID);
}

void TfrmMainKelvat::FillDictionaries(const QString& TableName) { ::FillDictionaries(TableName); }

void TfrmMainKelvat::DoOnGridChange(TObject* Grid) {
  auto* grid = dynamic_cast<TdbStringGridEx*>(Grid);
  if (grid && !grid->FOnChange.isEmpty()) FStages->CallScriptProcedure(grid->FOnChange, {grid->Name()});
}

void TfrmMainKelvat::LoadPicture(const QByteArray& Stream, const QString& Name) { LoadPackedPicture(Stream, Name); }
