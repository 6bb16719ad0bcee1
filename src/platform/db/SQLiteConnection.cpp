// The SQLite driver: statements prepared one at a time from the text, parameters bound by name,
// rows read with each value's own storage kind.
#include "platform/db/SQLiteConnection.h"

#include <sqlite3.h>
#include <QFile>

namespace {

// The column kind from its declared type, by SQLite's own affinity rules; date and time columns
// stay text, since SQLite keeps them as text and callers parse them themselves.
TFieldType DeclaredType(const char* declared) {
  // An expression such as COUNT(*) has no declared type; ftUnknown tells Run to take the type from
  // the first row.
  if (!declared || !*declared) return ftUnknown;
  const QByteArray type = QByteArray(declared).toUpper();
  // The first match wins: BIGINT stops here, VARCHAR(20) goes on to ftString, and DECIMAL(10,2)
  // matches nothing and ends as ftFloat.
  if (type.contains("INT")) return ftLargeint;
  if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT")) return ftString;
  if (type.contains("BLOB")) return ftBlob;
  if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB")) return ftFloat;
  if (type.contains("DATE") || type.contains("TIME")) return ftString;
  return ftFloat;  // numeric affinity
}

TFieldType ValueType(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return ftLargeint;
    case SQLITE_FLOAT: return ftFloat;
    case SQLITE_TEXT: return ftString;
    case SQLITE_BLOB: return ftBlob;
    default: return ftUnknown;
  }
}

// Owns one prepared statement and finalizes it on leaving the scope, so the throws in Run release
// it too. Two copies would finalize the same handle twice.
class TStatement {
public:
  explicit TStatement(sqlite3_stmt* stmt) : FStmt(stmt) {}
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  sqlite3_stmt* get() const { return FStmt; }

private:
  sqlite3_stmt* FStmt;
};

// The index counts from 1. SQLITE_TRANSIENT makes the library copy text and blobs during the call,
// since the UTF-8 buffers made here are gone before the statement is stepped.
void Bind(sqlite3_stmt* stmt, int index, const TDbValue& value) {
  switch (value.Kind()) {
    case TDbValueKind::Null: sqlite3_bind_null(stmt, index); break;
    case TDbValueKind::Integer: sqlite3_bind_int64(stmt, index, value.RawInteger()); break;
    case TDbValueKind::Float: sqlite3_bind_double(stmt, index, value.RawFloat()); break;
    case TDbValueKind::Text: {
      const QByteArray text = value.RawText().toUtf8();
      sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case TDbValueKind::Blob: {
      const QByteArray& blob = value.RawBlob();
      // A zero-length blob stays a blob, not NULL: constData() is never null.
      sqlite3_bind_blob64(stmt, index, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT);
      break;
    }
    case TDbValueKind::DateTime: {
      const QByteArray text = DbDateTimeText(value.RawDateTime()).toUtf8();
      sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
  }
}

// The kind is read for each value, because SQLite lets rows of one column hold different kinds.
TDbValue ColumnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return TDbValue::Integer(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return TDbValue::Float(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return TDbValue::Text(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
      const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      // The library gives a null pointer for a zero-length blob; the empty literal keeps the
      // result an empty array rather than a null one.
      return TDbValue::Blob(QByteArray(data ? data : "", sqlite3_column_bytes(stmt, column)));
    }
    default: return TDbValue::Null();
  }
}

// Errors of the file rather than of the statement: their text alone does not say which file.
bool IsFileError(int code) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xFF
  // gives 10, SQLITE_IOERR.
  switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

}  // namespace

TSQLiteConnection::~TSQLiteConnection() { Close(); }

void TSQLiteConnection::SetDatabase(const QString& database) {
  if (database == FDatabase) return;
  Close();
  FDatabase = database;
}

void TSQLiteConnection::Open() {
  // Run, LastInsertId and Changes call Open each time, so an open connection must be left as it
  // is.
  if (FDb) return;
  if (FDatabase.isEmpty()) throw EDatabaseError(QStringLiteral("Missing Database property"));
  // One connection serves one thread (the GUI thread), so the library's per-call mutex is
  // dropped; it would be taken for every value read.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (FFailIfMissing ? 0 : SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(FDatabase).constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still gives a handle, which holds the message and must be closed. The
    // text is copied before the close frees it.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    throw EDatabaseError(WithFile(message, rc));
  }
  FDb = db;
  sqlite3_extended_result_codes(FDb, 0);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
  sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
  sqlite3_busy_timeout(FDb, BusyTimeoutMs);
  // The first access reads the file's header: a file that is not a database fails here, not later.
  char* error = nullptr;
  // Foreign key checking is a setting of the connection, not of the file, so it is switched on at
  // every open. The busy time-out is already set, so this first read waits for a lock too.
  const int probe =
      sqlite3_exec(FDb, "PRAGMA foreign_keys=ON; SELECT 1 FROM sqlite_master LIMIT 1;", nullptr, nullptr, &error);
  if (probe != SQLITE_OK) {
    // Both texts belong to the library, so the message is copied before sqlite3_free and Close.
    // Close also resets FDb, which lets a later Open start afresh.
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(FDb));
    sqlite3_free(error);
    Close();
    throw EDatabaseError(WithFile(message, probe));
  }
}

void TSQLiteConnection::Close() {
  if (!FDb) return;
  // Unlike sqlite3_close, this does not refuse while statements are unfinalized; the library frees
  // the connection once the last of them is gone.
  sqlite3_close_v2(FDb);
  FDb = nullptr;
}

