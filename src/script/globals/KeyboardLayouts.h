// The keyboard layouts scripts switch by language. On an X display the installed layouts are the
// keyboard's XKB groups (as setxkbmap or the desktop set them, at most four), each named by its
// layout ("us", "ru", "es" with the variant "cat" ...), which gives its primary language
// identifier (LANG_RUSSIAN, 25, ...). Without an X display (the offscreen platform, a Wayland
// session without X) no layout is installed as far as the program can tell, so nothing switches.
#pragma once

#include <QString>

namespace kelvat::globals {

// The primary language identifier of an XKB layout and variant; 0 when it has none.
int PrimaryLanguageOfLayout(const QString& layout, const QString& variant = QString());

// ChangeKeyboardLayout: locks every installed layout of the language in turn; the last one stays
// and whether it took decides the result. False when no layout of the language is installed.
bool ChangeKeyboardLayout(int primaryLanguage);

}  // namespace kelvat::globals
