// File and folder helpers of the runtime: where a linked picture or file is copied and under which
// path the database records it, the user's special folders, a recursive folder listing, and a
// file's times and size. Paths may be native or in the Windows form that application data holds
// ("\Docs\", "D:\Archive"); they are mapped to native paths only where they reach the file system.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

class TStringList;

// The two paths of a linked file.
struct TCopyTo {
  QString filenameReal;  // native path the file is copied to
  QString filenameDB;    // path recorded in the database: absolute, or "\..." below the folder of
                         // the SQLite database file
};

// Chooses the copy target of sourceFile for the copy folder copyFolder (a control's dbCopyTo),
// creates the target folder, and avoids existing files by "(1)", "(2)" ... before the extension.
// A copy folder of one character other than "\" and "/" (or empty) sets no target. Raises
// EInOutError when the target folder cannot be created.
void MakeCopyTo(const QString& sourceFile, const QString& databaseFile, const QString& copyFolder, TCopyTo& copyTo);

// The path with text between the file's name and its extension ("a.txt" + "(1)" = "a(1).txt").
void InsertBeforeExtension(const QString& path, const QString& text, QString& result);

// Shell folder identifiers that the runtime and scripts ask for, mapped to the XDG folders.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_FONTS = 20;
constexpr int CSIDL_TEMPLATES = 21;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_INTERNET_CACHE = 32;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_PROFILE = 40;

// The native path of a shell folder without a trailing separator: CSIDL_APPDATA is the XDG config
// folder, CSIDL_LOCAL_APPDATA the XDG data folder, the documents, pictures, music, video, desktop
// and templates folders the XDG user folders. An identifier without a counterpart gives ''.
QString GetSpecialFolderPath(int folderId);

// Appends every entry below folder, each folder after its contents, in the file system's order.
// The paths are folder + separator + name, the separator being "\" when folder is in the Windows
// form and "/" otherwise. A folder reached again through a symbolic link is listed but not entered
// again, so a link pointing back up the tree cannot make the walk endless. A missing folder
// appends nothing.
void ListFilesRecursive(const QString& folder, TStringList& list);

// A file's creation (kind 1), last-write (2) or last-access (3) time in local time. False, with
// value untouched, when the file cannot be read, the kind is another number, or the file system
// does not keep that time.
bool GetFileDateTime(const QString& fileName, TDateTime& value, int kind);

// The file's size in bytes (0 for a folder); -1 when its attributes cannot be read (missing file,
// no access).
qint64 GetFileSize(const QString& fileName);
