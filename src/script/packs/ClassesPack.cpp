// The classes pack: TObject, TPersistent, TList, TStrings and TStringList, the streams and
// TComponent, with the class library's exception classes that scripts catch by name. String
// lists, lists and streams have no type information (they are no components), so their members
// are bound here; TPersistent's and TComponent's come with their type information.
#include "script/handlers/ObjectLifetime.h"
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

namespace kelvat::packs {

using pascal::THostInterface;

namespace {

// Describes the basic object, list, string list and stream classes to the script host. Each
// function ending in Members fills a table that pairs a Pascal declaration with a C++ method or a
// small lambda, and RegisterClassesPack hands each table to the host with the class's name and
// ancestor. When a script calls a lambda, it reads its arguments from an array, converts them,
// forwards to the object and wraps the result in a TVariant. Object arguments pass through two
// helpers: StringsArg yields null for nil and for a wrong class alike, leaving the choice to its
// caller, while StreamArg throws.
TStringList* StringsArg(const TVariant& v) { return dynamic_cast<TStringList*>(v.ToObject()); }
// Never returns null, so callers dereference the result at once. The dynamic_cast gives null both
// for nil and for an object that is no stream, and both end in EInvalidCast before the caller has
// touched its own object.
TStream* StreamArg(const TVariant& v) {
  auto* s = dynamic_cast<TStream*>(v.ToObject());
  if (!s) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return s;
}

// The members at the root of the class tree. The other classes of this pack descend from TObject,
// so what is bound here is meant for them too, and their own tables do not repeat it.
TScriptMembersOf<TObject> ObjectMembers() {
  TScriptMembersOf<TObject> m;
  // Deleting self directly would skip the ownership check: FreeScriptObject refuses an object that
  // the script did not make and that is no control, and clears references before destruction. It
  // also accepts null and then does nothing.
  m.Method(QStringLiteral("procedure Free"), [](TObject* self, TVariant*, int) -> TVariant {
    FreeScriptObject(self);
    return {};
  });
  // Uses the same naming helper as the error text in FreeScriptObject, so a script reads the same
  // class name in both places.
  m.Method(QStringLiteral("function ClassName: string"),
           [](TObject* self, TVariant*, int) -> TVariant { return ScriptClassName(self); });
  return m;
}

// The list's methods take and return only integers and TObject pointers, so apart from the
// constructor each is bound by its member pointer without a lambda.
TScriptMembersOf<TList> ListMembers() {
  TScriptMembersOf<TList> m;
  // There is no instance yet, so self is ignored and the new list is the result. The cast to
  // TObject* makes the variant hold a plain object; this pack's argument helpers find the real
  // class again with dynamic_cast.
  m.Constructor(QStringLiteral("constructor Create"),
                [](TObject*, TVariant*, int) -> TVariant { return TVariant(static_cast<TObject*>(new TList)); });
  // The Pascal text is what scripts are checked against and the member pointer is what runs, so a
  // change to parameters or result must be made in both. Count has nullptr for its setter and is
  // therefore read-only.
  m.Method(QStringLiteral("function Add(Item: TObject): Integer"), &TList::Add)
      .Method(QStringLiteral("procedure Insert(Index: Integer; Item: TObject)"), &TList::Insert)
      .Method(QStringLiteral("procedure Delete(Index: Integer)"), &TList::Delete)
      .Method(QStringLiteral("function Remove(Item: TObject): Integer"), &TList::Remove)
      .Method(QStringLiteral("function Extract(Item: TObject): TObject"), &TList::Extract)
      .Method(QStringLiteral("function IndexOf(Item: TObject): Integer"), &TList::IndexOf)
      .Method(QStringLiteral("procedure Clear"), &TList::Clear)
      .Method(QStringLiteral("procedure Exchange(Index1, Index2: Integer)"), &TList::Exchange)
      .Method(QStringLiteral("procedure Move(CurIndex, NewIndex: Integer)"), &TList::Move)
      .Method(QStringLiteral("function First: TObject"), &TList::First)
      .Method(QStringLiteral("function Last: TObject"), &TList::Last)
      .Method(QStringLiteral("procedure Pack"), &TList::Pack)
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"), &TList::Count, nullptr)
      .IndexProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TObject"), &TList::Items,
                     &TList::SetItems, true);
  return m;
}

// Declared by TStrings and again by TStringList, as the class library's script library has them.
void AddFileMembers(TScriptMembersOf<TStringList>& m) {
  using L = TStringList;
  // The script's file name goes through NativeFileName before the list opens it; the other loading
  // members of this pack do the same.
  m.Method(QStringLiteral("procedure LoadFromFile(const FileName: string)"), On<L>([](L& self, TVariant* a, int) {
             self.LoadFromFile(NativeFileName(a[0].ToString()));
             return TVariant();
           }))
      .Method(QStringLiteral("procedure SaveToFile(const FileName: string)"), On<L>([](L& self, TVariant* a, int) {
                // Saving calls a free function instead of a method of the list, and passes the
                // file name on just as the script gave it.
                SaveToFileUTF8(self, a[0].ToString());
                return TVariant();
              }));
}

// TStrings is what controls' Lines and Items are; every string list here is a TStringList.
TScriptMembersOf<TStringList> StringsMembers() {
  using L = TStringList;
  TScriptMembersOf<L> m;
  AddFileMembers(m);
  // Methods with simple arguments are bound by pointer. The four that take another list or a
  // stream use lambdas, since the C++ side wants an object of a definite class and the script can
  // pass nil or something else.
  m.Method(QStringLiteral("function Add(const S: string): Integer"), &L::Add)
      .Method(QStringLiteral("function AddObject(const S: string; AObject: TObject): Integer"), &L::AddObject)
      .Method(QStringLiteral("procedure Append(const S: string)"), &L::Append)
      .Method(QStringLiteral("procedure AddStrings(Strings: TStrings)"), On<L>([](L& self, TVariant* a, int) {
                // Adding a list to itself goes through ToQStringList, so the list is not read
                // while it grows: with the lines a, b the result is a, b, a, b. For nil or an
                // object that is no string list both branches are skipped and nothing is added,
                // with no error.
                if (TStringList* other = StringsArg(a[0]); other && other != &self) self.AddStrings(*other);
                else if (other) self.AddStrings(other->ToQStringList());
                return TVariant();
              }))
      .Method(QStringLiteral("procedure Assign(Source: TPersistent)"), On<L>([](L& self, TVariant* a, int) {
                // Null here can mean nil or an object of another class, so the next step looks at
                // the raw argument again to tell them apart.
                TStringList* other = StringsArg(a[0]);
                // Thrown before the list is changed, so a failed Assign leaves the old lines in
                // place.
                if (!other && a[0].ToObject()) throw EConvertError(QStringLiteral("Cannot assign to a TStrings"));
                // Assigning nil empties the list. Assigning the list to itself falls through both
                // branches and leaves it as it was.
                if (!other) self.Clear();
                else if (other != &self) self.Assign(*other);
                return TVariant();
              }))
      .Method(QStringLiteral("procedure Insert(Index: Integer; const S: string)"), &L::Insert)
      .Method(QStringLiteral("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)"),
              &L::InsertObject)
      .Method(QStringLiteral("procedure Delete(Index: Integer)"), &L::Delete)
      .Method(QStringLiteral("procedure Clear"), &L::Clear)
      .Method(QStringLiteral("procedure Exchange(Index1, Index2: Integer)"), &L::Exchange)
      .Method(QStringLiteral("procedure Move(CurIndex, NewIndex: Integer)"), &L::Move)
      .Method(QStringLiteral("function IndexOf(const S: string): Integer"), &L::IndexOf)
      .Method(QStringLiteral("function IndexOfName(const Name: string): Integer"), &L::IndexOfName)
      .Method(QStringLiteral("function IndexOfObject(AObject: TObject): Integer"), &L::IndexOfObject)
      .Method(QStringLiteral("procedure BeginUpdate"), &L::BeginUpdate)
      .Method(QStringLiteral("procedure EndUpdate"), &L::EndUpdate)
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), On<L>([](L& self, TVariant* a, int) {
                // A wrong or nil stream throws here, before the list's present content is
                // replaced.
                TStream* s = StreamArg(a[0]);
                // Reads from the current position to the end, not the whole stream: with Size 10
                // and Position 4 it asks for 6 bytes. A stream standing at its end gives 0, so a
                // script that has just written to it must set Position back first.
                self.LoadFromBytes(s->ReadBytes(s->Size() - s->Position()));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure SaveToStream(Stream: TStream)"), On<L>([](L& self, TVariant* a, int) {
                // The bytes go in at the stream's current position; nothing here rewinds or
                // truncates the stream first.
                StreamArg(a[0])->WriteBytes(self.SaveToBytes());
                return TVariant();
              }))
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"), &L::Count, nullptr)
      .Property(QStringLiteral("Text"), QStringLiteral("string"), &L::Text, &L::SetText)
      .Property(QStringLiteral("CommaText"), QStringLiteral("string"), &L::CommaText, &L::SetCommaText)
      .Property(QStringLiteral("DelimitedText"), QStringLiteral("string"), &L::DelimitedText, &L::SetDelimitedText)
      .Property(QStringLiteral("Delimiter"), QStringLiteral("Char"), &L::Delimiter, &L::SetDelimiter)
      .Property(QStringLiteral("QuoteChar"), QStringLiteral("Char"), &L::QuoteChar, &L::SetQuoteChar)
      .Property(QStringLiteral("StrictDelimiter"), QStringLiteral("Boolean"), &L::StrictDelimiter,
                &L::SetStrictDelimiter)
      .Property(QStringLiteral("NameValueSeparator"), QStringLiteral("Char"), &L::NameValueSeparator,
                &L::SetNameValueSeparator)
      .Property(QStringLiteral("LineBreak"), QStringLiteral("string"), &L::LineBreak, &L::SetLineBreak)
      .IndexProperty(QStringLiteral("Names"), QStringLiteral("Integer"), QStringLiteral("string"), &L::Names, nullptr)
      .IndexProperty(QStringLiteral("Values"), QStringLiteral("string"), QStringLiteral("string"), &L::Values,
                     &L::SetValues)
      .IndexProperty(QStringLiteral("ValueFromIndex"), QStringLiteral("Integer"), QStringLiteral("string"),
                     &L::ValueFromIndex, &L::SetValueFromIndex)
      .IndexProperty(QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"), &L::Objects,
                     &L::SetObjects)
      .IndexProperty(QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"), &L::Strings,
                     &L::SetStrings, true);
  return m;
}

