// The MySQL driver over MariaDB Connector/C: plain text queries when a statement has no
// parameters, prepared statements when it has; results stored in full and turned into typed
// values (date-time columns as date-times, the zero date as 0, binary columns as blobs).
#include "platform/db/MySQLConnection.h"

#include <cstring>
#include <limits>
#include <vector>
#include "platform/db/MariaDbLibrary.h"

namespace {

// Runs SQL over one client handle and turns the answers into data sets. Execute, Query and
// StartTransaction all end in Run, which opens the connection when needed and then either sends
// the text as it is or, with parameters, goes to RunPrepared. Both paths fetch column data as
// characters or bytes and give it to ValueOf, so the conversion rules exist once. FDb is set only
// between a successful Open and Close, and FAffected carries the last row count from Run to
// Execute and Changes. Client errors are thrown as EMySQLError with the client's own message.
constexpr unsigned BinaryCharset = 63;

bool IsBinary(const MYSQL_FIELD& field) { return field.charsetnr == BinaryCharset; }

// Picks the column's kind from its declaration. Text and binary columns share type codes, so only
// the character set tells TEXT (ftMemo) from BLOB (ftBlob), or VARCHAR from VARBINARY.
TFieldType FieldTypeOf(const MYSQL_FIELD& field) {
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR: return ftInteger;
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_BIT: return ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return ftFloat;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return ftDate;
    case MYSQL_TYPE_TIME: return ftTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return ftDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return IsBinary(field) ? ftBlob : ftMemo;
    case MYSQL_TYPE_GEOMETRY: return ftBlob;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR: return IsBinary(field) ? ftBlob : ftString;
    default: return ftString;
  }
}

// Reads up to count digits; false when none.
bool ReadNumber(const char*& p, const char* end, int& value) {
  const char* start = p;
  // Digits stop being taken once the value reaches 100000000, so the result is at most 999999999
  // and cannot overflow an int. Further digits stay unread, and a caller that expects a separator
  // next then gives up.
  value = 0;
  while (p < end && *p >= '0' && *p <= '9' && value < 100000000) value = value * 10 + (*p++ - '0');
  return p > start;
}

// Seconds and fraction "ss[.ffffff]" into milliseconds.
int ReadMillis(const char*& p, const char* end) {
  if (p >= end || *p != '.') return 0;
  ++p;
  int ms = 0, digits = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Only the first three digits count and the rest are skipped without rounding: ".123987" gives
    // 123. The loop below pads short fractions, so ".5" gives 500.
    if (digits < 3) ms = ms * 10 + (*p - '0');
    ++digits;
    ++p;
  }
  while (digits < 3) {
    ms *= 10;
    ++digits;
  }
  return ms;
}

// "yyyy-mm-dd[ hh:mm:ss[.ffffff]]"; the zero date and any date that does not exist give 0.
TDateTime ParseDateTime(const char* p, const char* end) {
  int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0;
  if (!ReadNumber(p, end, year) || p >= end || *p++ != '-' || !ReadNumber(p, end, month) || p >= end || *p++ != '-' ||
      !ReadNumber(p, end, day))
    return 0;
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return 0;
  if (p < end && (*p == ' ' || *p == 'T')) {
    ++p;
    if (ReadNumber(p, end, hour) && p < end && *p++ == ':' && ReadNumber(p, end, min) && p < end && *p++ == ':' &&
        ReadNumber(p, end, sec)) {
      const int ms = ReadMillis(p, end);
      TDateTime time = 0;
      if (TryEncodeTime(hour, min, sec, ms, time)) return date + time;
    }
  }
  // Reached when there is no time part, or when it does not parse or encode, so the date is kept
  // alone.
  return date;
}

// "[-]h+:mm:ss[.ffffff]": a duration, which may pass 24 hours.
TDateTime ParseTime(const char* p, const char* end) {
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  int hour = 0, min = 0, sec = 0;
  if (!ReadNumber(p, end, hour) || p >= end || *p++ != ':' || !ReadNumber(p, end, min) || p >= end || *p++ != ':' ||
      !ReadNumber(p, end, sec))
    return 0;
  const int ms = ReadMillis(p, end);
  // The hours are not wrapped at a day: "36:00:00" is 129600000 ms, or 1.5 days, and "-06:00:00"
  // gives -0.25. Widening hour to double first keeps a large count from overflowing int.
  const double days = ((double(hour) * 3600 + min * 60 + sec) * 1000 + ms) / double(MSecsPerDay);
  return negative ? -days : days;
}

