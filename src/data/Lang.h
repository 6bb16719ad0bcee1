// The runtime's interface texts in English or Russian, chosen once at start-up from the user's
// locale. Every message, hint and tool-button caption of the runtime's own making that is not a
// fixed English literal reads its text from Lang.
#pragma once

#include <QString>
#include <functional>

struct TLang {
  QString Open_report_designer;
  QString Your_computer_does_not_have_Excel;
  QString Entry_to_edit_is_no_selected;
  QString Unable_to_determine_the_record_ID;
  QString Please_select_record_in_grid;
  QString Report_file_not_found;
  QString Entry_to_be_deleted_is_not_selected;
  QString Are_you_sure_you_want_to_delete_the_record;
  QString The_database_file_is_not_found;
  QString Not_a_number;
  QString Are_you_sure_you_want_to_delete_the_image_from_the_database;
  QString There_is_no_file_to_save;
  QString Do_you_really_want_to_delete_the_file_from_the_database;
  QString Restart_the_program_to_apply_the_settings;
  QString This_Field_is_required;
  QString Not_permitted_to_use_ComboBox_for_saving_record;
  QString Saving_or_opening_file_from_database;
  QString Select_file_stored_in_database;
  QString Export_image_from_database;
  QString Open_image_to_save_the_database;
  QString Delete_Image;
  QString Calculated_field;
  QString Counter_field;
  QString Open_file;
  QString Save_file;
  QString Delete_file;
  QString Open_folder_with_file;
  QString Clear;
  QString Open;
  QString Component;
  QString No_data_to_add;
  QString File_not_found;
  QString Confirm;
  QString Error;
  QString Info;
  QString Yes;
  QString No;

  // A field by its name ("The_database_file_is_not_found"), for callers that hold the name as
  // text (the start-up stages, the script); an unknown name gives an empty text.
  QString Text(const QString& fieldName) const;
};

extern TLang Lang;

// True when the user's locale is one of the eight that the runtime answers in Russian. Reads the
// environment on every call: LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not
// empty.
bool IsRussianLocale();
// The same test on one locale name ("ru_RU.UTF-8", "az_AZ@cyrillic", "uk-UA", ...). Language and
// territory are compared together, as Windows language identifiers are: ru_RU, uk_UA,
// be_BY, kk_KZ, hy_AM, az_AZ in Cyrillic (the "cyrillic" modifier or the "Cyrl" script), ky_KG
// and tg_TJ. A name without territory stands for the language's main territory (and for
// Azerbaijani its Latin script), so "ru" is Russian and "az" is not.
bool IsRussianLocaleName(const QString& localeName);

// Sets a caption of a named component; an empty name means the form itself.
using TCaptionSetter = std::function<void(const QString& componentName, const QString& caption)>;

// Fills Lang in English, and when IsRussianLocale also relabels the main form's menu and the
// Options dialog through the setters (either may be empty) and fills Lang in Russian.
void SetLanguage(const TCaptionSetter& mainForm, const TCaptionSetter& optionsDialog);
// The same with the locale decided by the caller.
void SetLanguageFor(bool russian, const TCaptionSetter& mainForm, const TCaptionSetter& optionsDialog);
