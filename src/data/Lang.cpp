// The two sets of interface texts and the locale test that picks between them. One table holds
// each field's name, its English and its Russian text, so filling Lang and looking a field up by
// name cannot drift apart.
#include "data/Lang.h"

#include <QRegularExpression>

// Holds the interface texts of the running program and decides between English and Russian.
// SetLanguage asks IsRussianLocale, which hands the first non-empty locale variable to
// IsRussianLocaleName, and passes the answer to SetLanguageFor. That fills the global Lang from
// LangTable and, for Russian, also pushes control captions out through the two setters. The fields
// of Lang are empty strings until then, so the language must be set before any text is read.
TLang Lang;

namespace {

struct TLangEntry {
  const char* Name;
  // A pointer to member rather than to a string, so the same row serves Fill, which writes the
  // global Lang, and Text, which reads whichever TLang it is called on.
  QString TLang::*Field;
  // Null in either language is allowed: Fill turns it into an empty QString.
  const char* English;
  const char* Russian;
};

// Derives both the lookup string and the member pointer from one spelling, so a misspelled field
// does not compile. A TLang field without a row does compile, but it stays empty and Text cannot
// find it.
#define KELVAT_LANG(field, en, ru) \
  { #field, &TLang::field, en, ru }

// Open_report_designer is written in neither language: it stays empty.
const TLangEntry LangTable[] = {
    KELVAT_LANG(Open_report_designer, nullptr, nullptr),
    KELVAT_LANG(Your_computer_does_not_have_Excel, "Your computer does not have Excel",
                "На вашем компьютере не установлен Excel."),
    KELVAT_LANG(Entry_to_edit_is_no_selected, "No record selected for editing.",
                "Не выбрана запись для редактирования."),
    KELVAT_LANG(Unable_to_determine_the_record_ID, "Unable to determine the record ID",
                "Не удалось определить идентификатор записи."),
    KELVAT_LANG(Please_select_record_in_grid, "Please, select record in grid.",
                "Пожалуйста, выберите запись в таблице."),
    KELVAT_LANG(Report_file_not_found, "Report file not found", "Файл отчета не найден"),
    KELVAT_LANG(Entry_to_be_deleted_is_not_selected, "No record selected to delete.",
                "Запись для удаления не выбрана."),
    KELVAT_LANG(Are_you_sure_you_want_to_delete_the_record, "Are you sure you want to delete the record?",
                "Вы действительно желаете удалить запись?"),
    KELVAT_LANG(The_database_file_is_not_found, "The database file is not found.", "Файл базы не найден."),
    KELVAT_LANG(Not_a_number, "Not a number.", "Не является числом."),
    KELVAT_LANG(Are_you_sure_you_want_to_delete_the_image_from_the_database,
                "Are you sure you want to delete the image from the database?",
                "Вы действительно желаете удалить изображение из базы данных?"),
    KELVAT_LANG(There_is_no_file_to_save, "There is no file to save.", "Нет файла для сохранения."),
    KELVAT_LANG(Do_you_really_want_to_delete_the_file_from_the_database,
                "Do you really want to delete the file from the database?",
                "Вы действительно желаете удалить файл из базы данных?"),
    KELVAT_LANG(Restart_the_program_to_apply_the_settings, "Restart the program to apply the settings.",
                "Для применения настроек, необходимо перезапустить приложение."),
    KELVAT_LANG(This_Field_is_required, "This field is required. Please enter a value for the field.",
                "Данное поле обязательное для заполнения."),
    KELVAT_LANG(Not_permitted_to_use_ComboBox_for_saving_record,
                "Not permitted to use ComboBox with the property MultiSelect=True for saving "
                "record.",
                "Нельзя использовать ComboBox со свойством MultiSelect=True для сохранения "
                "записи."),
    KELVAT_LANG(Saving_or_opening_file_from_database, "Saving or opening a file from the database",
                "Сохранение или открытие файла из базы данных"),
    KELVAT_LANG(Select_file_stored_in_database, "Select a file to be stored in the database",
                "Выбрать файл для сохранения в базу данных"),
    KELVAT_LANG(Export_image_from_database, "Export image from the database", "Сохранить изображение в файл"),
    KELVAT_LANG(Open_image_to_save_the_database, "Open an image to save in the database",
                "Выбрать изображение для сохранения в базу данных"),
    KELVAT_LANG(Delete_Image, "Delete image", "Удалить изображение"),
    KELVAT_LANG(Calculated_field, "Calculated field", "Выч. поле"),
    KELVAT_LANG(Counter_field, "Counter", "Счетчик"),
    KELVAT_LANG(Open_file, "Open file", "Открыть файл"),
    KELVAT_LANG(Save_file, "Save file", "Сохранить файл"),
    KELVAT_LANG(Delete_file, "Delete file", "Удалить файл"),
    KELVAT_LANG(Open_folder_with_file, "Open folder with file", "Открыть папку с файлом"),
    KELVAT_LANG(Clear, "Clear", "Очистить"),
    KELVAT_LANG(Open, "Open", "Открыть"),
    KELVAT_LANG(Component, "Component", "Компонент"),
    KELVAT_LANG(No_data_to_add, "No data to add.", "Нет данных для добавления."),
    KELVAT_LANG(File_not_found, "File not found.", "Файл не найден."),
    KELVAT_LANG(Confirm, "Confirm", "Подтверждение"),
    KELVAT_LANG(Error, "Error", "Ошибка"),
    KELVAT_LANG(Info, "Information", "Информация"),
    KELVAT_LANG(Yes, "Yes", "Да"),
    KELVAT_LANG(No, "No", "Нет"),
};

#undef KELVAT_LANG

struct TCaption {
  const char* Component;
  const char* Text;
};

// Only Russian needs such tables: on the English path the setters are not called and the controls
// keep the captions they have.
const TCaption RussianMenu[] = {
    {"mniFile", "Файл"},
    {"mniClose", "Закрыть"},
    {"mniOptions", "Инструменты"},
    {"mniSettings", "Настройка"},
    {"mniReport", "Открыть дизайнер отчетов"},
    {"mniAbout", "О программе"},
};

// The empty name is the dialog's own caption. bOK keeps "OK" in both languages.
const TCaption RussianOptions[] = {
    {"", "Настройка"},
    {"TabDatabaseLoc", " Файл базы данных "},
    {"rbAppFolder", "Сохранять файл базы данных в папке с программой."},
    {"rbDBFilename", "Выбрать местоположение файла базы данных."},
    {"lbPath", "Допустимо использовать базу данных в сети (пример: \\\\PCNAME\\Folder\\sqlite.db)"},
    {"bCancel", "Отмена"},
    {"TabSettings", "Настройка"},
    {"GroupBoxSettings", "Файл настроек"},
    {"rbSettingsIniApp", "Файл настроек расположить в папке с программой"},
    // Display text only: %appdata% and %projectname% are never expanded.
    {"rbSettingsIniAppData", "Файл настроек расположить в папке:\r%appdata%\\Pellvane Configurations\\%projectname%"},
};

// Overwrites every field that has a row, so a second call in the other language leaves no text of
// the first behind.
void Fill(bool russian) {
  for (const TLangEntry& entry : LangTable) {
    const char* text = russian ? entry.Russian : entry.English;
    // The plain dot binds tighter than .*, so entry.Field is read first and the resulting member
    // pointer is then applied to Lang.
    Lang.*entry.Field = text ? QString::fromUtf8(text) : QString();
  }
}

// N is deduced from the array reference, so a caption table can gain rows without a count to
// update.
template <size_t N>
void Apply(const TCaption (&captions)[N], const TCaptionSetter& setter) {
  // Calling an empty std::function throws std::bad_function_call, so this test is what lets a
  // caller leave a setter out.
  if (!setter) return;
  for (const TCaption& caption : captions)
    setter(QString::fromLatin1(caption.Component), QString::fromUtf8(caption.Text));
}

// The eight Windows language identifiers, as language and territory (and script where the
// language is written in more than one).
struct TRussianLocale {
  const char* Language;
  const char* Territory;
  bool Cyrillic;  // the script must be Cyrillic (Azerbaijani is Latin by default)
};

// Each language has exactly one row. IsRussianLocaleName decides at the first row whose language
// matches, so a second row for the same language would not be reached.
const TRussianLocale RussianLocales[] = {
    {"ru", "RU", false}, {"uk", "UA", false}, {"be", "BY", false}, {"kk", "KZ", false},
    {"hy", "AM", false}, {"az", "AZ", true},  {"ky", "KG", false}, {"tg", "TJ", false},
};

}  // namespace

// The match is case-sensitive. An unknown name and a known field whose text is empty give the
// caller the same result.
QString TLang::Text(const QString& fieldName) const {
  for (const TLangEntry& entry : LangTable)
    if (fieldName == QLatin1String(entry.Name)) return this->*entry.Field;
  return QString();
}

bool IsRussianLocaleName(const QString& localeName) {
  // language[_Script][_TERRITORY][.codeset][@modifier], with "-" accepted for "_".
  static const QRegularExpression pattern(
      QStringLiteral("^([A-Za-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Za-z]{2}|[0-9]{3}))?(?:\\.[^@]*)?(?:@(.*))?$"));
  const QRegularExpressionMatch match = pattern.match(localeName.trimmed());
  // The language part needs two or three letters, so "C", "C.UTF-8", "POSIX" and an empty name end
  // here as not Russian.
  if (!match.hasMatch()) return false;
  // Case is evened out before comparing, so "UK-ua" is read as uk and UA. A part the name lacks is
  // captured as an empty string.
  const QString language = match.captured(1).toLower();
  const QString script = match.captured(2).toLower();
  const QString territory = match.captured(3).toUpper();
  const QString modifier = match.captured(4).toLower();
  // The script may be stated as a subtag or as a modifier, so az_Cyrl_AZ and az_AZ@cyrillic are
  // treated alike.
  const bool cyrillic = script == QLatin1String("cyrl") || modifier == QLatin1String("cyrillic");
  const bool latin = script == QLatin1String("latn") || modifier == QLatin1String("latin");
  for (const TRussianLocale& locale : RussianLocales) {
    if (language != QLatin1String(locale.Language)) continue;
    // A known language in a foreign territory is refused at once: ru_UA stops here, while a bare
    // "ru" goes on.
    if (!territory.isEmpty() && territory != QLatin1String(locale.Territory)) return false;
    // Azerbaijani has to state Cyrillic, so az_AZ fails. The others pass unless they state Latin:
    // uk_UA passes, uk_Latn_UA fails.
    return locale.Cyrillic ? cyrillic : !latin;
  }
  return false;
}

bool IsRussianLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    // The first non-empty variable settles the answer even when it says no: with LC_ALL=en_US and
    // LANG=ru_RU the result is false.
    if (!value.isEmpty()) return IsRussianLocaleName(value);
  }
  return false;
}

void SetLanguageFor(bool russian, const TCaptionSetter& mainForm, const TCaptionSetter& optionsDialog) {
  // English goes in first on both paths, so Lang already holds usable texts while the setters
  // below run.
  Fill(false);
  if (!russian) return;
  Apply(RussianMenu, mainForm);
  Apply(RussianOptions, optionsDialog);
  Fill(true);
}

void SetLanguage(const TCaptionSetter& mainForm, const TCaptionSetter& optionsDialog) {
  SetLanguageFor(IsRussianLocale(), mainForm, optionsDialog);
}
