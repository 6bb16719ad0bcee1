// Windows-style paths as applications store them, and the native paths they stand for. A stored
// path keeps its backslashes; it is mapped only when it reaches the file system: "\dir\f.jpg" is
// relative to a base folder, "C:\dir\f.jpg" goes through the drive map (every drive is the
// root "/" unless mapped), "\\server\share\f" through the same map by its "\\server\share" prefix.
// Where the file system does not hold the exact spelling, the mapping finds a name that differs
// only in letter case, as the original file system would have matched it.
#pragma once

#include <QString>

constexpr QChar PathDelim = QLatin1Char('/');
constexpr QChar DriveDelim = QLatin1Char(':');

// Stored or native path to a native absolute path: "\x" is below baseFolder, "/x" is already
// native, "x" (no root) is below baseFolder. An empty path gives ''.
QString StoredPathToNative(const QString& stored, const QString& baseFolder);
// Native path to the stored form: "\rel\path" under baseFolder (when given), else a drive path
// ("Z:\home\user\f", Z being the drive mapped to "/" by default).
QString NativePathToStored(const QString& native, const QString& baseFolder);
// relativePath ("forms.xml", "Script/script.pas", "Report") below the native folder as the file
// system holds it: each part in its exact spelling when that is there, else the first entry (by
// name) that differs only in letter case, as the designer's file system matched names. From the
// first part that is not there in any case on, the caller's spelling is kept, so a file that is
// about to be made lands in the folder that exists.
QString FindFileNoCase(const QString& folder, const QString& relativePath);
// True for "\x", "/x", "C:\x", "C:/x", "\\server\share".
bool IsStoredAbsolute(const QString& path);

// Maps a drive ("D:") or a UNC prefix ("\\server\share") to a native folder; an empty folder
// removes the mapping.
void SetPathMapping(const QString& prefix, const QString& nativeFolder);
void ClearPathMappings();

// The library's file-name helpers, accepting "\" and "/" (and the drive's ":").
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path);  // with the trailing separator
QString ExtractFileDir(const QString& path);   // without it (a root keeps its separator)
QString ExtractFileExt(const QString& path);   // with the dot
QString ExtractFileDrive(const QString& path);
QString ChangeFileExt(const QString& path, const QString& extension);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
QString ExpandFileName(const QString& path);

bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
bool ForceDirectories(const QString& path);
bool DeleteFile(const QString& path);
bool RenameFile(const QString& oldName, const QString& newName);
QString GetCurrentDir();
