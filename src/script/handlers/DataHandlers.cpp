// Handlers of the registry, the database classes, the report classes and the printer: most
// forward to the object's own operation; reads return their values with their own kinds
// (currency, date-time, Boolean), and objects are taken only as objects of their class.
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
#include "script/handlers/ObjectLifetime.h"
#include "script/services/Printer.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;
using TCall = TScriptDispatcher::TCall;

TVariant Obj(TObject* object) { return TVariant(object); }

// A method of T that takes the arguments and answers; T checked first.
template <class T, class F>
TCall On(F f) {
  return [f](TObject* self, TArgs& a) -> TVariant { return f(Self<T>(self), a); };
}

template <class T, class F>
void Method(TScriptDispatcher& d, const QString& cls, const char* name, F f) {
  d.AddMethod(cls, QString::fromLatin1(name), On<T>(f));
}

void AddRegistry(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TRegistry");
  using R = TRegistry;
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs&) { return Obj(new TRegistry); });
  auto name = [](const TArgs& a, int i = 0) { return a.value(i).ToString(); };
  Method<R>(d, cls, "OpenKey", [=](R& r, TArgs& a) { return TVariant(r.OpenKey(name(a), a.value(1).ToBoolean())); });
  Method<R>(d, cls, "CloseKey", [](R& r, TArgs&) { r.CloseKey(); return TVariant(); });
  Method<R>(d, cls, "DeleteKey", [=](R& r, TArgs& a) { return TVariant(r.DeleteKey(name(a))); });
  Method<R>(d, cls, "DeleteValue", [=](R& r, TArgs& a) { return TVariant(r.DeleteValue(name(a))); });
  Method<R>(d, cls, "KeyExists", [=](R& r, TArgs& a) { return TVariant(r.KeyExists(name(a))); });
  Method<R>(d, cls, "ValueExists", [=](R& r, TArgs& a) { return TVariant(r.ValueExists(name(a))); });
  Method<R>(d, cls, "RenameValue", [=](R& r, TArgs& a) { r.RenameValue(name(a), name(a, 1)); return TVariant(); });
  Method<R>(d, cls, "ReadString", [=](R& r, TArgs& a) { return TVariant(r.ReadString(name(a))); });
  Method<R>(d, cls, "ReadInteger", [=](R& r, TArgs& a) { return TVariant(r.ReadInteger(name(a))); });
  Method<R>(d, cls, "ReadBool", [=](R& r, TArgs& a) { return TVariant(r.ReadBool(name(a))); });
  Method<R>(d, cls, "ReadFloat", [=](R& r, TArgs& a) { return TVariant(r.ReadFloat(name(a))); });
  Method<R>(d, cls, "ReadCurrency", [=](R& r, TArgs& a) { return TVariant(r.ReadCurrency(name(a))); });
  for (const char* read : {"ReadDate", "ReadDateTime", "ReadTime"})
    Method<R>(d, cls, read, [=](R& r, TArgs& a) { return TVariant::FromDate(r.ReadDateTime(name(a))); });
  // The writes take the name and the value converted to the kind they store.
  auto write = [&](const char* method, void (*store)(R&, const QString&, const TVariant&)) {
    Method<R>(d, cls, method, [=](R& r, TArgs& a) {
      store(r, name(a), a.value(1));
      return TVariant();
    });
  };
  write("WriteString", [](R& r, const QString& n, const TVariant& v) { r.WriteString(n, v.ToString()); });
  write("WriteInteger", [](R& r, const QString& n, const TVariant& v) { r.WriteInteger(n, v.ToInteger()); });
  write("WriteBool", [](R& r, const QString& n, const TVariant& v) { r.WriteBool(n, v.ToBoolean()); });
  write("WriteFloat", [](R& r, const QString& n, const TVariant& v) { r.WriteFloat(n, v.ToDouble()); });
  write("WriteCurrency", [](R& r, const QString& n, const TVariant& v) { r.WriteCurrency(n, v.ToCurrency()); });
  for (const char* method : {"WriteDate", "WriteDateTime", "WriteTime"})
    write(method, [](R& r, const QString& n, const TVariant& v) { r.WriteDateTime(n, v.ToDouble()); });
  // The root key reads back as the signed 32-bit value of the HKEY_ constants, so a script's
  // "Reg.RootKey = HKEY_CURRENT_USER" holds; it is taken back from either form.
  d.AddProperty(
      cls, QStringLiteral("RootKey"), [](TObject* self) { return TVariant(qint32(quint32(Self<R>(self).RootKey()))); },
      [](TObject* self, const TVariant& v) { Self<R>(self).SetRootKey(HKEY(quint32(v.ToInt64()))); });
  d.AddProperty(
      cls, QStringLiteral("Access"), [](TObject* self) { return TVariant(qint64(Self<R>(self).Access())); },
      [](TObject* self, const TVariant& v) { Self<R>(self).SetAccess(quint32(v.ToInt64())); });
}

