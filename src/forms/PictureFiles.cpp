// The picture controls' reading by extension, and their dialogs' filter.
#include "forms/PictureFiles.h"

#include "forms/MainFormComponents.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Graphics.h"

#include <QBuffer>
#include <QImageReader>

QByteArray PictureFormatOf(const QString& fileName) {
  const QString ext = ExtractFileExt(fileName).toLower();
  if (ext == QLatin1String(".bmp")) return "bmp";
  if (ext == QLatin1String(".png")) return "png";
  if (ext == QLatin1String(".gif")) return "gif";
  // Both spellings give the one format name "jpg", so ReadPicture needs no case of its own for
  // .jpeg.
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) return "jpg";
  return {};
}

void ReadPicture(TPicture& picture, const QByteArray& data, const QByteArray& format) {
  // QBuffer takes a pointer to a non-const array, so it works on this local one, which must
  // outlive both the buffer and the reader.
  QByteArray bytes = data;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  const QImage image = reader.read();
  // The error is raised before SetImage, so picture keeps its former content when decoding fails.
  if (image.isNull())
    throw EInvalidGraphic(
        QStringLiteral("Cannot read %1 picture: %2").arg(QString::fromLatin1(format), reader.errorString()));
  picture.SetImage(image);
}

void SetUpPictureDialog(TOpenDialog& dialog) {
  // The text is pairs of description and mask separated by bars. The first pair joins its masks
  // with semicolons and should list the same extensions as PictureFormatOf.
  dialog.SetFilter(
      QStringLiteral("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp)|*.gif;*.png;*.jpg;*.jpeg;*.bmp|"
                     "GIF Image (*.gif)|*.gif|PNG Image (*.png)|*.png|JPG Image (*.jpg)|*.jpg|"
                     "JPEG Image (*.jpeg)|*.jpeg|Bitmap (*.bmp)|*.bmp"));
}

void SetUpPictureSaveDialog(TOpenDialog& dialog) {
  SetUpPictureDialog(dialog);
  AskBeforeOverwriting(dialog);
}
