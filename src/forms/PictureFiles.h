// Reading a picture in the format its file name's extension names, shared by the picture
// controls: the format is fixed by the extension, so content of another kind fails in that
// format's reader instead of being guessed from its bytes.
#pragma once

#include <QByteArray>
#include <QString>

class TOpenDialog;
class TPicture;

// "bmp", "png", "gif" or "jpg" for the extensions .bmp, .png, .gif, .jpg and .jpeg in any letter
// case; empty for any other.
QByteArray PictureFormatOf(const QString& fileName);
// Decodes data in format into picture; raises EInvalidGraphic with the reader's error when the
// bytes are not a picture of that format.
void ReadPicture(TPicture& picture, const QByteArray& data, const QByteArray& format);
// Gives a picture open or save dialog the filter of the picture kinds the controls read: all of
// them first, then each on its own.
void SetUpPictureDialog(TOpenDialog& dialog);
// The same for a save dialog, which also asks before it replaces a file.
void SetUpPictureSaveDialog(TOpenDialog& dialog);
