// The preview window's layout, its size rules and the keys and clicks that close it.
#include "forms/TfrmKelvatImageViewer.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

// Builds the preview window in code and shows one picture at a time in it. ShowImageViewer loads
// the picture, picks the window state from its size and shows the form; Escape and a double click
// both go through Close, whose handler empties the picture again.
TfrmKelvatImageViewer* frmKelvatImageViewer = nullptr;

namespace {
constexpr quint16 EscapeKey = 27;
}

KELVAT_REGISTER_CLASS(TfrmKelvatImageViewer)
const TClassInfo& TfrmKelvatImageViewer::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrmKelvatImageViewer>(QStringLiteral("TfrmKelvatImageViewer"), &TForm::StaticClassInfo()).Build();
  return info;
}

TfrmKelvatImageViewer::TfrmKelvatImageViewer(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmKelvatImageViewer"));
  SetCaption(QStringLiteral("Image Viewer"));
  SetClientWidth(664);
  SetClientHeight(481);
  SetColor(clBlack);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);
  // Key preview lets the form see Escape whichever control has the focus.
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  imgView = new TImage(this);
  imgView->SetName(QStringLiteral("imgView"));
  imgView->SetParent(this);
  imgView->SetAlign(alClient);
  imgView->SetCenter(true);
  imgView->SetProportional(true);
  imgView->OnDblClick = [this](TObject* sender) { imgViewDblClick(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnKeyUp = [this](TObject* sender, quint16& key, TShiftState shift) { FormKeyUp(sender, key, shift); };
}

void TfrmKelvatImageViewer::ShowImageViewer(const TPicture* Picture) {
  // The picture is loaded first because the sizes below are read from the image control's own
  // copy.
  imgView->SetPicture(Picture);
  const int width = imgView->Picture()->Width();
  const int height = imgView->Picture()->Height();
  // Up to 20 pixels over the screen still counts as fitting: on a 1920 wide screen a width of 1940
  // passes and 1941 maximises.
  if (width - 20 <= Screen->Width() && height - 20 <= Screen->Height()) {
    // The window may still be maximised from an earlier picture, so the normal state comes before
    // the new client size.
    SetWindowState(wsNormal);
    imgView->SetStretch(false);
    SetClientWidth(width);
    SetClientHeight(height);
  } else {
    SetWindowState(wsMaximized);
    imgView->SetStretch(true);
  }
  Show();
}

void TfrmKelvatImageViewer::FormClose(TObject*, TCloseAction&) { imgView->Picture()->Clear(); }

void TfrmKelvatImageViewer::FormKeyUp(TObject*, quint16& Key, TShiftState) {
  if (Key == EscapeKey) Close();
}

void TfrmKelvatImageViewer::imgViewDblClick(TObject*) { Close(); }
