// TStringList: the text forms as the library writes and parses them, name=value pairs, sorting
// with each duplicates policy, owned objects, UTF-8 files with and without a byte-order mark, and
// the change events around every change and update bracket.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/StringList.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Copies the strings out so that gtest can compare a whole list at once and print both sides on a
// mismatch.
QStringList Items(const TStringList& list) { return list.ToQStringList(); }

TEST(StringList, TextUsesCrLfAndReadsEveryLineBreak) {
  TStringList list;
  // Mixes the three line breaks. A CR followed by LF must count as one break, otherwise an empty
  // string would sit between a and b. The last line needs no break after it.
  list.SetText(QStringLiteral("a\r\nb\nc\rd"));
  EXPECT_EQ(Items(list), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
  // Two breaks give two strings, "a" and an empty one. The break that ends the text opens no third
  // string, which is what lets Text(), with its break after the last line, be read back unchanged.
  list.SetText(QStringLiteral("a\r\n\r\n"));
  EXPECT_EQ(Items(list), QStringList({"a", ""}));
  // No text means no strings, not one empty string.
  list.SetText(QString());
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, CommaAndDelimitedText) {
  // Row three ends in a comma, so an empty item follows it, and its doubled quote stands for one
  // quote inside a quoted item. A pair of quotes alone is one empty item, while an empty text is
  // no item.
  struct TCase {
    const char* Text;
    QStringList Expected;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b,c", {"a", "b", "c"}},  // blanks split unless the delimiter is strict
      {"\"a b\",\"c\"\"d\",", {"a b", "c\"d", ""}},
      {"  x , y ", {"x", "y"}},
      {"\"\"", {""}},
      {"", {}},
  };
  TStringList list;
  for (const auto& c : cases) {
    list.SetCommaText(QString::fromLatin1(c.Text));
    EXPECT_EQ(Items(list), c.Expected) << c.Text;
  }
  list.Clear();
  list.AddStrings(QStringList({"plain", "with space", "quo\"te", ""}));
  // Only items with a blank or a quote in them get quotes here. The empty last item is written as
  // nothing after the comma, so the round trip below depends on a trailing comma being read as one
  // more item.
  EXPECT_EQ(list.CommaText(), QStringLiteral("plain,\"with space\",\"quo\"\"te\","));
  TStringList round;
  round.SetCommaText(list.CommaText());
  EXPECT_EQ(Items(round), Items(list));

  TStringList strict;
  strict.SetDelimiter(QLatin1Char(';'));
  strict.SetStrictDelimiter(true);
  // With the strict delimiter only the semicolon splits: the blank stays inside "a b", and the two
  // semicolons in a row enclose an empty item. Writing follows the same rule and leaves "a b"
  // without quotes.
  strict.SetDelimitedText(QStringLiteral("a b;c;;d"));
  EXPECT_EQ(Items(strict), QStringList({"a b", "c", "", "d"}));
  EXPECT_EQ(strict.DelimitedText(), QStringLiteral("a b;c;;d"));
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  list.SetText(QStringLiteral("Host=db.local\r\nPort=3306\r\nnoequals\r\nPath=a=b"));
  EXPECT_EQ(list.Values(QStringLiteral("host")), QStringLiteral("db.local"));  // names ignore case
  // The pair is split at its first equals sign, so a value may hold more of them. A line with no
  // equals sign has an empty name, as index 2 shows next.
  EXPECT_EQ(list.Values(QStringLiteral("Path")), QStringLiteral("a=b"));
  EXPECT_EQ(list.Names(2), QString());
  EXPECT_EQ(list.Values(QStringLiteral("missing")), QString());
  // An existing name is changed where it stands, at index 1. A new name is appended, so User lands
  // at index 4, after the four lines loaded above.
  list.SetValues(QStringLiteral("Port"), QStringLiteral("3307"));
  EXPECT_EQ(list.Strings(1), QStringLiteral("Port=3307"));
  list.SetValues(QStringLiteral("User"), QStringLiteral("root"));
  EXPECT_EQ(list.Strings(4), QStringLiteral("User=root"));
  list.SetValues(QStringLiteral("Host"), QString());  // an empty value removes the pair
  EXPECT_EQ(list.IndexOfName(QStringLiteral("Host")), -1);
  // Removing Host at index 0 moved every later line down by one, so Port is now first.
  EXPECT_EQ(list.ValueFromIndex(0), QStringLiteral("3307"));
}

TEST(StringList, SortedWithEachDuplicatesPolicy) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "banana", "apple"}) list.Add(QString::fromLatin1(s));
  // "apple" equals the "Apple" already in the list and is dropped; the spelling added first stays.
  EXPECT_EQ(Items(list), QStringList({"Apple", "banana", "pear"}));  // dupIgnore, case-insensitive
  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("BANANA"), index));
  EXPECT_EQ(index, 1);
  // On a miss Find returns false but still sets the index to the place where the string would go:
  // "cherry" belongs between banana at 1 and pear at 2, so 2.
  EXPECT_FALSE(list.Find(QStringLiteral("cherry"), index));
  EXPECT_EQ(index, 2);
  // The order decides every position in a sorted list, so a caller may not choose one.
  EXPECT_THROW(list.Insert(0, QStringLiteral("x")), EStringListError);

  list.SetDuplicates(dupError);
  try {
    list.Add(QStringLiteral("PEAR"));
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
  }
  list.SetDuplicates(dupAccept);
  list.Add(QStringLiteral("Pear"));
  // The refused "PEAR" left the three strings alone, so accepting "Pear" makes four. The two equal
  // strings stand at 2 and 3.
  EXPECT_EQ(list.Count(), 4);
  EXPECT_TRUE(list.Find(QStringLiteral("pear"), index));
  EXPECT_EQ(index, 2);  // the first of equal strings

  TStringList cs;
  cs.SetCaseSensitive(true);
  cs.AddStrings(QStringList({"a", "A"}));
  // In these unsorted lists IndexOf takes the first match: with case it passes over "a" and gives
  // 1, without case "a" already matches and gives 0.
  EXPECT_EQ(cs.IndexOf(QStringLiteral("A")), 1);
  TStringList ci;
  ci.AddStrings(QStringList({"a", "A"}));
  EXPECT_EQ(ci.IndexOf(QStringLiteral("A")), 0);
}

