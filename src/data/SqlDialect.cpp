// The dialect and value helpers. The date-pattern table keeps "/" for the locale's date separator
// and ":" for its time separator, filled in when a pattern is handed out.
#include "data/SqlDialect.h"

#include "data/Lang.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

QString Quoted(const QString& name) { return QuoteIdentifier(name); }

int FirstIntegerOrMinusOne(TDbConnection& connection, const QString& sql) {
  auto rows = connection.Query(sql);
  if (rows->IsEmpty()) return -1;
  return rows->Fields(0).AsInteger();
}

// Reads a number in the given settings, and failing that with the other decimal separator.
bool ReadNumber(QString text, const TFormatSettings& settings, double& value) {
  if (!text.isEmpty() && TryStrToFloat(text, value, settings)) return true;
  if (settings.DecimalSeparator == QLatin1Char(',')) text.replace(QLatin1Char('.'), QLatin1Char(','));
  else if (settings.DecimalSeparator == QLatin1Char('.')) text.replace(QLatin1Char(','), QLatin1Char('.'));
  return TryStrToFloat(text, value, settings);
}

struct TDatePattern {
  const char* Format;
  const char* SQLite;
  const char* MySQL;
};

const TDatePattern DefaultDate{"", "%m/%d/%Y", "%m/%d/%Y"};
const TDatePattern DefaultTime{"", "%H:%M:%S", "%H:%i:%s"};
const TDatePattern DatePatterns[] = {
    {"dd/mm/yyyy", "%d/%m/%Y", "%d/%m/%Y"},      {"dd/mm/yy", "%d/%m/%Y", "%d/%m/%y"},
    {"d/m/yy", "%d/%m/%Y", "%e/%c/%y"},          {"d/m/yyyy", "%d/%m/%Y", "%e/%c/%Y"},
    {"d/mm/yy", "%d/%m/%Y", "%e/%m/%y"},         {"dd/mmm/yy", "%d/%m/%Y", "%d/%b/%y"},
    {"dd/mmm/yyyy", "%d/%m/%Y", "%d/%b/%Y"},     {"dd/mmmm/yyyy", "%d/%m/%Y", "%d/%M/%Y"},
    {"yyyy/mm/dd", "%Y/%m/%d", "%Y/%m/%d"},      {"yy/mm/dd", "%Y/%m/%d", "%y/%m/%d"},
    {"m/d/yyyy", "%m/%d/%Y", "%c/%e/%Y"},        {"m/d/yy", "%m/%d/%Y", "%c/%e/%y"},
    {"mm/dd/yy", "%m/%d/%Y", "%m/%d/%y"},        {"mm/dd/yyyy", "%m/%d/%Y", "%m/%d/%Y"},
    {"h:mm:ss", "%H:%M:%S", "%k:%i:%S"},         {"hh:mm:ss", "%H:%M:%S", "%H:%i:%S"},
    {"h:mm:ss ampm", "%H:%M:%S", "%l:%i:%S %p"}, {"hh:mm:ss ampm", "%H:%M:%S", "%h:%i:%S %p"},
};

QString WithSeparators(const char* pattern) {
  QString result = QString::fromLatin1(pattern);
  result.replace(QLatin1Char('/'), FormatSettings.DateSeparator);
  result.replace(QLatin1Char(':'), FormatSettings.TimeSeparator);
  return result;
}

void DateFormatTo(bool mysql, const QString& format, const QString& kind, QString& result) {
  auto pick = [mysql](const TDatePattern& p) { return WithSeparators(mysql ? p.MySQL : p.SQLite); };
  if (kind == QLatin1String("DATE")) result = pick(DefaultDate);
  else if (kind == QLatin1String("TIME")) result = pick(DefaultTime);
  const QString lower = format.toLower();
  for (const TDatePattern& p : DatePatterns) {
    if (lower == QLatin1String(p.Format)) {
      result = pick(p);
      return;
    }
  }
}