void AddMySQL(TScriptDispatcher& d) {
  const QString conn = QStringLiteral("TMyConnection"), query = QStringLiteral("TMyQuery");
  using C = TMySQLConnection;
  using Q = TMyQuery;
  d.AddMethod(conn, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TMySQLConnection(ObjectArg<TComponent>(a.value(0)))); });
  AddFree<C>(d, conn, {"Free"});
  Method<C>(d, conn, "Connect", [](C& c, TArgs&) { c.Open(); return TVariant(); });
  Method<C>(d, conn, "Disconnect", [](C& c, TArgs&) { c.Close(); return TVariant(); });
  Method<C>(d, conn, "ExecSQL", [](C& c, TArgs& a) {
    c.Execute(a.value(0).ToString());
    return TVariant();
  });

  d.AddMethod(query, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TMyQuery(ObjectArg<TComponent>(a.value(0)))); });
  AddFree<Q>(d, query, {"Free"});
  Method<Q>(d, query, "Execute", [](Q& q, TArgs&) { q.Execute(); return TVariant(); });
  Method<Q>(d, query, "Next", [](Q& q, TArgs&) { q.Next(); return TVariant(); });
  Method<Q>(d, query, "First", [](Q& q, TArgs&) { q.First(); return TVariant(); });
  Method<Q>(d, query, "Last", [](Q& q, TArgs&) { q.Last(); return TVariant(); });
  Method<Q>(d, query, "FieldByName", [](Q& q, TArgs& a) { return Obj(&q.FieldByName(a.value(0).ToString())); });
  d.AddProperty(query, QStringLiteral("SQL"), [](TObject* self) { return Obj(Self<Q>(self).SQL()); });
  d.AddProperty(
      query, QStringLiteral("Connection"), [](TObject* self) { return Obj(Self<Q>(self).Connection()); },
      [](TObject* self, const TVariant& v) { Self<Q>(self).SetConnection(ObjectArg<C>(v)); });
}

// The class library's field types by ordinal, as scripts name them (ftString = 1, ftBlob = 15),
// in the database layer's terms.
TFieldType FieldTypeOf(int ordinal) {
  switch (ordinal) {
    case 1: case 23: case 24: return ftString;
    case 2: case 3: case 4: case 5: case 14: return ftInteger;
    case 25: return ftLargeint;
    case 6: case 7: case 8: case 37: return ftFloat;
    case 9: return ftDate;
    case 10: return ftTime;
    case 11: case 36: return ftDateTime;
    case 16: case 18: case 39: return ftMemo;
    case 12: case 13: case 15: case 17: case 21: case 30: case 31: return ftBlob;
    default: return ftUnknown;
  }
}

void AddParams(TScriptDispatcher& d) {
  d.AddMethod(QStringLiteral("TParam"), QStringLiteral("LoadFromStream"), On<TParam>([](TParam& p, TArgs& a) {
                p.LoadFromStream(RequiredObjectArg<TStream>(a.value(0)), FieldTypeOf(a.value(1).ToInteger()));
                return TVariant();
              }));
  // The owner is no component that frees it: the script frees the list.
  d.AddMethod(QStringLiteral("TParams"), QStringLiteral("Create"), [](TObject*, TArgs&) { return Obj(new TParams); });
  d.AddMethod(QStringLiteral("TParams"), QStringLiteral("CreateParam"), On<TParams>([](TParams& p, TArgs& a) {
                return Obj(&p.CreateParam(FieldTypeOf(a.value(0).ToInteger()), a.value(1).ToString()));
              }));
  d.AddMethod(QStringLiteral("TSQLConnection"), QStringLiteral("Execute"),
              On<TSQLiteConnection>([](TSQLiteConnection& c, TArgs& a) {
                return TVariant(c.Execute(a.value(0).ToString(), ObjectArg<TParams>(a.value(1))));
              }));
}

