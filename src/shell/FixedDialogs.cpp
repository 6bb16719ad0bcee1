// The fixed dialogs' place-holding forms and the globals of the five forms.
#include "shell/FixedDialogs.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

TfrmMainKelvat* frmMainKelvat = nullptr;
TfrmKelvatImageViewer* frmKelvatImageViewer = nullptr;
TfrmOptionsKelvat* frmOptionsKelvat = nullptr;
TfrmKelvatAbout* frmKelvatAbout = nullptr;
TfrmMySQLLogin* frmMySQLLogin = nullptr;

namespace {

void Dialog(TForm* form, const char* name, const char* caption, int width, int height) {
  form->SetName(QString::fromLatin1(name));
  form->SetCaption(QString::fromLatin1(caption));
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons(BorderIconSet(biSystemMenu));
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(width);
  form->SetClientHeight(height);
}

}  // namespace

const TClassInfo& TfrmKelvatImageViewer::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TfrmKelvatImageViewer>(
      QStringLiteral("TfrmKelvatImageViewer"), &TForm::StaticClassInfo()).Build();
  return info;
}

TfrmKelvatImageViewer::TfrmKelvatImageViewer(TComponent* AOwner) : TForm(AOwner) {
  Dialog(this, "frmKelvatImageViewer", "", 640, 480);
  SetBorderStyle(bsSizeable);
}

const TClassInfo& TfrmOptionsKelvat::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TfrmOptionsKelvat>(
      QStringLiteral("TfrmOptionsKelvat"), &TForm::StaticClassInfo()).Build();
  return info;
}

TfrmOptionsKelvat::TfrmOptionsKelvat(TComponent* AOwner) : TForm(AOwner) {
  Dialog(this, "frmOptionsKelvat", "Options", 480, 320);
  PageControl = new TPageControl(this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetParent(this);
  PageControl->SetBounds(8, 8, 464, 264);
  TabDatabaseLoc = new TTabSheet(this);
  TabDatabaseLoc->SetName(QStringLiteral("TabDatabaseLoc"));
  TabDatabaseLoc->SetCaption(QStringLiteral("Database"));
  TabDatabaseLoc->SetPageControl(PageControl);
  bOK = new TButton(this);
  bOK->SetName(QStringLiteral("bOK"));
  bOK->SetCaption(QStringLiteral("OK"));
  bOK->SetParent(this);
  bOK->SetBounds(392, 284, 80, 25);
  bOK->SetModalResult(mrOk);
}

const TClassInfo& TfrmMySQLLogin::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TfrmMySQLLogin>(
      QStringLiteral("TfrmMySQLLogin"), &TForm::StaticClassInfo()).Build();
  return info;
}

TfrmMySQLLogin::TfrmMySQLLogin(TComponent* AOwner) : TForm(AOwner) {
  Dialog(this, "frmMySQLLogin", "MySQL", 320, 200);
}

void TfrmMySQLLogin::Connect() {
  ShowModal();
}
