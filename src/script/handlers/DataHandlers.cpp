// Handlers of the registry, the database classes, the report classes and the printer: most
// forward to the object's own operation (bound from the member); reads return their values with
// their own kinds (currency, date-time, Boolean), and objects are taken only as objects of their
// class.
#include "script/handlers/DataHandlers.h"

#include "platform/db/MyQuery.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/Params.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/report/Report.h"
#include "platform/report/export/ReportExports.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "script/ScriptDispatcher.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/ObjectLifetime.h"
#include "script/services/Printer.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;
using TCall = TScriptDispatcher::TCall;

// Taking a TObject* turns a pointer to a derived class into the base pointer at the call, so the
// Create rows below hand over their new object without a cast.
TVariant Obj(TObject* object) { return TVariant(object); }

// A hand-written method of T: it takes the arguments and answers; T checked first.
template <class T, class F>
TCall On(F f) {
  // The wrapper stores its own copy of f and runs it long after the registering function has
  // returned, so f must not capture that function's locals by reference. Self<T> is evaluated on
  // each call, before f's body, which therefore works on a T& and needs no cast of its own.
  return [f](TObject* self, TArgs& a) -> TVariant { return f(Self<T>(self), a); };
}

// Binds the registry class. Rows whose member already takes and gives plain kinds go through
// BoundCall; the currency and date reads are written by hand because their result has to be
// wrapped in a particular kind of variant.
void AddRegistry(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TRegistry");
  using R = TRegistry;
  // This helper captures cls and d by reference, which holds because it is used only while this
  // function runs. What outlives it is the code object, which is moved into the dispatcher.
  auto call = [&](const char* name, TCall code) { d.AddMethod(cls, QString::fromLatin1(name), std::move(code)); };
  // Both parameters are ignored: a constructor call has no object to work on yet, and this one
  // takes no owner.
  call("Create", [](TObject*, TArgs&) { return Obj(new TRegistry); });
  call("OpenKey", BoundCall<&R::OpenKey>());
  call("CloseKey", BoundCall<&R::CloseKey>());
  call("DeleteKey", BoundCall<&R::DeleteKey>());
  call("DeleteValue", BoundCall<&R::DeleteValue>());
  call("KeyExists", BoundCall<&R::KeyExists>());
  call("ValueExists", BoundCall<&R::ValueExists>());
  call("RenameValue", BoundCall<&R::RenameValue>());
  call("ReadString", BoundCall<&R::ReadString>());
  call("ReadInteger", BoundCall<&R::ReadInteger>());
  call("ReadBool", BoundCall<&R::ReadBool>());
  call("ReadFloat", BoundCall<&R::ReadFloat>());
  call("WriteString", BoundCall<&R::WriteString>());
  call("WriteInteger", BoundCall<&R::WriteInteger>());
  call("WriteBool", BoundCall<&R::WriteBool>());
  call("WriteFloat", BoundCall<&R::WriteFloat>());
  // Currency amounts and date-times keep their kinds on the way out and in.
  call("ReadCurrency", On<R>([](R& r, TArgs& a) { return TVariant(r.ReadCurrency(a.value(0).ToString())); }));
  // QList::value gives a default TVariant for an index past the end, so a call with too few
  // arguments reaches the conversions with an empty value instead of reading outside the list. The
  // same holds for the other a.value calls in these handlers.
  call("WriteCurrency", On<R>([](R& r, TArgs& a) {
         r.WriteCurrency(a.value(0).ToString(), a.value(1).ToCurrency());
         return TVariant();
       }));
  // The three names share one reader: each returns what ReadDateTime gives, and FromDate marks it
  // as a date so that the script does not see a bare number.
  for (const char* read : {"ReadDate", "ReadDateTime", "ReadTime"})
    call(read, On<R>([](R& r, TArgs& a) { return TVariant::FromDate(r.ReadDateTime(a.value(0).ToString())); }));
  // The writers mirror the readers: all three names store through WriteDateTime, so a value
  // written under one name can be read under another.
  for (const char* write : {"WriteDate", "WriteDateTime", "WriteTime"}) call(write, BoundCall<&R::WriteDateTime>());
  // The root key reads back as the signed 32-bit value of the HKEY_ constants, so a script's
  // "Reg.RootKey = HKEY_CURRENT_USER" holds; it is taken back from either form.
  d.AddProperty(
      cls, QStringLiteral("RootKey"), [](TObject* self) { return TVariant(qint32(quint32(Self<R>(self).RootKey()))); },
      [](TObject* self, const TVariant& v) { Self<R>(self).SetRootKey(HKEY(quint32(v.ToInt64()))); });
  d.AddProperty(cls, QStringLiteral("Access"), BoundGet<&R::Access>(), BoundSet<&R::SetAccess>());
}

