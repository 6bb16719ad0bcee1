// The five forms the program block creates, and the three fixed dialogs whose own work belongs to
// other parts of the runtime (the picture preview, the Options dialog, the MySQL login). Until that
// work lands they are plain dialogs with their names, captions and the members start-up uses.
#pragma once

#include "platform/vcl/Forms.h"

class TButton;
class TPageControl;
class TTabSheet;
class TfrmMainKelvat;
class TfrmKelvatAbout;

class TfrmKelvatImageViewer : public TForm {
  KELVAT_CLASS(TfrmKelvatImageViewer)
public:
  explicit TfrmKelvatImageViewer(TComponent* AOwner);
};

class TfrmOptionsKelvat : public TForm {
  KELVAT_CLASS(TfrmOptionsKelvat)
public:
  explicit TfrmOptionsKelvat(TComponent* AOwner);

  TPageControl* PageControl;
  // The database-location page; MySQL applications hide it.
  TTabSheet* TabDatabaseLoc;
  TButton* bOK;
};

class TfrmMySQLLogin : public TForm {
  KELVAT_CLASS(TfrmMySQLLogin)
public:
  explicit TfrmMySQLLogin(TComponent* AOwner);

  // Shows the login modally; an exception means no connection.
  void Connect();
};

extern TfrmMainKelvat* frmMainKelvat;
extern TfrmKelvatImageViewer* frmKelvatImageViewer;
extern TfrmOptionsKelvat* frmOptionsKelvat;
extern TfrmKelvatAbout* frmKelvatAbout;
extern TfrmMySQLLogin* frmMySQLLogin;
