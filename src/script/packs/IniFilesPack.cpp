// The INI files pack: TIniFile, written through on every change, and TMemIniFile, kept in
// memory until UpdateFile, over the class library's INI semantics in rtl (case-insensitive,
// defaults for missing keys, Booleans as 1 and 0).
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

namespace kelvat::packs {

namespace {

// Turns a script's TStrings argument into the list the INI classes fill or read. The reference is
// to the script's own object, so what a method adds is seen by the script at once.
TStringList& StringsArg(const TVariant& v) {
  auto* list = dynamic_cast<TStringList*>(v.ToObject());
  // Reached for an object of another class and for nil alike, since the cast gives null for both.
  // The script gets an exception, and the INI method is not called.
  if (!list) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return *list;
}

// Builds the members both INI classes share. Where the argument types convert directly, the method
// is bound by its pointer; those that take a TStrings go through On, because the list must first
// be checked by StringsArg.
TScriptMembersOf<TCustomIniFile> IniMembers() {
  using I = TCustomIniFile;
  // Typed by the base class, so each bound method works on a TIniFile or a TMemIniFile through the
  // one pointer type.
  TScriptMembersOf<I> m;
  m.Method(QStringLiteral("function ReadString(const Section, Ident, Default: string): string"), &I::ReadString)
      .Method(QStringLiteral("procedure WriteString(const Section, Ident, Value: string)"), &I::WriteString)
      .Method(QStringLiteral("function ReadInteger(const Section, Ident: string; Default: Longint): Longint"),
              &I::ReadInteger)
      .Method(QStringLiteral("procedure WriteInteger(const Section, Ident: string; Value: Longint)"), &I::WriteInteger)
      .Method(QStringLiteral("function ReadInt64(const Section, Ident: string; Default: Int64): Int64"), &I::ReadInt64)
      .Method(QStringLiteral("procedure WriteInt64(const Section, Ident: string; Value: Int64)"), &I::WriteInt64)
      .Method(QStringLiteral("function ReadBool(const Section, Ident: string; Default: Boolean): Boolean"),
              &I::ReadBool)
      .Method(QStringLiteral("procedure WriteBool(const Section, Ident: string; Value: Boolean)"), &I::WriteBool)
      .Method(QStringLiteral("function ReadFloat(const Section, Name: string; Default: Double): Double"), &I::ReadFloat)
      .Method(QStringLiteral("procedure WriteFloat(const Section, Name: string; Value: Double)"), &I::WriteFloat)
      .Method(QStringLiteral("function ReadDate(const Section, Name: string; Default: TDateTime): TDateTime"),
              &I::ReadDate)
      .Method(QStringLiteral("procedure WriteDate(const Section, Name: string; Value: TDateTime)"), &I::WriteDate)
      .Method(QStringLiteral("function ReadTime(const Section, Name: string; Default: TDateTime): TDateTime"),
              &I::ReadTime)
      .Method(QStringLiteral("procedure WriteTime(const Section, Name: string; Value: TDateTime)"), &I::WriteTime)
      .Method(QStringLiteral("function ReadDateTime(const Section, Name: string; Default: TDateTime): TDateTime"),
              &I::ReadDateTime)
      .Method(QStringLiteral("procedure WriteDateTime(const Section, Name: string; Value: TDateTime)"),
              &I::WriteDateTime)
      .Method(QStringLiteral("function SectionExists(const Section: string): Boolean"), &I::SectionExists)
      .Method(QStringLiteral("function ValueExists(const Section, Ident: string): Boolean"), &I::ValueExists)
      .Method(QStringLiteral("procedure ReadSection(const Section: string; Strings: TStrings)"),
              On<I>([](I& self, TVariant* a, int) {
                // The empty variant returned after the call stands for "no result", as the member
                // is declared a procedure.
                self.ReadSection(a[0].ToString(), StringsArg(a[1]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure ReadSections(Strings: TStrings)"), On<I>([](I& self, TVariant* a, int) {
                // The list is the only parameter here, so it is a[0]; in the two section readers
                // it follows the section name as a[1].
                self.ReadSections(StringsArg(a[0]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure ReadSectionValues(const Section: string; Strings: TStrings)"),
              On<I>([](I& self, TVariant* a, int) {
                self.ReadSectionValues(a[0].ToString(), StringsArg(a[1]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure EraseSection(const Section: string)"), &I::EraseSection)
      .Method(QStringLiteral("procedure DeleteKey(const Section, Ident: string)"), &I::DeleteKey)
      .Method(QStringLiteral("procedure UpdateFile"), &I::UpdateFile)
      .Property(QStringLiteral("FileName"), QStringLiteral("string"), &I::FileName, nullptr);
  return m;
}

// Makes the member list of a concrete INI class with its constructor alone. It is a template
// because the class to create has to be known when the code is compiled, while the declaration
// scripts see is the same for each.
template <class C>
TScriptMembersOf<C> IniConstructor() {
  TScriptMembersOf<C> m;
  m.Constructor(QStringLiteral("constructor Create(const FileName: string)"),
                [](TObject*, TVariant* a, int) -> TVariant {
                  // The script's Windows-style name is converted before the object sees it. The
                  // new object leaves as a plain TObject pointer and nothing here keeps it, so its
                  // life is in the hands of the caller.
                  return TVariant(static_cast<TObject*>(new C(NativeFileName(a[0].ToString()))));
                });
  return m;
}

// Starts from the shared constructor and adds what the in-memory class has beyond the base:
// clearing, exchanging its whole content with a string list, and renaming.
TScriptMembersOf<TMemIniFile> MemIniMembers() {
  using I = TMemIniFile;
  TScriptMembersOf<I> m = IniConstructor<I>();
  m.Method(QStringLiteral("procedure Clear"), &I::Clear)
      .Method(QStringLiteral("procedure GetStrings(List: TStrings)"), On<I>([](I& self, TVariant* a, int) {
                // The list is checked before the call, so a wrong argument raises without touching
                // the INI object.
                self.GetStrings(StringsArg(a[0]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure SetStrings(List: TStrings)"), On<I>([](I& self, TVariant* a, int) {
                // The same check guards the other direction, where the list is the source of the
                // new content.
                self.SetStrings(StringsArg(a[0]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure Rename(const FileName: string; Reload: Boolean)"),
              On<I>([](I& self, TVariant* a, int) {
                // The new name needs the same conversion as the one given to the constructor;
                // without it a script's "C:\Data\a.ini" would reach the object in its Windows
                // form.
                self.Rename(NativeFileName(a[0].ToString()), a[1].ToBoolean());
                return TVariant();
              }));
  return m;
}

}  // namespace

// The base class goes first for two reasons: the others name it as their ancestor, and
// ScriptClassName searches the plain classes from the last one added, so the derived classes must
// come after it.
void RegisterIniFilesPack(pascal::THostInterface& host) {
  // Scripts get no constructor for the base class, since its members hold none; they create one of
  // the two classes below.
  AddPlainClass(host, QStringLiteral("TCustomIniFile"), QStringLiteral("TObject"), IniMembers());
  // Only the constructor is added here. Reading, writing and the rest come from the ancestor's
  // members.
  AddPlainClass(host, QStringLiteral("TIniFile"), QStringLiteral("TCustomIniFile"), IniConstructor<TIniFile>());
  AddPlainClass(host, QStringLiteral("TMemIniFile"), QStringLiteral("TCustomIniFile"), MemIniMembers());
}

}  // namespace kelvat::packs
