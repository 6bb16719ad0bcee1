// The Options dialog's layout and handlers.
#include "data/frmOptionsKelvat.h"

#include "data/DialogLayout.h"
#include "data/SettingsStore.h"
#include "data/frmMySQLLogin.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInterface.h"

#include <QFileInfo>

// Shows and saves where the database file and settings.ini are kept. FormShow loads the current
// state from the settings store each time the dialog appears, the radio buttons switch the file
// name field on and off, and bOKClick writes everything back. The order in bOKClick matters: the
// choice of folder is recorded first, then the settings folder is changed, and only then are the
// MySQL fields saved. Those fields have no controls here; they are read at showing and passed
// through, from the login dialog when it exists and from MySQLLoginFields otherwise.
TfrmOptionsKelvat* frmOptionsKelvat = nullptr;

namespace {

// The form owns the page, while SetPageControl puts it among the tabs. Pages appear in the order
// they are made, so the database location comes first.
TTabSheet* Page(TfrmOptionsKelvat* form, TPageControl* pages, const char* name, const char* caption) {
  auto* page = new TTabSheet(form);
  page->SetName(QString::fromLatin1(name));
  page->SetCaption(QString::fromLatin1(caption));
  page->SetPageControl(pages);
  return page;
}

// The menu switches of [Options] act on the main form's entries of the same names.
void SetMainMenuVisible(const QString& menuName, bool visible) {
  // Does nothing when there is no application or main form yet, or when the main form has no menu
  // item of that name; a switch in the settings may therefore name an entry this program lacks.
  TForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (auto* item = mainForm ? dynamic_cast<TMenuItem*>(mainForm->FindComponent(menuName)) : nullptr)
    item->SetVisible(visible);
}

}  // namespace

// Built once, on the first call. The six handlers are published by name here and wired directly in
// the constructor, so a new handler needs both.
const TClassInfo& TfrmOptionsKelvat::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrmOptionsKelvat>(QStringLiteral("TfrmOptionsKelvat"), &TForm::StaticClassInfo())
          .Method(QStringLiteral("FormShow"), &TfrmOptionsKelvat::FormShow)
          .Method(QStringLiteral("bOKClick"), &TfrmOptionsKelvat::bOKClick)
          .Method(QStringLiteral("bCancelClick"), &TfrmOptionsKelvat::bCancelClick)
          .Method(QStringLiteral("bOpenFileClick"), &TfrmOptionsKelvat::bOpenFileClick)
          .Method(QStringLiteral("rbAppFolderClick"), &TfrmOptionsKelvat::rbAppFolderClick)
          .Method(QStringLiteral("rbDBFilenameClick"), &TfrmOptionsKelvat::rbDBFilenameClick)
          .Build();
  return info;
}

TfrmOptionsKelvat::TfrmOptionsKelvat(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmOptionsKelvat"));
  SetCaption(QStringLiteral("Options"));
  SetBorderStyle(bsDialog);
  SetBorderIcons(BorderIconSet(biSystemMenu));
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(465);
  SetClientHeight(278);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);

  bOK = PlaceControl<TButton>(this, this, "bOK", 293, 247, 75, 25, QStringLiteral("OK"));
  bOK->OnClick = [this](TObject* sender) { bOKClick(sender); };
  bCancel = PlaceControl<TButton>(this, this, "bCancel", 374, 247, 75, 25, QStringLiteral("Cancel"));
  bCancel->OnClick = [this](TObject* sender) { bCancelClick(sender); };
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 16, 16, 433, 225);
  // The buttons come before the pages in the tab sequence, so the order is set explicitly, after
  // all three controls exist.
  bOK->SetTabOrder(0);
  bCancel->SetTabOrder(1);
  PageControl1->SetTabOrder(2);

  // The two pairs of radio buttons have different parents, this page and the group box on the
  // other one. Buttons exclude each other within one parent, so a choice in one pair leaves the
  // other alone.
  TabDatabaseLoc = Page(this, PageControl1, "TabDatabaseLoc", "Database location");
  rbAppFolder =
      PlaceControl<TRadioButton>(this, TabDatabaseLoc, "rbAppFolder", 17, 32, 313, 17,
                                 QStringLiteral("Save the database file in the folder with the application."));
  rbAppFolder->OnClick = [this](TObject* sender) { rbAppFolderClick(sender); };
  rbDBFilename = PlaceControl<TRadioButton>(this, TabDatabaseLoc, "rbDBFilename", 17, 64, 297, 17,
                                            QStringLiteral("Specify the filename of the database."));
  rbDBFilename->OnClick = [this](TObject* sender) { rbDBFilenameClick(sender); };
  edFileName = PlaceControl<TEdit>(this, TabDatabaseLoc, "edFileName", 17, 87, 369, 21);
  bOpenFile = PlaceControl<TSpeedButton>(this, TabDatabaseLoc, "bOpenFile", 386, 86, 23, 22);
  bOpenFile->SetFlat(true);
  bOpenFile->SetCaption(QStringLiteral("..."));
  bOpenFile->OnClick = [this](TObject* sender) { bOpenFileClick(sender); };
  // Its size is fixed before the caption arrives, which would otherwise shrink it to one line.
  lbPath = PlaceControl<TLabel>(this, TabDatabaseLoc, "lbPath", 0, 107, 422, 38);
  lbPath->SetAutoSize(false);
  lbPath->SetCaption(QStringLiteral("You can also use a network folder (e.g. \\\\PCNAME\\Folder\\sqlite.db)"));
  lbPath->SetAlignment(taCenter);
  lbPath->SetWordWrap(true);
  lbPath->Font()->SetColor(clBtnShadow);

  TabSettings = Page(this, PageControl1, "TabSettings", "Settings");
  GroupBoxSettings = PlaceControl<TGroupBox>(this, TabSettings, "GroupBoxSettings", 16, 16, 393, 129,
                                             QStringLiteral("Configuration file (settings.ini)"));
  rbSettingsIniApp =
      PlaceControl<TRadioButton>(this, GroupBoxSettings, "rbSettingsIniApp", 25, 48, 313, 17,
                                 QStringLiteral("Save the configuration file in the folder with the application."));
  // A starting state only; FormShow sets both buttons from the stored choice.
  rbSettingsIniApp->SetChecked(true);
  // Display text only: the folder really used is the settings store's per-user folder.
  rbSettingsIniAppData =
      PlaceControl<TRadioButton>(this, GroupBoxSettings, "rbSettingsIniAppData", 25, 71, 352, 34,
                                 QStringLiteral("Save the configuration file in the folder:\r%appdata%\\Pellvane "
                                                "Configurations\\%projectname%"));
  rbSettingsIniAppData->SetWordWrap(true);

  // Needs the page to exist, so it follows the building of both. FormShow does not change the
  // page, so a later showing keeps the tab the user left open.
  PageControl1->SetActivePage(TabDatabaseLoc);
  OnShow = [this](TObject* sender) { FormShow(sender); };
}

