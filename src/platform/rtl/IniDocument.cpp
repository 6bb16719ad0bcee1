// Parsing and rewriting INI text. Names are matched by their case-folded form; a key found in
// the first of two same-named sections wins, and new keys go to the end of the first one.
#include "platform/rtl/IniDocument.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {
bool IsBlankLine(const QString& s) { return Trim(s).isEmpty(); }
}  // namespace

void TIniDocument::Clear() {
  FSections.clear();
  FIndex.clear();
}

void TIniDocument::Parse(const QString& text) {
  Clear();
  // A single CRLF anywhere makes the whole text CRLF when written back, and so does text with no
  // line break at all.
  FLineBreak = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                          : QStringLiteral("\n");
  // The first section has no header and takes the lines before any "[name]". Reindex leaves it
  // out, so its keys cannot be reached by section name, but Serialize still writes them.
  FSections.append(TSection{});
  auto addLine = [&](const QString& raw) {
    QString t = Trim(raw);
    if (t.startsWith(QLatin1Char('['))) {
      int close = t.indexOf(QLatin1Char(']'));
      TSection s;
      // "[ Main ] x" and an unclosed "[Main" both give the name "Main"; the header is kept as
      // read, so nothing is lost on writing.
      s.Name = Trim(close < 0 ? t.mid(1) : t.mid(1, close - 1));
      s.Header = raw;
      s.HasHeader = true;
      FSections.append(s);
      return;
    }
    TLine line;
    line.Raw = raw;
    if (!t.isEmpty() && t[0] != QLatin1Char(';') && t[0] != QLatin1Char('#')) {
      int eq = t.indexOf(QLatin1Char('='));
      line.IsKey = true;
      // The first "=" divides the line: "Path = a=b" gives key "Path" and value "a=b". Without one
      // the whole line is a key with an empty value, and "=5" is kept as plain text.
      line.Key = eq < 0 ? t : Trim(t.left(eq));
      line.Folded = Fold(line.Key);
      line.Value = eq < 0 ? QString() : Trim(t.mid(eq + 1));
      if (line.Key.isEmpty()) line.IsKey = false;
    }
    TSection& current = FSections.last();
    // A repeated key stays in Lines but not in KeyLines, so the first one is the one read and
    // written.
    if (line.IsKey && !current.KeyLines.contains(line.Folded))
      current.KeyLines.insert(line.Folded, int(current.Lines.size()));
    current.Lines.append(line);
  };
  for (const QString& line : SplitTextLines(text)) addLine(line);
  Reindex();
}

// Must run after a line is inserted into or removed from Lines, since KeyLines holds positions.
void TIniDocument::IndexKeys(TSection& section) {
  section.KeyLines.clear();
  for (int j = 0; j < section.Lines.size(); ++j) {
    const TLine& line = section.Lines[j];
    if (line.IsKey && !section.KeyLines.contains(line.Folded)) section.KeyLines.insert(line.Folded, j);
  }
}

int TIniDocument::FindLine(const TSection& section, const QString& folded) {
  return section.KeyLines.value(folded, -1);
}

// Must run whenever a section is added or removed, as FIndex holds positions in FSections. Each
// list is in ascending order, which lets the first same-named section win and EraseSection delete
// from the back.
void TIniDocument::Reindex() {
  FIndex.clear();
  for (int i = 0; i < FSections.size(); ++i)
    if (FSections[i].HasHeader) FIndex[Fold(FSections[i].Name)].append(i);
}

QList<int> TIniDocument::SectionIndexes(const QString& section) const { return FIndex.value(Fold(Trim(section))); }

QString TIniDocument::Unquote(const QString& value) const {
  // The length check keeps a lone quote from being taken as both the opening and the closing one.
  // Only what Read returns is stripped; the stored value keeps its quotes.
  if (FStripQuotes && value.size() >= 2) {
    QChar q = value[0];
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q) return value.mid(1, value.size() - 2);
  }
  return value;
}

QString TIniDocument::Serialize() const {
  QString out;
  for (const TSection& s : FSections) {
    if (s.HasHeader) out += s.Header + FLineBreak;
    for (const TLine& line : s.Lines) out += line.Raw + FLineBreak;
  }
  return out;
}

QStringList TIniDocument::Lines() const {
  QStringList lines;
  for (const TSection& s : FSections) {
    if (s.HasHeader) lines << s.Header;
    for (const TLine& line : s.Lines) lines << line.Raw;
  }
  return lines;
}

