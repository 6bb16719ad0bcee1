// The file and folder helpers. The copy-target rules work on the Windows form of the copy folder,
// because that form is what the database records; only the resulting real path is mapped to the
// native file system.
#include "data/FileHelpers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

const QChar Backslash = QLatin1Char('\\');
const QChar Slash = QLatin1Char('/');

// Only the colon in second place is tested, not the letter before it.
bool HasDrive(const QString& path) { return path.length() > 1 && path.at(1) == DriveDelim; }

bool IsNetworkPath(const QString& path) { return path.startsWith(QLatin1String("\\\\")); }

QString NativeOf(const QString& path) { return StoredPathToNative(path, QString()); }

}  // namespace

void InsertBeforeExtension(const QString& path, const QString& text, QString& result) {
  // The extension is cut off by its length, so a path without one simply gets the text at its end.
  const QString extension = ExtractFileExt(path);
  result = path.left(path.length() - extension.length()) + text + extension;
}

void MakeCopyTo(const QString& sourceFile, const QString& databaseFile, const QString& copyFolder, TCopyTo& copyTo) {
  // Cleared first, so the early return below leaves both paths empty, which tells the caller that
  // there is no target. The source file gives only its name; nothing is copied here.
  copyTo = TCopyTo();
  QString folder = copyFolder;
  const QString name = ExtractFileName(sourceFile);
  // Gives the folder exactly one closing backslash in place of a missing one or a slash, since the
  // file name is appended directly: "Docs" becomes "Docs\" here and "\Docs\" below.
  if (folder.length() > 1) {
    if (folder.endsWith(Slash)) folder[folder.length() - 1] = Backslash;
    else if (!folder.endsWith(Backslash)) folder += Backslash;
  }
  if (folder == QLatin1String("/")) folder = QString(Backslash);
  // A bare folder name is a folder below the database file's folder.
  if (folder.length() > 1 && !folder.startsWith(Backslash) && !HasDrive(folder)) folder.prepend(Backslash);

  QString real;
  // Network and drive paths are absolute and need no base. Paths with a single leading backslash
  // are resolved against the database file's folder, and "\" alone means that folder itself.
  // Another single character matches neither branch and leaves real empty.
  if (folder.length() > 1 && (IsNetworkPath(folder) || HasDrive(folder))) real = NativeOf(folder + name);
  else if (folder == QString(Backslash) || (folder.startsWith(Backslash) && !IsNetworkPath(folder)))
    real = StoredPathToNative(folder + name, ExtractFileDir(NativeOf(databaseFile)));
  if (real.isEmpty()) return;

  const QString targetDir = QFileInfo(real).absolutePath();
  if (!QFileInfo(targetDir).isDir() && !QDir().mkpath(targetDir))
    throw EInOutError(QStringLiteral("Unable to create directory %1").arg(targetDir));

  // Each number is put into the first name, not the previous attempt, so the second try is
  // "a(2).txt" and not "a(1)(2).txt". The link test is needed because exists() follows links and
  // reports a dangling one as missing.
  const QString first = real;
  for (int n = 1; QFileInfo::exists(real) || QFileInfo(real).isSymLink(); ++n)
    InsertBeforeExtension(first, QStringLiteral("(%1)").arg(n), real);

  copyTo.filenameReal = real;
  // The name comes from the real path, so the database records the number that was added, as in
  // "\Docs\a(1).txt".
  copyTo.filenameDB = folder + QFileInfo(real).fileName();
}

QString GetSpecialFolderPath(int folderId) {
  auto location = [](QStandardPaths::StandardLocation kind) {
    return QDir::cleanPath(QStandardPaths::writableLocation(kind));
  };
  switch (folderId) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return location(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL: return location(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC: return location(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO: return location(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES: return location(QStandardPaths::PicturesLocation);
    case CSIDL_FONTS: return location(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
    case CSIDL_TEMPLATES: return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Templates"));
    case CSIDL_APPDATA: return location(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA: return location(QStandardPaths::GenericDataLocation);
    case CSIDL_INTERNET_CACHE: return location(QStandardPaths::GenericCacheLocation);
    case CSIDL_COMMON_APPDATA: {
      // Qt lists the user's own folder first, so the last of several entries is a system-wide one.
      // With a single entry there is none, and the usual default is returned.
      const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
      return dirs.size() > 1 ? QDir::cleanPath(dirs.last()) : QStringLiteral("/etc/xdg");
    }
    case CSIDL_PROFILE: return QDir::cleanPath(QDir::homePath());
    default: return QString();
  }
}

namespace {

// Walks two paths in step: folder is the text put into the list, nativeFolder the place that is
// read. The set entered is shared by the whole recursion.
void ListInto(const QString& folder, const QString& nativeFolder, QChar separator, QSet<QString>& entered,
              TStringList& list) {
  const QDir dir(nativeFolder);
  const QStringList names =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString& name : names) {
    const QString path = folder + separator + name;
    const QFileInfo info(dir.filePath(name));
    if (info.isDir()) {
      // The canonical path is the same whichever link leads to the folder. It is recorded before
      // descending, so that a link inside the folder to itself is already known.
      const QString canonical = info.canonicalFilePath();
      if (!canonical.isEmpty() && !entered.contains(canonical)) {
        entered.insert(canonical);
        ListInto(path, info.filePath(), separator, entered, list);
      }
    }
    list.Add(path);
  }
}

}  // namespace

void ListFilesRecursive(const QString& folder, TStringList& list) {
  const QString native = NativeOf(folder);
  const QFileInfo info(native);
  if (native.isEmpty() || !info.isDir()) return;
  const bool windowsForm = folder.contains(Backslash) || HasDrive(folder);
  // The starting folder counts as entered, or a link back to it would list its contents a second
  // time.
  QSet<QString> entered{info.canonicalFilePath()};
  ListInto(folder, native, windowsForm ? Backslash : Slash, entered, list);
}

bool GetFileDateTime(const QString& fileName, TDateTime& value, int kind) {
  const QFileInfo info(NativeOf(fileName));
  if (fileName.isEmpty() || !info.exists()) return false;
  QDateTime time;
  switch (kind) {
    case 1: time = info.birthTime(); break;
    case 2: time = info.lastModified(); break;
    case 3: time = info.lastRead(); break;
    default: return false;
  }
  // Qt returns an invalid time where the file system does not keep the one asked for; value is
  // assigned only after this test.
  if (!time.isValid()) return false;
  value = QDateTimeToDateTime(time.toLocalTime());
  return true;
}

qint64 GetFileSize(const QString& fileName) {
  const QFileInfo info(NativeOf(fileName));
  if (fileName.isEmpty() || !info.exists()) return -1;
  // Qt may report a size for the folder entry itself, so folders are answered before size() is
  // read.
  if (info.isDir()) return 0;
  return info.size();
}
