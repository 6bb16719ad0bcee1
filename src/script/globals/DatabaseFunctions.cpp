// The global functions on the application's database: statements run for their first value or
// their rows, the insert id and change counter, lookup refreshes, stored files written out, SQLite
// transactions, database date texts, data packets and showing a record.
#include "script/globals/ArgumentConversion.h"
#include "script/globals/DataPacket.h"
#include "script/globals/GlobalFunctions.h"

#include "platform/pascal/Host.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "forms/TdbButton.h"
#include "platform/db/MyQuery.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/db/Transaction.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UserInterface.h"
#include "script/ScriptDispatcher.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <set>

// The transaction object scripts hold; the class name is the one the script interface declares.
class TDBXSqliteTransaction : public TDbTransaction {
public:
  using TDbTransaction::TDbTransaction;
};

namespace kelvat {

using namespace globals;

namespace {

// The transactions scripts began and have not committed yet.
std::set<TDBXSqliteTransaction*>& OpenTransactions() {
  static std::set<TDBXSqliteTransaction*> open;
  return open;
}

// The statement's rows on the connection in use; the statement's own exception when it fails.
std::unique_ptr<TDataSet> RunForRows(const QString& sql) {
  if (IsMySQL) {
    auto query = std::make_unique<TMyQuery>(&MySQLConnection());
    query->SetSQL(sql);
    query->Execute();
    return query;
  }
  return SQLiteConnection().Query(sql);
}

// Offers the failure to the script, then shows the dialog unless the script took it or it is only
// the SQLite driver saying the statement returned no rows.
void ReportScriptSQLError(const TGlobalsHost& host, const QString& message, const QString& sql,
                          const QString& function) {
  const bool handled = OfferToOnSQLException(nullptr, message, sql);
  if (!handled && message != CursorNotReturnedMessage())
    ShowSQLErrorDialog(host.MainForm, message, ScriptLocation(function), sql);
}

template <class Work>
bool Attempt(Work&& work, QString& message) {
  try {
    work();
    return true;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  }
  return false;
}

TVariant SQLExecute(const TGlobalsHost& host, QList<TVariant>& args) {
  const QString sql = StrictText(Arg(args, 0));
  std::unique_ptr<TDataSet> rows;
  QString message;
  if (!Attempt([&] { rows = RunForRows(sql); }, message)) {
    ReportScriptSQLError(host, message, sql, QStringLiteral("SQLExecute"));
    return TVariant();
  }
  if (rows && rows->Active() && !rows->IsEmpty()) {
    rows->First();
    return rows->Fields(0).AsVariant();
  }
  return TVariant();
}

// Results is nil unless the statement gave a data set with columns; the data set belongs to the
// script, which frees it.
TVariant SQLQuery(const TGlobalsHost& host, QList<TVariant>& args) {
  const QString sql = StrictText(Arg(args, 0));
  if (args.size() < 2) args.resize(2);
  std::unique_ptr<TDataSet> rows;
  QString message;
  const bool ran = Attempt([&] { rows = RunForRows(sql); }, message);
  args[1] = TVariant(static_cast<TObject*>(nullptr));
  if (!ran) {
    ReportScriptSQLError(host, message, sql, QStringLiteral("SQLQuery"));
    return TVariant(0);
  }
  if (rows && rows->Active()) {
    pascal::NoteMadeByScript(rows.get());  // the script's to free
    args[1] = TVariant(static_cast<TObject*>(rows.release()));
  }
  return TVariant(0);
}

// The stored name's last part, the folders of either system dropped; nothing else may name a
// place outside the folder it is written to.
QString StoredFileName(const QString& stored) {
  const QString name = stored.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
  if (name.isEmpty() || name == u"." || name == u"..")
    throw EInOutError(QStringLiteral("Invalid file name: \"%1\"").arg(stored));
  return name;
}

TVariant SaveFileFromDataBase(QList<TVariant>& args) {
  const QString table = StrictText(Arg(args, 0));
  const QString field = StrictText(Arg(args, 1));
  const int id = Arg(args, 2).ToInteger();
  const QString sql =
      QStringLiteral("SELECT %1,%2 FROM %3 WHERE id=%4")
          .arg(QuoteIdentifier(field), QuoteIdentifier(field + QStringLiteral("_filename")), QuoteIdentifier(table))
          .arg(id);
  std::unique_ptr<TDataSet> rows = RunForRows(sql);
  if (!rows->Active() || rows->RecordCount() != 1) return TVariant(QString());
  rows->First();
  const TField& content = rows->FieldByName(field);
  if (!content.IsBlob()) return TVariant(QString());
  const QByteArray data = content.AsBytes();
  const QString stored = rows->FieldByName(field + QStringLiteral("_filename")).AsString();
  if (stored.isEmpty()) return TVariant(QString());
  // A new file of its own in the run's private folder: the user's name and extension with a
  // unique part between, never a file someone else placed there.
  const QFileInfo name(StoredFileName(stored));
  const QString suffix = name.suffix();
  const QString stem = suffix.isEmpty() ? name.fileName() : name.fileName().chopped(suffix.size() + 1);
  const QString path = NewPrivateTempFile(stem, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
    throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
  return TVariant(path);
}

TVariant BeginSQLiteTransaction() {
  auto* transaction = new TDBXSqliteTransaction(SQLiteConnection());
  OpenTransactions().insert(transaction);
  return TVariant(static_cast<TObject*>(transaction));
}

TVariant CommitSQLiteTransaction(QList<TVariant>& args) {
  auto& transaction = RequiredObjectArg<TDBXSqliteTransaction>(Arg(args, 0));
  transaction.Commit();
  OpenTransactions().erase(&transaction);
  delete &transaction;
  return TVariant(0);
}

// The database's own date-time texts, whatever the user's locale.
TVariant SQLDateTimeToDateTime(QList<TVariant>& args) {
  return TVariant::FromDate(StrToDateTime(StrictText(Arg(args, 0)), SQLDateTimeSettings()));
}

void SetPublished(TPersistent& object, const char* name, const TVariant& value) {
  if (const TPropInfo* info = object.ClassInfo().FindProperty(QString::fromLatin1(name).toUpper()))
    SetPropValue(&object, *info, value);
}

TVariant ShowRecord(const TGlobalsHost& host, QList<TVariant>& args) {
  TForm& form = RequiredObjectArg<TForm>(Arg(args, 0));
  const QString table = StrictText(Arg(args, 1));
  const int id = Arg(args, 2).ToInteger();
  QString hint;
  if (host.ShowRecord) host.ShowRecord(form, table, id, hint);
  if (!hint.isEmpty() && host.FillDictionaries) host.FillDictionaries(hint);
  return TVariant(0);
}

}  // namespace

bool RollBackScriptTransactions() {
  std::set<TDBXSqliteTransaction*> open;
  open.swap(OpenTransactions());
  if (open.empty()) return false;
  for (TDBXSqliteTransaction* transaction : open) {
    try {
      transaction->Rollback();
    } catch (const Exception&) {
      // The connection may have ended the transaction itself; nothing is left open then.
    }
    delete transaction;
  }
  UI().ShowMessage(
      QStringLiteral("The script stopped with an error inside a database transaction; "
                     "its changes were rolled back."));
  return true;
}

// The main form's FillForm with a temporary button, freed whatever the load does.
std::function<void(TForm&, const QString&, int, QString&)> ShowRecordThroughButton(
    TComponent* owner, std::function<void(int, TdbButton*, const QString&, QString&)> fillForm) {
  return [owner, fillForm = std::move(fillForm)](TForm& form, const QString& table, int id, QString& hint) {
    auto button = std::make_unique<TdbButton>(owner);
    SetPublished(*button, "dbFormName", TVariant(form.Name()));
    SetPublished(*button, "dbGeneralTable", TVariant(table));
    button->SetdbParentTable(table);
    button->SetdbParentTableId(id);
    fillForm(id, button.get(), table, hint);
  };
}

void AddDatabaseFunctions(TScriptDispatcher& d, TGlobalsHost host) {
  const QString global;
  d.AddMethod(global, QStringLiteral("SQLExecute"),
              [host](TObject*, QList<TVariant>& a) { return SQLExecute(host, a); });
  d.AddMethod(global, QStringLiteral("SQLQuery"), [host](TObject*, QList<TVariant>& a) { return SQLQuery(host, a); });
  d.AddMethod(global, QStringLiteral("UpdateDatabase"), [host](TObject*, QList<TVariant>& a) {
    if (host.FillDictionaries) host.FillDictionaries(LenientText(Arg(a, 0)));
    return TVariant(0);
  });
  d.AddMethod(global, QStringLiteral("SaveFileFromDataBase"),
              [](TObject*, QList<TVariant>& a) { return SaveFileFromDataBase(a); });
  d.AddMethod(global, QStringLiteral("BeginSQLiteTransaction"),
              [](TObject*, QList<TVariant>&) { return BeginSQLiteTransaction(); });
  d.AddMethod(global, QStringLiteral("CommitSQLiteTransaction"),
              [](TObject*, QList<TVariant>& a) { return CommitSQLiteTransaction(a); });
  d.AddMethod(global, QStringLiteral("SQLDateTimeToDateTime"),
              [](TObject*, QList<TVariant>& a) { return SQLDateTimeToDateTime(a); });
  d.AddMethod(global, QStringLiteral("DataSetToXML"), [](TObject*, QList<TVariant>& a) {
    SaveDataPacket(RequiredObjectArg<TDataSet>(Arg(a, 0)), StoredPathToNative(StrictText(Arg(a, 1)), QString()));
    return TVariant(true);
  });
  d.AddMethod(global, QStringLiteral("ShowRecord"),
              [host](TObject*, QList<TVariant>& a) { return ShowRecord(host, a); });
}

}  // namespace kelvat