// Converts one cell by its column type. A null pointer is SQL NULL, while an empty string comes
// with length 0 and stays a value. The length decides where the data ends, since binary data may
// hold zero bytes.
TDbValue ValueOf(const MYSQL_FIELD& field, const char* data, unsigned long length) {
  if (!data) return TDbValue::Null();
  const char* end = data + length;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
      const QByteArray text(data, qsizetype(length));
      bool ok = false;
      const qint64 value = text.toLongLong(&ok);
      if (ok) return TDbValue::Integer(value);
      return TDbValue::Float(text.toDouble());  // an unsigned BIGINT past the signed range
    }
    case MYSQL_TYPE_BIT: {
      quint64 value = 0;
      // The bytes come highest first: 0x01 0x02 gives 1 * 256 + 2 = 258. A BIT(64) with its top
      // bit set comes out as a negative integer.
      for (unsigned long i = 0; i < length; ++i) value = (value << 8) | quint8(data[i]);
      return TDbValue::Integer(qint64(value));
    }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return TDbValue::Float(QByteArray(data, qsizetype(length)).toDouble());
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return TDbValue::DateTime(ParseDateTime(data, end));
    case MYSQL_TYPE_TIME: return TDbValue::DateTime(ParseTime(data, end));
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_GEOMETRY:
      if (IsBinary(field) || field.type == MYSQL_TYPE_GEOMETRY)
        return TDbValue::Blob(QByteArray(data, qsizetype(length)));
      return TDbValue::Text(QString::fromUtf8(data, qsizetype(length)));
    default: return TDbValue::Text(QString::fromUtf8(data, qsizetype(length)));
  }
}

void AddFields(TDataSet& result, const MYSQL_FIELD* fields, unsigned count) {
  result.Clear();
  for (unsigned i = 0; i < count; ++i)
    result.AddField(QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)), FieldTypeOf(fields[i]));
}

// Owns a prepared statement and its metadata, so each throw or return in RunPrepared releases
// both. Copying is deleted because two owners would free the same handles twice.
class TStmt {
public:
  explicit TStmt(MYSQL_STMT* stmt) : FStmt(stmt) {}
  ~TStmt() {
    if (FMeta) mysql_free_result(FMeta);
    mysql_stmt_close(FStmt);
  }
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  MYSQL_STMT* FStmt;
  MYSQL_RES* FMeta = nullptr;
};

}  // namespace

TMySQLConnection::~TMySQLConnection() { Close(); }

void TMySQLConnection::SetDatabase(const QString& value) {
  // With no open connection, or with an empty name, the value is only stored, for the next Open.
  // When the switch fails, Fail throws before the assignment and the old name stays.
  if (FDb && !value.isEmpty() && value != FDatabase) {
    BeginStatement(QStringLiteral("USE `%1`").arg(QString(value).replace(QLatin1Char('`'), QLatin1String("``"))));
    if (mysql_select_db(FDb, value.toUtf8().constData()) != 0) Fail();
  }
  FDatabase = value;
}

