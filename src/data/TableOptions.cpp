// Option look-ups that open tables.ini on every call. They are few per statement, so the cost of
// reading the file is paid per statement, never per row.
#include "data/TableOptions.h"

#include "data/TablesIniReader.h"

namespace {

QString& TablesIniPath() {
  static QString path;
  return path;
}

}  // namespace

void SetTablesIniFile(const QString& fileName) {
  TablesIniPath() = fileName;
}

QString TablesIniFile() {
  return TablesIniPath();
}

bool IsDictionary(const QString& table) {
  const auto ini = OpenTablesIni(TablesIniFile());
  return ini->ReadBool(table, QStringLiteral("isdictionary"), false);
}

bool IsNotNullField(const QString& table, const QString& field) {
  const auto ini = OpenTablesIni(TablesIniFile());
  for (const char* prefix : {"-", "~", "+"})
    if (ini->ValueExists(table, QLatin1String(prefix) + field)) return true;
  return false;
}

QString GetFieldDisplayFormat(const QString& table, const QString& field) {
  const auto ini = OpenTablesIni(TablesIniFile());
  const int decimals = ini->ReadInteger(table, QStringLiteral("@3") + field, 2);
  const bool thousands = ini->ReadBool(table, QStringLiteral("@4") + field, false);
  QString format = QString(qMax(decimals, 0), QLatin1Char('0'));
  if (!format.isEmpty()) format.prepend(QLatin1Char('.'));
  format.prepend(QLatin1Char('0'));
  if (thousands) format.prepend(QStringLiteral("#,##"));
  return format;
}

QString ReadFieldOption(const QString& table, const QString& field, int number) {
  const auto ini = OpenTablesIni(TablesIniFile());
  QString value = ini->ReadString(table, QLatin1Char('@') + QString::number(number) + field, QString());
  if (value.size() > 4) {
    if (value.startsWith(QStringLiteral("\"("))) value.remove(0, 2);
    const qsizetype closing = value.indexOf(QStringLiteral(")\""));
    if (closing >= 0 && closing == value.size() - 2) value.chop(2);
  }
  return value;
}
