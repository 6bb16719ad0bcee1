// The data sets pack: TDataSet with its cursor (First, Next, Eof, FieldByName ...), its fields
// as one TFields object, and TField's value in the class library's conversions. Data sets are
// read in full by the drivers, so a script walks them and reads their fields.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/db/DataSet.h"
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

}  // namespace

void RegisterDataSetsPack(pascal::THostInterface& host) {
  AddPlainClass(host, QStringLiteral("TField"), QStringLiteral("TObject"), FieldMembers());
  AddPlainClass(host, QStringLiteral("TFields"), QStringLiteral("TObject"), FieldsMembers());
  // The database layer is not linked whole, so its classes are made known here by name.
  RegisterClass(TDataSet::StaticClassInfo());
  AddComponentClass(host, QStringLiteral("TDataSet"), QStringLiteral("TComponent"));
}

}  // namespace kelvat::packs
