// The pictures of the application's picture pack reach their picture controls by name: an entry
// named "anything.form.control.type" goes to the TdbImage called control on the form called form
// (letter case counts in both), read in the format its type names (bmp, png, jpg, jpeg, gif in
// any letter case). Other names, forms, controls and types are skipped.
#pragma once

#include <QByteArray>
#include <QString>

// Raises the picture library's error when the bytes are not a picture of the named type.
void LoadPackedPicture(const QByteArray& data, const QString& name);
