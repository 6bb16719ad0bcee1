// The preview window of the picture fields: a picture at its natural size, or maximised and
// scaled when it does not fit on the screen. Escape or a double click on the picture closes it.
#pragma once

#include "platform/vcl/Forms.h"

class TImage;
class TPicture;

class TfrmKelvatImageViewer : public TForm {
  KELVAT_CLASS(TfrmKelvatImageViewer)
public:
  explicit TfrmKelvatImageViewer(TComponent* AOwner);

  TImage* imgView = nullptr;
  // Shows a copy of picture, modelessly.
  void ShowImageViewer(const TPicture* Picture);

private:
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyUp(TObject* Sender, quint16& Key, TShiftState Shift);
  void imgViewDblClick(TObject* Sender);
};

// The one preview window of the run; null until start-up makes it.
extern TfrmKelvatImageViewer* frmKelvatImageViewer;
