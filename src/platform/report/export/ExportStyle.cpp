// Colours, fonts, typed values and the zip container shared by the document exports.
#include "platform/report/export/ExportStyle.h"

#include "platform/report/ReportFormat.h"
#include "platform/report/ReportRender.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/WorkbookFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include "platform/report/export/ZipLibrary.h"

namespace {

// TDateTime and the workbook's day numbers agree from 1 March 1900 on; earlier days go as text.
constexpr double FirstSharedDay = 61;

// A Format-style number format ("%2.2f", "%n", "$%d") as a workbook format.
QString PercentFormat(const QString& f) {
  // The minus sign and the width are matched but not captured, so "%8.2f" and "%.2f" give the same
  // mask.
  static const QRegularExpression pattern(QStringLiteral("%-?\\d*(?:\\.(\\d+))?([dfnmeg])"),
                                          QRegularExpression::CaseInsensitiveOption);
  const auto m = pattern.match(f);
  if (!m.hasMatch()) return QString();
  // What surrounds the placeholder goes on as literal text: "$%.2n" leaves "$" before, nothing
  // after, and the mask "#,##0.00".
  const QString before = f.left(m.capturedStart()), after = f.mid(m.capturedEnd());
  const QChar kind = m.captured(2).at(0).toLower();
  // For n and m two decimals are taken when none are given, so "%n" ends as "#,##0.00" and "%.0n"
  // as "#,##0". Both -1 and 0 fail the tests for decimals > 0 below and add no fraction.
  const int decimals = m.captured(1).isEmpty() ? (kind == u'n' || kind == u'm' ? 2 : -1) : m.captured(1).toInt();
  QString mask;
  switch (kind.unicode()) {
    case 'd': mask = QStringLiteral("0"); break;
    case 'f':
      mask = decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
      break;
    case 'n':
    case 'm':
      mask = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
      break;
    default: break;  // e, g: the general format
  }
  return NumberMaskToWorkbookFormat(mask, before, after);
}

}  // namespace

double ExportFontPoints(const TPreparedItem& item) {
  // Qt gives pixelSize() as -1 for a font sized in points, so that size is first turned into
  // pixels. A font of 16 pixels comes out as 12 points.
  const double pixels = item.Font.pixelSize() > 0 ? item.Font.pixelSize() : item.Font.pointSizeF() * 96 / 72;
  return pixels * 72 / 96;
}

TExportValue ExportValueOf(const TPreparedItem& item, const QString& text, bool typed) {
  TExportValue v;
  // Returning v untouched means plain text. A cell whose text was joined from several items must
  // end here, since one item's number would replace the whole text.
  if (!typed || text.isEmpty() || item.Value.IsEmpty() || item.Value.IsNull()) return v;
  const TfrxDisplayFormat& f = item.DisplayFormat;
  TDateTime date = 0;
  if ((item.Value.VarType() == varDate || f.Kind == fkDateTime) && ReportValueAsDate(item.Value, date)) {
    // Days 1 to 60 stay text. A value below 1, such as 0.5 for noon, holds no day and goes on as a
    // time.
    if (date < FirstSharedDay && date >= 1) return v;
    v.Kind = evDate;
    v.Number = date;
    QString mask = f.Kind == fkDateTime ? f.FormatStr : QString();
    if (mask.isEmpty()) {
      // The fraction is the time of day: without a mask of its own 45000 shows the short date,
      // 45000.25 the date and the time.
      const bool hasTime = date != std::floor(date);
      mask = date < 1 ? FormatSettings.LongTimeFormat
                      : FormatSettings.ShortDateFormat +
                            (hasTime ? QLatin1Char(' ') + FormatSettings.LongTimeFormat : QString());
    }
    v.WorkbookFormat = DateMaskToWorkbookFormat(mask);
    return v;
  }
  // Texts stay texts unless the memo formats them as numbers.
  double number = 0;
  // A text value such as "12" gets here only under a numeric display format. If it can't be read
  // as a number, v is still plain text.
  if ((item.Value.IsNumeric() || f.Kind == fkNumeric) && item.Value.VarType() != varBoolean &&
      ReportValueAsNumber(item.Value, number)) {
    v.Kind = evNumber;
    v.Number = number;
    if (f.Kind == fkNumeric && !f.FormatStr.isEmpty())
      v.WorkbookFormat = f.FormatStr.contains(QLatin1Char('%'))
                             ? PercentFormat(f.FormatStr)
                             : NumberMaskToWorkbookFormat(f.FormatStr, QString(), QString());
  }
  return v;
}

bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& parts, QString& error) {
  int code = 0;
  // An existing file's old contents are dropped. The parts are only queued below; zip_close does
  // the writing.
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    error = QStringLiteral("Cannot create file \"%1\".").arg(path);
    return false;
  }
  bool first = true;
  for (const auto& [name, bytes] : parts) {
    // libzip reads the buffer when the file is closed; the parts outlive that.
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive owns the source only once zip_file_add has succeeded, so after a failed add it
      // is freed here. The message must be read before zip_discard frees the archive that holds
      // it.
      if (source) zip_source_free(source);
      error = QStringLiteral("Cannot write file \"%1\". %2").arg(path, QString::fromUtf8(zip_strerror(zip)));
      zip_discard(zip);
      return false;
    }
    if (first) zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    first = false;
  }
  // A failed zip_close leaves the archive open, so it still has to be discarded.
  if (zip_close(zip) != 0) {
    error = QStringLiteral("Cannot write file \"%1\". %2").arg(path, QString::fromUtf8(zip_strerror(zip)));
    zip_discard(zip);
    return false;
  }
  return true;
}

QByteArray ExportPicturePng(const TPreparedItem& item, double scale, bool grow, QRectF* box) {
  // Growing adds at least one pixel a side, even for a thinner frame. A 100 by 20 view with a
  // frame of 2 covers 104 by 24, which at scale 2 makes an image of 208 by 48.
  const double by = grow ? std::max(1.0, item.Frame.Width) : 0;
  const QRectF r = item.Rect.normalized().adjusted(-by, -by, by, by);
  if (box) *box = r;
  QImage image(QSize(std::max(1, qRound(r.width() * scale)), std::max(1, qRound(r.height() * scale))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  TPreparedPage alone;
  alone.Items.append(item);
  // Only the copy is moved, so that the box's corner falls on the image's origin; the caller's
  // item keeps its place on the page.
  alone.Items[0].Rect.translate(-r.topLeft());
  QPainter painter(&image);
  PaintPreparedPage(painter, alone, scale);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}