QString TSQLiteConnection::WithFile(const QString& message, int code) const {
  return IsFileError(code) ? message + QStringLiteral(": ") + FDatabase : message;
}

// Reads the handle's latest error, so it must run before another library call on FDb replaces it.
void TSQLiteConnection::Fail() const {
  throw EDatabaseError(WithFile(QString::fromUtf8(sqlite3_errmsg(FDb)), sqlite3_errcode(FDb)));
}

// Walks the text one statement at a time: compile, bind, step to the end, then go on from where
// compiling stopped. A failure ends the walk, but what earlier statements did stays unless an open
// transaction is rolled back.
void TSQLiteConnection::Run(const QString& sql, const TParams* params, TDataSet* result, bool* returnedColumns,
                            bool single) {
  BeginStatement(sql);
  Open();
  const QByteArray text = sql.toUtf8();
  const char* tail = text.constData();
  const char* end = tail + text.size();
  if (returnedColumns) *returnedColumns = false;
  while (tail < end) {
    sqlite3_stmt* raw = nullptr;
    const char* next = nullptr;
    int rc = sqlite3_prepare_v2(FDb, tail, int(end - tail), &raw, &next);
    if (rc != SQLITE_OK) Fail();
    tail = next;
    if (!raw) continue;  // only blanks or a comment were left
    TStatement stmt(raw);
    if (single) {
      sqlite3_stmt* further = nullptr;
      // This compiles what follows without running it. A trailing comment leaves further null and
      // passes; text that does not compile is refused too, even if it would compile after the
      // first statement had run.
      const int furtherRc = sqlite3_prepare_v2(FDb, tail, int(end - tail), &further, nullptr);
      sqlite3_finalize(further);
      if (furtherRc != SQLITE_OK || further)
        throw EDatabaseError(QStringLiteral("The text holds more than one statement"));
      single = false;
    }

    const int paramCount = sqlite3_bind_parameter_count(raw);
    for (int i = 1; i <= paramCount; ++i) {
      const char* marker = sqlite3_bind_parameter_name(raw, i);
      const TDbValue* value = nullptr;
      QString name;
      // The library returns a name with its prefix, so :id is looked up as id. A bare ? has no
      // name and goes by position: index 1 takes Value(0), counted anew in each statement.
      if (marker && *marker) {
        name = QString::fromUtf8(marker + 1);
        value = params ? params->Find(name) : nullptr;
      } else if (params && i <= params->Count()) {
        value = &params->Value(i - 1);
        name = QString::number(i);
      }
      if (!value) throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
      Bind(raw, i, *value);
    }

    const int columns = sqlite3_column_count(raw);
    // Rows of earlier statements in the text are read and dropped; the last one's are kept.
    const bool keep = result && columns > 0;
    // A statement with columns starts the result over, so its rows never mix with an earlier
    // one's. One without columns resets the flag instead: SELECT followed by DELETE makes Query
    // throw.
    if (keep) {
      result->Clear();
      for (int c = 0; c < columns; ++c)
        result->AddField(QString::fromUtf8(sqlite3_column_name(raw, c)), DeclaredType(sqlite3_column_decltype(raw, c)));
      if (returnedColumns) *returnedColumns = true;
    } else if (result && returnedColumns && columns == 0) {
      *returnedColumns = false;
    }
    bool typed = false;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      // Stepping goes on even with nothing to keep, because a statement has finished only when the
      // library reports SQLITE_DONE.
      if (!keep) continue;
      if (!typed) {
        // Expression columns have no declared type: the first row's values tell.
        for (int c = 0; c < columns; ++c)
          if (result->Fields(c).DataType() == ftUnknown)
            result->SetFieldType(c, ValueType(sqlite3_column_type(raw, c)));
        typed = true;
      }
      for (int c = 0; c < columns; ++c) result->AppendValue(ColumnValue(raw, c));
      result->EndRow();
    }
    if (rc != SQLITE_DONE) Fail();
  }
  if (result) result->First();
}

// The count is that of the latest INSERT, UPDATE or DELETE; counts of several statements in the
// text are not added up.
int TSQLiteConnection::Execute(const QString& sql, const TParams* params) {
  Run(sql, params, nullptr, nullptr);
  return sqlite3_changes(FDb);
}

int TSQLiteConnection::ExecuteOne(const QString& sql) {
  Run(sql, nullptr, nullptr, nullptr, true);
  return sqlite3_changes(FDb);
}

std::unique_ptr<TDataSet> TSQLiteConnection::Query(const QString& sql, const TParams* params) {
  auto result = std::make_unique<TDataSet>();
  bool returnedColumns = false;
  Run(sql, params, result.get(), &returnedColumns);
  // The test is on columns, not rows: a SELECT that finds nothing returns an empty set.
  if (!returnedColumns) throw EDatabaseError(CursorNotReturnedMessage());
  return result;
}

qint64 TSQLiteConnection::LastInsertId() {
  Open();
  return sqlite3_last_insert_rowid(FDb);
}

int TSQLiteConnection::Changes() {
  Open();
  return sqlite3_changes(FDb);
}

// A plain BEGIN takes no lock until the first read or write. SQLite does not nest transactions, so
// a second BEGIN before the first has ended throws.
void TSQLiteConnection::StartTransaction() { Execute(QStringLiteral("BEGIN")); }
