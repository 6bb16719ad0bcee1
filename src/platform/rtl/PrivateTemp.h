// The run's private folder for temporary files: one folder below the system's temporary folder,
// readable and writable by the user alone (0700), made on first use. Files handed to other
// programs (a workbook opened with the desktop, a report export) go there under unique names
// that keep their final extension, so nothing is written under a fixed name in a shared folder
// where another user could have placed a link or read it.
#pragma once

#include <QString>

// The folder, without a trailing separator; made again when it has gone since. Raises EInOutError
// when it cannot be made. The folder stays when the run ends: a program the desktop opened on one
// of its files may still be reading it, and the user may not have saved that file elsewhere yet.
QString PrivateTempFolder();

// Makes a new empty file in that folder, readable and writable by the user alone, named stem, a
// unique part and extension (with its dot: "Book", ".xlsx" gives ".../BookA1b2C3.xlsx"), and
// returns its path. Raises EInOutError when it cannot be made.
QString NewPrivateTempFile(const QString& stem, const QString& extension);
