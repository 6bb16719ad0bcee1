// The global functions on files and folders. Paths arrive as the application wrote them
// (often in the Windows form, "C:\data\x.txt") and are mapped to native paths only where they
// reach the file system; listings hand them back in the form they came in.
#include "script/globals/ArgumentConversion.h"
#include "script/globals/GlobalFunctions.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/vcl/UserInterface.h"
#include "script/ScriptDispatcher.h"
#include "script/globals/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

namespace kelvat {

using namespace globals;

namespace {

QString Native(const QString& path) { return StoredPathToNative(path, QString()); }

// The separator the caller's path uses, for the paths handed back.
QChar SeparatorOf(const QString& path) {
  return path.contains(QLatin1Char('\\')) || path.contains(DriveDelim) ? QLatin1Char('\\') : QLatin1Char('/');
}

// A name pattern with "*" and "?", matched without case as the designer's file system did; "*.*"
// matches every name, one without a point too.
QRegularExpression NamePattern(const QString& pattern) {
  const QString p = pattern == u"*.*" || pattern.isEmpty() ? QStringLiteral("*") : pattern;
  return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                            QRegularExpression::CaseInsensitiveOption);
}

// Every file (or every folder) below folder whose name matches: a folder's files by name, then
// each sub-folder's in turn. A linked folder is listed but not entered, so a link back up the
// tree cannot make the walk endless.
void Walk(const QString& native, const QString& shown, QChar separator, const QRegularExpression& pattern, bool folders,
          QString& result) {
  const QDir dir(native);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& e : entries)
    if (e.isDir() == folders && pattern.match(e.fileName()).hasMatch())
      result += shown + separator + e.fileName() + QStringLiteral("\r\n");
  for (const QFileInfo& e : entries)
    if (e.isDir() && !e.isSymLink())
      Walk(e.filePath(), shown + separator + e.fileName(), separator, pattern, folders, result);
}

QString List(QString path, const QString& pattern, bool folders) {
  // One trailing separator is dropped, so "C:\data\" and "C:\data" list the same entries.
  const QChar separator = SeparatorOf(path);
  if (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))) path.chop(1);
  const QString native = Native(path);
  if (native.isEmpty() || !QFileInfo(native).isDir())
    throw EInOutError(QStringLiteral("The specified path was not found: \"%1\"").arg(path));
  QString result;
  Walk(native, path, separator, NamePattern(pattern), folders, result);
  return result;
}

// Copies source over target through a file beside it, so an existing target is replaced only by
// a complete copy.
bool CopyOneFile(const QString& source, const QString& target, bool failIfExists, QString* error = nullptr) {
  if (failIfExists && QFileInfo::exists(target)) {
    if (error) *error = QStringLiteral("The file already exists");
    return false;
  }
  QFile in(source);
  QSaveFile out(target);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty())
    if (out.write(chunk) != chunk.size()) break;
  if (in.error() != QFileDevice::NoError) {
    if (error) *error = in.errorString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  QFile::setPermissions(target, in.permissions());
  return true;
}

void CopyTree(const QString& source, const QString& target) {
  if (!QFileInfo(source).isDir())
    throw EInOutError(QStringLiteral("The specified path was not found: \"%1\"").arg(source));
  if (!QDir().mkpath(target)) throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(target));
  const QFileInfoList entries = QDir(source).entryInfoList(
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& e : entries) {
    const QString to = target + QLatin1Char('/') + e.fileName();
    if (e.isDir() && !e.isSymLink()) {
      CopyTree(e.filePath(), to);
    } else if (QString error; !CopyOneFile(e.filePath(), to, false, &error)) {
      throw EInOutError(QStringLiteral("Cannot copy \"%1\" to \"%2\": %3").arg(e.filePath(), to, error));
    }
  }
}

bool InsideOf(const QString& path, const QString& folder) {
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return p == f || p.startsWith(f + QLatin1Char('/'));
}

void DirectoryCopy(const QString& sourceName, const QString& targetName) {
  const QString source = Native(sourceName), target = Native(targetName);
  if (InsideOf(target, source))
    throw EInOutError(QStringLiteral("Cannot copy the folder \"%1\" into itself").arg(sourceName));
  CopyTree(source, target);
}

void DirectoryMove(const QString& sourceName, const QString& targetName) {
  const QString source = Native(sourceName), target = Native(targetName);
  if (!QFileInfo(source).isDir())
    throw EInOutError(QStringLiteral("The specified path was not found: \"%1\"").arg(sourceName));
  if (InsideOf(target, source))
    throw EInOutError(QStringLiteral("Cannot move the folder \"%1\" into itself").arg(sourceName));
  if (!QFileInfo::exists(target) && QDir().rename(source, target)) return;
  // Another volume, or a target already there: copied in full first, the source removed after.
  CopyTree(source, target);
  if (!QDir(source).removeRecursively())
    throw EInOutError(QStringLiteral("Cannot remove the folder \"%1\"").arg(sourceName));
}

