// The interface texts: which locales answer in Russian, and what SetLanguage writes to Lang, the
// main menu and the Options dialog in each language.
#include "data/Lang.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

TEST(Locale, MapsLocaleNameToLanguage) {
  // The answer depends on language and territory together. The encoding after the dot plays no
  // part, and underscore and hyphen both separate the parts, so ru_RU.UTF-8 and ru-RU give the
  // same result.
  const struct {
    const char* Locale;
    bool Russian;
  } cases[] = {
      // The eight languages in their own territories.
      {"ru_RU.UTF-8", true},
      {"uk_UA.UTF-8", true},
      {"be_BY.UTF-8", true},
      {"kk_KZ.UTF-8", true},
      {"hy_AM.UTF-8", true},
      {"az_AZ.UTF-8@cyrillic", true},
      {"az_Cyrl_AZ", true},
      {"ky_KG", true},
      {"tg_TJ.UTF-8", true},
      {"ru-RU", true},
      {"ru", true},
      // Azerbaijani is Latin unless Cyrillic is named; Belarusian in Latin is another identifier.
      {"az_AZ.UTF-8", false},
      {"az", false},
      {"be_BY@latin", false},
      // Another territory of one of the languages is another language identifier.
      {"ru_UA.UTF-8", false},
      {"ru_MD", false},
      {"en_GB.UTF-8", false},
      {"en_US.UTF-8", false},
      {"C", false},
      {"POSIX", false},
      {"C.UTF-8", false},
      {"", false},
      {"garbage value", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRussianLocaleName(QString::fromLatin1(c.Locale)), c.Russian) << c.Locale;
}

// Holds an environment variable at a value for the life of the object and then restores it, so a
// test cannot change what later tests read.
class ScopedEnv {
public:
  // The initializers read the old state before the body overwrites it. A null value removes the
  // variable, while "" sets it to an empty text; the cases below need both.
  ScopedEnv(const char* name, const char* value)
      : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
    value ? qputenv(name, value) : qunsetenv(name);
  }
  ~ScopedEnv() { FHad ? qputenv(FName, FOld) : qunsetenv(FName); }

private:
  // Only the pointer is kept, so the name must outlive the object, as the string literals used
  // here do.
  const char* FName;
  QByteArray FOld;
  // Tells a variable that was not set from one set to empty, since the two are restored
  // differently.
  bool FHad;
};

