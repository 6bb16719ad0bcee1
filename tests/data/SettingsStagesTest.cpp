// The start-up stages that belong to the interface texts and the settings store, run by the
// program's own stages on a real main form and Options dialog: the captions each language gives,
// the installation's key as start-up names it, and the menu switches of settings.ini.
#include "data/Lang.h"
#include "data/SettingsStore.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/StdCtrls.h"
#include "shell/FixedDialogs.h"
#include "shell/InitStages.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Sets an environment variable for its own lifetime. The destructor puts the old value back, or
// unsets the variable if it was not set before, so unset and empty stay distinct. FName keeps the
// pointer it was given, so pass a string literal or something else that outlives the object.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QString& value)
      : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toUtf8());
  }
  ~ScopedEnv() { FHad ? qputenv(FName, FOld) : qunsetenv(FName); }

private:
  const char* FName;
  QByteArray FOld;
  bool FHad;
};

class SettingsStagesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv, so they are static and outlive this
    // function.
    static int argc = 1;
    static char name[] = "settings_stages_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, and widgets need it before they are built, so
    // an existing one is reused.
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FAppFolder = FTemp.path() + "/shop";
    QDir().mkpath(FAppFolder);
    Form = std::make_unique<TfrmMainKelvat>(nullptr);
    Form->SetArguments({"/opt/kelvat/kelvat", FAppFolder});
    Options = std::make_unique<TfrmOptionsKelvat>(nullptr);
    // The stages are given the main form alone and find the dialog through this global, so it is
    // set before any stage runs. TearDown clears it while Options still exists.
    frmOptionsKelvat = Options.get();
    Stages = std::make_unique<TInitStages>(*Form);
  }
  void TearDown() override {
    frmOptionsKelvat = nullptr;
    // The language texts are global, so the next test must not inherit the Russian ones.
    SetLanguageFor(false, {}, {});
  }

  // The order of these members matters. FTemp comes first because the two variables below build
  // their values from its path. Destruction runs backwards, so the stages and forms go before the
  // environment is restored and the folder is removed.
  QTemporaryDir FTemp;
  QString FAppFolder;
  ScopedEnv FRegistry{"KELVAT_REGISTRY_FILE", FTemp.path() + "/registry.ini"};
  ScopedEnv FConfig{"XDG_CONFIG_HOME", FTemp.path() + "/config"};
  TScopedRecorder FUI;
  std::unique_ptr<TfrmMainKelvat> Form;
  std::unique_ptr<TfrmOptionsKelvat> Options;
  std::unique_ptr<TInitStages> Stages;
};

TEST_F(SettingsStagesTest, RussianLocaleRelabelsMenuAndOptions) {
  // A Ukrainian locale also selects the Russian texts.
  ScopedEnv locale("LC_ALL", "uk_UA.UTF-8");
  Stages->SetLanguage();
  EXPECT_EQ(Form->mniFile->Caption(), "Файл");
  EXPECT_EQ(Form->mniOptions->Caption(), "Инструменты");
  EXPECT_EQ(Form->mniSettings->Caption(), "Настройка");
  EXPECT_EQ(Form->mniReport->Caption(), "Открыть дизайнер отчетов");
  EXPECT_EQ(Options->Caption(), "Настройка");
  EXPECT_EQ(Options->TabDatabaseLoc->Caption(), " Файл базы данных ");
  EXPECT_EQ(Options->bOK->Caption(), "OK");
  EXPECT_EQ(Stages->LangText("The_database_file_is_not_found"), "Файл базы не найден.");
}

TEST_F(SettingsStagesTest, EnglishLocaleKeepsTheDesignedCaptions) {
  ScopedEnv locale("LC_ALL", "en_GB.UTF-8");
  const QString options = Form->mniOptions->Caption();
  const QString dialog = Options->Caption();
  Stages->SetLanguage();
  EXPECT_EQ(Form->mniOptions->Caption(), options);
  EXPECT_EQ(Options->Caption(), dialog);
  EXPECT_EQ(Stages->LangText("The_database_file_is_not_found"), "The database file is not found.");
}

TEST_F(SettingsStagesTest, InstallationKeyIsNamedAsStartUpNamesTheApplication) {
  EXPECT_FALSE(Stages->IsSettingsInAppData());
  TRegistry registry;
  // The key ends in "shop", the last part of the folder given to SetArguments, and not in the
  // program's own name.
  ASSERT_TRUE(registry.OpenKey("\\Software\\PellvaneConfigs\\shop\\", true));
  registry.WriteBool("SettingsInAppData", true);
  EXPECT_TRUE(Stages->IsSettingsInAppData());
  EXPECT_EQ(Stages->GetSpecialFolderPath(26), FTemp.path() + "/config");
}

TEST_F(SettingsStagesTest, MenuSwitchesOfSettingsIniReachTheMainMenu) {
  Stages->UseSettingsDir(FAppFolder + "/");
  {
    // The block ends this object before the stage reads the same file.
    TIniFile ini(FAppFolder + "/settings.ini");
    ini.WriteString("Options", "server", "/data/shop.db");
    ini.WriteBool("Options", "VisibleOptions", false);
    ini.WriteBool("Options", "VisibleDBLocation", false);
  }
  EXPECT_EQ(Stages->ReadOptionsSettings(), "/data/shop.db");
  EXPECT_FALSE(Form->mniOptions->Visible());
  EXPECT_FALSE(Form->mniSettings->Visible());
  // No switch was written for this item, so it stays visible.
  EXPECT_TRUE(Form->mniReport->Visible());
}

TEST_F(SettingsStagesTest, MySQLChoiceFillsTheLoginFields) {
  Stages->UseSettingsDir(FAppFolder + "/");
  {
    TIniFile ini(FAppFolder + "/settings.ini");
    ini.WriteString("Options", "DBMS", "mysql");
    ini.WriteString("mysql", "host", "db.example.lan");
  }
  EXPECT_TRUE(Stages->ReadMySQLSettings());
  EXPECT_EQ(MySQLLoginFields.Server, "db.example.lan");
  // The file has no port, so the default is filled in.
  EXPECT_EQ(MySQLLoginFields.Port, "3306");
}

}  // namespace
