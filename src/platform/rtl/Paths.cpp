// Stored Windows-style paths to native ones and back, and the file-name helpers that accept both
// separators. A stored path names the file as the application's Windows users saw it; letter case
// did not matter there, so a name that exists only in another case is found.
#include "platform/rtl/Paths.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

// Translates between stored backslash paths and native slash paths, and takes file names apart as
// plain text. StoredPathToNative picks a branch by the path's root, joins the remainder to a
// mapped or base folder and passes the result to ResolveCase, which turns to FindFileNoCase when
// that spelling is not on disk. NativePathToStored goes the other way: base folder first, then the
// longest mapped folder, then "Z:". Both consult one process-wide prefix table that SetPathMapping
// and ClearPathMappings change under this mutex, so a mapping must be set before the paths that
// depend on it are converted.
QMutex MapMutex;
// Built on the first call, so it is ready even for a caller that runs during static
// initialisation. The reference is to the live table: hold MapMutex for as long as it is used.
QHash<QString, QString>& Mappings() {  // upper-cased "C:" or "\\SERVER\SHARE" -> native folder
  static QHash<QString, QString> map;
  return map;
}

bool IsSep(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }
bool IsDelim(QChar c) { return IsSep(c) || c == QLatin1Char(':'); }

// The limit of 128 is needed because isLetter() also accepts accented and non-Latin letters. "C:"
// alone passes.
bool HasDrive(const QString& p) {
  return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter() && p[0].unicode() < 128;
}

bool IsUnc(const QString& p) { return p.size() >= 2 && p[0] == QLatin1Char('\\') && p[1] == QLatin1Char('\\'); }

// Returns a copy made under the lock; an empty result means the prefix is not mapped.
QString MappedFolder(const QString& prefix) {
  QMutexLocker lock(&MapMutex);
  return Mappings().value(prefix.toUpper());
}

QString JoinNative(const QString& folder, const QString& rest) {
  QString r = rest;
  r.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (r.startsWith(QLatin1Char('/'))) r.remove(0, 1);
  // Leading separators are gone by now, so "\dir\f.jpg" and "dir\f.jpg" land in the same place
  // below folder, and a rest of only separators means folder itself.
  if (r.isEmpty()) return QDir::cleanPath(folder);
  return QDir::cleanPath(folder + QLatin1Char('/') + r);
}

// The path as it stands on disk, or the nearest spelling that differs only in letter case.
QString ResolveCase(const QString& path) {
  // The exact spelling costs one lookup; only a miss pays for listing folders.
  if (path.isEmpty() || QFileInfo::exists(path)) return path;
  return path.startsWith(QLatin1Char('/')) ? FindFileNoCase(QStringLiteral("/"), path.mid(1))
                                           : FindFileNoCase(QString(), path);
}

}  // namespace

// Walks down one part at a time, so each folder is corrected before the next is searched. With
// "/data/script/a.pas" on disk, "/data" and "Script/A.PAS" give that path; if only the folder
// "script" exists, the result is "/data/script/A.PAS".
QString FindFileNoCase(const QString& folder, const QString& relativePath) {
  QString current = folder;
  auto join = [](const QString& base, const QString& name) {
    return base.isEmpty() || base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
  };
  // Only "/" splits here, so backslashes must be converted before the call.
  const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (int i = 0; i < parts.size(); ++i) {
    QString candidate = join(current, parts[i]);
    if (!QFileInfo::exists(candidate)) {
      // An empty folder lists the working folder, while the result stays relative without a "./"
      // in front.
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      // Sorted by name, so the same entry wins on every run when several differ only in case.
      const QStringList entries =
          dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      const auto match = std::find_if(entries.begin(), entries.end(),
                                      [&](const QString& e) { return e.compare(parts[i], Qt::CaseInsensitive) == 0; });
      // Not there in any case: the rest keeps the caller's spelling (a file about to be made).
      if (match == entries.end()) return join(current, QStringList(parts.mid(i)).join(QLatin1Char('/')));
      candidate = join(current, *match);
    }
    current = candidate;
  }
  return parts.isEmpty() ? join(folder, relativePath) : current;
}

// The prefix is brought to the form the lookups use: "d:\" becomes "D:" and "//server/share/"
// becomes "\\SERVER\SHARE". A second call for the same prefix replaces its folder.
void SetPathMapping(const QString& prefix, const QString& nativeFolder) {
  QMutexLocker lock(&MapMutex);
  QString key = prefix.toUpper();
  key.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (key.size() > 2 && key.endsWith(QLatin1Char('\\'))) key.chop(1);
  if (nativeFolder.isEmpty()) Mappings().remove(key);
  else Mappings().insert(key, QDir::cleanPath(nativeFolder));
}

void ClearPathMappings() {
  QMutexLocker lock(&MapMutex);
  Mappings().clear();
}

bool IsStoredAbsolute(const QString& path) { return (!path.isEmpty() && IsSep(path[0])) || HasDrive(path); }

QString StoredPathToNative(const QString& stored, const QString& baseFolder) {
  if (stored.isEmpty()) return QString();
  QString native;
  if (IsUnc(stored) || stored.startsWith(QStringLiteral("//"))) {
    QString p = stored;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The search starts after the two leading separators. In "\\srv\pub\a.txt" server is 5 and
    // share is 9, so prefix is "\\srv\pub" and rest is "\a.txt".
    int server = p.indexOf(QLatin1Char('\\'), 2);
    int share = server < 0 ? -1 : p.indexOf(QLatin1Char('\\'), server + 1);
    QString prefix = share < 0 ? p : p.left(share);
    QString rest = share < 0 ? QString() : p.mid(share);
    QString folder = MappedFolder(prefix);
    // Without a mapping the server and share become ordinary folders: "/srv/pub/a.txt".
    native = folder.isEmpty() ? JoinNative(QStringLiteral("/"), p.mid(2)) : JoinNative(folder, rest);
  } else if (HasDrive(stored)) {
    // "C:f.jpg" gives the same result as "C:\f.jpg", since JoinNative drops the separator.
    QString folder = MappedFolder(stored.left(2));
    native = JoinNative(folder.isEmpty() ? QStringLiteral("/") : folder, stored.mid(2));
  } else if (stored[0] == QLatin1Char('/')) {
    native = QDir::cleanPath(stored);
  } else {
    QString base = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
    native = JoinNative(base, stored);
  }
  return ResolveCase(native);
}