// Holds what TStringList has beyond TStrings. Lines, values and the rest come from StringsMembers
// through the ancestor named at registration. The constructor is bound here and not there, so
// scripts create a TStringList even where a TStrings is wanted.
TScriptMembersOf<TStringList> StringListMembers() {
  using L = TStringList;
  TScriptMembersOf<L> m;
  m.Constructor(QStringLiteral("constructor Create"),
                [](TObject*, TVariant*, int) -> TVariant { return TVariant(static_cast<TObject*>(new TStringList)); });
  AddFileMembers(m);
  // Index is a var parameter: Find hands the position back through it, and the function result
  // only says whether the text was found.
  m.Method(QStringLiteral("function Find(const S: string; var Index: Integer): Boolean"), &L::Find)
      .Method(QStringLiteral("procedure Sort"), &L::Sort)
      .Property(QStringLiteral("Sorted"), QStringLiteral("Boolean"), &L::Sorted, &L::SetSorted)
      .Property(QStringLiteral("Duplicates"), QStringLiteral("TDuplicates"), &L::Duplicates, &L::SetDuplicates)
      .Property(QStringLiteral("CaseSensitive"), QStringLiteral("Boolean"), &L::CaseSensitive, &L::SetCaseSensitive)
      .Property(QStringLiteral("OwnsObjects"), QStringLiteral("Boolean"), &L::OwnsObjects, &L::SetOwnsObjects);
  return m;
}

