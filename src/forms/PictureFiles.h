// Reading a picture in the format its file name's extension names, shared by the picture
// controls: the format is fixed by the extension, so content of another kind fails in that
// format's reader instead of being guessed from its bytes.
#pragma once

#include <QByteArray>
#include <QString>

class TPicture;

// "bmp", "png", "gif" or "jpg" for the extensions .bmp, .png, .gif, .jpg and .jpeg in any letter
// case; empty for any other.
QByteArray PictureFormatOf(const QString& fileName);
// Decodes data in format into picture; raises EInvalidGraphic with the reader's error when the
// bytes are not a picture of that format.
void ReadPicture(TPicture& picture, const QByteArray& data, const QByteArray& format);
