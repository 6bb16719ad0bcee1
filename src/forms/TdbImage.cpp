// TdbImage's type information, its loading and the forms.xml attributes of its element.
#include "forms/TdbImage.h"

#include "forms/ControlGrammar.h"
#include "forms/PictureFiles.h"
#include "platform/rtl/Paths.h"

#include <QFile>

namespace {
// The class keeps a file name and shows a picture, but the two are set apart: the attribute loader
// stores only the name, and LoadPicture fills the picture from the path it is given. This list of
// event names serves both the type information and the loader.
const char* const ImageProcedures[] = {"dbOnClick",      "dbOnDoubleClick", "dbOnMouseDown", "dbOnMouseEnter",
                                       "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbImage)
KELVAT_REGISTER_GRAMMAR(TdbImage, "TdbImage", LoadImageAttributes)

const TClassInfo& TdbImage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TdbImage>(QStringLiteral("TdbImage"), &TImage::StaticClassInfo())
                                     .Creatable()
                                     .Field(QStringLiteral("dbFileName"), &TdbImage::FFileName)
                                     .Group([](auto& b) { PublishScriptProcedures(b, ImageProcedures); })
                                     .Build();
  return info;
}

void TdbImage::LoadPicture(const QString& FileName) {
  const QByteArray format = PictureFormatOf(FileName);
  // The extension decides the format, so a file of an unknown kind is turned down before the disk
  // is touched. An early return leaves the picture shown before in place.
  if (format.isEmpty() || !FileExists(FileName)) return;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  ReadPicture(*Picture(), file.readAll(), format);
}

void LoadImageAttributes(TdbImage& image, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  image.SetParent(parent);
  r.Name(image);
  // Nothing is loaded here, and LoadPicture does not change this name later.
  image.FFileName = r.Text("dbFileName");
  image.SetProportional(r.ExactTrue("Proportional"));
  image.SetStretch(r.ExactTrue("Stretch"));
  image.SetTransparent(r.ExactTrue("Transparent"));
  r.Geometry(image);
  r.Anchors(image);
  image.SetAutoSize(r.Boolean("AutoSize", false));
  image.SetCenter(r.Boolean("Center", false));
  r.ScriptProcedures(image, ImageProcedures);
}
