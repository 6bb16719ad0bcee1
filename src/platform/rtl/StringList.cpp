// TStringList bodies: sorted insertion and binary search with the list's comparison, the text forms
// parsed the way the library parses them, and files read with byte-order-mark detection.
#include "platform/rtl/StringList.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <exception>

namespace {

// BeginUpdate ... EndUpdate around a change of several steps, closed also when a step raises
// (a duplicate in a list that refuses them), so the list never stays in its update state.
class TUpdateScope {
public:
  // The count of exceptions in flight is kept so the destructor can tell whether a new one is
  // unwinding this block; a count, unlike a plain flag, also works when the scope is opened during
  // another unwinding. If OnChanging raises here, the destructor never runs, but BeginUpdate has
  // not yet incremented its counter, so nothing is left open.
  explicit TUpdateScope(TStringList& list) : FList(list), FExceptions(std::uncaught_exceptions()) {
    FList.BeginUpdate();
  }
  // Destructors are noexcept by default, and an exception raised by OnChange inside EndUpdate
  // would then end the program; noexcept(false) lets it reach the caller on the normal path.
  ~TUpdateScope() noexcept(false) {
    if (std::uncaught_exceptions() == FExceptions) {
      FList.EndUpdate();
      return;
    }
    // A second exception leaving a destructor during unwinding calls std::terminate, so it is
    // swallowed here. EndUpdate lowers the counter before it calls OnChange, so the bracket is
    // closed even then.
    try {
      FList.EndUpdate();
    } catch (...) {
      // The step's exception is the one that goes on.
    }
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  TStringList& FList;
  int FExceptions;
};

}  // namespace

TStringList::TStringList(const TStringList& other) { Assign(other); }

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) Assign(other);
  return *this;
}

TStringList::~TStringList() {
  // Whoever listens may be going too: a list being freed tells nobody.
  OnChanging = nullptr;
  OnChange = nullptr;
  // Needed for the attached objects, which are deleted here when the list owns them; the strings
  // would go by themselves.
  Clear();
}

void TStringList::BeginUpdate() {
  // Changing is silent while the counter is above zero, so it has to run before the increment.
  // Nested brackets therefore fire nothing of their own.
  if (FUpdateCount == 0) Changing();
  ++FUpdateCount;
}

void TStringList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the counter never goes below zero
  // and later events are not blocked.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TStringList::Changing() {
  if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TStringList::Assign(const TStringList& other) {
  if (this == &other) return;
  // Clear fires its own events; inside the bracket they are held back, and OnChange comes only
  // after the items and settings are all in place.
  TUpdateScope update(*this);
  Clear();
  // The copy refers to the same objects but never owns them: one list frees each object.
  FItems = other.FItems;
  FSorted = other.FSorted;
  FDuplicates = other.FDuplicates;
  FCaseSensitive = other.FCaseSensitive;
  FLineBreak = other.FLineBreak;
  FTrailingLineBreak = other.FTrailingLineBreak;
  FDelimiter = other.FDelimiter;
  FQuoteChar = other.FQuoteChar;
  FStrictDelimiter = other.FStrictDelimiter;
  FNameValueSeparator = other.FNameValueSeparator;
  FWriteBOM = other.FWriteBOM;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= FItems.size())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TStringList::FreeObject(TObject* object) {
  if (FOwnsObjects) delete object;
}

QString TStringList::Strings(int index) const {
  CheckIndex(index);
  return FItems[index].String;
}

