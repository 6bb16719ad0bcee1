// TIniFile and TMemIniFile over TIniDocument: typed reads with the library's defaults, and the
// replacing write that both use (a file beside it, then a rename over the name).
#include "platform/rtl/IniFile.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/IniDocument.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Keeps a parsed INI document in step with its file. The accessors of the base class call Refresh
// before they touch the document, and the setters call MarkChanged only when the document reports
// a change; from there Changed leads to UpdateFile in TIniFile and does nothing in TMemIniFile.
// TIniFile compares file stamps to decide when to parse again, so the moment a stamp is taken
// matters both in loading and in saving. The typed readers and writers are conversions laid over
// ReadString and WriteString.
void LoadDocument(TIniDocument& doc, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened counts as an empty document and raises nothing, so a new INI
    // file starts with its first write.
    doc.Clear();
    return;
  }
  bool bom = false;
  int codePage = 0;
  doc.Parse(DecodeUtf8OrAnsi(file.readAll(), &bom, &codePage));
  // UpdateFile asks for both values again, which is how a rewritten file keeps its byte-order mark
  // and its encoding.
  doc.SetHadBom(bom);
  doc.SetCodePage(codePage);
}

void FillStrings(TStringList& strings, const QStringList& items) {
  strings.Clear();
  strings.AddStrings(items);
}

}  // namespace

// Every write replaces the file by a rename, so its inode changes even when the time and size do
// not; the three together tell whether the file is still the one last read.
qint64 IniFileStamp(const QString& fileName) {
  struct stat st;
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return -2;
  // The mixing is unsigned because these products overflow, which wraps by definition for quint64
  // but not for qint64.
  quint64 h = quint64(st.st_ino);
  h = h * 1000003u ^ quint64(st.st_mtim.tv_sec) * 1000000000u ^ quint64(st.st_mtim.tv_nsec);
  h = h * 1000003u ^ quint64(st.st_size);
  // Clearing the top two bits keeps the stamp of an existing file at zero or above, so it never
  // equals -2 for a missing file or the -1 with which TIniFile marks nothing loaded.
  return qint64(h & 0x3FFFFFFFFFFFFFFFull);
}

TCustomIniFile::TCustomIniFile(const QString& fileName)
    : FFileName(fileName), FDocument(std::make_unique<TIniDocument>(false)) {}

// Defined here, where TIniDocument is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
TCustomIniFile::~TCustomIniFile() = default;

QString TCustomIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  Refresh();
  QString value;
  return FDocument->Read(section, ident, value) ? value : defaultValue;
}

void TCustomIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  // The change must go into the file's current text. Without this call TIniFile would write an old
  // copy over what another program had saved since the last read.
  Refresh();
  if (FDocument->Write(section, ident, value)) MarkChanged();
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
  // A missing key arrives as empty text, which is not a number, so it reaches defaultValue by the
  // same route as malformed text. The 64-bit, float and date readers work alike.
  return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}
qint64 TCustomIniFile::ReadInt64(const QString& section, const QString& ident, qint64 defaultValue) const {
  return StrToInt64Def(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteInt64(const QString& section, const QString& ident, qint64 value) {
  WriteString(section, ident, IntToStr(value));
}
bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  // The default travels as 1 or 0 through the integer read: a stored 5 gives true, 0 gives false,
  // and text such as yes gives defaultValue.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}
void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}
double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
  return StrToFloatDef(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}
TDateTime TCustomIniFile::ReadDateTime(const QString& section, const QString& ident, TDateTime defaultValue) const {
  return StrToDateTimeDef(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const QString& section, const QString& ident, TDateTime defaultValue) const {
  return StrToDateDef(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}
TDateTime TCustomIniFile::ReadTime(const QString& section, const QString& ident, TDateTime defaultValue) const {
  return StrToTimeDef(ReadString(section, ident, QString()), defaultValue);
}
void TCustomIniFile::WriteTime(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

bool TCustomIniFile::SectionExists(const QString& section) const {
  Refresh();
  return FDocument->SectionExists(section);
}
bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
  Refresh();
  return FDocument->ValueExists(section, ident);
}
QStringList TCustomIniFile::ReadSection(const QString& section) const {
  Refresh();
  return FDocument->Keys(section);
}
QStringList TCustomIniFile::ReadSections() const {
  Refresh();
  return FDocument->Sections();
}
QStringList TCustomIniFile::ReadSectionValues(const QString& section) const {
  Refresh();
  return FDocument->SectionValues(section);
}
void TCustomIniFile::ReadSection(const QString& section, TStringList& strings) const {
  FillStrings(strings, ReadSection(section));
}
void TCustomIniFile::ReadSections(TStringList& strings) const { FillStrings(strings, ReadSections()); }
void TCustomIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
  FillStrings(strings, ReadSectionValues(section));
}

void TCustomIniFile::EraseSection(const QString& section) {
  Refresh();
  if (FDocument->EraseSection(section)) MarkChanged();
}

void TCustomIniFile::DeleteKey(const QString& section, const QString& ident) {
  Refresh();
  if (FDocument->DeleteKey(section, ident)) MarkChanged();
}

void TCustomIniFile::MarkChanged() {
  // Set before Changed, because a successful UpdateFile inside it clears the flag again. When the
  // write throws, the flag stays set.
  FModified = true;
  Changed();
}

void TCustomIniFile::UpdateFile() {
  QByteArray bytes;
  if (FDocument->HadBom()) bytes = "\xEF\xBB\xBF";
  const QString text = FDocument->Serialize();
  // Code page 0 stands for UTF-8; any other number selects that page's encoder.
  bytes += FDocument->CodePage() ? EncodeCodePage(text, FDocument->CodePage()) : text.toUtf8();
  if (!ReplaceFileContents(FFileName, bytes))
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
  FModified = false;
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString& fileName) : TCustomIniFile(fileName) {
  Document() = TIniDocument(true);
  // The base constructor cannot reach this override, so the first load happens here. FLoadedStamp
  // starts at -1, which no stamp equals, so this call always loads.
  Refresh();
}

void TIniFile::Refresh() const {
  // Taken before the file is read: if the file is replaced in between, the older stamp is stored
  // and the next Refresh reads again. Taken afterwards, it would hide the newer text.
  qint64 stamp = IniFileStamp(FileName());
  if (stamp == FLoadedStamp) return;
  LoadDocument(Document(), FileName());
  FLoadedStamp = stamp;
}

void TIniFile::Changed() {
  try {
    UpdateFile();
    // Without the new stamp the next access would take our own rename for a foreign change and
    // parse the file again.
    FLoadedStamp = IniFileStamp(FileName());
  } catch (...) {
    // The file still holds the old text; so shall the next read.
    FLoadedStamp = -1;
    throw;
  }
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& fileName) : TCustomIniFile(fileName) { LoadDocument(Document(), fileName); }

void TMemIniFile::GetStrings(TStringList& strings) const {
  strings.Clear();
  strings.AddStrings(Document().Lines());
}

void TMemIniFile::SetStrings(const TStringList& strings) { Document().Parse(strings.Text()); }
QString TMemIniFile::Text() const { return Document().Serialize(); }
void TMemIniFile::SetText(const QString& text) { Document().Parse(text); }
void TMemIniFile::Clear() { Document().Clear(); }

void TMemIniFile::Rename(const QString& fileName, bool reload) {
  // UpdateFile writes to this name, so with reload false the document in memory is what gets saved
  // there. With reload true it is replaced by the new file's content, and unsaved changes are
  // gone.
  FileNameRef() = fileName;
  if (reload) LoadDocument(Document(), fileName);
}
