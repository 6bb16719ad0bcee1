// TStringList: an ordered list of strings, each with an optional attached object, with the library's
// text forms (Text with CR LF, CommaText, DelimitedText), name=value pairs, sorting with a
// duplicates policy, optional case sensitivity, UTF-8 files with or without a byte-order mark, and
// OnChanging/OnChange around every change (once for a bracket of BeginUpdate/EndUpdate), through
// which the controls that show a list follow it.
#pragma once

#include "platform/rtl/Object.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Lines of a text broken at CR LF, LF or CR; a final line break starts no further line.
QStringList SplitTextLines(const QString& text);

class TStringList;
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

class TStringList : public TObject {
public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  virtual ~TStringList();

  int Count() const { return int(FItems.size()); }
  // Raise EStringListError "List index out of bounds (N)" outside 0..Count-1.
  QString Strings(int index) const;
  void SetStrings(int index, const QString& value);
  QString operator[](int index) const { return Strings(index); }
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* object);

  // In a sorted list Add and AddObject insert at the sorted place and follow Duplicates; they
  // return the index of the new (or, with dupIgnore, the existing) string.
  int Add(const QString& s);
  int AddObject(const QString& s, TObject* object);
  void Append(const QString& s) { Add(s); }
  void AddStrings(const TStringList& other);
  void AddStrings(const QStringList& other);
  // Insert into a sorted list raises EStringListError "Operation not allowed on sorted list".
  void Insert(int index, const QString& s);
  void InsertObject(int index, const QString& s, TObject* object);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  void Assign(const TStringList& other);  // strings, objects and the text-form settings

  int IndexOf(const QString& s) const;
  int IndexOfName(const QString& name) const;
  int IndexOfObject(const TObject* object) const;
  // Binary search of a sorted list: true when found; index is the match or the insertion point.
  bool Find(const QString& s, int& index) const;
  void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

  // Lines joined with LineBreak (CR LF) and a trailing one; read back at CR LF, LF or CR.
  QString Text() const;
  void SetText(const QString& text);
  QString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& value) { FLineBreak = value; }
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool value) { FTrailingLineBreak = value; }

  // CommaText is DelimitedText with "," and '"' and a non-strict delimiter (blanks split too).
  QString CommaText() const;
  void SetCommaText(const QString& text);
  QString DelimitedText() const;
  void SetDelimitedText(const QString& text);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar value) { FDelimiter = value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar value) { FQuoteChar = value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar value) { FNameValueSeparator = value; }
  QString Names(int index) const;  // '' for a line without the separator
  QString ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const QString& value);
  QString Values(const QString& name) const;
  // An empty value deletes the pair, as the library does.
  void SetValues(const QString& name, const QString& value);

  // UTF-8; a byte-order mark is read when present and written when WriteBOM is set. Otherwise
  // text that is not valid UTF-8 is read in the user's ANSI code page, as older files are.
  // Failures raise EFOpenError "Cannot open file "name". reason" / EFCreateError.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;
  // The same for a file's bytes (streams).
  void LoadFromBytes(const QByteArray& bytes);
  QByteArray SaveToBytes() const;
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool value) { FWriteBOM = value; }

  QStringList ToQStringList() const;

  // OnChanging fires before and OnChange after each change of the strings or their objects. Between
  // BeginUpdate and the matching EndUpdate they fire once: OnChanging at the first BeginUpdate,
  // OnChange at the last EndUpdate (as the class library does, also when nothing changed). Copies
  // and Assign never take the events along.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  std::function<void(TObject* Sender)> OnChange;
  std::function<void(TObject* Sender)> OnChanging;

  // Compares two strings with the list's case sensitivity (the locale's order).
  int CompareStrings(const QString& a, const QString& b) const;

private:
  struct TItem {
    QString String;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index) const;
  void Changing();
  void Changed();
  void InsertItem(int index, const QString& s, TObject* object);
  void FreeObject(TObject* object);
  void SortItems();
  QString QuoteIfNeeded(const QString& s, bool strict) const;
  void ParseDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);

  QList<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  QString FLineBreak = QStringLiteral("\r\n");
  bool FTrailingLineBreak = true;
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  bool FStrictDelimiter = false;
  QChar FNameValueSeparator = QLatin1Char('=');
  bool FWriteBOM = false;
  int FUpdateCount = 0;
};