// Whether a backslash inside a string literal escapes on the MySQL session in use.
bool MySQLBackslashEscapes() {
  try {
    return !MySQLConnection().NoBackslashEscapes();
  } catch (const EDatabaseError&) {
    return true;  // no connection yet: the server default
  }
}

}  // namespace

int GetLastInsertID() {
  if (IsMySQL) return FirstIntegerOrMinusOne(MySQLConnection(), QStringLiteral("SELECT LAST_INSERT_ID()"));
  return FirstIntegerOrMinusOne(SQLiteConnection(), QStringLiteral("SELECT last_insert_rowid()"));
}

int GetTotalChanges(TSQLiteConnection& connection) {
  return FirstIntegerOrMinusOne(connection, QStringLiteral("SELECT total_changes()"));
}

int GetTotalChanges() { return GetTotalChanges(SQLiteConnection()); }

int GetNextRecordCount(const QString& table, int startValue) {
  auto rows = ActiveConnection().Query(QStringLiteral("SELECT max(record_count) FROM ") + Quoted(table));
  int result = startValue;
  if (!rows->IsEmpty()) {
    try {
      result = rows->Fields(0).AsInteger() + 1;
    } catch (const EConvertError&) {
      result = startValue;
    }
  }
  if (result != -1 && result < startValue) result = startValue;
  return result;
}

QString LookupCurrencyText(const QString& text, const QString& displayFormat, const QString& prefix,
                           const QString& suffix, const TFormatSettings& settings) {
  double number = 0;
  if (!ReadNumber(text, settings, number)) return text;
  return prefix + FormatFloat(displayFormat, number, settings) + suffix;
}

void FillLookupList(const QString& table, const QString& field, TStringList& list, const QString& fieldType,
                    bool sort) {
  const TFormatSettings settings = TFormatSettings::Create();
  const QString expression = ExpandCalcFields(Quoted(table) + QLatin1Char('.') + Quoted(field), false);
  QString sql = QStringLiteral("SELECT id, ") + expression + QStringLiteral(" FROM ") + Quoted(table);
  if (sort) sql += QStringLiteral(" ORDER BY ") + Quoted(field);
  auto rows = ActiveConnection().Query(sql);
  list.AddObject(QString(), LookupIdObject(-1));
  if (rows->IsEmpty()) return;

  const QString displayFormat = GetFieldDisplayFormat(table, field);
  const QString prefix = ReadFieldOption(table, field, 1);
  const QString suffix = ReadFieldOption(table, field, 2);
  const bool isDate = fieldType == QLatin1String("DATE");
  const bool isTime = fieldType == QLatin1String("TIME");
  const bool isDateTime = fieldType == QLatin1String("DATETIME");
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const TField& value = rows->Fields(1);
    QString text = value.AsString();
    if (fieldType == QLatin1String("CURRENCY")) {
      text = LookupCurrencyText(text, displayFormat, prefix, suffix, settings);
    } else if (fieldType == QLatin1String("BOOLEAN")) {
      if (text == QLatin1String("1") || text == QLatin1String("True")) text = Lang.Yes;
      else if (text == QLatin1String("0") || text == QLatin1String("False")) text = Lang.No;
    } else if (isDate || isTime || isDateTime) {
      TDateTime stamp = 0;
      if (IsMySQL) {
        stamp = value.AsDateTime();
        if (stamp == 0) continue;  // the zero date: no item
      } else {
        stamp = SQLStrToDateTime(text);
      }
      if (stamp == 0) text.clear();
      else if (isDate) text = DateToStr(stamp, settings);
      else if (isTime) text = TimeToStr(stamp, settings);
      else text = DateTimeToStr(stamp, settings);
    } else if (fieldType == QLatin1String("REAL")) {
      double number = 0;
      if (!text.isEmpty() && !ReadNumber(text, settings, number)) number = 0;
      text = FloatToStr(number, settings);
    }
    list.AddObject(text, LookupIdObject(rows->Fields(0).AsInteger()));
  }
}

