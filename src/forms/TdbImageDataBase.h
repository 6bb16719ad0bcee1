// TdbImageDataBase: the picture field of a record. It shows a picture stored in the record's
// BLOB column (its file name in the "_filename" companion column) or linked by the path in that
// column, and a dotted placeholder while it has none. The picture's original bytes are kept, so
// saving it writes them unchanged in the picture's own format.
#pragma once

#include "forms/DataBinding.h"
#include "forms/TypeFileDatabase.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ToolBar.h"

#include <QByteArray>
#include <pugixml.hpp>

class TdbImageDataBase : public TImage, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbImageDataBase)
public:
  explicit TdbImageDataBase(TComponent* AOwner);
  // The tool bar goes with the picture, so its buttons never act on a picture that is gone.
  ~TdbImageDataBase() override;

  QString dbFileName() const { return FFileName; }
  void SetdbFileName(const QString& value) { FFileName = value; }
  bool dbImageIsChanged() const { return FImageIsChanged; }
  void SetdbImageIsChanged(bool value) { FImageIsChanged = value; }
  TTypeFileDatabase dbType() const { return FType; }
  void SetdbType(TTypeFileDatabase value) { FType = value; }
  QString dbCopyTo() const { return FCopyTo; }
  QString dbInitialDir() const { return FInitialDir; }
  bool dbShowButtons() const { return FShowButtons; }
  void SetdbShowButtons(bool value) { FShowButtons = value; }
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
  // tool bar shows centred along the picture's top edge, and hides when the mouse left the
  // picture other than onto the tool bar.
  void OnMouseImageEnter(TObject* Sender);
  void OnMouseImageLeave(TObject* Sender);
  // The tool bar's buttons: open a picture file, save the picture to a file, delete it.
  void OpenButtonClick();
  void SaveButtonClick();
  void DeleteButtonClick();
  // Writes the picture to fileName in its own format: the original bytes.
  void SavePictureToFile(const QString& fileName) const;

  // The hover tool bar, owned by the picture's owner and placed in the picture's parent; null
  // once it was freed.
  TToolBar* ToolBar = nullptr;
  TToolButton* ToolButtonOpen = nullptr;
  TToolButton* ToolButtonSave = nullptr;
  TToolButton* ToolButtonDelete = nullptr;

protected:
  void BoundsChanged(bool resized) override;
  void ParentChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend void LoadImageDataBaseAttributes(TdbImageDataBase& image, TWinControl* parent, const pugi::xml_node& element);
  bool LoadPictureFile(const QString& fileName);
  void DrawPlaceholder();
  void CreateToolBar();
  TToolButton* AddToolButton(int imageIndex, const QString& hint, void (TdbImageDataBase::*action)());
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