// Counts its living instances through a pointer to the test's own counter, which must therefore
// outlive every list that owns one.
struct TCounted : TObject {
  explicit TCounted(int* alive) : FAlive(alive) { ++*FAlive; }
  ~TCounted() override { --*FAlive; }
  int* FAlive;
};

TEST(StringList, ObjectsAndOwnership) {
  int alive = 0;
  {
    // The argument true makes the list own its objects, so deleting an entry or destroying the
    // list frees them.
    TStringList list(true);
    list.AddObject(QStringLiteral("a"), new TCounted(&alive));
    list.AddObject(QStringLiteral("b"), new TCounted(&alive));
    TObject* b = list.Objects(1);
    EXPECT_EQ(list.IndexOfObject(b), 1);
    TStringList copy = list;  // a copy refers to the objects without owning them
    EXPECT_EQ(copy.Objects(1), b);
    // Frees the first object, taking the count from 2 to 1. The copy still holds the old pointer
    // in its entry 0, which must not be used from here on.
    list.Delete(0);
    EXPECT_EQ(alive, 1);
  }
  // The block destroyed both lists. Had the copy owned the objects too, the second one would have
  // been freed twice.
  EXPECT_EQ(alive, 0);
  TStringList list;
  try {
    list.Strings(0);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (0)"));
  }
}

