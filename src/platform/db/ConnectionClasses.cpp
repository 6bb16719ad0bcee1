// Type information of the data-access components, under the class names scripts and the form
// loader know them by: TSQLConnection for the SQLite file, TMyConnection for the MySQL server,
// TDataSet for result sets and TMyQuery for the MySQL query component.
#include "platform/db/MyQuery.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/rtl/TypeInfo.h"

// Each function here builds one TClassInfo on its first call and returns that same object ever
// after. The parent argument calls the parent's StaticClassInfo, so asking for a derived class
// builds its ancestors first, whatever order the source files are initialised in. The builder
// pairs a script-visible name with a getter and a setter, and a null setter marks a member that
// has no way to be written. Creatable is set on the two driver connections and the query, but not
// on TDbConnection, whose pure virtual methods rule out an instance.
const TClassInfo& TDbConnection::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDbConnection>(QStringLiteral("TCustomConnection"), &TComponent::StaticClassInfo())
          .Boolean(QStringLiteral("Connected"), &TDbConnection::Connected, &TDbConnection::SetConnected)
          .Build();
  return info;
}

// Adds no properties of its own: Connected comes from the parent's information, and setting it
// ends in this class's own Open or Close, because SetConnected calls those virtuals.
const TClassInfo& TSQLiteConnection::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSQLiteConnection>(QStringLiteral("TSQLConnection"), &TDbConnection::StaticClassInfo())
          .Creatable()
          .Build();
  return info;
}

const TClassInfo& TMySQLConnection::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMySQLConnection>(QStringLiteral("TMyConnection"), &TDbConnection::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Server"), &TMySQLConnection::Server, &TMySQLConnection::SetServer)
          .Integer(QStringLiteral("Port"), &TMySQLConnection::Port, &TMySQLConnection::SetPort)
          .String(QStringLiteral("Username"), &TMySQLConnection::Username, &TMySQLConnection::SetUsername)
          .String(QStringLiteral("Password"), &TMySQLConnection::Password, &TMySQLConnection::SetPassword)
          .String(QStringLiteral("Database"), &TMySQLConnection::Database, &TMySQLConnection::SetDatabase)
          .Boolean(QStringLiteral("LoginPromt"), &TMySQLConnection::LoginPrompt, &TMySQLConnection::SetLoginPrompt)
          .Build();
  return info;
}

// Registers members in two tables, the builder's own properties and the Script list, and they
// differ: RecordCount is in both, Eof and Active only in the first, Bof, RecNo, FieldCount and
// Fields only in the second. A new member has to go into the table its readers use.
const TClassInfo& TDataSet::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDataSet>(QStringLiteral("TDataSet"), &TComponent::StaticClassInfo())
          .Integer(QStringLiteral("RecordCount"), &TDataSet::RecordCount, nullptr)
          .Boolean(QStringLiteral("Eof"), &TDataSet::Eof, nullptr)
          .Boolean(QStringLiteral("Active"), &TDataSet::Active, nullptr)
          .Script(
              TScriptMembersOf<TDataSet>()
                  .Method(QStringLiteral("procedure First"), &TDataSet::First)
                  .Method(QStringLiteral("procedure Next"), &TDataSet::Next)
                  .Method(QStringLiteral("procedure Prior"), &TDataSet::Prior)
                  .Method(QStringLiteral("procedure Last"), &TDataSet::Last)
                  .Method(QStringLiteral("function IsEmpty: Boolean"), &TDataSet::IsEmpty)
                  .Method(QStringLiteral("function FieldByName(const FieldName: string): TField"),
                          [](TObject* self, TVariant* a, int) -> TVariant {
                            // FieldByName returns a reference, so this wrapper turns it into an
                            // object pointer for the variant. The data set still owns the field,
                            // and the pointer dies with the next Clear or Assign. The argument
                            // count is ignored, so a[0] relies on the declared signature having
                            // its one parameter. An unknown name raises EDatabaseError here, while
                            // FindField returns null.
                            return TVariant(
                                static_cast<TObject*>(&static_cast<TDataSet*>(self)->FieldByName(a[0].ToString())));
                          })
                  .Method(QStringLiteral("function FindField(const FieldName: string): TField"), &TDataSet::FindField)
                  .Property(QStringLiteral("RecordCount"), QStringLiteral("Integer"), &TDataSet::RecordCount, nullptr)
                  .Property(QStringLiteral("Bof"), QStringLiteral("Boolean"), &TDataSet::Bof, nullptr)
                  .Property(QStringLiteral("RecNo"), QStringLiteral("Integer"), &TDataSet::RecNo, nullptr)
                  .Property(QStringLiteral("FieldCount"), QStringLiteral("Integer"), &TDataSet::FieldCount, nullptr)
                  .Property(QStringLiteral("Fields"), QStringLiteral("TFields"), &TDataSet::FieldList, nullptr))
          .Build();
  return info;
}

// With TDataSet as parent, the cursor and field members registered above need no repeating here.
// Connection is typed as TMySQLConnection, not the common base.
const TClassInfo& TMyQuery::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMyQuery>(QStringLiteral("TMyQuery"), &TDataSet::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("SQL"), &TMyQuery::SQLText, &TMyQuery::SetSQL)
          .Object<TMySQLConnection>(QStringLiteral("Connection"), &TMyQuery::Connection, &TMyQuery::SetConnection)
          .Build();
  return info;
}