// Binds no constructor, since TStream serves as the common base; the file, memory and string
// streams each bind their own and take reading, writing and positioning from here.
TScriptMembersOf<TStream> StreamMembers() {
  using S = TStream;
  TScriptMembersOf<S> m;
  m.Method(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"),
           On<S>([](S& self, TVariant* a, int) {
             // The result below is the number of bytes actually obtained, which a script should
             // test instead of relying on the Count it asked for.
             const QByteArray bytes = self.ReadBytes(a[1].ToInt64());
             // Writes the var parameter Buffer. Latin-1 maps each byte to the one character with
             // the same code, so byte 0xE9 becomes U+00E9 and the string can carry bytes that are
             // not text.
             a[0] = QString::fromLatin1(bytes);
             return TVariant(int(bytes.size()));
           }))
      .Method(QStringLiteral("function Write(const Buffer: string; Count: Longint): Longint"),
              On<S>([](S& self, TVariant* a, int) {
                // Count is limited at both ends: for the buffer ABCDE, 3 writes ABC, 9 writes the
                // five bytes there are, and a negative count becomes 0 and writes nothing. Only
                // characters up to U+00FF have a byte in Latin-1, so other text cannot pass
                // through here unchanged.
                const QByteArray bytes = a[0].ToString().toLatin1().left(qsizetype(qMax<qint64>(0, a[1].ToInt64())));
                self.WriteBytes(bytes);
                // Reports the bytes handed to the stream after that limit, so Count 9 with a
                // five-byte buffer returns 5.
                return TVariant(int(bytes.size()));
              }))
      .Method(QStringLiteral("function Seek(Offset: Int64; Origin: Word): Int64"), &S::Seek)
      .Method(
          QStringLiteral("function CopyFrom(Source: TStream; Count: Int64): Int64"),
          On<S>([](S& self, TVariant* a, int) { return TVariant(self.CopyFrom(*StreamArg(a[0]), a[1].ToInt64())); }))
      .Property(QStringLiteral("Position"), QStringLiteral("Int64"), &S::Position, &S::SetPosition)
      .Property(QStringLiteral("Size"), QStringLiteral("Int64"), &S::Size, &S::SetSize);
  return m;
}

