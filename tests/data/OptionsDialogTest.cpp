// The Options dialog on real settings files and the per-user store: what a showing reads, what OK
// writes where (the database location into the folder in effect before the switch, the MySQL keys
// into the one after it), the per-user folder that cannot be made, Cancel, and the file picker.
#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SettingsStore.h"
#include "data/StoredPassword.h"
#include "data/frmMySQLLogin.h"
#include "data/frmOptionsKelvat.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Gives each test its own temporary directory, which holds the registry file, the per-user
// configuration root and an application folder, so no test touches the real user's settings. A
// test normally prepares settings.ini or the registry, shows Dialog, presses a button, then reads
// the files back and checks what UIRec recorded. The settings folder and the login dialog pointer
// are process-wide, so SetUp sets both again for each test. The dialogs are members and exist
// before SetUp runs, so a test has to write its settings before calling Show.
class OptionsDialogTest : public ::testing::Test {
protected:
  // Runs before the first fixture object is built, which matters because its dialogs need a
  // QApplication. The arguments are static because QApplication keeps references to argc and argv
  // for its whole life.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "options_dialog_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    qputenv("KELVAT_REGISTRY_FILE", FTemp.filePath("registry.ini").toUtf8());
    qputenv("XDG_CONFIG_HOME", FTemp.filePath("config").toUtf8());
    FAppFolder = FTemp.path() + "/shop/";
    QDir().mkpath(FAppFolder);
    SetSettingsExeName("kelvat_options_test");
    SetSettingsDir(FAppFolder);
    // Tells the dialog where the application folder is, independently of the settings folder in
    // effect, which may be the per-user one.
    Dialog.SetApplicationFolder(FAppFolder);
    frmMySQLLogin = &Login;
  }
  void TearDown() override {
    // Cleared here because the Login member is destroyed after TearDown, and the global pointer
    // would otherwise dangle.
    frmMySQLLogin = nullptr;
    qunsetenv("KELVAT_REGISTRY_FILE");
    qunsetenv("XDG_CONFIG_HOME");
  }
  // Sets only the registry flag and leaves the current settings folder as it is. A failed ASSERT
  // here returns from this helper alone; the calling test goes on.
  void SetInAppData(bool value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(InstallationRegistryKey(), true));
    registry.WriteBool("SettingsInAppData", value);
  }
  // The [mysql] keys of a MySQL application, without the port.
  void WriteMySQLKeys(const QString& folder) {
    TIniFile ini(folder + "settings.ini");
    ini.WriteString("mysql", "host", "db.example");
    ini.WriteString("mysql", "username", "clerk");
    ini.WriteString("mysql", "database", "shop");
  }
  QString Server(const QString& folder) const {
    // The default "<absent>" tells a missing key apart from one stored with an empty value.
    return TIniFile(folder + "settings.ini").ReadString("Options", "server", "<absent>");
  }

  // Declared first so that it is destroyed last, after the dialogs that work on files inside it.
  QTemporaryDir FTemp;
  QString FAppFolder;
  TScopedRecorder UIRec;
  TfrmMySQLLogin Login{nullptr};
  TfrmOptionsKelvat Dialog{nullptr};
};

TEST_F(OptionsDialogTest, ShowingReadsTheCurrentSettings) {
  const struct {
    const char* server;
    bool inAppData;
  } cases[] = {{"", false}, {"/data/shop.db", false}, {"", true}};
  for (const auto& c : cases) {
    TIniFile ini(FAppFolder + "settings.ini");
    // The rounds share one file, so an empty server has to delete the key: the third round would
    // otherwise still find /data/shop.db from the second.
    if (*c.server) ini.WriteString("Options", "server", c.server);
    else ini.DeleteKey("Options", "server");
    SetInAppData(c.inAppData);
    // The same dialog object is shown in each round, so a choice left over from the previous
    // showing would fail the checks below.
    Dialog.Show();
    const bool chosen = *c.server != 0;
    EXPECT_EQ(Dialog.rbAppFolder->Checked(), !chosen) << c.server;
    EXPECT_EQ(Dialog.rbDBFilename->Checked(), chosen) << c.server;
    EXPECT_EQ(Dialog.edFileName->Enabled(), chosen) << c.server;
    EXPECT_EQ(Dialog.bOpenFile->Enabled(), chosen) << c.server;
    if (chosen) EXPECT_EQ(Dialog.edFileName->Text(), c.server);
    EXPECT_EQ(Dialog.rbSettingsIniAppData->Checked(), c.inAppData);
    EXPECT_EQ(Dialog.rbSettingsIniApp->Checked(), !c.inAppData);
    Dialog.Hide();
  }
}

