// The global unit's types, constants and compiler-expanded routines, and the registration of
// native routines by their Pascal heading.
#include "platform/pascal/Library.h"
#include "platform/pascal/Classes.h"
#include "platform/pascal/Compiler.h"
#include "platform/pascal/Convert.h"
#include "platform/pascal/Exprs.h"

namespace kelvat::pascal {

// Builds the global scope that scripts compile against and lets host code call its routines by
// name. The TLibrary constructor fills the scope in a fixed order: types, exception classes,
// constants, compiler-expanded routines, and last the native routines, whose headings are compiled
// against what is already there. Types live in the library's arena and the scope's symbols point
// at them under upper-case names. StandardLibrary makes the single shared instance on first use,
// and CallStandardRoutine finds a routine in it, converts the arguments and runs its native
// function.
TType* TLibrary::IntType(const char* name, uint8_t size, bool isSigned, uint8_t sub) {
  // The type is only created here; it has no name in the scope until AddType is called, which lets
  // several names share one type.
  TType* t = Arena.NewType(tkInt);
  t->Name = QString::fromLatin1(name);
  t->Size = size;
  t->Signed = isSigned;
  t->Sub = sub;
  return t;
}

void TLibrary::AddType(const QString& name, TType* type) {
  TSymbol s;
  s.Kind = skType;
  s.Type = type;
  // Lookups use upper-case keys, so the name is folded here. Inserting a name that is already
  // present replaces its symbol.
  Scope.Names.insert(name.toUpper(), s);
}

void TLibrary::AddConst(const QString& name, TType* type, TValue value) {
  TSymbol s;
  s.Kind = skConst;
  s.Type = type;
  s.Value = std::move(value);
  Scope.Names.insert(name.toUpper(), s);
}

// The heading supplies the name, parameters and defaults, so they need not be repeated in C++.
// Types named in the heading must be in Scope before this is called. The compiler object lasts
// only for this call, while the routine is kept and returned.
TRoutine* TLibrary::AddFunction(const QString& declaration, TNativeFn fn) {
  TCompiler c(*this, Arena, nullptr);
  TRoutine* r = c.CompileHeading(declaration, &Scope);
  r->Native = std::move(fn);
  r->Level = 1;
  // A second heading of a name is an overload of the first (IfThen for numbers and strings).
  auto it = Scope.Names.find(r->Name.toUpper());
  if (it != Scope.Names.end() && it->Kind == skRoutine) {
    // The new routine goes at the tail of the chain and the symbol keeps pointing at the first, so
    // registration order is preserved. That matters to CallStandardRoutine, which runs the first
    // one. A name held by some other kind of symbol is not chained but replaced below.
    TRoutine* last = it->Routine;
    while (last->NextOverload) last = last->NextOverload;
    last->NextOverload = r;
    return r;
  }
  TSymbol s;
  s.Kind = skRoutine;
  s.Routine = r;
  Scope.Names.insert(r->Name.toUpper(), s);
  return r;
}

TLibrary::TLibrary() {
  Scope.Level = 0;
  // The arena holds each type through its own pointer, so these members stay valid while its list
  // grows. They must all be set before the name table below copies them.
  Integer = IntType("Integer", 4, true, vtInteger);
  Int64 = IntType("Int64", 8, true, vtInt64);
  Cardinal = IntType("Cardinal", 4, false, vtLongWord);
  Word = IntType("Word", 2, false, vtWord);
  Byte = IntType("Byte", 1, false, vtByte);
  SmallInt = IntType("SmallInt", 2, true, vtSmallint);
  ShortInt = IntType("ShortInt", 1, true, vtShortInt);
  Boolean = Arena.NewType(tkBool);
  Boolean->Name = QStringLiteral("Boolean");
  Boolean->Sub = vtBoolean;
  // Indexed by the ordinal value: 0 is FALSE and 1 is TRUE.
  Boolean->EnumNames = {QStringLiteral("FALSE"), QStringLiteral("TRUE")};
  Char = Arena.NewType(tkChar);
  Char->Name = QStringLiteral("Char");
  Char->Sub = vtCharSub;
  // A character is one UTF-16 unit, so it takes two bytes and has no negative codes.
  Char->Size = 2;
  Char->Signed = false;
  String = Arena.NewType(tkString);
  String->Name = QStringLiteral("String");
  // The float types differ by Sub, which decides the rounding on a store (see RoundFloatFor). A
  // Currency of 1.23456 is scaled to 12345.6, rounded to 12346 and kept as 1.2346, a Single passes
  // through float, and the other two are stored unchanged.
  auto floatType = [&](const char* name, uint8_t sub) {
    TType* t = Arena.NewType(tkFloat);
    t->Name = QString::fromLatin1(name);
    t->Sub = sub;
    return t;
  };
  Double = floatType("Double", vtDouble);
  Single = floatType("Single", vtSingle);
  Currency = floatType("Currency", vtCurrency);
  DateTime = floatType("TDateTime", vtDate);
  Variant = Arena.NewType(tkVariant);
  Variant->Name = QStringLiteral("Variant");
  Void = Arena.NewType(tkVoid);
  Void->Name = QStringLiteral("procedure");
  Nil = Arena.NewType(tkNil);
  Nil->Name = QStringLiteral("Pointer");
  // Shares its display name with Void but differs in kind, so tell the two apart by Kind or
  // pointer, not by Name. Neither is entered in the scope, nor are EmptySet and VariantArray; they
  // are reached through these members.
  Routine = Arena.NewType(tkRoutine);
  Routine->Name = QStringLiteral("procedure");
  EmptySet = Arena.NewType(tkSet);
  EmptySet->Name = QStringLiteral("set");
  VariantArray = Arena.NewType(tkArray);
  VariantArray->Elem = Variant;
  VariantArray->Open = true;
  VariantArray->Name = QStringLiteral("array of const");

  // Aliases map to the same type object, not to a copy, so Longint and Integer are one type and
  // messages using its Name say Integer. It also means Extended has the precision of Double and
  // AnsiChar the two bytes of Char. Changing one of these types changes it under all of its names.
  for (auto [name, t] : std::initializer_list<std::pair<const char*, TType*>>{
           {"Integer", Integer},    {"Longint", Integer},      {"NativeInt", Int64},    {"Int64", Int64},
           {"Cardinal", Cardinal},  {"LongWord", Cardinal},    {"DWord", Cardinal},     {"Word", Word},
           {"Byte", Byte},          {"SmallInt", SmallInt},    {"ShortInt", ShortInt},  {"Boolean", Boolean},
           {"ByteBool", Boolean},   {"WordBool", Boolean},     {"LongBool", Boolean},   {"Char", Char},
           {"WideChar", Char},      {"AnsiChar", Char},        {"String", String},      {"AnsiString", String},
           {"WideString", String},  {"UnicodeString", String}, {"ShortString", String}, {"Double", Double},
           {"Extended", Double},    {"Real", Double},          {"Single", Single},      {"Currency", Currency},
           {"TDateTime", DateTime}, {"TDate", DateTime},       {"TTime", DateTime},     {"Variant", Variant},
           {"OleVariant", Variant}, {"Pointer", Nil}})
    AddType(QString::fromLatin1(name), t);

  Object = Arena.NewType(tkClass);
  Object->Name = QStringLiteral("TObject");
  // The cast only fits the constant class description to the non-const field; nothing here writes
  // through it.
  Object->Class = const_cast<TScriptClass*>(ObjectClass());
  AddType(Object->Name, Object);
  // Cleared first because the loop below uses null to recognise its first pass. "Exception" must
  // therefore stay at the head of the list, or another class would become ExceptionType.
  ExceptionType = nullptr;
  for (const char* n : {"Exception",
                        "EAbort",
                        "EConvertError",
                        "EVariantError",
                        "EDatabaseError",
                        "EListError",
                        "EStringListError",
                        "EInOutError",
                        "EStreamError",
                        "EFileStreamError",
                        "EFCreateError",
                        "EFOpenError",
                        "EReadError",
                        "EWriteError",
                        "EOSError",
                        "EArgumentException",
                        "EArgumentOutOfRangeException",
                        "EInvalidCast",
                        "EInvalidOperation",
                        "EAccessViolation",
                        "EExternal",
                        "EIntError",
                        "EDivByZero",
                        "ERangeError",
                        "EIntOverflow",
                        "EMathError",
                        "EInvalidOp",
                        "EZeroDivide",
                        "EOverflow",
                        "EStackOverflow",
                        "EOutOfMemory"}) {
    TType* t = Arena.NewType(tkClass);
    t->Name = QString::fromLatin1(n);
    t->Class = const_cast<TScriptClass*>(BuiltinClass(t->Name));
    AddType(t->Name, t);
    if (!ExceptionType) ExceptionType = t;
  }

  // True and False are ordinary constants in this outermost scope. Since TScope::Find searches
  // from the inside out, a declaration in an inner scope hides them.
  AddConst(QStringLiteral("True"), Boolean, TValue::Bool(true));
  AddConst(QStringLiteral("False"), Boolean, TValue::Bool(false));
  AddConst(QStringLiteral("MaxInt"), Integer, TValue::Int(INT32_MAX));
  AddConst(QStringLiteral("MaxLongint"), Integer, TValue::Int(INT32_MAX));
  AddConst(QStringLiteral("Pi"), Double, TValue::Float(3.14159265358979323846));
  // The array code is a flag to be combined with an element code, and the mask removes it again:
  // 0x2000 with varVariant is 0x200C, and 0x200C masked with 0xFFF is 12. The string codes lie
  // within the mask and survive it.
  for (auto [name, code] : std::initializer_list<std::pair<const char*, int>>{{"varEmpty", 0},
                                                                              {"varNull", 1},
                                                                              {"varSmallint", 2},
                                                                              {"varInteger", 3},
                                                                              {"varSingle", 4},
                                                                              {"varDouble", 5},
                                                                              {"varCurrency", 6},
                                                                              {"varDate", 7},
                                                                              {"varBoolean", 11},
                                                                              {"varVariant", 12},
                                                                              {"varShortInt", 16},
                                                                              {"varByte", 17},
                                                                              {"varWord", 18},
                                                                              {"varLongWord", 19},
                                                                              {"varInt64", 20},
                                                                              {"varString", 0x100},
                                                                              {"varUString", 0x102},
                                                                              {"varArray", 0x2000},
                                                                              {"varTypeMask", 0xFFF}})
    AddConst(QString::fromLatin1(name), Integer, TValue::Int(code));

  // These symbols carry no TRoutine, only the tag the compiler switches on. CallStandardRoutine
  // therefore rejects them: asking it for "Length" raises the same exception as an unknown name.
  auto special = [&](const char* name, TSpecial sp) {
    TSymbol s;
    s.Kind = skSpecial;
    s.Special = sp;
    Scope.Names.insert(QString::fromLatin1(name).toUpper(), s);
  };
  special("Write", spWrite);
  special("WriteLn", spWriteLn);
  special("ReadLn", spReadLn);
  special("Inc", spInc);
  special("Dec", spDec);
  special("SetLength", spSetLength);
  special("Length", spLength);
  special("High", spHigh);
  special("Low", spLow);
  special("Ord", spOrd);
  special("Chr", spChr);
  special("Succ", spSucc);
  special("Pred", spPred);
  special("Copy", spCopy);
  special("Assigned", spAssigned);
  special("Exit", spExit);
  special("Break", spBreak);
  special("Continue", spContinue);
  special("Include", spInclude);
  special("Exclude", spExclude);
  special("Delete", spDelete);
  special("Insert", spInsert);
  special("Min", spMin);
  special("Max", spMax);
  special("Abs", spAbs);
  special("Sqr", spSqr);
  special("Random", spRandom);
  special("SizeOf", spSizeOf);
  special("FreeAndNil", spFreeAndNil);
  special("Str", spStr);
  special("Val", spVal);

  // StringReplace's flags.
  TType* replaceFlag = Arena.NewType(tkEnum);
  replaceFlag->Name = QStringLiteral("TReplaceFlag");
  // The position in this list is the ordinal, so High and the two constants below have to change
  // together with it.
  replaceFlag->EnumNames = {QStringLiteral("rfReplaceAll"), QStringLiteral("rfIgnoreCase")};
  replaceFlag->High = 1;
  AddType(replaceFlag->Name, replaceFlag);
  // The members are also entered as constants of the enum type, so that a script can write them as
  // plain names.
  AddConst(QStringLiteral("rfReplaceAll"), replaceFlag, TValue::Int(0));
  AddConst(QStringLiteral("rfIgnoreCase"), replaceFlag, TValue::Int(1));
  TType* replaceFlags = Arena.NewType(tkSet);
  replaceFlags->Name = QStringLiteral("TReplaceFlags");
  replaceFlags->Elem = replaceFlag;
  AddType(replaceFlags->Name, replaceFlags);

  // These calls come last because they compile headings against the scope filled above. Their
  // order counts where two groups declare the same name: the earlier heading stays first in the
  // overload chain.
  AddSystemRoutines(*this);
  AddStringRoutines(*this);
  AddDateRoutines(*this);
  AddMathRoutines(*this);
  AddTextRoutines(*this);
  AddNumberRoutines(*this);
  AddMoreDateRoutines(*this);
}

const TLibrary& StandardLibrary() {
  // Initialisation of a local static runs once, even when several threads arrive together. The
  // registration functions must use the library they are handed, because calling StandardLibrary
  // while the constructor is running would re-enter this initialisation.
  static const TLibrary lib;
  return lib;
}

TVariant CallStandardRoutine(const QString& name, const QList<TVariant>& args) {
  const TSymbol* s = StandardLibrary().Scope.Find(name.toUpper());
  if (!s || s->Kind != skRoutine || !s->Routine || !s->Routine->Native)
    throw Exception(QStringLiteral("No standard routine '%1'").arg(name));
  const TRoutine& r = *s->Routine;
  std::vector<TValue> values;
  values.reserve(r.Params.size());
  // The loop follows the parameters, not the arguments, so the native function finds a value at
  // each declared index. With three parameters and one argument, the second and third take their
  // constant default, or the type's default value if they have none. Surplus arguments are
  // ignored.
  for (size_t i = 0; i < r.Params.size(); ++i) {
    const TParam& p = r.Params[i];
    // Conversion is needed because native routines read the I, D or string part of a value
    // directly, without checking its kind.
    if (qsizetype(i) < args.size()) values.push_back(ConvertTo(FromVariant(args[qsizetype(i)]), p.Type));
    else if (auto* k = dynamic_cast<const TConst*>(p.Default)) values.push_back(k->V);
    else values.push_back(DefaultValue(p.Type));
  }
  // The call borrows the vector's storage, so values must stay alive and unresized until the
  // native function returns.
  TNativeCall call{nullptr, values.data(), int(values.size()), nullptr};
  return ToVariant(r.Native(call));
}

}  // namespace kelvat::pascal