// Binds the connection and the query. A script creates both, sets the query's Connection, fills
// its SQL and then calls Execute before it walks the rows with First, Next and Last.
void AddMySQL(TScriptDispatcher& d) {
  const QString conn = QStringLiteral("TMyConnection"), query = QStringLiteral("TMyQuery");
  using C = TMySQLConnection;
  using Q = TMyQuery;
  // The first argument is the owner passed to the constructor, and it is taken only as a
  // TComponent.
  d.AddMethod(conn, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TMySQLConnection(ObjectArg<TComponent>(a.value(0)))); });
  AddFree<C>(d, conn, {"Free"});
  // The script's names differ from the members: Connect runs Open, and Disconnect runs Close.
  d.AddMethod(conn, QStringLiteral("Connect"), BoundCall<&C::Open>());
  d.AddMethod(conn, QStringLiteral("Disconnect"), BoundCall<&C::Close>());
  // One statement without parameters; the rows it changed are not asked for.
  d.AddMethod(conn, QStringLiteral("ExecSQL"), On<C>([](C& c, TArgs& a) {
                // The result of Execute is dropped on purpose, and the script gets an empty
                // variant.
                c.Execute(a.value(0).ToString());
                return TVariant();
              }));

  d.AddMethod(query, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TMyQuery(ObjectArg<TComponent>(a.value(0)))); });
  AddFree<Q>(d, query, {"Free"});
  d.AddMethod(query, QStringLiteral("Execute"), BoundCall<&Q::Execute>());
  d.AddMethod(query, QStringLiteral("Next"), BoundCall<&Q::Next>());
  d.AddMethod(query, QStringLiteral("First"), BoundCall<&Q::First>());
  d.AddMethod(query, QStringLiteral("Last"), BoundCall<&Q::Last>());
  d.AddMethod(query, QStringLiteral("FieldByName"), BoundCall<&Q::FieldByName>());
  // There is no setter here: a script reads the SQL object and works on it, but cannot put another
  // in its place.
  d.AddProperty(query, QStringLiteral("SQL"), BoundGet<&Q::SQL>());
  d.AddProperty(query, QStringLiteral("Connection"), BoundGet<&Q::Connection>(), BoundSet<&Q::SetConnection>());
}

// The class library's field types by ordinal, as scripts name them (ftString = 1, ftBlob = 15),
// in the database layer's terms.
TFieldType FieldTypeOf(int ordinal) {
  // The cases are grouped by result, not by number, and several ordinals share one type: 24 falls
  // through to ftString, while 3 and 14 both give ftInteger. The ordinal has to be mapped this way
  // and not cast to TFieldType.
  switch (ordinal) {
    case 1:
    case 23:
    case 24: return ftString;
    case 2:
    case 3:
    case 4:
    case 5:
    case 14: return ftInteger;
    case 25: return ftLargeint;
    case 6:
    case 7:
    case 8:
    case 37: return ftFloat;
    case 9: return ftDate;
    case 10: return ftTime;
    case 11:
    case 36: return ftDateTime;
    case 16:
    case 18:
    case 39: return ftMemo;
    case 12:
    case 13:
    case 15:
    case 17:
    case 21:
    case 30:
    case 31: return ftBlob;
    // An ordinal without a case, such as 0 or 38, raises no error here; the caller passes
    // ftUnknown on to the parameter.
    default: return ftUnknown;
  }
}

void AddParams(TScriptDispatcher& d) {
  d.AddMethod(QStringLiteral("TParam"), QStringLiteral("LoadFromStream"), On<TParam>([](TParam& p, TArgs& a) {
                // The stream is required, while the type goes through FieldTypeOf: ordinal 15
                // loads the parameter as ftBlob.
                p.LoadFromStream(RequiredObjectArg<TStream>(a.value(0)), FieldTypeOf(a.value(1).ToInteger()));
                return TVariant();
              }));
  // The owner is no component that frees it: the script frees the list.
  d.AddMethod(QStringLiteral("TParams"), QStringLiteral("Create"), [](TObject*, TArgs&) { return Obj(new TParams); });
  d.AddMethod(QStringLiteral("TParams"), QStringLiteral("CreateParam"), On<TParams>([](TParams& p, TArgs& a) {
                // CreateParam returns a reference, and its address goes to the script, so later
                // changes act on the list's own parameter and not on a copy. The script must not
                // use it after the list is freed.
                return Obj(&p.CreateParam(FieldTypeOf(a.value(0).ToInteger()), a.value(1).ToString()));
              }));
  // The script's class name is TSQLConnection, but the object behind it has to be a
  // TSQLiteConnection.
  d.AddMethod(QStringLiteral("TSQLConnection"), QStringLiteral("Execute"), BoundCall<&TSQLiteConnection::Execute>());
}