TEST_F(OptionsDialogTest, OkWritesOrDeletesTheLocationAndAlwaysSaysRestart) {
  const struct {
    bool appFolder;
    const char* fileName;
    const char* before;
    const char* after;
  } cases[] = {{true, "", "/old.db", "<absent>"},
               {false, "/data/new.db", "/old.db", "/data/new.db"},
               {false, "", "/old.db", "/old.db"}};  // an empty path leaves the key alone
  for (const auto& c : cases) {
    // Written again in each round because the first case deletes the key.
    TIniFile(FAppFolder + "settings.ini").WriteString("Options", "server", c.before);
    // Drops the previous round's calls, so the count of one below covers this OK alone.
    UIRec->Clear();
    Dialog.Show();
    (c.appFolder ? Dialog.rbAppFolder : Dialog.rbDBFilename)->SetChecked(true);
    Dialog.edFileName->SetText(c.fileName);
    Dialog.bOK->Click();
    EXPECT_EQ(Server(FAppFolder), c.after) << c.fileName;
    EXPECT_FALSE(Dialog.Visible());
    const auto boxes = UIRec->CallsOf("MessageDlg");
    // An ASSERT, since the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Text, Lang.Restart_the_program_to_apply_the_settings);
    EXPECT_EQ(boxes[0].Caption, Lang.Info);
    EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes[0].Owner, &Dialog);
  }
}

TEST_F(OptionsDialogTest, SwitchingTheSettingsFolderWritesEachPartWhereItBelongs) {
  WriteMySQLKeys(FAppFolder);
  Dialog.Show();
  Dialog.rbDBFilename->SetChecked(true);
  Dialog.edFileName->SetText("/data/shop.db");
  Dialog.rbSettingsIniAppData->SetChecked(true);
  Dialog.bOK->Click();
  const QString perUser = AppDataSettingsDir();
  EXPECT_TRUE(IsSettingsInAppData());
  EXPECT_EQ(SettingsDir(), perUser);
  // The location went to the folder in effect before the switch, the MySQL keys to the new one.
  EXPECT_EQ(Server(FAppFolder), "/data/shop.db");
  // Both files are checked because a location saved after the switch would turn up here instead of
  // in the application folder.
  EXPECT_EQ(Server(perUser), "<absent>");
  const TIniFile moved(perUser + "settings.ini");
  EXPECT_EQ(moved.ReadString("mysql", "host", ""), "db.example");
  EXPECT_EQ(moved.ReadString("mysql", "database", ""), "shop");
  // WriteMySQLKeys left the port out, so 3306 comes from the dialog's own save. The old file still
  // having no port shows that this save went to the new folder only.
  EXPECT_EQ(moved.ReadInteger("mysql", "port", 0), 3306);
  EXPECT_FALSE(TIniFile(FAppFolder + "settings.ini").ValueExists("mysql", "port"));

  // And back: the application folder again, without knowing it from the dialog's first showing.
  TfrmOptionsKelvat again(nullptr);
  again.Show();
  EXPECT_TRUE(again.rbSettingsIniAppData->Checked());
  // Called after Show, so the dialog has to use the folder it knows when OK is pressed, not one
  // captured while showing.
  again.SetApplicationFolder(FAppFolder);
  again.rbSettingsIniApp->SetChecked(true);
  again.bOK->Click();
  EXPECT_FALSE(IsSettingsInAppData());
  EXPECT_EQ(SettingsDir(), FAppFolder);
}