QString NativePathToStored(const QString& native, const QString& baseFolder) {
  if (native.isEmpty()) return QString();
  QString path = QDir::cleanPath(QFileInfo(native).absoluteFilePath());
  auto toStored = [](QString s) { return s.replace(QLatin1Char('/'), QLatin1Char('\\')); };
  if (!baseFolder.isEmpty()) {
    QString base = QDir::cleanPath(QFileInfo(baseFolder).absoluteFilePath());
    // The added slash keeps base "/data" from claiming "/database/f". Base "/" would become "//"
    // that way and match nothing, hence its own test.
    if (path.startsWith(base + QLatin1Char('/')) || (base == QStringLiteral("/") && path.startsWith(base)))
      return QLatin1Char('\\') + toStored(path.mid(base == QStringLiteral("/") ? 1 : base.size() + 1));
  }
  {
    QMutexLocker lock(&MapMutex);
    QString bestPrefix, bestFolder;
    for (auto it = Mappings().constBegin(); it != Mappings().constEnd(); ++it) {
      const QString& folder = it.value();
      // The longest folder wins: with C: on "/mnt" and D: on "/mnt/d", "/mnt/d/x" becomes "D:\x".
      if ((path == folder || path.startsWith(folder + QLatin1Char('/'))) && folder.size() > bestFolder.size()) {
        bestPrefix = it.key();
        bestFolder = folder;
      }
    }
    if (!bestFolder.isEmpty() && bestFolder != QStringLiteral("/"))
      return bestPrefix + toStored(path.mid(bestFolder.size()));
  }
  // While Z: is unmapped, StoredPathToNative puts it at "/", so this form leads back to the same
  // path.
  return QStringLiteral("Z:") + toStored(path);
}

QString ExtractFileName(const QString& path) {
  int i = int(path.size()) - 1;
  while (i >= 0 && !IsDelim(path[i])) --i;
  return path.mid(i + 1);
}

QString ExtractFilePath(const QString& path) {
  int i = int(path.size()) - 1;
  while (i >= 0 && !IsDelim(path[i])) --i;
  return path.left(i + 1);
}

QString ExtractFileDir(const QString& path) {
  int i = int(path.size()) - 1;
  while (i >= 0 && !IsDelim(path[i])) --i;
  // The separator goes only when a name stands before it: "C:\dir\f" gives "C:\dir", but "C:\f"
  // gives "C:\" and "\f" gives "\".
  if (i > 0 && IsSep(path[i]) && !IsDelim(path[i - 1])) --i;
  return path.left(i + 1);
}

QString ExtractFileExt(const QString& path) {
  for (int i = int(path.size()) - 1; i >= 0; --i) {
    if (path[i] == QLatin1Char('.')) return path.mid(i);
    // A dot in a folder name does not count: "dir.old\file" has no extension.
    if (IsDelim(path[i])) break;
  }
  return QString();
}

QString ExtractFileDrive(const QString& path) {
  if (HasDrive(path)) return path.left(2);
  if (IsUnc(path) || path.startsWith(QStringLiteral("//"))) {
    int server = -1, share = -1;
    for (int i = 2; i < path.size(); ++i)
      if (IsSep(path[i])) {
        if (server < 0) server = i;
        else {
          share = i;
          break;
        }
      }
    // A server without a share is no drive: "\\srv" gives an empty string, "\\srv\pub\a" gives
    // "\\srv\pub".
    if (server < 0) return QString();
    return share < 0 ? path : path.left(share);
  }
  return QString();
}

// The extension is appended as given, so it needs its own dot; an empty one strips the old
// extension.
QString ChangeFileExt(const QString& path, const QString& extension) {
  for (int i = int(path.size()) - 1; i >= 0; --i) {
    if (path[i] == QLatin1Char('.')) return path.left(i) + extension;
    if (IsDelim(path[i])) break;
  }
  return path + extension;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
  if (!path.isEmpty() && IsSep(path.back())) return path;
  // Keep the path's own style: a stored path gets a backslash, a native one a slash.
  bool stored = path.contains(QLatin1Char('\\')) || HasDrive(path);
  return path + (stored ? QLatin1Char('\\') : QLatin1Char('/'));
}

QString ExcludeTrailingPathDelimiter(const QString& path) {
  QString p = path;
  // Takes off one separator at most and leaves a lone "/" alone.
  if (p.size() > 1 && IsSep(p.back())) p.chop(1);
  return p;
}

QString ExpandFileName(const QString& path) {
  if (path.isEmpty()) return QString();
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool FileExists(const QString& path) {
  QFileInfo fi(path);
  return fi.exists() && !fi.isDir();
}
bool DirectoryExists(const QString& path) { return QFileInfo(path).isDir(); }
bool ForceDirectories(const QString& path) { return !path.isEmpty() && QDir().mkpath(path); }
bool DeleteFile(const QString& path) { return QFile::remove(path); }
// QFile::rename does not overwrite: it returns false when newName already exists.
bool RenameFile(const QString& oldName, const QString& newName) { return QFile::rename(oldName, newName); }
QString GetCurrentDir() { return QDir::currentPath(); }
