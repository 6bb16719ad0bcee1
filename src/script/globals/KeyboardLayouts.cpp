// Keyboard layouts through the X keyboard extension on Qt's own X connection (see
// KeyboardLayouts.h). Xlib's headers come last: their macros clash with Qt's names.
#include "script/globals/KeyboardLayouts.h"

#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <cstdlib>

#include <X11/XKBlib.h>
#include <X11/extensions/XKBrules.h>

namespace kelvat::globals {

namespace {

// Layout codes as the X keyboard configuration names them, by primary language identifier.
const QHash<QString, int>& LanguageOfLayout() {
  // Built once, on the first call, and shared afterwards. Several layouts may carry one language
  // ("us", "gb" and "au" all give 0x09), so the table is keyed by layout and can't be turned
  // round.
  static const QHash<QString, int> table = [] {
    const std::pair<const char*, int> rows[] = {
        {"ara", 0x01}, {"bg", 0x02},    {"cn", 0x04}, {"tw", 0x04}, {"cz", 0x05}, {"dk", 0x06}, {"de", 0x07},
        {"at", 0x07},  {"ch", 0x07},    {"gr", 0x08}, {"us", 0x09}, {"gb", 0x09}, {"au", 0x09}, {"za", 0x09},
        {"es", 0x0a},  {"latam", 0x0a}, {"fi", 0x0b}, {"fr", 0x0c}, {"be", 0x0c}, {"ca", 0x0c}, {"il", 0x0d},
        {"hu", 0x0e},  {"is", 0x0f},    {"it", 0x10}, {"jp", 0x11}, {"kr", 0x12}, {"nl", 0x13}, {"no", 0x14},
        {"pl", 0x15},  {"pt", 0x16},    {"br", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1a}, {"rs", 0x1a},
        {"sk", 0x1b},  {"al", 0x1c},    {"se", 0x1d}, {"th", 0x1e}, {"tr", 0x1f}, {"id", 0x21}, {"ua", 0x22},
        {"by", 0x23},  {"si", 0x24},    {"ee", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"ir", 0x29}, {"vn", 0x2a},
        {"fo", 0x38},
    };
    QHash<QString, int> t;
    for (const auto& [layout, language] : rows) t.insert(QString::fromLatin1(layout), language);
    return t;
  }();
  return table;
}

// Null when there is no application object yet or Qt runs on another platform than X11. The
// connection stays Qt's, so callers must not close it.
Display* X11Display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The installed layouts with their variants, in group order.
QList<std::pair<QString, QString>> InstalledLayouts(Display* display) {
  char* rules = nullptr;
  // Zeroed so that names the server does not give stay null, which the tests and std::free below
  // accept.
  XkbRF_VarDefsRec names{};
  QList<std::pair<QString, QString>> result;
  if (!XkbRF_GetNamesProp(display, &rules, &names)) return result;
  // Empty parts are kept, so both lists pair by position: "us,es" with ",cat" gives us without a
  // variant and es with cat.
  const QStringList layouts = QString::fromLatin1(names.layout ? names.layout : "").split(u',');
  const QStringList variants = QString::fromLatin1(names.variant ? names.variant : "").split(u',');
  // The strings were allocated for the caller; the lists above hold their own copies by now.
  for (char* text : {rules, names.model, names.layout, names.variant, names.options}) std::free(text);
  for (int i = 0; i < layouts.size() && i < XkbNumKbdGroups; ++i)
    if (!layouts[i].trimmed().isEmpty()) result.append({layouts[i].trimmed(), variants.value(i).trimmed()});
  return result;
}

}  // namespace

int PrimaryLanguageOfLayout(const QString& layout, const QString& variant) {
  // Tested before the table, which knows only the layout and would answer 0x0a.
  if (layout == u"es" && variant == u"cat") return 0x03;  // Catalan is a variant of the Spanish layout
  return LanguageOfLayout().value(layout.toLower(), 0);
}

bool ChangeKeyboardLayout(int primaryLanguage) {
  Display* display = X11Display();
  if (!display) return false;
  bool result = false;
  const auto layouts = InstalledLayouts(display);
  // With us, ru, gb installed, 0x09 locks group 0, then group 2, and group 2 sets the result.
  for (int group = 0; group < layouts.size(); ++group) {
    if (PrimaryLanguageOfLayout(layouts[group].first, layouts[group].second) != primaryLanguage) continue;
    XkbStateRec state{};
    // XkbLockGroup only queues its request; reading the state back makes the round trip that shows
    // whether the server really switched.
    result = XkbLockGroup(display, XkbUseCoreKbd, unsigned(group)) &&
             XkbGetState(display, XkbUseCoreKbd, &state) == Success && state.locked_group == group;
  }
  return result;
}

}  // namespace kelvat::globals
