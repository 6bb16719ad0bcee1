// Delivery of a pack's pictures to the TdbImage controls of the application's forms.
#include "forms/PackedPictures.h"

#include "forms/PictureFiles.h"
#include "forms/TdbImage.h"
#include "platform/vcl/Forms.h"

#include <QStringList>

namespace {

// The first form with exactly this name decides: the search ends there even if that form has no
// such control.
TdbImage* PictureControl(const QString& formName, const QString& controlName) {
  if (!Screen) return nullptr;
  for (TForm* form : Screen->FormList()) {
    if (form->Name() != formName) continue;
    TComponent* named = form->FindComponent(controlName);
    // Comparing the found component's name again keeps letter case significant whatever
    // FindComponent accepts.
    return named && named->Name() == controlName ? dynamic_cast<TdbImage*>(named) : nullptr;
  }
  return nullptr;
}

}  // namespace

void LoadPackedPicture(const QByteArray& data, const QString& name) {
  const QStringList parts = name.split(QLatin1Char('.'));
  if (parts.size() != 4) return;
  // The type is put behind a dummy file name so that PictureFormatOf can read it as an extension:
  // for "pack.Main.Logo.PNG", parts[3] gives "picture.PNG" and so "png".
  const QByteArray format = PictureFormatOf(QStringLiteral("picture.") + parts[3]);
  if (format.isEmpty()) return;
  if (TdbImage* image = PictureControl(parts[1], parts[2])) ReadPicture(*image->Picture(), data, format);
}
