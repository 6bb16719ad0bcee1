// The data sets pack: TDataSet with its cursor (First, Next, Eof, FieldByName ...), its fields
// as one TFields object, TField's value in the class library's conversions, the field and
// parameter type constants, and the connection and query classes by their type information. Data sets are
// read in full by the drivers, so a script walks them and reads their fields.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/db/DataSet.h"
#include "platform/db/MyQuery.h"
#include "platform/db/Params.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/TypeInfo.h"

namespace kelvat::packs {

namespace {

TScriptMembersOf<TField> FieldMembers() {
  using F = TField;
  TScriptMembersOf<F> m;
  m.Property(QStringLiteral("FieldName"), QStringLiteral("string"), &F::FieldName, nullptr)
      .Property(QStringLiteral("Index"), QStringLiteral("Integer"), &F::Index, nullptr)
      .Property(QStringLiteral("IsNull"), QStringLiteral("Boolean"), &F::IsNull, nullptr)
      .Property(QStringLiteral("IsBlob"), QStringLiteral("Boolean"), &F::IsBlob, nullptr)
      .Property(QStringLiteral("AsString"), QStringLiteral("string"), &F::AsString, nullptr)
      .Property(QStringLiteral("AsInteger"), QStringLiteral("Integer"), &F::AsInteger, nullptr)
      .Property(QStringLiteral("AsLargeInt"), QStringLiteral("Int64"), &F::AsLargeInt, nullptr)
      .Property(QStringLiteral("AsFloat"), QStringLiteral("Double"), &F::AsFloat, nullptr)
      .Property(QStringLiteral("AsDateTime"), QStringLiteral("TDateTime"), &F::AsDateTime, nullptr)
      .Property(QStringLiteral("AsBoolean"), QStringLiteral("Boolean"), &F::AsBoolean, nullptr)
      .Property(QStringLiteral("AsVariant"), QStringLiteral("Variant"), &F::AsVariant, nullptr)
      .Property(QStringLiteral("Value"), QStringLiteral("Variant"), &F::AsVariant, nullptr);
  return m;
}

TScriptMembersOf<TFields> FieldsMembers() {
  using F = TFields;
  TScriptMembersOf<F> m;
  m.Method(QStringLiteral("function FieldByNumber(FieldNo: Integer): TField"), &F::FieldByNumber)
      .Method(QStringLiteral("function FindField(const FieldName: string): TField"), &F::FindField)
      .Method(QStringLiteral("function FieldByName(const FieldName: string): TField"), &F::FieldByName)
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"), &F::Count, nullptr)
      .IndexProperty(QStringLiteral("Fields"), QStringLiteral("Integer"), QStringLiteral("TField"), &F::Fields, nullptr,
                     true);
  return m;
}

// A parameter freed by a script leaves its list; a list freed frees its parameters.
TScriptMembersOf<TParam> ParamMembers() {
  TScriptMembersOf<TParam> m;
  m.Method(QStringLiteral("procedure Free"), [](TObject* self, TVariant*, int) -> TVariant {
    TParam::Free(static_cast<TParam*>(self));
    return {};
  });
  return m;
}

}  // namespace

void RegisterDataSetsPack(pascal::THostInterface& host) {
  // The class library's field and parameter types by their ordinals, as integer constants: a
  // blob load takes its type as an integer, a parameter list's CreateParam as a field type.
  const QStringList fieldTypes =
      QStringLiteral(
          "ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime, "
          "ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, "
          "ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, "
          "ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, "
          "ftWideMemo")
          .split(QStringLiteral(", "));
  for (int i = 0; i < fieldTypes.size(); ++i) host.AddConst(fieldTypes[i], QStringLiteral("Integer"), TVariant(i));
  const QStringList paramTypes = {QStringLiteral("ptUnknown"), QStringLiteral("ptInput"), QStringLiteral("ptOutput"),
                                  QStringLiteral("ptInputOutput"), QStringLiteral("ptResult")};
  for (int i = 0; i < paramTypes.size(); ++i) host.AddConst(paramTypes[i], QStringLiteral("Integer"), TVariant(i));
  AddPlainClass(host, QStringLiteral("TField"), QStringLiteral("TObject"), FieldMembers());
  AddPlainClass(host, QStringLiteral("TParam"), QStringLiteral("TObject"), ParamMembers());
  AddPlainClass(host, QStringLiteral("TParams"), QStringLiteral("TObject"), TScriptMembersOf<TParams>());
  AddPlainClass(host, QStringLiteral("TFields"), QStringLiteral("TObject"), FieldsMembers());
  // The database layer is not linked whole, so its classes are made known here by name.
  RegisterClass(TDataSet::StaticClassInfo());
  RegisterClass(TMyQuery::StaticClassInfo());
  RegisterClass(TMySQLConnection::StaticClassInfo());
  RegisterClass(TSQLiteConnection::StaticClassInfo());
  AddComponentClass(host, QStringLiteral("TDataSet"), QStringLiteral("TComponent"));
}

}  // namespace kelvat::packs
