// The Options dialog: where the SQLite database file lives (the application folder or a chosen
// file) and where settings.ini lives (the application folder or the per-user folder). Its choices
// take effect at the next start, which it says after OK.
#pragma once

#include "platform/vcl/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;

class TfrmOptionsKelvat : public TForm {
  KELVAT_CLASS(TfrmOptionsKelvat)
public:
  explicit TfrmOptionsKelvat(TComponent* AOwner);

  // The folder settings.ini returns to when the per-user folder is switched off, with a trailing
  // separator. When the shell has not told it, the settings folder seen at a showing stands in,
  // unless that is the per-user folder.
  void SetApplicationFolder(const QString& folder) { FApplicationFolder = folder; }
  QString ApplicationFolder() const { return FApplicationFolder; }

  void FormShow(TObject* Sender);
  void bOKClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void bOpenFileClick(TObject* Sender);
  void rbAppFolderClick(TObject* Sender);
  void rbDBFilenameClick(TObject* Sender);

  TButton* bOK;
  TButton* bCancel;
  TPageControl* PageControl1;
  // The database-location page; MySQL applications hide it.
  TTabSheet* TabDatabaseLoc;
  TRadioButton* rbAppFolder;
  TRadioButton* rbDBFilename;
  TEdit* edFileName;
  TSpeedButton* bOpenFile;
  TLabel* lbPath;
  TTabSheet* TabSettings;
  TGroupBox* GroupBoxSettings;
  TRadioButton* rbSettingsIniApp;
  TRadioButton* rbSettingsIniAppData;

private:
  QString FApplicationFolder;
};

extern TfrmOptionsKelvat* frmOptionsKelvat;
