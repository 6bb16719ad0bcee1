// The button icon names' pictures from the freely licensed icon theme that scripts/deps installs.
#include "shell/ButtonIcons.h"

#include "platform/vcl/ImgList.h"

#include <QImageReader>
#include <QString>

namespace {
// Theme files meaning the same as each icon name, in image-index order.
const char* const ThemeFiles[] = {
    "actions/16/document-new.svg",   // New
    "actions/16/document-edit.svg",  // Edit
    "actions/16/edit-delete.svg",    // Delete
    "actions/16/dialog-ok.svg",      // OK
    "actions/16/dialog-cancel.svg",  // Cancel
    "actions/16/edit-find.svg",      // Search
    "actions/16/document-print.svg", // Printer
    "actions/16/office-report.svg",  // Report
    "actions/16/document-save.svg",  // Save
    "actions/16/application-exit.svg",        // Exit
    "mimetypes/16/x-office-spreadsheet.svg",  // Excel
    "places/16/server-database.svg",          // Database
};
}  // namespace

void FillButtonIcons(TImageList& list) {
  for (const char* file : ThemeFiles) {
    QImageReader reader(QStringLiteral("/usr/share/icons/breeze/") + QLatin1String(file));
    reader.setScaledSize(QSize(list.Width(), list.Height()));
    list.Add(reader.read());  // an unreadable file adds an empty picture
  }
}