// Adds only creation and the file name; reading, writing and seeking come from StreamMembers by
// way of THandleStream.
TScriptMembersOf<TFileStream> FileStreamMembers() {
  TScriptMembersOf<TFileStream> m;
  m.Constructor(QStringLiteral("constructor Create(const FileName: string; Mode: Word)"),
                [](TObject*, TVariant* a, int) -> TVariant {
                  // Mode is a Word in the Pascal declaration, so only the low 16 bits of the
                  // script's integer are kept: 0x10002 arrives as 2.
                  return TVariant(static_cast<TObject*>(
                      new TFileStream(NativeFileName(a[0].ToString()), quint16(a[1].ToInteger()))));
                });
  m.Property(QStringLiteral("FileName"), QStringLiteral("string"), &TFileStream::FileName, nullptr);
  return m;
}

// Adds clearing and whole-content transfer to what TStream offers, with another stream or a named
// file at the other end.
TScriptMembersOf<TMemoryStream> MemoryStreamMembers() {
  using S = TMemoryStream;
  TScriptMembersOf<S> m;
  m.Constructor(QStringLiteral("constructor Create"), [](TObject*, TVariant*, int) -> TVariant {
    return TVariant(static_cast<TObject*>(new TMemoryStream));
  });
  m.Method(QStringLiteral("procedure Clear"), &S::Clear)
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), On<S>([](S& self, TVariant* a, int) {
                // StreamArg vouches for the class, so the reference is valid by the time the
                // memory stream is asked to load.
                self.LoadFromStream(*StreamArg(a[0]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure SaveToStream(Stream: TStream)"), On<S>([](S& self, TVariant* a, int) {
                self.SaveToStream(*StreamArg(a[0]));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure LoadFromFile(const FileName: string)"), On<S>([](S& self, TVariant* a, int) {
                self.LoadFromFile(NativeFileName(a[0].ToString()));
                return TVariant();
              }))
      .Method(QStringLiteral("procedure SaveToFile(const FileName: string)"), On<S>([](S& self, TVariant* a, int) {
                // Unlike the string list's saving, this converts the file name here and calls the
                // stream's own method.
                self.SaveToFile(NativeFileName(a[0].ToString()));
                return TVariant();
              }));
  return m;
}

