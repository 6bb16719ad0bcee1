// TdbImageDataBase: the picture field of a record. It shows a picture stored in the record's
// BLOB column (its file name in the "_filename" companion column) or linked by the path in that
// column, and a dotted placeholder while it has none. The picture's original bytes are kept, so
// saving it writes them unchanged in the picture's own format.
#pragma once

#include "forms/DataBinding.h"
#include "forms/TypeFileDatabase.h"
#include "platform/vcl/ExtCtrls.h"

#include <QByteArray>
#include <pugixml.hpp>

class TdbImageDataBase : public TImage, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbImageDataBase)
public:
  explicit TdbImageDataBase(TComponent* AOwner);

  QString dbFileName() const { return FFileName; }
  void SetdbFileName(const QString& value) { FFileName = value; }
  bool dbImageIsChanged() const { return FImageIsChanged; }
  void SetdbImageIsChanged(bool value) { FImageIsChanged = value; }
  TTypeFileDatabase dbType() const { return FType; }
  void SetdbType(TTypeFileDatabase value) { FType = value; }
  QString dbCopyTo() const { return FCopyTo; }
  QString dbInitialDir() const { return FInitialDir; }
  bool dbShowButtons() const { return FShowButtons; }
  bool EnablePreview() const { return FEnablePreview; }
  void SetEnablePreview(bool value) { FEnablePreview = value; }
  bool IsEmpty() const { return FIsEmpty; }
  // The bytes of the picture shown, as read from its file or the database; empty for none.
  const QByteArray& PictureData() const { return FPictureData; }

  // The file by its extension, when it exists and the extension is a picture's; it becomes the
  // changed picture of the record, named without its folder.
  void LoadPicture(const QString& FileName);
  // From data when given, read in the format of FileName's extension, else from the file
  // FileName when it exists; the name and the changed flag stay.
  void LoadPictureFromStream(const QByteArray* Stream, const QString& FileName);
  // The picture of record ID; true when a stored picture was loaded.
  bool LoadFromDatabase(const QString& TableName, const QString& FieldName, int ID);
  void Clear();
  // Shows the picture in the preview window when previews are on and there is a picture.
  void OnImageClick(TObject* Sender);
  // The mouse came onto or left the picture, as the main form's relays hand it on: the hover
  // tool bar's showing and hiding. Nothing shows until the picture field has its tool bar.
  void OnMouseImageEnter(TObject* Sender);
  void OnMouseImageLeave(TObject* Sender);
  // The tool bar's buttons: open a picture file, save the picture to a file, delete it.
  void OpenButtonClick();
  void SaveButtonClick();
  void DeleteButtonClick();
  // Writes the picture to fileName in its own format: the original bytes.
  void SavePictureToFile(const QString& fileName) const;

protected:
  void BoundsChanged(bool resized) override;

private:
  friend void LoadImageDataBaseAttributes(TdbImageDataBase& image, TWinControl* parent,
                                          const pugi::xml_node& element);
  bool LoadPictureFile(const QString& fileName);
  void DrawPlaceholder();
  void ClearPicture();

  QString FFileName;
  bool FImageIsChanged = false;
  bool FEnablePreview = false;
  TTypeFileDatabase FType = tflStore;
  QString FCopyTo;
  QString FInitialDir;
  bool FShowButtons = true;
  bool FIsEmpty = true;
  QByteArray FPictureData;
};

void LoadImageDataBaseAttributes(TdbImageDataBase& image, TWinControl* parent, const pugi::xml_node& element);