TEST_F(OptionsDialogTest, PerUserFolderThatCannotBeMadeKeepsTheApplicationFolder) {
  // A plain file where the per-user folder's parent should be.
  QFile blocker(FTemp.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Nothing can be created beneath a regular file, so making the folder fails whatever rights the
  // test runs with.
  qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
  WriteMySQLKeys(FAppFolder);
  Dialog.Show();
  Dialog.rbSettingsIniAppData->SetChecked(true);
  Dialog.bOK->Click();
  EXPECT_EQ(SettingsDir(), FAppFolder);
  const QStringList messages = UIRec->Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[1], "Can't create directory for settings.ini");
  // Uses the same index as the message list, which holds only while both messages come through
  // MessageDlg.
  EXPECT_EQ(UIRec->CallsOf("MessageDlg")[1].Caption, "Error");
  EXPECT_EQ(TIniFile(FAppFolder + "settings.ini").ReadString("mysql", "host", ""), "db.example");
}

TEST_F(OptionsDialogTest, OkWritesBackTheMySQLFieldsEachShowingRead) {
  // The login dialog was never shown in this run, as when the script makes the connection.
  for (const bool savePassword : {true, false}) {
    SetSettingsDir(FAppFolder);
    WriteMySQLKeys(FAppFolder);
    TIniFile ini(FAppFolder + "settings.ini");
    ini.WriteInteger("mysql", "port", 3307);
    ini.WriteBool("mysql", "savepassword", savePassword);
    QString ignored;
    // The second argument picks the direction: false stores the given password, true reads it into
    // the last argument.
    if (savePassword) StoredPassword("Secret-1", false, ignored);
    Dialog.Show();
    // Showing the Options dialog fills the login dialog's fields, even though that dialog itself
    // stays hidden.
    EXPECT_EQ(Login.edServer->Text(), "db.example");
    Dialog.bOK->Click();
    const TIniFile saved(FAppFolder + "settings.ini");
    EXPECT_EQ(saved.ReadString("mysql", "host", ""), "db.example") << savePassword;
    EXPECT_EQ(saved.ReadInteger("mysql", "port", 0), 3307) << savePassword;
    EXPECT_EQ(saved.ReadString("mysql", "username", ""), "clerk") << savePassword;
    EXPECT_EQ(saved.ReadString("mysql", "database", ""), "shop") << savePassword;
    // The default is the opposite of the expected value, so a missing key fails the check instead
    // of passing by accident.
    EXPECT_EQ(saved.ReadBool("mysql", "savepassword", !savePassword), savePassword);
    QString stored;
    StoredPassword(QString(), true, stored);
    EXPECT_EQ(stored, savePassword ? "Secret-1" : "") << savePassword;
  }
  // A change made by hand between two showings is what the next OK keeps.
  TIniFile(FAppFolder + "settings.ini").WriteString("mysql", "host", "db2.example");
  // The login fields still hold db.example from the last round, so db2.example survives OK only if
  // this showing reads the file again.
  Dialog.Show();
  Dialog.bOK->Click();
  EXPECT_EQ(TIniFile(FAppFolder + "settings.ini").ReadString("mysql", "host", ""), "db2.example");
}