TEST(StringList, EveryChangeIsAnnouncedOnceAndABracketOnlyAtItsEnds) {
  TStringList list;
  QStringList log;
  // OnChanging runs before the change and sees the old count; OnChange runs after it and sees the
  // new one. The numbers in the log prove that order.
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log << QStringLiteral("changing %1").arg(list.Count());
  };
  list.OnChange = [&](TObject*) { log << QStringLiteral("change %1").arg(list.Count()); };
  // The steps share one list and run in this order, each working on what the step before left:
  // Exchange and Move need the two strings that Add and Insert made, and the second Clear needs
  // the first.
  struct TCase {
    const char* Name;
    std::function<void()> Step;
    int Events;  // OnChanging plus OnChange
  } cases[] = {
      {"Add", [&] { list.Add(QStringLiteral("b")); }, 2},
      {"Insert", [&] { list.Insert(0, QStringLiteral("a")); }, 2},
      {"SetStrings", [&] { list.SetStrings(1, QStringLiteral("c")); }, 2},
      {"Exchange", [&] { list.Exchange(0, 1); }, 2},
      {"Move", [&] { list.Move(0, 1); }, 2},
      {"SetValues", [&] { list.SetValues(QStringLiteral("k"), QStringLiteral("v")); }, 2},
      {"Sort", [&] { list.Sort(); }, 2},
      {"SetText (several lines at once)", [&] { list.SetText(QStringLiteral("x\r\ny\r\nz")); }, 2},
      {"CommaText", [&] { list.SetCommaText(QStringLiteral("p,q")); }, 2},
      {"Delete", [&] { list.Delete(0); }, 2},
      {"Clear", [&] { list.Clear(); }, 2},
      {"Clear of an empty list", [&] { list.Clear(); }, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    log.clear();
    c.Step();
    EXPECT_EQ(log.size(), c.Events) << log.join(QLatin1Char('|')).toStdString();
  }

  log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(QStringLiteral("1"));
  list.Add(QStringLiteral("2"));
  list.EndUpdate();
  // The list was emptied by the last step, hence the 0. The inner EndUpdate only lowers the depth
  // from 2 to 1, so OnChange waits for the outer one.
  EXPECT_EQ(log, QStringList{"changing 0"});
  list.EndUpdate();
  EXPECT_EQ(log, (QStringList{"changing 0", "change 2"}));
  list.EndUpdate();  // one too many changes nothing
  EXPECT_EQ(list.UpdateCount(), 0);

  // A step that raises inside a bracket of the list's own still closes it.
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  TStringList duplicates;
  // This list is unsorted and so keeps both threes, which makes the second one fail in the sorted
  // list.
  duplicates.SetCommaText(QStringLiteral("3,3"));
  log.clear();
  EXPECT_THROW(list.AddStrings(duplicates), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
  // The list held "1" and "2". The first "3" went in before the second raised, and it stays: the
  // count goes from 2 to 3, and the closing event still fires.
  EXPECT_EQ(log, (QStringList{"changing 2", "change 3"}));

  // A copy takes the strings, never the listeners.
  TStringList copy(list);
  log.clear();
  copy.Add(QStringLiteral("4"));
  EXPECT_TRUE(log.isEmpty());
}

TEST(StringList, FilesWithAndWithoutByteOrderMark) {
  QTemporaryDir dir;
  // The letters lie outside ASCII, so reading the file in a wrong encoding would show. The lines
  // end in CR LF because Text() writes them so and is compared exactly.
  const QString text = QString::fromUtf8("\u041F\u0440\u0438\u0432\u0435\u0442\r\nz\u00E9\r\n");
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    bool Bom;
  } cases[] = {
      {"bom.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), true},
      {"plain.txt", text.toUtf8(), false},
  };
  for (const auto& c : cases) {
    QString path = dir.filePath(QString::fromLatin1(c.Name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.Bytes);
    // Closing puts the bytes on disk before the list reads them, and frees the QFile to be opened
    // again for the check below.
    f.close();
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Text(), text) << c.Name;
    // Loading records whether the file began with a mark, and SaveToFile writes one or not
    // accordingly.
    EXPECT_EQ(list.WriteBOM(), c.Bom);
    list.SaveToFile(path);  // saved back byte for byte, mark and all
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.Bytes) << c.Name;
    f.close();
  }
  TStringList list;
  EXPECT_THROW(list.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EFOpenError);
  // Saving does not create the folders that the path lacks.
  EXPECT_THROW(list.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.txt"))), EFCreateError);
}

}  // namespace
