// TdbImage: a picture from a file, not bound to data.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ExtCtrls.h"

#include <pugixml.hpp>

class TdbImage : public TImage, public TScriptProcedures {
  KELVAT_CLASS(TdbImage)
public:
  using TImage::TImage;

  QString dbFileName() const { return FFileName; }
  // The file by its extension when it exists; otherwise nothing changes.
  void LoadPicture(const QString& FileName);

private:
  friend void LoadImageAttributes(TdbImage& image, TWinControl* parent, const pugi::xml_node& element);
  QString FFileName;
};

void LoadImageAttributes(TdbImage& image, TWinControl* parent, const pugi::xml_node& element);
