// The picture preview's place-holding form and the globals of the forms the shell defines.
#include "shell/FixedDialogs.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

TfrmMainKelvat* frmMainKelvat = nullptr;
TfrmKelvatImageViewer* frmKelvatImageViewer = nullptr;
TfrmKelvatAbout* frmKelvatAbout = nullptr;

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
