// The standard routines for text that application scripts reach for beyond the basic ones:
// the Try and Def conversions, FloatToStrF and FormatCurr, the Ansi and Wide string helpers,
// StrUtils' search, match and split routines and the file-name helpers. Each is a thin call
// into rtl.
#include "platform/pascal/NativeArgs.h"
#include "platform/pascal/WideSets.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

namespace kelvat::pascal {

namespace {

using namespace native;

// Builds the script's array of strings from a Qt list. The elements go into V as full TValues, not
// into the raw slots, which hold bare 64-bit numbers. An empty list still gets a box, just one
// with no elements.
TValue StrArray(const QStringList& items) {
  auto* box = new TArrayBox;
  TValue r = TValue::Box(vkArray, box);
  box->V.reserve(size_t(items.size()));
  for (const QString& s : items) box->V.push_back(TValue::Str(s));
  return r;
}

// The index of the first element of AValues equal to AText, or -1.
TValue IndexOf(C& c, Qt::CaseSensitivity cs) {
  // Expects the text as argument 0 and the array as argument 1, the order shared by the headings
  // that use it. The first match wins: for 'b' in ['a', 'B', 'b'] the answer is 2 when case counts
  // and 1 when it does not. A null from Values and an empty array both end at -1.
  if (const std::vector<TValue>* v = Values(c, 1))
    for (size_t i = 0; i < v->size(); ++i)
      if (QString::compare((*v)[i].S(), S(c, 0), cs) == 0) return Int(qint64(i));
  return Int(-1);
}

Currency Curr(C& c, int i) { return Currency::FromDouble(D(c, i)); }

// Registers the named types the headings of AddTextRoutines refer to: besides the float format,
// the string array returned by SplitString and the character set taken by CharInSet.
void AddFloatFormat(TLibrary& lib) {
  TType* t = lib.Arena.NewType(tkEnum);
  t->Name = QStringLiteral("TFloatFormat");
  t->Size = 4;
  // The position in this list is the ordinal a script passes, and FloatToStrF and CurrToStrF cast
  // that number straight to the rtl's TFloatFormat. The order must therefore stay the same as in
  // the rtl enumeration; ffFixed, for instance, is 2.
  t->EnumNames = {QStringLiteral("ffGeneral"), QStringLiteral("ffExponent"), QStringLiteral("ffFixed"),
                  QStringLiteral("ffNumber"), QStringLiteral("ffCurrency")};
  // The highest ordinal, 4 for five names; it follows the list if that changes.
  t->High = t->EnumNames.size() - 1;
  lib.AddType(t->Name, t);
  // Each name also becomes a constant of the enumeration type, which lets a script write ffFixed
  // without a qualifier.
  for (int i = 0; i < t->EnumNames.size(); ++i) lib.AddConst(t->EnumNames[i], t, TValue::Int(i));
  TType* strings = lib.Arena.NewType(tkArray);
  strings->Elem = lib.String;
  strings->Name = QStringLiteral("TStringDynArray");
  lib.AddType(strings->Name, strings);
  TType* chars = lib.Arena.NewType(tkSet);
  chars->Elem = lib.Char;
  // 32 bytes of 8 bits give one bit for each character code from 0 to 255.
  chars->Size = 32;  // the first 256 characters, a wide set
  chars->Name = QStringLiteral("TSysCharSet");
  lib.AddType(chars->Name, chars);
}

}  // namespace

void AddTextRoutines(TLibrary& lib) {
  // Has to come first, because headings further down name TFloatFormat, TStringDynArray and
  // TSysCharSet.
  AddFloatFormat(lib);
  // Conversions that answer a default or a success flag instead of raising.
  lib.AddFunction(QStringLiteral("function TryStrToInt(const S: String; out Value: Integer): Boolean"), [](C& c) {
    // The pattern of the Try routines here: the rtl fills a local of its own C++ type, which is
    // then wrapped for the out argument. The out argument is assigned on failure too, and the
    // local's starting value keeps that defined. The Boolean alone tells a converted 0 from a
    // failed conversion.
    int v = 0;
    bool ok = TryStrToInt(S(c, 0), v);
    c.Args[1] = Int(v);
    return Bool(ok);
  });
  lib.AddFunction(QStringLiteral("function TryStrToInt64(const S: String; out Value: Int64): Boolean"), [](C& c) {
    qint64 v = 0;
    bool ok = TryStrToInt64(S(c, 0), v);
    c.Args[1] = Int64(v);
    return Bool(ok);
  });
  lib.AddFunction(QStringLiteral("function TryStrToFloat(const S: String; out Value: Double): Boolean"), [](C& c) {
    double v = 0;
    bool ok = TryStrToFloat(S(c, 0), v);
    c.Args[1] = Dbl(v);
    return Bool(ok);
  });
  lib.AddFunction(QStringLiteral("function TryStrToCurr(const S: String; out Value: Currency): Boolean"), [](C& c) {
    // The result is passed on as a double, and the vtCurrency tag keeps it a Currency for the
    // script.
    Currency v;
    bool ok = TryStrToCurr(S(c, 0), v);
    c.Args[1] = TValue::Float(v.ToDouble(), vtCurrency);
    return Bool(ok);
  });
  lib.AddFunction(QStringLiteral("function TryStrToBool(const S: String; out Value: Boolean): Boolean"), [](C& c) {
    bool v = false;
    bool ok = TryStrToBool(S(c, 0), v);
    c.Args[1] = Bool(v);
    return Bool(ok);
  });
  // Makes the body for the three date conversions, which differ just in the rtl function they
  // call. The returned lambda holds a copy of the pointer, so it stays valid once tryDate and this
  // function are done.
  auto tryDate = [](bool (*fn)(const QString&, TDateTime&)) {
    return [fn](C& c) {
      TDateTime v = 0;
      bool ok = fn(S(c, 0), v);
      c.Args[1] = Date(v);
      return Bool(ok);
    };
  };
  lib.AddFunction(QStringLiteral("function TryStrToDate(const S: String; out Value: TDateTime): Boolean"),
                  tryDate(TryStrToDate));
  lib.AddFunction(QStringLiteral("function TryStrToTime(const S: String; out Value: TDateTime): Boolean"),
                  tryDate(TryStrToTime));
  lib.AddFunction(QStringLiteral("function TryStrToDateTime(const S: String; out Value: TDateTime): Boolean"),
                  tryDate(TryStrToDateTime));
  lib.AddFunction(QStringLiteral("function StrToInt64Def(const S: String; const Default: Int64): Int64"),
                  [](C& c) { return Int64(StrToInt64Def(S(c, 0), I(c, 1))); });
  lib.AddFunction(QStringLiteral("function StrToBoolDef(const S: String; const Default: Boolean): Boolean"),
                  [](C& c) { return Bool(StrToBoolDef(S(c, 0), B(c, 1))); });
  // Takes neither a default nor an out argument, so unlike its neighbours it has no way to hand
  // back a failure as a value.
  lib.AddFunction(QStringLiteral("function StrToCurr(const S: String): Currency"),
                  [](C& c) { return TValue::Float(StrToCurr(S(c, 0)).ToDouble(), vtCurrency); });
  // The default passes through Curr, so both outcomes are Currency values before the common
  // conversion back.
  lib.AddFunction(QStringLiteral("function StrToCurrDef(const S: String; const Default: Currency): Currency"),
                  [](C& c) { return TValue::Float(StrToCurrDef(S(c, 0), Curr(c, 1)).ToDouble(), vtCurrency); });
  lib.AddFunction(QStringLiteral("function StrToTimeDef(const S: String; const Default: TDateTime): TDateTime"),
                  [](C& c) { return Date(StrToTimeDef(S(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function StrToDateTimeDef(const S: String; const Default: TDateTime): TDateTime"),
                  [](C& c) { return Date(StrToDateTimeDef(S(c, 0), D(c, 1))); });
  // The format arrives as its ordinal and is cast unchanged, which is where the order of names in
  // AddFloatFormat matters.
  lib.AddFunction(
      QStringLiteral("function FloatToStrF(Value: Extended; Format: TFloatFormat; Precision, Digits: Integer): String"),
      [](C& c) { return Str(FloatToStrF(D(c, 0), TFloatFormat(I(c, 1)), int(I(c, 2)), int(I(c, 3)))); });
  lib.AddFunction(QStringLiteral("function CurrToStrF(Value: Currency; Format: TFloatFormat; Digits: Integer): String"),
                  [](C& c) { return Str(CurrToStrF(Curr(c, 0), TFloatFormat(I(c, 1)), int(I(c, 2)))); });
  lib.AddFunction(QStringLiteral("function FormatCurr(const Format: String; Value: Currency): String"),
                  [](C& c) { return Str(FormatCurr(S(c, 0), Curr(c, 1))); });

  // Ansi and Wide strings are the same UTF-16 strings here.
  lib.AddFunction(QStringLiteral("function AnsiCompareStr(const S1, S2: String): Integer"),
                  [](C& c) { return Int(AnsiCompareStr(S(c, 0), S(c, 1))); });
  // Compares the UTF-16 units one by one, not by the rules of a language. An accented letter
  // stored as one character therefore differs from the same letter stored as a base letter plus a
  // combining mark.
  lib.AddFunction(QStringLiteral("function AnsiSameStr(const S1, S2: String): Boolean"),
                  [](C& c) { return Bool(S(c, 0) == S(c, 1)); });
  // The Wide names from here on call the Ansi routines of the rtl, so a pair such as
  // WideCompareStr and AnsiCompareStr cannot give different answers.
  lib.AddFunction(QStringLiteral("function WideUpperCase(const S: String): String"),
                  [](C& c) { return Str(AnsiUpperCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function WideLowerCase(const S: String): String"),
                  [](C& c) { return Str(AnsiLowerCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function WideCompareStr(const S1, S2: String): Integer"),
                  [](C& c) { return Int(AnsiCompareStr(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function WideCompareText(const S1, S2: String): Integer"),
                  [](C& c) { return Int(AnsiCompareText(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function WideSameText(const S1, S2: String): Boolean"),
                  [](C& c) { return Bool(AnsiSameText(S(c, 0), S(c, 1))); });
  // A Char argument arrives as its numeric code, so 39 becomes the apostrophe. The cast to
  // char16_t keeps a single UTF-16 unit.
  lib.AddFunction(QStringLiteral("function AnsiQuotedStr(const S: String; Quote: Char): String"),
                  [](C& c) { return Str(AnsiQuotedStr(S(c, 0), QChar(char16_t(I(c, 1))))); });
  lib.AddFunction(QStringLiteral("function AnsiDequotedStr(const S: String; AQuote: Char): String"),
                  [](C& c) { return Str(AnsiDequotedStr(S(c, 0), QChar(char16_t(I(c, 1))))); });

  // StrUtils.
  lib.AddFunction(QStringLiteral("function AnsiContainsText(const AText, ASubText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 0).contains(S(c, 1), Qt::CaseInsensitive)); });
  // Qt compares with case unless told otherwise, which is the whole difference from
  // AnsiContainsText. An empty ASubText is found in any text.
  lib.AddFunction(QStringLiteral("function AnsiContainsStr(const AText, ASubText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 0).contains(S(c, 1))); });
  // Here and in the next three routines the part comes first and the text second, the reverse of
  // the Contains pair. AnsiStartsText('ab', 'ABC') therefore asks whether argument 1, 'ABC',
  // starts with argument 0, and answers True.
  lib.AddFunction(QStringLiteral("function AnsiStartsText(const ASubText, AText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 1).startsWith(S(c, 0), Qt::CaseInsensitive)); });
  lib.AddFunction(QStringLiteral("function AnsiEndsText(const ASubText, AText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 1).endsWith(S(c, 0), Qt::CaseInsensitive)); });
  lib.AddFunction(QStringLiteral("function AnsiStartsStr(const ASubText, AText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 1).startsWith(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function AnsiEndsStr(const ASubText, AText: String): Boolean"),
                  [](C& c) { return Bool(S(c, 1).endsWith(S(c, 0))); });
  // Makes the body for the replace routines, with the case rule fixed at registration.
  auto replace = [](Qt::CaseSensitivity cs) {
    return [cs](C& c) {
      // A copy, because QString::replace changes the string it is called on and the script's
      // argument must stay as it was.
      QString s = S(c, 0);
      // An empty search text returns the input unchanged. Without this test Qt would match between
      // all the characters and turn 'ab' into '-a-b-' for a replacement of '-'. Inserted text is
      // not searched again, so replacing 'a' by 'aa' in 'aaa' ends with six letters.
      return Str(S(c, 1).isEmpty() ? s : s.replace(S(c, 1), S(c, 2), cs));
    };
  };
  lib.AddFunction(QStringLiteral("function AnsiReplaceStr(const AText, AFromText, AToText: String): String"),
                  replace(Qt::CaseSensitive));
  lib.AddFunction(QStringLiteral("function AnsiReplaceText(const AText, AFromText, AToText: String): String"),
                  replace(Qt::CaseInsensitive));
  lib.AddFunction(QStringLiteral("function ReplaceText(const AText, AFromText, AToText: String): String"),
                  replace(Qt::CaseInsensitive));
  // The Index and Match routines come with and without the Ansi prefix, and both forms share
  // IndexOf. Names ending in Str respect case, those ending in Text ignore it.
  lib.AddFunction(QStringLiteral("function AnsiIndexStr(const AText: String; const AValues: array of String): Integer"),
                  [](C& c) { return IndexOf(c, Qt::CaseSensitive); });
  lib.AddFunction(
      QStringLiteral("function AnsiIndexText(const AText: String; const AValues: array of String): Integer"),
      [](C& c) { return IndexOf(c, Qt::CaseInsensitive); });
  lib.AddFunction(QStringLiteral("function IndexStr(const AText: String; const AValues: array of String): Integer"),
                  [](C& c) { return IndexOf(c, Qt::CaseSensitive); });
  lib.AddFunction(QStringLiteral("function IndexText(const AText: String; const AValues: array of String): Integer"),
                  [](C& c) { return IndexOf(c, Qt::CaseInsensitive); });
  // Index 0 is a match on the first element, so the test is >= 0; -1 alone means not found.
  lib.AddFunction(QStringLiteral("function AnsiMatchStr(const AText: String; const AValues: array of String): Boolean"),
                  [](C& c) { return Bool(IndexOf(c, Qt::CaseSensitive).I >= 0); });
  lib.AddFunction(
      QStringLiteral("function AnsiMatchText(const AText: String; const AValues: array of String): Boolean"),
      [](C& c) { return Bool(IndexOf(c, Qt::CaseInsensitive).I >= 0); });
  lib.AddFunction(QStringLiteral("function MatchStr(const AText: String; const AValues: array of String): Boolean"),
                  [](C& c) { return Bool(IndexOf(c, Qt::CaseSensitive).I >= 0); });
  lib.AddFunction(QStringLiteral("function MatchText(const AText: String; const AValues: array of String): Boolean"),
                  [](C& c) { return Bool(IndexOf(c, Qt::CaseInsensitive).I >= 0); });
  lib.AddFunction(
      QStringLiteral(
          "function StuffString(const AText: String; AStart, ALength: Cardinal; const ASubText: String): String"),
      [](C& c) {
        const QString& s = S(c, 0);
        // Turns the 1-based AStart into a 0-based offset and keeps it within the text. A start
        // past the end becomes the end, so StuffString('abcdef', 10, 0, 'X') appends and gives
        // 'abcdefX'.
        qint64 start = std::clamp<qint64>(I(c, 1), 1, s.size() + 1) - 1;
        // Limits the removed length to what is left after start. This must follow the clamp above:
        // start is then at most the size, so the upper limit cannot drop below 0, which std::clamp
        // requires. StuffString('abcdef', 3, 2, 'X') has start 2 and len 2, and joins 'ab', 'X'
        // and 'ef'.
        qint64 len = std::clamp<qint64>(I(c, 2), 0, s.size() - start);
        return Str(s.left(int(start)) + S(c, 3) + s.mid(int(start + len)));
      });
  lib.AddFunction(QStringLiteral("function SplitString(const S, Delimiters: String): TStringDynArray"),
                  [](C& c) { return StrArray(SplitString(S(c, 0), S(c, 1))); });
  // The String form beside the number forms of AddNumberRoutines; the argument types decide
  // between them. Without AFalse the answer for False is an empty string.
  lib.AddFunction(
      QStringLiteral("function IfThen(AValue: Boolean; const ATrue: String; const AFalse: String = ''): String"),
      [](C& c) { return c.Args[B(c, 0) ? 1 : 2]; });
  // The character is looked up by its numeric code, in the set type registered by AddFloatFormat.
  lib.AddFunction(QStringLiteral("function CharInSet(C: Char; const CharSet: TSysCharSet): Boolean"),
                  [](C& c) { return Bool(TWideSet::Of(c.Args[1]).Has(I(c, 0))); });

  // File names, in the class library's Windows form: "\" and "/" both separate.
  lib.AddFunction(QStringLiteral("function ExtractFileName(const FileName: String): String"),
                  [](C& c) { return Str(ExtractFileName(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function ExtractFilePath(const FileName: String): String"),
                  [](C& c) { return Str(ExtractFilePath(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function ExtractFileDir(const FileName: String): String"),
                  [](C& c) { return Str(ExtractFileDir(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function ExtractFileExt(const FileName: String): String"),
                  [](C& c) { return Str(ExtractFileExt(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function ExtractFileDrive(const FileName: String): String"),
                  [](C& c) { return Str(ExtractFileDrive(S(c, 0))); });
  // Argument 0 is the file name and argument 1 the new extension, both handed to the rtl as they
  // are.
  lib.AddFunction(QStringLiteral("function ChangeFileExt(const FileName, Extension: String): String"),
                  [](C& c) { return Str(ChangeFileExt(S(c, 0), S(c, 1))); });
  // Both names are registered with the same body, so the older Backslash spelling behaves exactly
  // like the PathDelimiter one. The Exclude pair below is built the same way.
  for (const char* name : {"IncludeTrailingPathDelimiter", "IncludeTrailingBackslash"})
    lib.AddFunction(QStringLiteral("function %1(const S: String): String").arg(QLatin1String(name)),
                    [](C& c) { return Str(IncludeTrailingPathDelimiter(S(c, 0))); });
  for (const char* name : {"ExcludeTrailingPathDelimiter", "ExcludeTrailingBackslash"})
    lib.AddFunction(QStringLiteral("function %1(const S: String): String").arg(QLatin1String(name)),
                    [](C& c) { return Str(ExcludeTrailingPathDelimiter(S(c, 0))); });
}

}  // namespace kelvat::pascal
