// The CREATE TABLE text for both dialects. Column order follows the file: the id, then each field
// as it is declared (a picture or file field followed by its "_filename" column), then the
// foreign-key constraints. Every name is quoted, in the columns and in the constraints alike, so
// a table or field named with a reserved word is created as declared. What tables.ini says goes
// into the text only as a name, a type name or a literal, so no section, key or value can add
// SQL of its own.
#include "data/SchemaBuilder.h"

#include "data/DatabaseGlobals.h"
#include "data/TablesIniReader.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

struct TDialect {
  bool MySQL;
  QString Q;

  QString Name(const QString& name) const { return Q + QString(name).replace(Q, Q + Q) + Q; }
};

// A table that cannot be built: the message names the field.
struct TSchemaError {
  QString Message;
};

QRegularExpression Whole(const QString& pattern) {
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool IsQuotedLiteral(const QString& value) {
  static const QRegularExpression literal = Whole(QStringLiteral("'(?:[^']|'')*'"));
  return literal.match(value).hasMatch();
}

// Words (VARCHAR, UNSIGNED, DOUBLE PRECISION) with at most one size in parentheses; or nothing,
// which SQLite takes as a column without a type.
void CheckTypeName(const QString& field, const QString& type) {
  static const QRegularExpression typeName = Whole(QStringLiteral(
      "[A-Za-z_]\\w*(?:\\s+[A-Za-z_]\\w*)*(?:\\s*\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\))?(?:\\s+[A-Za-z_]\\w*)*"));
  if (type.isEmpty() || typeName.match(type).hasMatch()) return;
  throw TSchemaError{QStringLiteral("field \"%1\": \"%2\" is not a type name").arg(field, type)};
}

// A default written bare must be a literal: a number, a quoted text or the current date and time.
void CheckBareDefault(const QString& field, const QString& value) {
  static const QRegularExpression literal =
      Whole(QStringLiteral("[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?|'(?:[^']|'')*'|"
                           "(?i:CURRENT_TIMESTAMP|CURRENT_DATE|CURRENT_TIME|NULL)"));
  if (literal.match(value).hasMatch()) return;
  throw TSchemaError{QStringLiteral("field \"%1\": the default %2 is not a literal").arg(field, value)};
}

QString MapType(const QString& type, bool mySQL) {
  if (type == u"CURRENCY") return QStringLiteral("REAL");
  if (type == u"BOOLEAN") return QStringLiteral("INTEGER");
  if (type == u"IMAGE" || type == u"FILE") return mySQL ? QStringLiteral("MEDIUMBLOB") : QStringLiteral("BLOB");
  if (!mySQL && (type == u"DATE" || type == u"TIME" || type == u"DATETIME")) return QStringLiteral("TEXT");
  return type;
}

// A default as an SQL string. A value the file already writes as one quoted literal is kept;
// any other has its quotes doubled, so a default such as O'Neil is one string to the server.
QString StringLiteral(const QString& value) {
  if (IsQuotedLiteral(value)) return value;
  return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// MySQL takes a date or time default only as a quoted literal: written bare, 2020-01-01 or 12:30
// is a syntax error. Expressions such as CURRENT_TIMESTAMP, and the numbers of the other types,
// stay bare.
bool IsBareDateTimeLiteral(const QString& mappedType, const QString& value) {
  return (mappedType == u"DATE" || mappedType == u"TIME" || mappedType == u"DATETIME") && !value.isEmpty() &&
         value.at(0).isDigit();
}

QString PlainFieldDefault(const TDialect& dialect, const QString& field, const QString& mappedType,
                          const QString& value) {
  if (value.isEmpty()) return QString();
  if (dialect.MySQL && (mappedType == u"TEXT" || mappedType == u"MEDIUMBLOB")) return QString();
  const bool quoted =
      mappedType == u"TEXT" || mappedType == u"BLOB" || (dialect.MySQL && IsBareDateTimeLiteral(mappedType, value));
  if (!quoted) CheckBareDefault(field, value);
  return QStringLiteral(" DEFAULT ") + (quoted ? StringLiteral(value) : value);
}

QString PlainField(const TDialect& dialect, QChar prefix, const QString& name, const QString& type,
                   const QString& defaultValue) {
  CheckTypeName(name, type);
  const QString mapped = MapType(type, dialect.MySQL);
  const QString nullPart = prefix == u'-'  ? QStringLiteral(" NOT NULL")
                           : dialect.MySQL ? QStringLiteral(" NULL")
                                           : QString();
  const QString defaultPart = PlainFieldDefault(dialect, name, mapped, defaultValue);
  QString columns = QStringLiteral(", ") + dialect.Name(name) + QLatin1Char(' ') + mapped + nullPart + defaultPart;
  const QString companion =
      QStringLiteral(", ") + dialect.Name(name + QStringLiteral("_filename")) + QStringLiteral(" TEXT") + nullPart;
  if (!dialect.MySQL && mapped == u"BLOB") columns += companion + defaultPart;
  if (dialect.MySQL && mapped == u"MEDIUMBLOB") columns += companion;
  return columns;
}

QString ForeignKeyField(const TDialect& dialect, QChar prefix, const QString& name, const QString& defaultValue) {
  const bool required = prefix == u'+' || prefix == u'~';
  const QString nullPart = required ? QStringLiteral(" NOT NULL") : dialect.MySQL ? QStringLiteral(" NULL") : QString();
  const QString defaultPart =
      defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + StringLiteral(defaultValue);
  return QStringLiteral(", ") + dialect.Name(name) + QStringLiteral(" INTEGER") + nullPart + defaultPart;
}

// MySQL names a constraint table "_" field, but takes no name longer than 64 characters; a longer
// one keeps its first characters and ends in a digest of the whole, so it stays the same on
// every start and apart from the table's other constraints.
QString ConstraintName(const QString& table, const QString& field) {
  const int maxLength = 64;
  const QString name = table + QLatin1Char('_') + field;
  if (name.size() <= maxLength) return name;
  const QString digest =
      QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
  return name.left(maxLength - digest.size() - 1) + QLatin1Char('_') + digest;
}

QString ForeignKeyConstraint(const TDialect& dialect, const QString& table, QChar prefix, const QString& name,
                             const QString& referenced) {
  const bool cascade = prefix == u'^' || prefix == u'~';
  QString constraint = QStringLiteral(", ");
  if (dialect.MySQL)
    constraint += QStringLiteral("CONSTRAINT ") + dialect.Name(ConstraintName(table, name)) + QLatin1Char(' ');
  constraint += QStringLiteral("FOREIGN KEY(") + dialect.Name(name) + QStringLiteral(") REFERENCES ") +
                dialect.Name(referenced) + QStringLiteral("(id)");
  if (cascade) constraint += QStringLiteral(" ON DELETE CASCADE");
  return constraint;
}

QString CreateTable(const TDialect& dialect, const TMemIniFile& ini, const QString& table) {
  QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + dialect.Name(table) +
                (dialect.MySQL ? QStringLiteral(" (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT")
                               : QStringLiteral(" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT"));
  const QStringList keys = ini.ReadSection(table);
  QString constraints;
  for (const QString& key : keys) {
    if (key.isEmpty()) continue;
    const QChar prefix = key.at(0);
    const QString name = key.mid(1);
    const QString value = ini.ReadString(table, key, QString());
    const QString defaultValue = ini.ReadString(table, QLatin1Char('@') + name, QString());
    if (prefix == u'_' || prefix == u'-') {
      sql += PlainField(dialect, prefix, name, value, defaultValue);
    } else if (prefix == u'>' || prefix == u'^' || prefix == u'+' || prefix == u'~') {
      sql += ForeignKeyField(dialect, prefix, name, defaultValue);
      constraints += ForeignKeyConstraint(dialect, table, prefix, name, value);
    } else if (prefix == u'*') {
      sql += QStringLiteral(", ") + dialect.Name(name) + QStringLiteral(" INTEGER");
    }
  }
  sql += constraints;
  sql += dialect.MySQL ? QStringLiteral(") ENGINE=INNODB DEFAULT CHARACTER SET=utf8;") : QStringLiteral(");");
  return sql;
}

}  // namespace

QList<TSchemaStatement> BuildSchema(const QString& tablesIni, const QString& tableName, bool mySQL) {
  const TDialect dialect{mySQL, mySQL ? QStringLiteral("`") : QStringLiteral("\"")};
  const auto ini = OpenTablesIni(tablesIni);
  QList<TSchemaStatement> statements;
  for (const QString& table : ini->ReadSections()) {
    if (!tableName.isEmpty() && table.compare(tableName, Qt::CaseInsensitive) != 0) continue;
    try {
      statements.append({table, CreateTable(dialect, *ini, table), QString()});
    } catch (const TSchemaError& error) {
      statements.append({table, QString(), error.Message});
    }
  }
  return statements;
}

QList<TSchemaStatement> BuildSchema(const QString& tablesIni, const QString& tableName) {
  return BuildSchema(tablesIni, tableName, IsMySQL);
}

QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName, bool mySQL) {
  QStringList sql;
  for (const TSchemaStatement& statement : BuildSchema(tablesIni, tableName, mySQL))
    if (statement.Error.isEmpty()) sql.append(statement.Sql);
  return sql;
}

QStringList BuildCreateTableSQL(const QString& tablesIni, const QString& tableName) {
  return BuildCreateTableSQL(tablesIni, tableName, IsMySQL);
}