// A script reaches the data set list through the report's read-only DataSets property, then calls
// Add or Clear on the object it gets.
void AddReports(TScriptDispatcher& d) {
  const QString dataset = QStringLiteral("TfrxDBDataset"), sets = QStringLiteral("TfrxReportDataSets"),
                report = QStringLiteral("TfrxReport");
  d.AddMethod(dataset, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TfrxDBDataset(ObjectArg<TComponent>(a.value(0)))); });
  // Two names lead to the same release, so a script may call either Free or Destroy, but only once
  // for an object.
  AddFree<TfrxDBDataset>(d, dataset, {"Free", "Destroy"});
  d.AddMethod(sets, QStringLiteral("Add"), BoundCall<&TfrxReportDataSets::Add>());
  d.AddMethod(sets, QStringLiteral("Clear"), BoundCall<&TfrxReportDataSets::Clear>());
  d.AddMethod(report, QStringLiteral("DesignReport"), BoundCall<&TfrxReport::DesignReport>());
  d.AddMethod(report, QStringLiteral("PrepareReport"), BoundCall<&TfrxReport::PrepareReport>());
  d.AddMethod(report, QStringLiteral("Export"), BoundCall<&TfrxReport::Export>());
  d.AddProperty(report, QStringLiteral("DataSets"), BoundGet<&TfrxReport::DataSets>());
  // The property belongs to the JPEG export in scripts, yet its getter and setter are members of
  // TfrxImageExport.
  d.AddProperty(QStringLiteral("TfrxJPEGExport"), QStringLiteral("SeparateFiles"),
                BoundGet<&TfrxImageExport::SeparateFiles>(), BoundSet<&TfrxImageExport::SetSeparateFiles>());
}

void AddPrinter(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TPrinter");
  using P = TPrinter;
  auto call = [&](const char* name, TCall code) { d.AddMethod(cls, QString::fromLatin1(name), std::move(code)); };
  call("Abort", BoundCall<&P::Abort>());
  call("BeginDoc", BoundCall<&P::BeginDoc>());
  call("EndDoc", BoundCall<&P::EndDoc>());
  call("NewPage", BoundCall<&P::NewPage>());
  call("Refresh", BoundCall<&P::Refresh>());
  // A property registered without a third argument passes an empty setter; only the rows from
  // Copies on supply one.
  auto prop = [&](const char* name, TScriptDispatcher::TGet get, TScriptDispatcher::TSet set = {}) {
    d.AddProperty(cls, QString::fromLatin1(name), std::move(get), std::move(set));
  };
  prop("Aborted", BoundGet<&P::Aborted>());
  prop("Printing", BoundGet<&P::Printing>());
  prop("Canvas", BoundGet<&P::Canvas>());
  prop("Fonts", BoundGet<&P::Fonts>());
  prop("Printers", BoundGet<&P::Printers>());
  prop("Handle", BoundGet<&P::Handle>());
  prop("PageWidth", BoundGet<&P::PageWidth>());
  prop("PageHeight", BoundGet<&P::PageHeight>());
  prop("Copies", BoundGet<&P::Copies>(), BoundSet<&P::SetCopies>());
  // The number is compared instead of cast, so SetOrientation receives one of the two named
  // values: anything other than poLandscape, a negative number included, selects portrait.
  prop("Orientation", BoundGet<&P::Orientation>(), [](TObject* self, const TVariant& v) {
    Self<P>(self).SetOrientation(v.ToInteger() == poLandscape ? poLandscape : poPortrait);
  });
  prop("PrinterIndex", BoundGet<&P::PrinterIndex>(), BoundSet<&P::SetPrinterIndex>());
  prop("Title", BoundGet<&P::Title>(), BoundSet<&P::SetTitle>());
}

}  // namespace

// No class name is registered by two of these functions, so their order does not matter. The mail
// classes are separate and need a call of AddMailHandlers.
void AddDataHandlers(TScriptDispatcher& d) {
  AddRegistry(d);
  AddMySQL(d);
  AddParams(d);
  AddReports(d);
  AddPrinter(d);
}

}  // namespace kelvat
