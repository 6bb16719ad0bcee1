// Feeds arbitrary bytes to the table definitions as tables.ini: loading, every look-up on what was
// loaded and the schema statements of both dialects must finish without a crash, and each
// statement must be one whole CREATE TABLE.
#include "InputFile.h"
#include "data/DatabaseGlobals.h"
#include "data/SchemaBuilder.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckStatements(const QStringList& statements) {
  for (const QString& sql : statements)
    if (!sql.startsWith(u"CREATE TABLE IF NOT EXISTS ") || !sql.endsWith(u';')) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const QString path = WriteInputFile(QStringLiteral("tables.ini"), data, size);
  if (path.isEmpty()) return 0;

  SetDialect(size % 2 == 0);
  LoadTablesIni(path);
  QStringList items;
  for (const QString& entry : FieldTypeList) {
    const QString table = entry.section(QLatin1Char('='), 0, 0);
    const QString field = entry.section(QLatin1Char('='), 1, 1);
    items << table + QLatin1Char('.') + field;
    GetFieldType(table, field);
    GetCounterStartValue(table);
    GetCalcFieldExpr(table, field);
    ExpandCalcFields(BuildTableFieldList(table), true);
    IsNotNullField(table, field);
    GetFieldDisplayFormat(table, field);
    ReadFieldOption(table, field, 1);
    if (items.size() > 20) break;
  }
  if (!items.isEmpty()) GetJoinTables(items.first().section(QLatin1Char('.'), 0, 0), items.join(QLatin1Char(',')));
  CheckStatements(BuildCreateTableSQL(path, QString(), false));
  CheckStatements(BuildCreateTableSQL(path, QString(), true));
  FreeTableDefinitions();
  return 0;
}
