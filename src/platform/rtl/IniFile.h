// INI files with the Windows semantics: sections and keys matched without regard to case, the
// file's order, comments and blank lines kept, the first of two same-named sections found first,
// and a UTF-8 byte-order mark accepted. A file that is valid UTF-8 is read as UTF-8, any other in
// the ANSI code page, and written back in the same encoding. TIniFile writes every change through
// to the file at once (a file beside it, then a rename, so a failed write leaves the old file
// whole and a link is replaced, never written through); a write that leaves the text as it was
// writes nothing. TMemIniFile keeps changes in memory until UpdateFile.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

class TStringList;
class TIniDocument;

// Changes whenever the file is replaced or rewritten: readers that keep a parsed file compare it
// to know when to read again. -2 when the file is not there.
qint64 IniFileStamp(const QString& fileName);

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(const QString& fileName);
  virtual ~TCustomIniFile();
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  QString FileName() const { return FFileName; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  // The default for a missing key and for text that is not a (decimal or $hex) number.
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& ident, int value);
  qint64 ReadInt64(const QString& section, const QString& ident, qint64 defaultValue) const;
  void WriteInt64(const QString& section, const QString& ident, qint64 value);
  // Booleans are stored as "1" and "0"; any non-zero integer reads as True.
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  void WriteBool(const QString& section, const QString& ident, bool value);
  // Floats and dates in the process-wide format settings, as the library writes them.
  double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
  void WriteFloat(const QString& section, const QString& ident, double value);
  TDateTime ReadDateTime(const QString& section, const QString& ident, TDateTime defaultValue) const;
  void WriteDateTime(const QString& section, const QString& ident, TDateTime value);
  // The date or the time part alone, in the short date and long time forms.
  TDateTime ReadDate(const QString& section, const QString& ident, TDateTime defaultValue) const;
  void WriteDate(const QString& section, const QString& ident, TDateTime value);
  TDateTime ReadTime(const QString& section, const QString& ident, TDateTime defaultValue) const;
  void WriteTime(const QString& section, const QString& ident, TDateTime value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  // Fill (after clearing) with the keys, the section names, or the key=value lines.
  void ReadSection(const QString& section, TStringList& strings) const;
  void ReadSections(TStringList& strings) const;
  void ReadSectionValues(const QString& section, TStringList& strings) const;
  QStringList ReadSection(const QString& section) const;
  QStringList ReadSections() const;
  QStringList ReadSectionValues(const QString& section) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);
  // Writes the whole file (a file beside it, then a rename); EIniFileException
  // "Unable to write to <file>" when that fails.
  virtual void UpdateFile();
  // Something was changed since the file was read or last written.
  bool Modified() const { return FModified; }

protected:
  // Called after every change: TIniFile writes through, TMemIniFile waits for UpdateFile.
  virtual void Changed() = 0;
  // Called before every read: TIniFile picks up the file again when it changed on disk.
  virtual void Refresh() const {}
  TIniDocument& Document() const { return *FDocument; }
  QString& FileNameRef() { return FFileName; }

private:
  void MarkChanged();

  QString FFileName;
  std::unique_ptr<TIniDocument> FDocument;
  bool FModified = false;
};

class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const QString& fileName);

protected:
  void Changed() override;
  void Refresh() const override;

private:
  mutable qint64 FLoadedStamp = -1;
};

class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const QString& fileName);
  // The file's lines as they stand in memory, and a replacement of them.
  void GetStrings(TStringList& strings) const;
  void SetStrings(const TStringList& strings);
  QString Text() const;
  void SetText(const QString& text);
  void Clear();
  // Points at another file, re-read unless reload is false.
  void Rename(const QString& fileName, bool reload);

protected:
  void Changed() override {}
};