TEST_F(OptionsDialogTest, LongCaptionsShowWhole) {
  Dialog.Show();
  // The example path wraps inside the label's own size.
  EXPECT_EQ(Dialog.lbPath->Width(), 422);
  EXPECT_EQ(Dialog.lbPath->Height(), 38);
  auto* path = qobject_cast<QLabel*>(WidgetOf(Dialog.lbPath));
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->wordWrap());
  // Asks for the height the wrapped text needs at the label's width of 422; more than 38 would cut
  // it off.
  EXPECT_LE(path->heightForWidth(422), 38);

  // The two-line radio caption: its carriage return is a line break of a label beside the button.
  Dialog.PageControl1->SetActivePage(Dialog.TabSettings);
  auto* radio = qobject_cast<QRadioButton*>(WidgetOf(Dialog.rbSettingsIniAppData));
  ASSERT_NE(radio, nullptr);
  // The button's own text is empty because a child label draws the caption, and the label can
  // wrap.
  EXPECT_TRUE(radio->text().isEmpty());
  auto* caption = radio->findChild<QLabel*>();
  ASSERT_NE(caption, nullptr);
  // Applies the layout at once, without waiting for the event loop, so the label's position and
  // width read below are final.
  radio->layout()->activate();
  EXPECT_EQ(caption->text(),
            "Save the configuration file in the folder:\n"
            "%appdata%\\Pellvane Configurations\\%projectname%");
  EXPECT_TRUE(caption->wordWrap());
  // An offset above zero leaves room for the round indicator to the left of the text.
  EXPECT_GT(caption->x(), 0);
  EXPECT_LE(caption->heightForWidth(caption->width()), Dialog.rbSettingsIniAppData->Height());
  // The caption stays the control's own, as scripts and the Russian texts see it.
  EXPECT_TRUE(Dialog.rbSettingsIniAppData->Caption().contains('\r'));

  // A click on the text chooses the button.
  EXPECT_TRUE(Dialog.rbSettingsIniApp->Checked());
  const QPointF at(2, caption->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, caption->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The release names the left button as the cause but reports no buttons held, since it is
  // already up.
  QMouseEvent release(QEvent::MouseButtonRelease, at, caption->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Sent to the label, not the radio button, so the choice changes only if the click on the text
  // is passed on.
  QApplication::sendEvent(caption, &press);
  QApplication::sendEvent(caption, &release);
  EXPECT_TRUE(Dialog.rbSettingsIniAppData->Checked());
  EXPECT_FALSE(Dialog.rbSettingsIniApp->Checked());
}

TEST_F(OptionsDialogTest, CancelSavesNothing) {
  Dialog.Show();
  Dialog.rbDBFilename->SetChecked(true);
  Dialog.edFileName->SetText("/data/shop.db");
  Dialog.rbSettingsIniAppData->SetChecked(true);
  Dialog.bCancel->Click();
  EXPECT_FALSE(Dialog.Visible());
  // The fixture never creates settings.ini and this test doesn't either, so the file's mere
  // existence would reveal a write.
  EXPECT_FALSE(QFile::exists(FAppFolder + "settings.ini"));
  EXPECT_FALSE(IsSettingsInAppData());
  // No recorded calls at all means that Cancel doesn't show the restart notice either.
  EXPECT_TRUE(UIRec->Calls().isEmpty());
}

TEST_F(OptionsDialogTest, FilePickerTakesOnlyAFileThatExists) {
  const QString existing = FTemp.filePath("shop.db");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Dialog.Show();
  Dialog.rbDBFilename->SetChecked(true);
  EXPECT_TRUE(Dialog.bOpenFile->Enabled());
  // Sets the recorder's answer before the click handler runs, standing in for a user who picks a
  // path that is not on disk.
  UIRec->AnswerFile(FTemp.filePath("missing.db"));
  Dialog.bOpenFileClick(Dialog.bOpenFile);
  // The field was empty when shown, so an empty text means the missing path was turned down.
  EXPECT_EQ(Dialog.edFileName->Text(), "");
  UIRec->AnswerFile(existing);
  Dialog.bOpenFileClick(Dialog.bOpenFile);
  EXPECT_EQ(Dialog.edFileName->Text(), existing);
  Dialog.rbAppFolder->SetChecked(true);
  // Going back to the application folder must disable both path controls again, the reverse of
  // choosing rbDBFilename above.
  EXPECT_FALSE(Dialog.bOpenFile->Enabled());
  EXPECT_FALSE(Dialog.edFileName->Enabled());
}

}  // namespace
