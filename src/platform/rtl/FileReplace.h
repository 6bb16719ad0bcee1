// Writing a whole file by replacing it: the new contents go to a file beside it, which then takes
// the name in one rename. A reader sees the old file or the new one, never half of either, and a
// failed write leaves the old file whole. A symbolic link at the name is itself replaced, so a
// file that an application folder only links to is never written through the link.
#pragma once

#include <QByteArray>
#include <QString>

// False, with the system's reason in error, when the file could not be written or renamed. The
// new file keeps the permissions of the regular file it replaces; one that is new, or replaces
// a link, gets 0666 less the process's umask, as a newly created file would.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// True when the folder of path would take the replacement (a file may be created there).
bool CanReplaceFile(const QString& path);
