// Option look-ups on tables.ini. The file is parsed once and again only when it has changed on
// disk: a statement's builder asks several options per table and field, and parsing a file of
// thousands of tables for each of them made every look-up cost as much as reading the whole file.
#include "data/TableOptions.h"

#include "data/TablesIniReader.h"
#include "platform/rtl/IniFile.h"

#include <memory>

namespace {

QString& TablesIniPath() {
  static QString path;
  return path;
}

// The file as the look-ups last parsed it.
struct TParsedTablesIni {
  QString Path;
  qint64 Stamp = -1;
  std::unique_ptr<TMemIniFile> Ini;
};

TParsedTablesIni& Parsed() {
  static TParsedTablesIni parsed;
  return parsed;
}

const TMemIniFile& TablesIni() {
  TParsedTablesIni& parsed = Parsed();
  const QString& path = TablesIniPath();
  const qint64 stamp = IniFileStamp(path);
  if (!parsed.Ini || parsed.Path != path || parsed.Stamp != stamp) {
    parsed.Ini = OpenTablesIni(path);
    parsed.Path = path;
    parsed.Stamp = stamp;
  }
  return *parsed.Ini;
}

}  // namespace

void SetTablesIniFile(const QString& fileName) {
  TablesIniPath() = fileName;
  Parsed().Ini.reset();
}

QString TablesIniFile() { return TablesIniPath(); }

bool IsDictionary(const QString& table) {
  const TMemIniFile& ini = TablesIni();
  return ini.ReadBool(table, QStringLiteral("isdictionary"), false);
}

bool IsNotNullField(const QString& table, const QString& field) {
  const TMemIniFile& ini = TablesIni();
  for (const char* prefix : {"-", "~", "+"})
    if (ini.ValueExists(table, QLatin1String(prefix) + field)) return true;
  return false;
}

QString GetFieldDisplayFormat(const QString& table, const QString& field) {
  const TMemIniFile& ini = TablesIni();
  const int decimals = ini.ReadInteger(table, QStringLiteral("@3") + field, 2);
  const bool thousands = ini.ReadBool(table, QStringLiteral("@4") + field, false);
  QString format = QString(qMax(decimals, 0), QLatin1Char('0'));
  if (!format.isEmpty()) format.prepend(QLatin1Char('.'));
  format.prepend(QLatin1Char('0'));
  if (thousands) format.prepend(QStringLiteral("#,##"));
  return format;
}

QString ReadFieldOption(const QString& table, const QString& field, int number) {
  const TMemIniFile& ini = TablesIni();
  QString value = ini.ReadString(table, QLatin1Char('@') + QString::number(number) + field, QString());
  if (value.size() > 4) {
    if (value.startsWith(QStringLiteral("\"("))) value.remove(0, 2);
    const qsizetype closing = value.indexOf(QStringLiteral(")\""));
    if (closing >= 0 && closing == value.size() - 2) value.chop(2);
  }
  return value;
}