void WriteLnToFile(const QString& fileName, const QString& text) {
  QFile file(Native(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EInOutError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
  const QByteArray line = (text + QStringLiteral("\r\n")).toUtf8();
  if (file.write(line) != line.size() || !file.flush())
    throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
}

void OpenFile(const QString& fileName, const QString& openWith) {
  if (openWith.isEmpty()) {
    UI().OpenDocument(IsStoredAbsolute(fileName) ? Native(fileName) : fileName);
    return;
  }
  // The parameter text split as the designer's system splits a command line, and the program
  // started directly: nothing in the text can reach a shell.
  const QString program = IsStoredAbsolute(openWith) ? Native(openWith) : openWith;
  QProcess::startDetached(program, SplitWindowsCommandLine(fileName));
}

using TCall = TScriptDispatcher::TCall;

}  // namespace

void AddFileFunctions(TScriptDispatcher& d) {
  const QString g;
  auto add = [&](const char* name, TCall call) { d.AddMethod(g, QString::fromLatin1(name), std::move(call)); };
  add("OpenFile", [](TObject*, QList<TVariant>& a) {
    OpenFile(LenientText(Arg(a, 0)), StrictText(Arg(a, 1).IsEmpty() ? TVariant(QString()) : Arg(a, 1)));
    return TVariant(0);
  });
  add("FileExists",
      [](TObject*, QList<TVariant>& a) { return TVariant(::FileExists(Native(LenientText(Arg(a, 0))))); });
  add("DirectoryExists",
      [](TObject*, QList<TVariant>& a) { return TVariant(::DirectoryExists(Native(LenientText(Arg(a, 0))))); });
  add("CopyFile", [](TObject*, QList<TVariant>& a) {
    const QString source = Native(LenientText(Arg(a, 0))), target = Native(LenientText(Arg(a, 1)));
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile()) return TVariant(false);
    return TVariant(CopyOneFile(source, target, !Arg(a, 2).IsEmpty() && Arg(a, 2).ToBoolean()));
  });
  add("DeleteFile", [](TObject*, QList<TVariant>& a) {
    const QString path = Native(StrictText(Arg(a, 0)));
    return TVariant(!path.isEmpty() && !QFileInfo(path).isDir() && ::DeleteFile(path));
  });
  add("RenameFile", [](TObject*, QList<TVariant>& a) {
    const QString from = Native(StrictText(Arg(a, 0))), to = Native(StrictText(Arg(a, 1)));
    // The system's move never replaces a file that is there.
    if (from.isEmpty() || to.isEmpty() || QFileInfo(to).exists()) return TVariant(false);
    return TVariant(QDir().rename(from, to));
  });
  add("GetTempFileName", [](TObject*, QList<TVariant>&) {
    return TVariant(NewPrivateTempFile(QStringLiteral("tmp"), QStringLiteral(".tmp")));
  });
  add("CreateDir", [](TObject*, QList<TVariant>& a) {
    const QString path = Native(StrictText(Arg(a, 0)));
    return TVariant(!path.isEmpty() && QDir().mkdir(path));
  });
  add("ForceDirectories",
      [](TObject*, QList<TVariant>& a) { return TVariant(::ForceDirectories(Native(StrictText(Arg(a, 0))))); });
  add("RemoveDir", [](TObject*, QList<TVariant>& a) {
    const QString path = Native(LenientText(Arg(a, 0)));
    return TVariant(!path.isEmpty() && QDir().rmdir(path));
  });
  add("SelectDirectory", [](TObject*, QList<TVariant>& a) {
    if (a.size() < 3) a.resize(3);
    QString folder = StrictText(a[2]);
    if (!UI().SelectFolder(LenientText(Arg(a, 0)), folder)) return TVariant(false);
    a[2] = TVariant(folder);
    return TVariant(true);
  });
  add("DirectoryCopy", [](TObject*, QList<TVariant>& a) {
    DirectoryCopy(StrictText(Arg(a, 0)), StrictText(Arg(a, 1)));
    return TVariant(0);
  });
  add("DirectoryMove", [](TObject*, QList<TVariant>& a) {
    DirectoryMove(StrictText(Arg(a, 0)), StrictText(Arg(a, 1)));
    return TVariant(0);
  });
  add("WriteLnToFile", [](TObject*, QList<TVariant>& a) {
    WriteLnToFile(StrictText(Arg(a, 0)), StrictText(Arg(a, 1)));
    return TVariant(0);
  });
  add("GetFilesList", [](TObject*, QList<TVariant>& a) {
    return TVariant(
        List(StrictText(Arg(a, 0)), Arg(a, 1).IsEmpty() ? QStringLiteral("*.*") : StrictText(Arg(a, 1)), false));
  });
  add("GetDirectories", [](TObject*, QList<TVariant>& a) {
    return TVariant(
        List(StrictText(Arg(a, 0)), Arg(a, 1).IsEmpty() ? QStringLiteral("*") : StrictText(Arg(a, 1)), true));
  });
}

}  // namespace kelvat