// LC_ALL is asked first, then LC_MESSAGES, then LANG, and the first non-empty one settles the
// answer even against the others. With none set the answer is not Russian.
TEST(LocaleEnvironment, FirstSetVariableDecides) {
  struct {
    const char* All;
    const char* Messages;
    const char* Lang;
    bool Russian;
  } cases[] = {
      {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
      {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", false},
      {nullptr, "uk_UA.UTF-8", "en_US.UTF-8", true},
      {"", "", "be_BY.UTF-8", true},  // empty values do not count
      {nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    // All three are set or removed in each round, so the locale of the machine running the test
    // cannot leak in. They are restored at the end of the round.
    ScopedEnv all("LC_ALL", c.All), messages("LC_MESSAGES", c.Messages), lang("LANG", c.Lang);
    EXPECT_EQ(IsRussianLocale(), c.Russian) << (c.All ? c.All : "-") << " " << (c.Messages ? c.Messages : "-");
  }
}

using TCaptions = QMap<QString, QString>;

// The captions written in one run, keyed by component name, for the main menu and the Options
// dialog.
struct TLanguageRun {
  TCaptions Menu;
  TCaptions Options;
};

// Returns the captions passed to the two callbacks. The texts go to the global Lang instead, so
// tests read those there after the call, and each run overwrites the last one's.
TLanguageRun RunSetLanguage(bool russian) {
  TLanguageRun run;
  SetLanguageFor(
      russian, [&](const QString& name, const QString& text) { run.Menu.insert(name, text); },
      [&](const QString& name, const QString& text) { run.Options.insert(name, text); });
  return run;
}

TEST(SetLanguage, EnglishFillsTextsAndLeavesCaptionsAlone) {
  const TLanguageRun run = RunSetLanguage(false);
  // English makes no caption calls at all, so the forms keep the captions they already have.
  EXPECT_TRUE(run.Menu.isEmpty());
  EXPECT_TRUE(run.Options.isEmpty());
  EXPECT_EQ(Lang.Your_computer_does_not_have_Excel, "Your computer does not have Excel");
  EXPECT_EQ(Lang.Please_select_record_in_grid, "Please, select record in grid.");
  EXPECT_EQ(Lang.Info, "Information");
  EXPECT_EQ(Lang.No, "No");
  // This field stays empty in both languages; the Russian menu caption for the report designer
  // goes through the callback instead.
  EXPECT_TRUE(Lang.Open_report_designer.isEmpty());
}

TEST(SetLanguage, RussianRelabelsMenuAndOptionsAndFillsTexts) {
  const TLanguageRun run = RunSetLanguage(true);
  const TCaptions menu{{"mniFile", "Файл"},
                       {"mniClose", "Закрыть"},
                       {"mniOptions", "Инструменты"},
                       {"mniSettings", "Настройка"},
                       {"mniReport", "Открыть дизайнер отчетов"},
                       {"mniAbout", "О программе"}};
  // The maps are compared whole, so an additional or missing menu caption fails as well as a wrong
  // one.
  EXPECT_EQ(run.Menu, menu);
  // The empty name addresses the dialog itself, not one of its controls.
  EXPECT_EQ(run.Options.value(""), "Настройка");
  EXPECT_EQ(run.Options.value("TabDatabaseLoc"), " Файл базы данных ");
  EXPECT_EQ(run.Options.value("lbPath"),
            "Допустимо использовать базу данных в сети (пример: \\\\PCNAME\\Folder\\sqlite.db)");
  EXPECT_EQ(run.Options.value("bCancel"), "Отмена");
  // The \r is a line break within the caption, and the names between percent signs are shown as
  // they stand, not expanded.
  EXPECT_EQ(run.Options.value("rbSettingsIniAppData"),
            "Файл настроек расположить в папке:\r%appdata%\\Pellvane Configurations\\%projectname%");
  EXPECT_FALSE(run.Options.contains("bOK"));
  // Only some captions are spelled out above; the count catches one that is added or lost among
  // the rest.
  EXPECT_EQ(run.Options.size(), 10);

  EXPECT_EQ(Lang.Your_computer_does_not_have_Excel, "На вашем компьютере не установлен Excel.");
  EXPECT_EQ(Lang.Calculated_field, "Выч. поле");
  EXPECT_EQ(Lang.Error, "Ошибка");
  EXPECT_TRUE(Lang.Open_report_designer.isEmpty());
}

TEST(SetLanguage, EveryFieldButTheFirstIsFilledInBothLanguagesAndDiffers) {
  const QStringList names{"Your_computer_does_not_have_Excel",
                          "Entry_to_edit_is_no_selected",
                          "The_database_file_is_not_found",
                          "Restart_the_program_to_apply_the_settings",
                          "This_Field_is_required",
                          "Counter_field",
                          "Confirm",
                          "Yes"};
  RunSetLanguage(false);
  // The English texts are copied out because the Russian run replaces them in the same Lang
  // object.
  QStringList english;
  for (const QString& name : names) english << Lang.Text(name);
  RunSetLanguage(true);
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(english[i].isEmpty()) << names[i].toStdString();
    EXPECT_NE(Lang.Text(names[i]), english[i]) << names[i].toStdString();
  }
  // An unknown name gives an empty text, not an error, which is why a misspelled name in the list
  // above would fail the check for empty text.
  EXPECT_TRUE(Lang.Text("No_such_field").isEmpty());
  // A second English run replaces every Russian text again.
  RunSetLanguage(false);
  EXPECT_EQ(Lang.Text("The_database_file_is_not_found"), "The database file is not found.");
}

}  // namespace