// Adds string access to the members of TStream. DataString has no setter, so a script changes the
// content by writing to the stream.
TScriptMembersOf<TStringStream> StringStreamMembers() {
  using S = TStringStream;
  TScriptMembersOf<S> m;
  m.Constructor(QStringLiteral("constructor Create(const AString: string)"),
                [](TObject*, TVariant* a, int n) -> TVariant {
                  // The argument count n is tested before a[0] is read, so a call without the
                  // argument gives a stream over an empty string instead of reading past the
                  // arguments.
                  return TVariant(static_cast<TObject*>(new TStringStream(n > 0 ? a[0].ToString() : QString())));
                });
  m.Method(QStringLiteral("function ReadString(Count: Longint): string"), &S::ReadString)
      .Method(QStringLiteral("procedure WriteString(const AString: string)"), &S::WriteString)
      .Property(QStringLiteral("DataString"), QStringLiteral("string"), &S::DataString, nullptr);
  return m;
}

}  // namespace

// Enumeration and constants go in first, then the classes from the root down, each after its
// ancestor; a new class must be placed below the one it names.
void RegisterClassesPack(THostInterface& host) {
  // Written out by hand, so its order has to match the C++ enumeration that the Duplicates
  // property reads and sets: dupIgnore is 0, dupAccept 1, dupError 2.
  host.AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
  // The values come from the C++ constants, so the mode a script passes to TFileStream.Create and
  // the origin it passes to Seek mean the same on both sides.
  for (auto [name, value] : std::initializer_list<std::pair<const char*, int>>{{"fmCreate", fmCreate},
                                                                               {"fmOpenRead", fmOpenRead},
                                                                               {"fmOpenWrite", fmOpenWrite},
                                                                               {"fmOpenReadWrite", fmOpenReadWrite},
                                                                               {"fmShareCompat", fmShareCompat},
                                                                               {"fmShareExclusive", fmShareExclusive},
                                                                               {"fmShareDenyWrite", fmShareDenyWrite},
                                                                               {"fmShareDenyRead", fmShareDenyRead},
                                                                               {"fmShareDenyNone", fmShareDenyNone},
                                                                               {"soFromBeginning", soFromBeginning},
                                                                               {"soFromCurrent", soFromCurrent},
                                                                               {"soFromEnd", soFromEnd}})
    host.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), TVariant(value));

  // First among the classes, because the rows below name it as ancestor directly or through
  // another class.
  AddPlainClass(host, QStringLiteral("TObject"), QString(), ObjectMembers());
  host.AddClass(QStringLiteral("TPersistent"), QStringLiteral("TObject"));
  AddPlainClass(host, QStringLiteral("TList"), QStringLiteral("TObject"), ListMembers());
  // The table is typed for TStringList although the script class is TStrings, so the bound methods
  // run only on objects that really are a TStringList.
  AddPlainClass(host, QStringLiteral("TStrings"), QStringLiteral("TPersistent"), StringsMembers());
  AddPlainClass(host, QStringLiteral("TStringList"), QStringLiteral("TStrings"), StringListMembers());
  AddPlainClass(host, QStringLiteral("TStream"), QStringLiteral("TObject"), StreamMembers());
  // Has no members of its own here; it keeps the script's class chain complete, from TFileStream
  // through THandleStream to TStream. TCustomMemoryStream does the same for TMemoryStream.
  host.AddClass(QStringLiteral("THandleStream"), QStringLiteral("TStream"));
  AddPlainClass(host, QStringLiteral("TFileStream"), QStringLiteral("THandleStream"), FileStreamMembers());
  host.AddClass(QStringLiteral("TCustomMemoryStream"), QStringLiteral("TStream"));
  AddPlainClass(host, QStringLiteral("TMemoryStream"), QStringLiteral("TCustomMemoryStream"), MemoryStreamMembers());
  AddPlainClass(host, QStringLiteral("TStringStream"), QStringLiteral("TStream"), StringStreamMembers());
  // Must follow TPersistent, its ancestor. The controls, charts and data sets packs in turn hang
  // their own classes below TComponent.
  AddComponentClass(host, QStringLiteral("TComponent"), QStringLiteral("TPersistent"));

  // The library's exceptions the engine does not know itself; raised by the classes above and
  // by the component model.
  for (auto [name, ancestor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"EComponentError", "Exception"},
                                                                  {"EPropertyError", "Exception"},
                                                                  {"EPropertyConvertError", "Exception"},
                                                                  {"EClassNotFound", "Exception"},
                                                                  {"EIniFileException", "Exception"},
                                                                  {"ERegistryException", "Exception"}})
    host.AddClass(QString::fromLatin1(name), QString::fromLatin1(ancestor));
}

}  // namespace kelvat::packs