// Runs at each showing, so changes abandoned with Cancel are replaced by the stored state. It
// starts with the file name switched off and enables it only when a database file is configured.
void TfrmOptionsKelvat::FormShow(TObject* Sender) {
  Q_UNUSED(Sender);
  edFileName->SetEnabled(false);
  bOpenFile->SetEnabled(false);
  // One call does two things: it hands each menu switch to SetMainMenuVisible, and it returns the
  // configured database file, which is empty when the application folder is used.
  const QString server = ReadOptionsSettings(&SetMainMenuVisible);
  if (server.isEmpty()) {
    rbAppFolder->SetChecked(true);
  } else {
    edFileName->SetEnabled(true);
    bOpenFile->SetEnabled(true);
    rbDBFilename->SetChecked(true);
    edFileName->SetText(server);
  }
  // Both buttons are set from one value, so exactly one of them ends up checked whichever was
  // checked before.
  const bool inAppData = IsSettingsInAppData();
  rbSettingsIniAppData->SetChecked(inAppData);
  rbSettingsIniApp->SetChecked(!inAppData);
  // OK writes the MySQL fields back whatever else it changes, so they must hold what settings.ini
  // holds now, also when the login dialog never showed (the script connected instead).
  MySQLLoginFields = ReadMySQLLoginFields();
  // The login dialog is filled too because bOKClick prefers its fields over the global ones.
  // SetFields leaves its password box empty when the password is not to be saved.
  if (frmMySQLLogin) frmMySQLLogin->SetFields(MySQLLoginFields);
  // Has to happen here, before OK can move the settings: once they are in the per-user folder,
  // SettingsDir no longer tells where they came from. A folder that is already known is kept.
  if (FApplicationFolder.isEmpty() && SettingsDir() != AppDataSettingsDir()) FApplicationFolder = SettingsDir();
}

// The text in the field stays, so switching back to the other button brings the same file name up
// again.
void TfrmOptionsKelvat::rbAppFolderClick(TObject* Sender) {
  Q_UNUSED(Sender);
  edFileName->SetEnabled(false);
  bOpenFile->SetEnabled(false);
}

void TfrmOptionsKelvat::rbDBFilenameClick(TObject* Sender) {
  Q_UNUSED(Sender);
  edFileName->SetEnabled(true);
  bOpenFile->SetEnabled(true);
}

// A cancelled dialog or a file that does not exist leaves the field as it was. A chosen file is
// stored with its absolute path, so it does not depend on the current folder; a name typed by hand
// is not checked here.
void TfrmOptionsKelvat::bOpenFileClick(TObject* Sender) {
  Q_UNUSED(Sender);
  QStringList files;
  if (UI().OpenFileDialog(TFileDialogOptions{}, files) && !files.isEmpty() && QFileInfo::exists(files.first()))
    edFileName->SetText(QFileInfo(files.first()).absoluteFilePath());
}

// The steps run in sequence and Close comes last, so an exception in one of them skips the rest
// and leaves the dialog open, with the earlier steps already done.
void TfrmOptionsKelvat::bOKClick(TObject* Sender) {
  Q_UNUSED(Sender);
  // Both button states and the file name are passed as they are; the settings store decides what
  // to write. The form goes along as the owner for messages.
  SaveDatabaseLocation(rbAppFolder->Checked(), rbDBFilename->Checked(), edFileName->Text(), this);
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The key is created if it is not there, as on the first OK of a user.
    registry.OpenKey(InstallationRegistryKey(), true);
    // With no key open the write raises the store's error, which the default handler shows.
    registry.WriteBool(QStringLiteral("SettingsInAppData"), rbSettingsIniAppData->Checked());
  }
  // On failure the rule shows its message and gives the application folder; without a known
  // application folder the settings stay where they are.
  const QString appFolder = FApplicationFolder.isEmpty() ? SettingsDir() : FApplicationFolder;
  // ChooseSettingsDir is not told the state of the radio buttons, only the application folder, so
  // the registry value must be written before this call.
  SetSettingsDir(ChooseSettingsDir(appFolder, this));
  // Comes after the change of folder, so that the fields are saved with the new folder in force.
  SaveMySQLSettings(frmMySQLLogin ? frmMySQLLogin->Fields() : MySQLLoginFields);
  Close();
}

// Writes nothing, but does not undo what FormShow already applied, such as the visibility of the
// main menu's entries.
void TfrmOptionsKelvat::bCancelClick(TObject* Sender) {
  Q_UNUSED(Sender);
  Close();
}
