// The pictures of the main form's image lists from the freely licensed icon theme that
// scripts/deps installs.
#include "shell/ButtonIcons.h"

#include "platform/vcl/ImgList.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace {
// Theme files meaning the same as each icon name, in image-index order.
const char* const ThemeFiles[] = {
    "actions/16/document-new.svg",            // New
    "actions/16/document-edit.svg",           // Edit
    "actions/16/edit-delete.svg",             // Delete
    "actions/16/dialog-ok.svg",               // OK
    "actions/16/dialog-cancel.svg",           // Cancel
    "actions/16/edit-find.svg",               // Search
    "actions/16/document-print.svg",          // Printer
    "actions/16/office-report.svg",           // Report
    "actions/16/document-save.svg",           // Save
    "actions/16/application-exit.svg",        // Exit
    "mimetypes/16/x-office-spreadsheet.svg",  // Excel
    "places/16/server-database.svg",          // Database
};

// The theme's picture at the list's size; an empty one when the theme lacks it. Drawn by the
// SVG renderer itself: a picture reader would load every picture plug-in at start-up.
QImage ThemeIcon(const TImageList& list, const char* file) {
  const QString path = QStringLiteral("/usr/share/icons/breeze/") + QLatin1String(file);
  if (!QFile::exists(path)) return QImage();
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QImage();
  QImage image(list.Width(), list.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The picture with its colours moved towards white (factor > 1) or black (factor < 1).
QImage Shaded(const QImage& image, double factor) {
  QImage shaded = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < shaded.height(); ++y)
    for (int x = 0; x < shaded.width(); ++x) {
      const QColor c = shaded.pixelColor(x, y);
      shaded.setPixelColor(x, y, factor >= 1 ? c.lighter(int(factor * 100)) : c.darker(int(100 / factor)));
    }
  return shaded;
}

// Grey and faded, for a button that cannot be clicked.
QImage Greyed(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb p = grey.pixel(x, y);
      const int g = qGray(p);
      grey.setPixel(x, y, qRgba(g, g, g, qAlpha(p) / 2));
    }
  return grey;
}

}  // namespace

void FillButtonIcons(TImageList& list) {
  for (const char* file : ThemeFiles) list.Add(ThemeIcon(list, file));  // an unreadable file adds an empty picture
}

void FillPictureFieldIcons(TImageList& list) {
  for (const char* file :
       {"actions/22/document-open.svg", "actions/22/document-save.svg", "actions/22/edit-delete.svg"})
    list.Add(ThemeIcon(list, file));
}

void FillFileFieldIcons(TImageList& list) {
  for (const char* file : {"actions/16/overflow-menu.svg", "actions/16/document-open.svg"}) {
    const QImage normal = ThemeIcon(list, file);
    const bool menu = list.Count() == 0;
    list.Add(normal);
    list.Add(Shaded(normal, 1.3));
    list.Add(Shaded(normal, 0.7));
    if (menu) list.Add(Greyed(normal));
  }
}
