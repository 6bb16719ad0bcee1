// The parsed form of an INI file that TIniFile and TMemIniFile share: sections in file order, each
// with its lines, so comments, blank lines and lines the reader does not understand are written
// back as they were, and only a changed key's line is rewritten.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TIniDocument {
public:
  // TIniFile strips one pair of matching quotes around a value, as the Windows profile functions
  // do; TMemIniFile keeps values as written.
  explicit TIniDocument(bool stripQuotes) : FStripQuotes(stripQuotes) {}

  void Parse(const QString& text);
  void Clear();
  QString Serialize() const;  // with the file's line break and a final one
  bool HadBom() const { return FHadBom; }
  void SetHadBom(bool value) { FHadBom = value; }
  // The code page the text was read in, 0 for UTF-8; it is written back in the same one.
  int CodePage() const { return FCodePage; }
  void SetCodePage(int value) { FCodePage = value; }
  void SetLineBreak(const QString& value) { FLineBreak = value; }

  bool Read(const QString& section, const QString& key, QString& value) const;
  // The three changes say whether the text changed: writing a key's own value, or deleting what
  // is not there, leaves the file as it is.
  bool Write(const QString& section, const QString& key, const QString& value);
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList Keys(const QString& section) const;
  QStringList Sections() const;
  QStringList SectionValues(const QString& section) const;
  bool EraseSection(const QString& section);
  bool DeleteKey(const QString& section, const QString& key);
  QStringList Lines() const;

private:
  struct TLine {
    QString Raw;     // as read, or as last written
    QString Key;     // empty for a comment, a blank line or text that is no key
    QString Folded;  // Key case-folded once, so that look-ups compare without folding again
    QString Value;   // as read, trimmed
    bool IsKey = false;
  };
  struct TSection {
    QString Name;    // empty for the lines before the first section
    QString Header;  // the "[name]" line as read
    bool HasHeader = false;
    QList<TLine> Lines;
    QHash<QString, int> KeyLines;  // folded key -> index of its first line in Lines
  };
  static QString Fold(const QString& s) { return s.toCaseFolded(); }
  QList<int> SectionIndexes(const QString& section) const;
  static void IndexKeys(TSection& section);
  // The index in Lines of the folded key's first line, -1 when the section lacks it.
  static int FindLine(const TSection& section, const QString& folded);
  void Reindex();
  QString Unquote(const QString& value) const;

  QList<TSection> FSections;
  QHash<QString, QList<int>> FIndex;  // folded name -> indexes into FSections
  bool FStripQuotes;
  bool FHadBom = false;
  int FCodePage = 0;
  QString FLineBreak = QStringLiteral("\r\n");
};
