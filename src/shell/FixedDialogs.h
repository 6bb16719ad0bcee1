// The five forms the program block creates, and the fixed dialogs whose own work belongs to other
// parts of the runtime. The picture preview is still a plain dialog with its name; the Options
// dialog and the MySQL login are the configuration layer's own (data/).
#pragma once

#include "data/frmMySQLLogin.h"
#include "data/frmOptionsKelvat.h"
#include "platform/vcl/Forms.h"

class TfrmMainKelvat;
class TfrmKelvatAbout;

class TfrmKelvatImageViewer : public TForm {
  KELVAT_CLASS(TfrmKelvatImageViewer)
public:
  explicit TfrmKelvatImageViewer(TComponent* AOwner);
};

extern TfrmMainKelvat* frmMainKelvat;
extern TfrmKelvatImageViewer* frmKelvatImageViewer;
extern TfrmKelvatAbout* frmKelvatAbout;
