// The picture field's type information, its loading from files and the database, the
// placeholder it draws while empty, and the forms.xml attributes of its element.
#include "forms/TdbImageDataBase.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlErrorDialog.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/ControlGrammar.h"
#include "forms/MainFormComponents.h"
#include "forms/PictureFiles.h"
#include "forms/TfrmKelvatImageViewer.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UserInterface.h"

#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QSaveFile>

namespace {

// The field moves a picture between a database record, files on disk and the screen, and offers
// its file actions on a tool bar that appears while the mouse is over it. Loading fills three
// things together: the decoded picture for display, the original bytes for saving and the name
// that gives the format. FIsEmpty tells a real picture from the drawn placeholder, and
// FImageIsChanged marks what the user or a file load changed, as opposed to what came from the
// record. This list names the events for both the type information and the attribute loader.
const char* const ImageProcedures[] = {"dbOnClick",      "dbOnDoubleClick", "dbOnMouseDown", "dbOnMouseEnter",
                                       "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp"};

QString Quoted(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

// ColorToRGB first turns a system colour such as clBtnFace into a plain one. Red sits in the
// lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(TColor color) {
  const int rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The two columns of one record, read before the result set is released.
struct TPictureColumns {
  // Set only for a non-null BLOB value; otherwise the record can still link a picture through
  // Name.
  bool Stored = false;
  QByteArray Content;
  bool NameIsNull = true;
  QString Name;
};

}  // namespace

KELVAT_REGISTER_CLASS(TdbImageDataBase)
KELVAT_REGISTER_GRAMMAR(TdbImageDataBase, "TdbImageDataBase", LoadImageDataBaseAttributes)

const TClassInfo& TdbImageDataBase::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbImageDataBase>(QStringLiteral("TdbImageDataBase"), &TImage::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbTable"), &TdbImageDataBase::FTable)
          .Field(QStringLiteral("dbField"), &TdbImageDataBase::FField)
          .Field(QStringLiteral("dbFileName"), &TdbImageDataBase::FFileName)
          .Field(QStringLiteral("dbImageIsChanged"), &TdbImageDataBase::FImageIsChanged)
          .Field(QStringLiteral("dbType"), &TdbImageDataBase::FType)
          .Field(QStringLiteral("dbCopyTo"), &TdbImageDataBase::FCopyTo)
          .Field(QStringLiteral("dbInitialDir"), &TdbImageDataBase::FInitialDir)
          .Field(QStringLiteral("dbShowButtons"), &TdbImageDataBase::FShowButtons)
          .Field(QStringLiteral("EnablePreview"), &TdbImageDataBase::FEnablePreview)
          .Group([](auto& b) { PublishScriptProcedures(b, ImageProcedures); })
          .Build();
  return info;
}

TdbImageDataBase::TdbImageDataBase(TComponent* AOwner) : TImage(AOwner) {
  SetCenter(true);
  SetCursor(crHandPoint);
  CreateToolBar();
}

TdbImageDataBase::~TdbImageDataBase() {
  // The owner may have freed the tool bar already, and Notification has then cleared the pointer.
  // Otherwise the notification is withdrawn before the delete, so that the bar's removal is not
  // reported back to a picture being destroyed.
  if (ToolBar) {
    ToolBar->RemoveFreeNotification(this);
    delete ToolBar;
  }
}

void TdbImageDataBase::CreateToolBar() {
  // The bar belongs to the picture's owner, so it can be freed before the picture. The free
  // notification on the next line is what lets the pointer be cleared in that case.
  ToolBar = new TToolBar(Owner());
  ToolBar->FreeNotification(this);
  ToolBar->SetVisible(false);
  ToolBar->SetAlign(alNone);
  // The picture has no parent of its own yet. An owner that is not a windowed control gives null
  // here, and ParentChanged puts the bar in its place later.
  ToolBar->SetParent(dynamic_cast<TWinControl*>(Owner()));
  ToolBar->SetButtonWidth(26);
  ToolBar->SetButtonHeight(26);
  ToolBar->SetImages(MainFormComponent<TImageList>("ImageListImageDataBase"));
  ToolBar->SetShowHint(true);
  ToolButtonOpen = AddToolButton(0, Lang.Open_image_to_save_the_database, &TdbImageDataBase::OpenButtonClick);
  ToolButtonSave = AddToolButton(1, Lang.Export_image_from_database, &TdbImageDataBase::SaveButtonClick);
  ToolButtonDelete = AddToolButton(2, Lang.Delete_Image, &TdbImageDataBase::DeleteButtonClick);
  // Sized to its three buttons.
  ToolBar->SetBounds(Left(), Top(), 3 * 26, 26);
}

TToolButton* TdbImageDataBase::AddToolButton(int imageIndex, const QString& hint, void (TdbImageDataBase::*action)()) {
  auto* button = new TToolButton(ToolBar);
  // The buttons line up by the count already on the bar: with none, one and two there, the left
  // edges are 0, 26 and 52, which fills the width of 78.
  button->SetLeft(int(ToolBar->Buttons().size()) * 26);
  button->SetParent(ToolBar);
  button->SetImageIndex(imageIndex);
  button->SetHint(hint);
  // The handler holds a bare pointer to the picture. It stays valid because the destructor deletes
  // the bar, and the buttons with it.
  button->OnClick = [this, action](TObject*) { (this->*action)(); };
  return button;
}

void TdbImageDataBase::Notification(TComponent* component, TOperation operation) {
  TImage::Notification(component, operation);
  if (operation == opRemove && component == ToolBar) {
    ToolBar = nullptr;
    // The buttons are owned by the bar and go with it, so the pointers are dropped together. The
    // mouse handlers test only ToolBar before they use the buttons.
    ToolButtonOpen = ToolButtonSave = ToolButtonDelete = nullptr;
  }
}

void TdbImageDataBase::BoundsChanged(bool resized) {
  TImage::BoundsChanged(resized);
  // The placeholder is an image of the control's exact size, so a new size needs a new one, while
  // a mere move does not.
  if (resized) DrawPlaceholder();
}

void TdbImageDataBase::ParentChanged() {
  TImage::ParentChanged();
  // The bar must share the picture's parent, because OnMouseImageEnter places it with the
  // picture's own Left and Top.
  if (ToolBar && Parent()) ToolBar->SetParent(Parent());
}

void TdbImageDataBase::DrawPlaceholder() {
  // The tool bar sits beside the picture, in the same parent.
  if (ToolBar && Parent()) ToolBar->SetParent(Parent());
  // A control without area cannot have an image, and a loaded picture must not be painted over.
  // Code that empties the field therefore has to set FIsEmpty before it calls this method.
  if (Width() < 1 || Height() < 1 || !FIsEmpty) return;
  QImage image(Width(), Height(), QImage::Format_RGB32);
  image.fill(ToQColor(clBtnFace));
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  // A one pixel outline reaches one pixel beyond the given width and height, so both are reduced:
  // in a control of 100 by 50 the lines run along columns 0 and 99 and rows 0 and 49.
  painter.drawRect(0, 0, Width() - 1, Height() - 1);
  painter.end();
  // Picture now holds an image while FIsEmpty stays true. Ask FIsEmpty, not Picture, whether the
  // field has a picture.
  Picture()->SetImage(image);
}

// Leaves the file name and the changed flag alone; Clear adds the name and the placeholder.
void TdbImageDataBase::ClearPicture() {
  Picture()->Clear();
  FPictureData.clear();
  FIsEmpty = true;
}

void TdbImageDataBase::LoadPicture(const QString& FileName) { LoadPictureFile(FileName); }

// Returns false before anything is altered when the extension is unknown or the file is missing or
// cannot be opened. The bytes, the name and the flags are set only after ReadPicture has returned,
// so an exception from it leaves them at their old values.
bool TdbImageDataBase::LoadPictureFile(const QString& FileName) {
  const QByteArray format = PictureFormatOf(FileName);
  if (format.isEmpty() || !FileExists(FileName)) return false;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  ReadPicture(*Picture(), data, format);
  FPictureData = data;
  FIsEmpty = false;
  FImageIsChanged = true;
  FFileName = ExtractFileName(FileName);
  return true;
}

void TdbImageDataBase::LoadPictureFromStream(const QByteArray* Stream, const QString& FileName) {
  QByteArray data;
  if (Stream) {
    data = *Stream;
  } else {
    if (!FileExists(FileName)) return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    data = file.readAll();
  }
  FIsEmpty = false;
  const QByteArray format = PictureFormatOf(FileName);
  if (format.isEmpty()) return;
  ReadPicture(*Picture(), data, format);
  FPictureData = data;
}

// For a field named photo this selects photo and photo_filename of the one record. The result
// tells only whether the BLOB was used: it is false for a missing field, a failed query and no
// record, but also for a linked picture, which may be on screen by then. The changed flag is not
// touched in either case.
bool TdbImageDataBase::LoadFromDatabase(const QString& TableName, const QString& FieldName, int ID) {
  if (!FieldExists(TableName, FieldName)) return false;
  const QString sql = QStringLiteral("SELECT ") + Quoted(FieldName) + QStringLiteral(", ") +
                      Quoted(FieldName + QStringLiteral("_filename")) + QStringLiteral(" FROM ") + Quoted(TableName) +
                      QStringLiteral(" WHERE id=") + QString::number(ID);
  TPictureColumns columns;
  bool found = false;
  QString error;
  bool failed = false;
  try {
    std::unique_ptr<TDataSet> rows = ActiveConnection().Query(sql);
    if (!rows->IsEmpty() && rows->FieldCount() >= 2) {
      found = true;
      const TField& content = rows->Fields(0);
      const TField& name = rows->Fields(1);
      columns.Stored = !content.IsNull() && content.IsBlob();
      if (columns.Stored) columns.Content = content.AsBytes();
      columns.NameIsNull = name.IsNull();
      columns.Name = name.AsString();
    }
  } catch (const Exception& e) {
    failed = true;
    error = e.Message();
  } catch (const std::exception& e) {
    failed = true;
    error = QString::fromLocal8Bit(e.what());
  }
  if (failed) {
    // Shown only here, outside the try block, when the result set has been released. The previous
    // picture stays, since Clear has not run yet.
    ShowSQLErrorDialog(nullptr, error, ComponentScriptLocation(Owner(), this, QStringLiteral("LoadFromDatabase")), sql);
    return false;
  }
  if (!found) return false;
  // Whatever the record holds replaces what the previous record showed.
  Clear();
  // Set after Clear, which empties it, and before the content is loaded, because the extension of
  // this name selects the format.
  FFileName = columns.NameIsNull ? QString() : columns.Name;
  if (columns.Stored) {
    LoadPictureFromStream(&columns.Content, FFileName);
    return true;
  }
  // No content but a name means a link. The stored path is resolved with the database file's
  // folder, while FFileName keeps the text as the record holds it.
  if (!columns.NameIsNull)
    LoadPictureFromStream(nullptr, StoredPathToNative(columns.Name, ExtractFileDir(DatabaseFile)));
  return false;
}

// ClearPicture comes first because DrawPlaceholder does nothing until FIsEmpty is true. The
// changed flag is left to the caller: LoadFromDatabase clears without a change by the user,
// DeleteButtonClick does not.
void TdbImageDataBase::Clear() {
  ClearPicture();
  FFileName.clear();
  DrawPlaceholder();
}

void TdbImageDataBase::OnImageClick(TObject*) {
  // Without the FIsEmpty test the viewer would be given the dotted placeholder.
  if (FEnablePreview && !FIsEmpty && frmKelvatImageViewer) frmKelvatImageViewer->ShowImageViewer(Picture());
}

void TdbImageDataBase::OnMouseImageEnter(TObject*) {
  if (!FShowButtons || !ToolBar) return;
  // Saving and deleting both return at once without a file name, so their buttons are greyed out
  // to match.
  const bool named = !FFileName.isEmpty();
  ToolButtonSave->SetEnabled(named);
  ToolButtonDelete->SetEnabled(named);
  // Centred in the parent's coordinates: a picture at 100 with a width of 200 and a bar of 78 give
  // 100 + 100 - 39 = 161.
  ToolBar->SetLeft(Left() + Width() / 2 - ToolBar->Width() / 2);
  ToolBar->SetTop(Top() + 1);
  ToolBar->SetVisible(true);
  // Over the picture, which shares its parent.
  ToolBar->BringToFront();
}

void TdbImageDataBase::OnMouseImageLeave(TObject*) {
  if (!FShowButtons || !ToolBar) return;
  const QPoint at = ScreenToClient(QCursor::pos());
  // Still well inside the picture: the mouse went onto the tool bar over it.
  const int inset = 5;
  // The bar covers part of the picture, so moving onto it also counts as leaving the picture. In a
  // picture 200 wide, x from 5 to 195 is taken as still inside; the margin lets a pointer caught
  // just within the edge count as gone.
  if (at.x() >= inset && at.y() >= inset && at.x() <= Width() - inset && at.y() <= Height() - inset) return;
  ToolBar->SetVisible(false);
}

void TdbImageDataBase::OpenButtonClick() {
  const TSharedDialog<TOpenDialog> dialog("OpenPictureDialog", SetUpPictureDialog);
  dialog->SetFileName(QString());
  // Without a folder of its own the field leaves the dialog's initial folder as it is.
  if (!FInitialDir.isEmpty()) dialog->SetInitialDir(FInitialDir);
  if (!dialog->Execute() || !FileExists(dialog->FileName())) return;
  const QString chosen = dialog->FileName();
  // Only a picture that loaded is the record's new one.
  if (!LoadPictureFile(chosen)) return;
  // LoadPictureFile kept only the bare name; a picture the user picked is recorded with its full
  // path instead.
  FFileName = chosen;
  FImageIsChanged = true;
}

void TdbImageDataBase::SaveButtonClick() {
  if (FFileName.isEmpty()) return;
  const TSharedDialog<TSaveDialog> dialog("SavePictureDialog", SetUpPictureSaveDialog);
  dialog->SetFileName(ExtractFileName(FFileName));
  // ExtractFileExt includes the dot and the dialog wants the extension without it: ".png" becomes
  // "png".
  dialog->SetDefaultExt(ExtractFileExt(FFileName).mid(1));
  if (dialog->Execute()) SavePictureToFile(dialog->FileName());
}

void TdbImageDataBase::DeleteButtonClick() {
  if (FFileName.isEmpty()) return;
  if (UI().MessageDlg(DialogOwnerOf(this), Lang.Confirm,
                      Lang.Are_you_sure_you_want_to_delete_the_image_from_the_database, TMsgDlgType::mtInformation,
                      mbYesNo) != mrYes)
    return;
  Clear();
  // Clear does not set the flag, so it is set here. Only the field is emptied; the record in the
  // database is not written by this method.
  FImageIsChanged = true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// existing file of that name as it was. A short write counts as a failure too, and each of them
// ends in EWriteError.
void TdbImageDataBase::SavePictureToFile(const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(FPictureData) != FPictureData.size() || !file.commit())
    throw EWriteError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

void LoadImageDataBaseAttributes(TdbImageDataBase& image, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  image.SetParent(parent);
  r.Name(image);
  image.FTable = r.Text("dbTable");
  image.FField = r.Text("dbField");
  image.SetProportional(r.ExactTrue("Proportional"));
  image.SetStretch(r.ExactTrue("Stretch"));
  image.SetTransparent(r.ExactTrue("Transparent"));
  r.Geometry(image);
  r.Anchors(image);
  image.FCopyTo = r.Text("dbCopyTo");
  // A folder link is the file field's alone.
  const QString type = r.Text("dbType");
  // Other text, or none, leaves the type at its initial tflStore.
  if (type == QLatin1String("tflStore")) image.FType = tflStore;
  else if (type == QLatin1String("tflLinkFile")) image.FType = tflLinkFile;
  image.SetAutoSize(r.Boolean("AutoSize", false));
  image.SetCenter(r.Boolean("Center", false));
  // The fallback differs from the member's initial false: a picture created in code has previews
  // off until SetEnablePreview turns them on.
  image.FEnablePreview = r.Boolean("EnablePreview", true);
  image.FShowButtons = r.Boolean("ShowButtons", true);
  r.ScriptProcedures(image, ImageProcedures);
}