bool TIniDocument::Read(const QString& section, const QString& key, QString& value) const {
  const QString k = Fold(Trim(key));
  // When the first same-named section lacks the key, the later ones are searched too.
  for (int i : SectionIndexes(section))
    if (const int j = FindLine(FSections[i], k); j >= 0) {
      value = Unquote(FSections[i].Lines[j].Value);
      return true;
    }
  return false;
}

bool TIniDocument::Write(const QString& section, const QString& key, const QString& value) {
  const QString name = Trim(key);
  const QString k = Fold(name);
  const QList<int> indexes = SectionIndexes(section);
  for (int i : indexes)
    if (const int j = FindLine(FSections[i], k); j >= 0) {
      TLine& line = FSections[i].Lines[j];
      // Compared with the stored text, quotes included: writing a over "a" is a change even where
      // Read already returns a.
      if (line.Value == value) return false;
      line.Value = value;
      // The key keeps the spelling it has in the file, but blanks around "=" go: "Path = x"
      // becomes "Path=y".
      line.Raw = line.Key + QLatin1Char('=') + value;
      return true;
    }
  TLine line;
  line.IsKey = true;
  line.Key = name;
  line.Folded = k;
  line.Value = value;
  line.Raw = name + QLatin1Char('=') + value;
  if (!indexes.isEmpty()) {
    QList<TLine>& lines = FSections[indexes.first()].Lines;
    // With the lines "a=1" and a blank one, the new key goes in at 1, and the blank line still
    // separates it from the next section.
    int at = int(lines.size());
    while (at > 0 && IsBlankLine(lines[at - 1].Raw)) --at;  // before the blank lines that close it
    lines.insert(at, line);
    IndexKeys(FSections[indexes.first()]);
    return true;
  }
  TSection s;
  s.Name = Trim(section);
  s.Header = QLatin1Char('[') + s.Name + QLatin1Char(']');
  s.HasHeader = true;
  s.Lines.append(line);
  IndexKeys(s);
  // After Clear there are no sections at all, so the headerless one is put back at the front, as
  // Parse would have it.
  if (FSections.isEmpty()) FSections.append(TSection{});
  FSections.append(s);
  Reindex();
  return true;
}

bool TIniDocument::SectionExists(const QString& section) const { return !SectionIndexes(section).isEmpty(); }

bool TIniDocument::ValueExists(const QString& section, const QString& key) const {
  QString ignored;
  return Read(section, key, ignored);
}

// Files with thousands of keys or sections are read whole at start-up: the names already seen are
// kept in sets, so that listing them stays linear.
QStringList TIniDocument::Keys(const QString& section) const {
  QStringList keys;
  QSet<QString> seen;
  for (int i : SectionIndexes(section))
    for (const TLine& line : FSections[i].Lines)
      if (line.IsKey && !seen.contains(line.Folded)) {
        keys << line.Key;
        seen.insert(line.Folded);
      }
  return keys;
}

QStringList TIniDocument::Sections() const {
  QStringList names;
  QSet<QString> seen;
  for (const TSection& s : FSections)
    if (s.HasHeader) {
      const QString folded = Fold(s.Name);
      if (seen.contains(folded)) continue;
      names << s.Name;
      seen.insert(folded);
    }
  return names;
}

QStringList TIniDocument::SectionValues(const QString& section) const {
  QStringList values;
  // Each value comes through Read, so a repeated key appears once, with its first value, unquoted
  // if the document strips quotes.
  for (const QString& key : Keys(section)) {
    QString v;
    Read(section, key, v);
    values << key + QLatin1Char('=') + v;
  }
  return values;
}

bool TIniDocument::EraseSection(const QString& section) {
  QList<int> indexes = SectionIndexes(section);
  // From the back, so the positions still to be removed stay valid: for 1 and 3, section 3 goes
  // first.
  for (int k = int(indexes.size()) - 1; k >= 0; --k) FSections.removeAt(indexes[k]);
  Reindex();
  return !indexes.isEmpty();
}

bool TIniDocument::DeleteKey(const QString& section, const QString& key) {
  const QString k = Fold(Trim(key));
  bool deleted = false;
  for (int i : SectionIndexes(section)) {
    QList<TLine>& lines = FSections[i].Lines;
    // Removes every line with this key, in all same-named sections; if only the first went, Read
    // would find the next one. A section left empty keeps its header and place, so FIndex still
    // holds.
    for (int j = int(lines.size()) - 1; j >= 0; --j)
      if (lines[j].IsKey && lines[j].Folded == k) {
        lines.removeAt(j);
        deleted = true;
      }
    if (deleted) IndexKeys(FSections[i]);
  }
  return deleted;
}
