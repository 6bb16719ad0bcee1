// The main form's Settings entry: it shows the Options dialog modally, told the application
// folder the program runs, so that switching settings.ini back from the per-user folder lands
// there and not in whatever folder was in effect.
#include "data/SettingsStore.h"
#include "data/frmOptionsKelvat.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {

TEST(OptionsEntry, SettingsEntryShowsTheDialogWithTheApplicationFolder) {
  static int argc = 1;
  static char name[] = "options_entry_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  qputenv("KELVAT_REGISTRY_FILE", temp.filePath("registry.ini").toUtf8());
  qputenv("XDG_CONFIG_HOME", temp.filePath("config").toUtf8());
  const QString appFolder = temp.path() + "/shop/";
  QDir().mkpath(appFolder);
  TScopedRecorder ui;
  TfrmMainKelvat form(nullptr);
  form.SetArguments({"/opt/kelvat/kelvat", appFolder});
  TfrmOptionsKelvat options(nullptr);
  frmOptionsKelvat = &options;
  SetSettingsExeName("kelvat_entry_test");
  // The program runs with settings.ini in the per-user folder.
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(InstallationRegistryKey(), true));
    registry.WriteBool("SettingsInAppData", true);
  }
  QDir().mkpath(AppDataSettingsDir());
  SetSettingsDir(AppDataSettingsDir());

  bool shownModally = false;
  QTimer::singleShot(0, [&] {
    shownModally = options.Visible();
    options.rbSettingsIniApp->SetChecked(true);
    CallSafely(options.bOK, [&] { options.bOK->Click(); });
  });
  form.mniSettings->Click();
  EXPECT_TRUE(shownModally);
  EXPECT_FALSE(options.Visible());
  EXPECT_EQ(options.ApplicationFolder(), appFolder);
  EXPECT_EQ(SettingsDir(), appFolder);
  EXPECT_FALSE(IsSettingsInAppData());
  frmOptionsKelvat = nullptr;
  qunsetenv("KELVAT_REGISTRY_FILE");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