const TFormatSettings& SQLDateTimeSettings() {
  // Built once: grids and lookup lists read a date for every row.
  static const TFormatSettings settings = [] {
    TFormatSettings s = TFormatSettings::Create();
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss.zzz");
    s.ShortTimeFormat = QStringLiteral("hh:nn:ss.zzz");
    s.DateSeparator = QLatin1Char('-');
    s.TimeSeparator = QLatin1Char(':');
    // The milliseconds follow a point whatever the user's decimal separator.
    s.DecimalSeparator = QLatin1Char('.');
    return s;
  }();
  return settings;
}

TDateTime SQLStrToDateTime(const QString& text) {
  TDateTime result = 0;
  if (!TryStrToDateTime(text, result, SQLDateTimeSettings())) return 0;
  return result;
}

QString SQLDateTimeToStr(TDateTime value) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.000"), value, SQLDateTimeSettings());
}

QString SQLDateToStr(TDateTime value) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), value, SQLDateTimeSettings());
}

QString QuoteSQLDate(const QString& text) {
  const QChar quote = IsMySQL ? QLatin1Char('\'') : QLatin1Char('"');
  return quote + text + quote;
}

void DateFormatToSQLite(const QString& format, const QString& kind, QString& result) {
  DateFormatTo(false, format, kind, result);
}

void DateFormatToMySQL(const QString& format, const QString& kind, QString& result) {
  DateFormatTo(true, format, kind, result);
}

void EscapeSQLString(const QString& text, QString& result) {
  result = text;
  result.replace(QLatin1Char('\''), QLatin1String("''"));
  // The MySQL connection always speaks utf8mb4, where no byte of a multi-byte character can be
  // taken for a quote or a backslash, so escaping the characters is enough. With
  // NO_BACKSLASH_ESCAPES a backslash is an ordinary character: doubling it, or putting one before
  // a double quote, would store characters the user never typed.
  if (IsMySQL && MySQLBackslashEscapes()) {
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('"'), QLatin1String("\\\""));
  }
  // SQLite's tokenizer ends the statement at a NUL character, so the text would fail (or, where
  // a driver cuts at it, lose its tail); the literal is closed around it and joined to char(0).
  if (!IsMySQL && result.contains(QChar(0))) result.replace(QChar(0), QLatin1String("' || char(0) || '"));
}

QString EscapeSQLString(const QString& text) {
  QString result;
  EscapeSQLString(text, result);
  return result;
}

void ForeignKeyToTable(const QString& tableField, QString& result) {
  const qsizetype point = tableField.indexOf(QLatin1Char('.'));
  if (point < 0) {
    result = tableField;
    return;
  }
  result = tableField.mid(point + 1).mid(3);
  for (int i = 0; i < 2; ++i) {
    if (!result.isEmpty() && result.back() >= QLatin1Char('1') && result.back() <= QLatin1Char('9')) result.chop(1);
  }
}

void ExtractFieldPart(const QString& tableField, QString& result) {
  const qsizetype point = tableField.indexOf(QLatin1Char('.'));
  result = point < 0 ? tableField : tableField.mid(point + 1);
}

void QuoteTableField(const QString& tableField, QString& result) {
  const qsizetype point = tableField.indexOf(QLatin1Char('.'));
  if (point < 0) result = Quoted(tableField);
  else result = Quoted(tableField.left(point)) + QLatin1Char('.') + Quoted(tableField.mid(point + 1));
}

QString QuoteIdentifier(const QString& name) {
  // A quote inside the name is doubled, so a name can never end the quoted part early.
  QString inner = name;
  inner.replace(IdentifierQuote, IdentifierQuote + IdentifierQuote);
  return IdentifierQuote + inner + IdentifierQuote;
}

QString QuoteTableField(const QString& tableField) {
  QString result;
  QuoteTableField(tableField, result);
  return result;
}