void TMySQLConnection::Open() {
  if (FDb) return;
  MYSQL* db = mysql_init(nullptr);
  if (!db) throw EMySQLError(QStringLiteral("Out of memory"));
  mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // A time-out of zero or less becomes one second. The settings are read here, so changing them on
  // an open connection takes effect at the next real Open.
  const unsigned connectTimeout = unsigned(qMax(1, FConnectTimeout));
  const unsigned readTimeout = unsigned(qMax(1, FReadTimeout));
  const unsigned writeTimeout = unsigned(qMax(1, FWriteTimeout));
  mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(db, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  mysql_options(db, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
  // Server and Port name a network address, as the settings and the login dialog mean them.
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  // Without this the client on Unix takes the host "localhost" to mean a local socket and ignores
  // the port.
  mysql_options(db, MYSQL_OPT_PROTOCOL, &protocol);
  const QByteArray host = (FServer.isEmpty() ? QStringLiteral("localhost") : FServer).toUtf8();
  const QByteArray user = FUsername.toUtf8(), password = FPassword.toUtf8(), database = FDatabase.toUtf8();
  // CLIENT_MULTI_RESULTS lets a CALL return result sets; it does not allow several statements in
  // one text. A null database name connects with none selected.
  if (!mysql_real_connect(db, host.constData(), user.constData(), password.constData(),
                          FDatabase.isEmpty() ? nullptr : database.constData(), unsigned(FPort), nullptr,
                          CLIENT_MULTI_RESULTS)) {
    // The message lives in the handle, so it is copied before mysql_close frees it. FDb is still
    // null, and a later Open starts afresh.
    const QString message = QString::fromUtf8(mysql_error(db));
    mysql_close(db);
    throw EMySQLError(message);
  }
  FDb = db;
}

void TMySQLConnection::Close() {
  if (!FDb) return;
  mysql_close(FDb);
  FDb = nullptr;
}

void TMySQLConnection::Fail() const { throw EMySQLError(QString::fromUtf8(mysql_error(FDb))); }

bool TMySQLConnection::NoBackslashEscapes() const {
  return FDb && (FDb->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
}

QStringList TMySQLConnection::GetDatabaseNames() {
  auto names = Query(QStringLiteral("SHOW DATABASES"));
  QStringList result;
  for (names->First(); !names->Eof(); names->Next()) result.append(names->Fields(0).AsString());
  return result;
}

void TMySQLConnection::Run(const QString& sql, const TParams* params, TDataSet* result) {
  BeginStatement(sql);
  Open();
  if (params && !params->IsEmpty()) {
    RunPrepared(sql, *params, result);
    return;
  }
  const QByteArray text = sql.toUtf8();
  if (mysql_real_query(FDb, text.constData(), (unsigned long)text.size()) != 0) Fail();
  bool first = true;
  int status = 0;
  // Each result has to be fetched and freed before the connection accepts another statement, even
  // if the caller wants no rows. A CALL may bring several row sets plus a final status; only the
  // first row set fills the result.
  do {
    MYSQL_RES* res = mysql_store_result(FDb);
    if (res) {
      if (result && first) {
        const unsigned count = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        AddFields(*result, fields, count);
        result->ReserveRows(int(mysql_num_rows(res)));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
          const unsigned long* lengths = mysql_fetch_lengths(res);
          for (unsigned i = 0; i < count; ++i) result->AppendValue(ValueOf(fields[i], row[i], lengths[i]));
          result->EndRow();
        }
        first = false;
      }
      mysql_free_result(res);
    } else if (mysql_field_count(FDb) != 0) {
      // Columns were announced but no result came, so storing it failed. With no columns the
      // statement simply returns no rows.
      Fail();
    } else {
      FAffected = qint64(mysql_affected_rows(FDb));
    }
    status = mysql_next_result(FDb);
    // Above zero is an error, zero means another result waits, and -1 ends the loop.
    if (status > 0) Fail();
  } while (status == 0);
  if (result) result->First();
}

void TMySQLConnection::RunPrepared(const QString& sql, const TParams& params, TDataSet* result) {
  // The scan must split literals as the server does in this session, hence the sql_mode check; Run
  // has already opened the connection. A name used twice appears twice in Names and gets two
  // binds.
  const TPositionalSql positional = ToPositionalParams(sql, !NoBackslashEscapes());
  TStmt stmt(mysql_stmt_init(FDb));
  if (!stmt.FStmt) Fail();
  auto failStmt = [&]() -> void { throw EMySQLError(QString::fromUtf8(mysql_stmt_error(stmt.FStmt))); };
  const QByteArray text = positional.Sql.toUtf8();
  if (mysql_stmt_prepare(stmt.FStmt, text.constData(), (unsigned long)text.size()) != 0) failStmt();

  const int count = positional.Names.size();
  // The binds keep raw pointers into the three vectors below until mysql_stmt_execute, so all are
  // sized up front and not resized.
  std::vector<MYSQL_BIND> binds(static_cast<size_t>(count));
  std::vector<QByteArray> buffers(static_cast<size_t>(count));
  std::vector<qint64> integers(static_cast<size_t>(count));
  std::vector<double> floats(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TDbValue* value = params.Find(positional.Names[i]);
    if (!value) throw EMySQLError(QStringLiteral("No value for parameter '%1'").arg(positional.Names[i]));
    MYSQL_BIND& bind = binds[size_t(i)];
    std::memset(&bind, 0, sizeof bind);
    switch (value->Kind()) {
      case TDbValueKind::Null: bind.buffer_type = MYSQL_TYPE_NULL; break;
      case TDbValueKind::Integer:
        integers[size_t(i)] = value->RawInteger();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &integers[size_t(i)];
        break;
      case TDbValueKind::Float:
        floats[size_t(i)] = value->RawFloat();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &floats[size_t(i)];
        break;
      case TDbValueKind::Text:
      case TDbValueKind::DateTime:
        // Date-times go as text, such as "2024-03-05 14:30:00.000", and the server converts them
        // to the type it needs.
        buffers[size_t(i)] = value->Kind() == TDbValueKind::Text ? value->RawText().toUtf8()
                                                                 : DbDateTimeText(value->RawDateTime()).toUtf8();
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = buffers[size_t(i)].data();
        bind.buffer_length = (unsigned long)buffers[size_t(i)].size();
        break;
      case TDbValueKind::Blob:
        buffers[size_t(i)] = value->RawBlob();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        bind.buffer = buffers[size_t(i)].data();
        bind.buffer_length = (unsigned long)buffers[size_t(i)].size();
        break;
    }
  }
  if (count > 0 && mysql_stmt_bind_param(stmt.FStmt, binds.data()) != 0) failStmt();
  if (mysql_stmt_execute(stmt.FStmt) != 0) failStmt();

  stmt.FMeta = mysql_stmt_result_metadata(stmt.FStmt);
  if (!stmt.FMeta) {
    FAffected = qint64(mysql_stmt_affected_rows(stmt.FStmt));
    if (result) result->Clear();
    return;
  }
  my_bool updateMaxLength = 1;
  // Must be set before the result is stored, because storing is when the client measures
  // max_length, which sizes the buffers below.
  mysql_stmt_attr_set(stmt.FStmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
  if (mysql_stmt_store_result(stmt.FStmt) != 0) failStmt();
  const unsigned columns = mysql_num_fields(stmt.FMeta);
  const MYSQL_FIELD* fields = mysql_fetch_fields(stmt.FMeta);
  // Every column arrives as text (or bytes) and goes through the same conversion as a plain query.
  std::vector<MYSQL_BIND> out(columns);
  std::vector<QByteArray> data(columns);
  std::vector<unsigned long> lengths(columns);
  std::vector<my_bool> nulls(columns);
  for (unsigned c = 0; c < columns; ++c) {
    data[c].resize(qsizetype(qMax<unsigned long>(fields[c].max_length, 64) + 1));
    MYSQL_BIND& bind = out[c];
    std::memset(&bind, 0, sizeof bind);
    bind.buffer_type = IsBinary(fields[c]) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
    bind.buffer = data[c].data();
    bind.buffer_length = (unsigned long)data[c].size();
    bind.length = &lengths[c];
    bind.is_null = &nulls[c];
  }
  if (mysql_stmt_bind_result(stmt.FStmt, out.data()) != 0) failStmt();
  // Rows collect here first, so a fetch that fails midway leaves the caller's result as it was.
  TDataSet rows;
  AddFields(rows, fields, columns);
  rows.ReserveRows(int(mysql_stmt_num_rows(stmt.FStmt)));
  int rc;
  // A truncated row is still a row; the length check below finds the cell that did not fit.
  while ((rc = mysql_stmt_fetch(stmt.FStmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {
    for (unsigned c = 0; c < columns; ++c) {
      if (nulls[c]) {
        rows.AppendValue(TDbValue::Null());
        continue;
      }
      if (lengths[c] > out[c].buffer_length) {
        // Longer than the buffer: fetch this one value again in full.
        QByteArray full(qsizetype(lengths[c]), '\0');
        MYSQL_BIND again = out[c];
        again.buffer = full.data();
        again.buffer_length = lengths[c];
        if (mysql_stmt_fetch_column(stmt.FStmt, &again, c, 0) != 0) failStmt();
        rows.AppendValue(ValueOf(fields[c], full.constData(), lengths[c]));
      } else {
        rows.AppendValue(ValueOf(fields[c], data[c].constData(), lengths[c]));
      }
    }
    rows.EndRow();
  }
  if (rc != MYSQL_NO_DATA) failStmt();
  if (result) result->Assign(std::move(rows));
}

int TMySQLConnection::Execute(const QString& sql, const TParams* params) {
  Run(sql, params, nullptr);
  // CLIENT_FOUND_ROWS is not set in Open, so an UPDATE counts the rows it changed, not those it
  // matched: writing a value already there counts 0.
  return int(FAffected);
}

std::unique_ptr<TDataSet> TMySQLConnection::Query(const QString& sql, const TParams* params) {
  auto result = std::make_unique<TDataSet>();
  Run(sql, params, result.get());
  return result;
}

qint64 TMySQLConnection::LastInsertId() {
  // On a closed connection this opens a new one, where nothing has been inserted yet and the id is
  // 0.
  Open();
  return qint64(mysql_insert_id(FDb));
}

int TMySQLConnection::Changes() { return int(FAffected); }

void TMySQLConnection::StartTransaction() { Execute(QStringLiteral("START TRANSACTION")); }