void AddReports(TScriptDispatcher& d) {
  const QString dataset = QStringLiteral("TfrxDBDataset"), report = QStringLiteral("TfrxReport");
  d.AddMethod(dataset, QStringLiteral("Create"),
              [](TObject*, TArgs& a) { return Obj(new TfrxDBDataset(ObjectArg<TComponent>(a.value(0)))); });
  AddFree<TfrxDBDataset>(d, dataset, {"Free", "Destroy"});
  using L = TfrxReportDataSets;
  Method<L>(d, QStringLiteral("TfrxReportDataSets"), "Add", [](L& l, TArgs& a) {
    l.Add(ObjectArg<TfrxDataSet>(a.value(0)));
    return TVariant();
  });
  Method<L>(d, QStringLiteral("TfrxReportDataSets"), "Clear", [](L& l, TArgs&) { l.Clear(); return TVariant(); });
  using R = TfrxReport;
  Method<R>(d, report, "DesignReport", [](R& r, TArgs&) { r.DesignReport(); return TVariant(); });
  Method<R>(d, report, "PrepareReport",
            [](R& r, TArgs& a) { return TVariant(r.PrepareReport(a.isEmpty() || a[0].ToBoolean())); });
  Method<R>(d, report, "Export", [](R& r, TArgs& a) {
    return TVariant(r.Export(&RequiredObjectArg<TfrxCustomExportFilter>(a.value(0))));
  });
  d.AddProperty(report, QStringLiteral("DataSets"), [](TObject* self) { return Obj(&Self<R>(self).DataSets()); });
  d.AddProperty(
      QStringLiteral("TfrxJPEGExport"), QStringLiteral("SeparateFiles"),
      [](TObject* self) { return TVariant(Self<TfrxJPEGExport>(self).SeparateFiles()); },
      [](TObject* self, const TVariant& v) { Self<TfrxJPEGExport>(self).SetSeparateFiles(v.ToBoolean()); });
}

void AddPrinter(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TPrinter");
  using P = TPrinter;
  Method<P>(d, cls, "Abort", [](P& p, TArgs&) { p.Abort(); return TVariant(); });
  Method<P>(d, cls, "BeginDoc", [](P& p, TArgs&) { p.BeginDoc(); return TVariant(); });
  Method<P>(d, cls, "EndDoc", [](P& p, TArgs&) { p.EndDoc(); return TVariant(); });
  Method<P>(d, cls, "NewPage", [](P& p, TArgs&) { p.NewPage(); return TVariant(); });
  Method<P>(d, cls, "Refresh", [](P& p, TArgs&) { p.Refresh(); return TVariant(); });
  auto get = [&](const char* name, TVariant (*read)(const P&)) {
    d.AddProperty(cls, QString::fromLatin1(name), [read](TObject* self) { return read(Self<P>(self)); });
  };
  get("Aborted", [](const P& p) { return TVariant(p.Aborted()); });
  get("Printing", [](const P& p) { return TVariant(p.Printing()); });
  get("Canvas", [](const P& p) { return Obj(p.Canvas()); });
  get("Fonts", [](const P& p) { return Obj(p.Fonts()); });
  get("Printers", [](const P& p) { return Obj(p.Printers()); });
  get("Handle", [](const P& p) { return TVariant(qint64(p.Handle())); });
  get("PageWidth", [](const P& p) { return TVariant(p.PageWidth()); });
  get("PageHeight", [](const P& p) { return TVariant(p.PageHeight()); });
  d.AddProperty(
      cls, QStringLiteral("Copies"), [](TObject* self) { return TVariant(Self<P>(self).Copies()); },
      [](TObject* self, const TVariant& v) { Self<P>(self).SetCopies(v.ToInteger()); });
  d.AddProperty(
      cls, QStringLiteral("Orientation"), [](TObject* self) { return TVariant(int(Self<P>(self).Orientation())); },
      [](TObject* self, const TVariant& v) {
        Self<P>(self).SetOrientation(v.ToInteger() == poLandscape ? poLandscape : poPortrait);
      });
  d.AddProperty(
      cls, QStringLiteral("PrinterIndex"), [](TObject* self) { return TVariant(Self<P>(self).PrinterIndex()); },
      [](TObject* self, const TVariant& v) { Self<P>(self).SetPrinterIndex(v.ToInteger()); });
  d.AddProperty(
      cls, QStringLiteral("Title"), [](TObject* self) { return TVariant(Self<P>(self).Title()); },
      [](TObject* self, const TVariant& v) { Self<P>(self).SetTitle(v.ToString()); });
}

}  // namespace

void AddDataHandlers(TScriptDispatcher& d) {
  AddRegistry(d);
  AddMySQL(d);
  AddParams(d);
  AddReports(d);
  AddPrinter(d);
}

}  // namespace kelvat
