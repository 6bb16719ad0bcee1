// The main form's relays for the events of the application's forms: showing a form focuses its
// first control and calls its show procedure; closing a form other than the main form calls its
// close procedure and forgets the action that opened it. The form loader points every form's
// OnShow, and every further form's OnClose, here; the procedure names come from forms.xml.
#include "shell/frmMainKelvat.h"

#include "forms/TAForm.h"
#include "forms/TdbStringGridEx.h"
#include "shell/InitStages.h"

void TfrmMainKelvat::OnDefaultShow(TObject* Sender) {
  auto* form = dynamic_cast<TAForm*>(Sender);
  if (!form) return;
  const QList<TWinControl*> controls = form->TabOrderList();
  if (!controls.isEmpty() && controls.first()->CanFocus()) controls.first()->SetFocus();
  // The main form's auto-executing record grids fill here, before the show procedure, once the
  // database is open.
  if (form->Name() == Name() && DatabaseReady) {
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* grid = dynamic_cast<TdbStringGridEx*>(Components(i)); grid && grid->FAutoExecute) grid->dbExecute();
  }
  if (!form->dbOnShow().isEmpty()) FStages->CallScriptProcedure(form->dbOnShow(), {form->Name(), form->dbAction()});
}

void TfrmMainKelvat::OnDefaultClose(TObject* Sender, TCloseAction& Action) {
  Q_UNUSED(Action);  // left as it is, so the form is hidden
  auto* form = dynamic_cast<TAForm*>(Sender);
  if (!form || form->dbOnClose().isEmpty()) return;
  // A failing close procedure is reported here and the form still closes: raised up to the
  // close, it would keep the window open, and every further try would fail the same way.
  CallSafely(Sender, [&] {
    FStages->CallScriptProcedure(form->dbOnClose(), {form->Name(), form->dbAction()});
    form->SetdbAction(QString());
  });
}
