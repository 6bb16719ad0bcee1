// The export filters' type information, and the picture exports through Qt's image writers.
#include "platform/report/export/ReportExports.h"

#include "platform/report/ReportRender.h"
#include "platform/rtl/TypeInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

// Registers the export filters with the class system and draws prepared pages into images. The
// macro covers filters that publish no properties of their own; the others build their class
// information by hand, each on first use and linked to its parent's. For the pictures, the
// resolution gives one scale that sizes the image and drives the painting, and the subclass
// supplies the format and quality when the image is written. Pages go either into a file each or,
// stacked, into one.
#define KELVAT_EXPORT_FILTER(T, Parent)                                                       \
  KELVAT_REGISTER_CLASS(T)                                                                    \
  const TClassInfo& T::StaticClassInfo() {                                                    \
    static const TClassInfo info =                                                            \
        TClassBuilder<T>(QStringLiteral(#T), &Parent::StaticClassInfo()).Creatable().Build(); \
    return info;                                                                              \
  }

KELVAT_EXPORT_FILTER(TfrxRTFExport, TfrxCustomExportFilter)
KELVAT_EXPORT_FILTER(TfrxHTMLExport, TfrxCustomExportFilter)
KELVAT_EXPORT_FILTER(TfrxODTExport, TfrxCustomExportFilter)
KELVAT_EXPORT_FILTER(TfrxODSExport, TfrxCustomExportFilter)

KELVAT_REGISTER_CLASS(TfrxXLSExport)
const TClassInfo& TfrxXLSExport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxXLSExport>(QStringLiteral("TfrxXLSExport"), &TfrxCustomExportFilter::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("OpenExcelAfterExport"), &TfrxXLSExport::OpenAfterExport,
                   &TfrxXLSExport::SetOpenAfterExport)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxImageExport)
const TClassInfo& TfrxImageExport::StaticClassInfo() {
  // Not marked creatable, unlike the concrete filters: Format() is pure virtual here. The class is
  // registered so that its children can take Resolution from it.
  static const TClassInfo info =
      TClassBuilder<TfrxImageExport>(QStringLiteral("TfrxImageExport"), &TfrxCustomExportFilter::StaticClassInfo())
          .Integer(QStringLiteral("Resolution"), &TfrxImageExport::Resolution, &TfrxImageExport::SetResolution)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxJPEGExport)
const TClassInfo& TfrxJPEGExport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxJPEGExport>(QStringLiteral("TfrxJPEGExport"), &TfrxImageExport::StaticClassInfo())
          .Creatable()
          .Integer(QStringLiteral("JPEGQuality"), &TfrxJPEGExport::JPEGQuality, &TfrxJPEGExport::SetJPEGQuality)
          .Build();
  return info;
}

KELVAT_EXPORT_FILTER(TfrxTIFFExport, TfrxImageExport)

QString TfrxImageExport::PageFileName(const QString& fileName, int index) {
  if (index == 0) return fileName;
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  // Only the last suffix is split off: for index 1 "a.b.jpg" becomes "a.b.2.jpg", and "report",
  // having none, becomes "report.2".
  const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return base + QStringLiteral(".%1").arg(index + 1) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool TfrxImageExport::WriteImage(const QImage& image, const QString& path) {
  // The format is passed explicitly, so the file name's extension does not decide it.
  QImageWriter writer(path, Format());
  // A negative quality, the base class's answer, leaves the image writer's default in place.
  if (Quality() >= 0) writer.setQuality(Quality());
  if (writer.write(image)) return true;
  FErrorText = QStringLiteral("Cannot write file \"%1\". %2").arg(path, writer.errorString());
  return false;
}

bool TfrxImageExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  // Report pixels are 96 to the inch, so 300 dots per inch give a scale of 3.125. The resolution
  // is limited here and not in its setter, so the property can hold a value outside 10 to 1200.
  const double scale = std::clamp(FResolution, 10, 1200) / 96.0;
  // The same resolution in dots per metre, 3780 for 96, stored in the image so that it prints at
  // the page's real size.
  const int dpm = qRound(std::clamp(FResolution, 10, 1200) / 0.0254);
  auto sizeOf = [scale](const TPreparedPage& page) {
    return QSize(std::max(1, qRound(page.Width * scale)), std::max(1, qRound(page.Height * scale)));
  };
  auto blank = [dpm](QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
  };
  if (!FSeparateFiles) {
    // Takes the widest page and the sum of the heights. Each height is rounded before it is added,
    // exactly as in the painting loop, so the pages meet without gaps or overlap.
    QSize all(1, 0);
    for (int i = 0; i < pages.Count(); ++i) {
      const QSize size = sizeOf(pages.Pages[i]);
      all = QSize(std::max(all.width(), size.width()), all.height() + size.height());
    }
    // Without pages the height is still 0, and an image needs at least one pixel each way.
    QImage image = blank(all.expandedTo(QSize(1, 1)));
    QPainter painter(&image);
    // The step adds the height of the page just painted before i moves on; the other order would
    // use the next page's height.
    for (int i = 0, top = 0; i < pages.Count(); top += sizeOf(pages.Pages[i]).height(), ++i) {
      painter.save();
      painter.translate(0, top);
      PaintPreparedPage(painter, pages.Pages[i], scale);
      painter.restore();
    }
    // Painting must be finished before the image is written.
    painter.end();
    return WriteImage(image, FileName());
  }
  for (int i = 0; i < pages.Count(); ++i) {
    const TPreparedPage& page = pages.Pages[i];
    QImage image = blank(sizeOf(page));
    QPainter painter(&image);
    PaintPreparedPage(painter, page, scale);
    painter.end();
    // Stops at the first page that fails; the files of earlier pages stay on disk.
    if (!WriteImage(image, PageFileName(FileName(), i))) return false;
  }
  return true;
}