void TStringList::SetStrings(int index, const QString& value) {
  // Replacing a string in place could break the order that Find's binary search depends on, so a
  // sorted list refuses it before the index is even checked.
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(index);
  Changing();
  FItems[index].String = value;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return FItems[index].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  // Storing the object that is already there must not free it, or the item would be left pointing
  // at a deleted object.
  if (FItems[index].Object != object) FreeObject(FItems[index].Object);
  FItems[index].Object = object;
  Changed();
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
  if (FCaseSensitive) return QString::localeAwareCompare(a, b);
  int r = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
  return r;
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

// Unsorted lists append and never look for duplicates. In a sorted list Find supplies the index in
// both cases: the place to insert at, or the match that dupIgnore returns. With dupIgnore the
// object passed in is not attached to the existing string.
int TStringList::AddObject(const QString& s, TObject* object) {
  int index = int(FItems.size());
  if (FSorted) {
    if (Find(s, index)) {
      switch (FDuplicates) {
        case dupIgnore: return index;
        case dupError: throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept: break;
      }
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  TUpdateScope update(*this);
  for (const TItem& item : other.FItems) AddObject(item.String, item.Object);
}

void TStringList::AddStrings(const QStringList& other) {
  TUpdateScope update(*this);
  for (const QString& s : other) Add(s);
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, TObject* object) {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  // An index equal to the count is allowed and appends, unlike in CheckIndex, which accepts
  // existing items only.
  if (index < 0 || index > FItems.size())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const QString& s, TObject* object) {
  Changing();
  FItems.insert(index, TItem{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  // The pointer is saved and the item removed before the object is freed, so the object's
  // destructor cannot meet a list that still refers to it.
  TObject* object = FItems[index].Object;
  FItems.removeAt(index);
  FreeObject(object);
  Changed();
}

void TStringList::Clear() {
  if (FItems.isEmpty()) return;
  Changing();
  // The items move to a local list first, so the list is already empty while the objects'
  // destructors run.
  QList<TItem> items;
  items.swap(FItems);
  if (FOwnsObjects)
    for (const TItem& item : items) delete item.Object;
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  FItems.swapItemsAt(index1, index2);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  Changing();
  FItems.move(curIndex, newIndex);
  Changed();
}

// A sorted list is searched with the locale's comparison through Find, an unsorted one item by
// item with Qt's plain comparison.
int TStringList::IndexOf(const QString& s) const {
  if (FSorted) {
    int index;
    return Find(s, index) ? index : -1;
  }
  Qt::CaseSensitivity cs = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i].String.compare(s, cs) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(const QString& name) const {
  Qt::CaseSensitivity cs = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < FItems.size(); ++i) {
    const QString& s = FItems[i].String;
    int p = s.indexOf(FNameValueSeparator);
    // The separator must be present: with "=", the line "a=1" has the name "a", "=1" has an empty
    // name, and "a" alone matches no name, not even an empty one.
    if (p >= 0 && QStringView(s).left(p).compare(name, cs) == 0) return i;
  }
  return -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i].Object == object) return i;
  return -1;
}

// Works only while the items are in CompareStrings order. When s is missing, lo ends at the first
// greater item: "b" in "a", "c" gives index 1.
bool TStringList::Find(const QString& s, int& index) const {
  // Binary search; with duplicates accepted the first of equal strings is reported.
  int lo = 0, hi = int(FItems.size()) - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FItems[mid].String, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // The search goes on to the left after a match. In "b", "b", "b" the first probe hits index
      // 1; with dupAccept the next one finds index 0. Otherwise setting lo to mid, now above hi,
      // ends the loop at once with index 1.
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::SortItems() {
  if (FItems.size() < 2) return;
  Changing();
  // A stable sort keeps strings that compare equal, such as "A" and "a" without case sensitivity,
  // in their earlier order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.String, b.String) < 0; });
  Changed();
}

void TStringList::Sort() { SortItems(); }

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // The comparison sees indexes into the list, so sort a permutation and apply it once.
  QList<int> order(FItems.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  // The list stays unchanged while compare runs, so its indexes keep their meaning, and a
  // comparison that raises leaves the list as it was with no event fired.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  QList<TItem> sorted;
  sorted.reserve(FItems.size());
  for (int i : order) sorted.append(FItems[i]);
  Changing();
  FItems.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  // Sorting comes before the flag, so Find never works on unsorted items. Duplicates already in
  // the list stay; the policy applies only to later additions.
  if (value && !FSorted) SortItems();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  // The new setting changes what CompareStrings returns, so a sorted list must be put in order
  // again before the next Find.
  if (FSorted) SortItems();
}

QString TStringList::Text() const {
  QString out;
  for (int i = 0; i < FItems.size(); ++i) {
    out += FItems[i].String;
    if (FTrailingLineBreak || i + 1 < FItems.size()) out += FLineBreak;
  }
  return out;
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  int start = 0;
  const int n = int(text.size());
  for (int i = 0; i < n; ++i) {
    QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\r\n\nb" gives
      // "a", "" and "b".
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

void TStringList::SetText(const QString& text) {
  TUpdateScope update(*this);
  Clear();
  // Lines go through Add, so a sorted list orders them and applies its duplicates policy.
  // FLineBreak plays no part in the splitting.
  for (const QString& line : SplitTextLines(text)) Add(line);
}

QString TStringList::QuoteIfNeeded(const QString& s, bool strict) const {
  for (QChar c : s)
    if (c == FQuoteChar || c == FDelimiter || (!strict && c.unicode() <= ' ')) {
      QString q = s;
      // Quotes inside are doubled so that ParseDelimited can tell them from the closing one: a"b
      // becomes "a""b".
      q.replace(FQuoteChar, QString(2, FQuoteChar));
      return FQuoteChar + q + FQuoteChar;
    }
  return s;
}

QString TStringList::CommaText() const {
  // A fresh list has the default delimiter, quote and non-strict setting that CommaText needs
  // whatever this list uses. It does not own objects, so its destructor leaves the shared ones
  // alone.
  TStringList copy;
  copy.FItems = FItems;
  return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString& text) { ParseDelimited(text, QLatin1Char(','), QLatin1Char('"'), false); }

QString TStringList::DelimitedText() const {
  // A single empty string would otherwise give empty text, the same as an empty list; the pair of
  // quotes keeps the two apart when read back.
  if (FItems.size() == 1 && FItems[0].String.isEmpty()) return QString(2, FQuoteChar);
  QString out;
  for (int i = 0; i < FItems.size(); ++i) {
    if (i) out += FDelimiter;
    out += QuoteIfNeeded(FItems[i].String, FStrictDelimiter);
  }
  return out;
}

void TStringList::SetDelimitedText(const QString& text) {
  ParseDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::ParseDelimited(const QString& text, QChar delimiter, QChar quote, bool strict) {
  TUpdateScope update(*this);
  Clear();
  const int n = int(text.size());
  int p = 0;
  auto blank = [&](int i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= ' '; };
  if (!strict)
    while (blank(p)) ++p;
  while (p < n) {
    QString s;
    if (text[p] == quote) {
      ++p;
      while (p < n) {
        if (text[p] == quote) {
          // Two quotes in a row inside a quoted item stand for one; a single quote closes the
          // item, and a missing one lets the item run to the end of the text.
          if (p + 1 < n && text[p + 1] == quote) {
            s += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += text[p++];
      }
    } else {
      int start = p;
      while (p < n && (strict || text[p].unicode() > ' ') && text[p] != delimiter) ++p;
      s = text.mid(start, p - start);
    }
    Add(s);
    if (!strict)
      while (blank(p)) ++p;
    if (p < n && text[p] == delimiter) {
      // A delimiter as the very last character means one more, empty item: "a," gives "a" and "".
      if (p + 1 == n) Add(QString());
      do {
        ++p;
      } while (!strict && blank(p));
    }
  }
}

QString TStringList::Names(int index) const {
  // The comma expression runs CheckIndex first, so a bad index raises EStringListError before at()
  // sees it.
  const QString& s = FItems.at((CheckIndex(index), index)).String;
  int p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int index) const {
  const QString& s = FItems.at((CheckIndex(index), index)).String;
  int p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
  CheckIndex(index);
  QString name = Names(index);
  if (value.isEmpty()) {
    Delete(index);
    return;
  }
  Changing();
  FItems[index].String = name + FNameValueSeparator + value;
  Changed();
}

QString TStringList::Values(const QString& name) const {
  int i = IndexOfName(name);
  return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString& name, const QString& value) {
  int i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  QString line = name + FNameValueSeparator + value;
  if (i < 0) {
    Add(line);
  } else if (FSorted) {
    TUpdateScope update(*this);
    TObject* object = FItems[i].Object;
    // Removed directly and not through Delete, which would free an owned object; AddObject then
    // attaches it again at the place where the new line sorts.
    FItems.removeAt(i);
    AddObject(line, object);
  } else {
    Changing();
    FItems[i].String = line;
    Changed();
  }
}

void TStringList::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  LoadFromBytes(file.readAll());
}

void TStringList::LoadFromBytes(const QByteArray& bytes) {
  QString text;
  bool bom = false;
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    bool little = bytes[0] == '\xFF';
    QByteArray body = bytes.mid(2);
    // Two bytes make one UTF-16 unit, and an odd last byte is dropped. After FF FE the low byte
    // comes first, so 41 00 is "A"; after FE FF the same letter is 00 41.
    text.resize(body.size() / 2);
    for (int i = 0; i < text.size(); ++i) {
      auto lo = uchar(body[2 * i + (little ? 0 : 1)]), hi = uchar(body[2 * i + (little ? 1 : 0)]);
      text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    bom = true;
  } else {
    text = DecodeUtf8OrAnsi(bytes, &bom);
  }
  // Saving follows what was loaded: text that came with a UTF-16 mark is written back as UTF-8
  // with a mark.
  FWriteBOM = bom;
  TUpdateScope update(*this);
  SetText(text);
}

void TStringList::SaveToFile(const QString& fileName) const {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves the earlier file whole. The conditions run in order, and commit is reached only when
  // every byte was written.
  QSaveFile file(fileName);
  const QByteArray bytes = SaveToBytes();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

QByteArray TStringList::SaveToBytes() const {
  QByteArray bytes;
  if (FWriteBOM) bytes = "\xEF\xBB\xBF";
  bytes += Text().toUtf8();
  return bytes;
}

QStringList TStringList::ToQStringList() const {
  QStringList list;
  list.reserve(FItems.size());
  for (const TItem& item : FItems) list.append(item.String);
  return list;
}
