// The file field's type information, its buttons and menu, the reading of a stored file, and
// the forms.xml attributes of its element.
#include "forms/TdbFileToDatabase.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/SqlExecution.h"
#include "forms/ControlGrammar.h"
#include "forms/MainFormComponents.h"
#include "forms/PropertyConverters.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/UserInterface.h"

#include <QCursor>
#include <QFile>
#include <QSaveFile>

namespace {

// Lets the user pick, open, save and clear a file or folder that belongs to a field. FType decides
// what the menu actions do: a stored file is read from the database by FID, while a link is
// resolved from FFileName. The left button picks and the right one opens the menu, whose captions
// are set anew each time. Picking and deleting change only the control's state and raise
// FFileIsChanged; the one statement run here is the SELECT in ReadStoredFile.
const char* const FileProcedures[] = {
    "dbOnChange",     "dbOnClick",      "dbOnDoubleClick", "dbOnEnter",           "dbOnExit",
    "dbOnKeyDown",    "dbOnKeyPress",   "dbOnKeyUp",       "dbOnLeftButtonClick", "dbOnMouseDown",
    "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp",         "dbOnRightButtonClick"};

// The folder last chosen with a folder dialog, shared by every file field for the run.
QString LastFolder;

QString Quoted(const QString& name) { return IdentifierQuote + name + IdentifierQuote; }

// The last part of a stored name split at "\" and "/"; empty when that part is no file name.
QString PlainFileName(const QString& stored) {
  // The stored name may carry a whole path, yet RunFile joins the result to its temporary folder,
  // so only the last part may remain: "C:\docs\a.pdf" gives "a.pdf", and "x/.." gives an empty
  // name.
  const QString name = ExtractFileName(stored);
  if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
  return name;
}

// QSaveFile puts the content in place only on commit, so a failed or short write leaves an earlier
// file of that name as it was. The permissions are narrowed afterwards, on the finished file, to
// reading and writing by its owner.
void WriteWholeFile(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    throw EWriteError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

KELVAT_REGISTER_CLASS(TdbFileToDatabase)
KELVAT_REGISTER_GRAMMAR(TdbFileToDatabase, "TdbFileToDatabase", LoadFileToDatabaseAttributes)

const TClassInfo& TdbFileToDatabase::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbFileToDatabase>(QStringLiteral("TdbFileToDatabase"), &TButtonedEdit::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbFileName"), &TdbFileToDatabase::FFileName)
          .Field(QStringLiteral("dbTable"), &TdbFileToDatabase::FTable)
          .Field(QStringLiteral("dbField"), &TdbFileToDatabase::FField)
          .Field(QStringLiteral("dbID"), &TdbFileToDatabase::FID)
          .Field(QStringLiteral("dbFileIsChanged"), &TdbFileToDatabase::FFileIsChanged)
          .Field(QStringLiteral("dbType"), &TdbFileToDatabase::FType)
          .Field(QStringLiteral("dbCopyTo"), &TdbFileToDatabase::FCopyTo)
          .Field(QStringLiteral("dbInitialDir"), &TdbFileToDatabase::FInitialDir)
          .Group([](auto& b) { PublishScriptProcedures(b, FileProcedures); })
          .Build();
  return info;
}

TdbFileToDatabase::TdbFileToDatabase(TComponent* AOwner) : TButtonedEdit(AOwner) {
  SetReadOnly(true);
  // The control owns its menu, so the menu lives exactly as long as the control whatever order
  // the form frees its components in.
  FPopupMenu = new TPopupMenu(this);
  auto item = [this](const QString& caption, const std::function<void()>& action) {
    auto* menuItem = new TMenuItem(FPopupMenu);
    menuItem->SetCaption(caption);
    // The separator comes with an empty action and must get no handler, because calling an empty
    // std::function throws.
    if (action) menuItem->OnClick = [action](TObject*) { action(); };
    FPopupMenu->Items()->Add(menuItem);
    return menuItem;
  };
  FRunItem = item(Lang.Open_file, [this] { RunFile(); });
  FRunItem->SetName(QStringLiteral("mniRunFile"));
  FSaveItem = item(Lang.Save_file, [this] { SaveFile(); });
  FSaveItem->SetName(QStringLiteral("mniSaveFile"));
  item(QStringLiteral("-"), {});
  FDeleteItem = item(Lang.Delete_file, [this] { DeleteFile(); });
  FDeleteItem->SetName(QStringLiteral("mniDeleteFile"));
  // FType is set by the loader after construction and is also published, so captions chosen here
  // could be out of date by the time the menu opens.
  FPopupMenu->OnPopup = [this](TObject*) { UpdateMenu(); };
  LeftButton()->SetHint(Lang.Select_file_stored_in_database);
  RightButton()->SetHint(Lang.Saving_or_opening_file_from_database);
  OnLeftButtonClick = [this](TObject* sender) { LeftButtonClick(sender); };
  OnRightButtonClick = [this](TObject* sender) { RightButtonClick(sender); };
}

TdbFileToDatabase::~TdbFileToDatabase() = default;

// A stored file can be opened, saved and deleted. A linked file has its folder opened in place of
// saving, and is cleared, not deleted. A linked folder has no second entry, since opening it
// already shows the folder.
void TdbFileToDatabase::UpdateMenu() {
  FRunItem->SetCaption(FType == tflLinkFolder ? Lang.Open : Lang.Open_file);
  FSaveItem->SetCaption(FType == tflStore ? Lang.Save_file : Lang.Open_folder_with_file);
  FSaveItem->SetVisible(FType != tflLinkFolder);
  FDeleteItem->SetCaption(FType == tflStore ? Lang.Delete_file : Lang.Clear);
}

void TdbFileToDatabase::ClearEx() {
  SetText(QString());
  FFileName.clear();
  // -1 stands for no record, and ReadStoredFile then returns without a query.
  FID = -1;
  FFileIsChanged = false;
  RightButton()->SetEnabled(false);
}

void TdbFileToDatabase::LeftButtonClick(TObject*) {
  if (FType == tflLinkFolder) {
    // The field's own initial folder wins over the one last chosen; without it, the dialog starts
    // where any file field last left off.
    if (!FInitialDir.isEmpty()) LastFolder = FInitialDir;
    QString folder = LastFolder;
    // Cancelling, or naming a folder that does not exist, leaves the field and its changed flag as
    // they were.
    if (!UI().SelectFolder(QStringLiteral("Select Folder"), folder) || !DirectoryExists(folder)) return;
    LastFolder = folder;
    FFileName = folder;
    SetText(folder);
    FFileIsChanged = true;
    return;
  }
  const TSharedDialog<TOpenDialog> dialog("OpenDialog");
  // The dialog is shared, so a name left from an earlier use is cleared first.
  dialog->SetFileName(QString());
  dialog->SetInitialDir(FInitialDir);
  if (!dialog->Execute() || !FileExists(dialog->FileName())) return;
  FFileName = dialog->FileName();
  // The edit shows only the name, while FFileName keeps the full path; for a folder both hold the
  // whole path.
  SetText(ExtractFileName(FFileName));
  FFileIsChanged = true;
}

void TdbFileToDatabase::RightButtonClick(TObject*) {
  const QPoint at = QCursor::pos();
  FPopupMenu->Popup(at.x(), at.y());
}

std::optional<TdbFileToDatabase::TStoredFile> TdbFileToDatabase::ReadStoredFile() const {
  if (FID == -1) return std::nullopt;
  // The name is kept in a second column beside the content: for the field "doc" the columns are
  // "doc" and "doc_filename".
  const QString sql = QStringLiteral("SELECT ") + Quoted(FField) + QLatin1Char(',') +
                      Quoted(FField + QStringLiteral("_filename")) + QStringLiteral(" FROM ") + Quoted(FTable) +
                      QStringLiteral(" WHERE id=") + QString::number(FID);
  std::unique_ptr<TDataSet> rows = ActiveConnection().Query(sql);
  if (rows->RecordCount() != 1 || rows->FieldCount() < 2) return std::nullopt;
  const TField& content = rows->Fields(0);
  TStoredFile file{content.AsBytes(), rows->Fields(1).AsString()};
  // A NULL content or an empty name means no file. Content that is empty but not NULL still
  // counts, so a file of zero bytes can be opened and saved. The field reference points into the
  // data set, which must live until here.
  if (content.IsNull() || file.Name.isEmpty()) return std::nullopt;
  return file;
}

QString TdbFileToDatabase::LinkedPath() const {
  // A path from the root of a drive is below the database's folder once files are copied there.
  const bool belowDatabase = FType == tflLinkFile && !FCopyTo.isEmpty();
  // Only a linked file with a copy folder is resolved against the database's folder; other links
  // start from "/".
  return StoredPathToNative(FFileName, belowDatabase ? ExtractFileDir(DatabaseFile) : QStringLiteral("/"));
}

void TdbFileToDatabase::ShowNoFile() {
  UI().MessageDlg(DialogOwnerOf(this), Lang.Error, Lang.There_is_no_file_to_save, TMsgDlgType::mtInformation, mbOK);
}

void TdbFileToDatabase::RunFile() {
  if (FType != tflStore) {
    UI().OpenDocument(LinkedPath());
    return;
  }
  const std::optional<TStoredFile> file = ReadStoredFile();
  const QString name = file ? PlainFileName(file->Name) : QString();
  // No record, no content and a name that yields no plain file name all end in the same message.
  if (name.isEmpty()) return ShowNoFile();
  // The document has to exist on disk before the desktop can open it. Opening a file of the same
  // name again replaces the copy if the folder is the same.
  const QString path = PrivateTempFolder() + PathDelim + name;
  WriteWholeFile(path, file->Content);
  UI().OpenDocument(path);
}

void TdbFileToDatabase::SaveFile() {
  if (FType == tflLinkFile) {
    // The desktop shows the folder that holds the file.
    UI().OpenDocument(ExtractFileDir(LinkedPath()));
    return;
  }
  // A linked folder has nothing to save; UpdateMenu hides the entry for it, and this covers a
  // direct call.
  if (FType != tflStore) return;
  const std::optional<TStoredFile> file = ReadStoredFile();
  if (!file) return ShowNoFile();
  const TSharedDialog<TSaveDialog> dialog("SaveDialog", AskBeforeOverwriting);
  dialog->SetInitialDir(FInitialDir);
  dialog->SetFileName(PlainFileName(file->Name));
  if (!dialog->Execute()) return;
  const QString target = dialog->FileName();
  // Written here and not through WriteWholeFile, which would restrict the user's chosen file to
  // its owner. As there, a failure before the commit keeps an existing target.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(file->Content) != file->Content.size() || !out.commit())
    throw EWriteError(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
}

void TdbFileToDatabase::DeleteFile() {
  if (UI().MessageDlg(DialogOwnerOf(this), Lang.Confirm, Lang.Do_you_really_want_to_delete_the_file_from_the_database,
                      TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
    return;
  ClearEx();
  // Must follow ClearEx, which resets the flag; in the other order the deletion would not show as
  // a change. ClearEx also drops FID, so the stored file can no longer be read through this
  // control.
  FFileIsChanged = true;
}

// Height is not read from the element, only position and width. FType, set here, steers every
// later menu action.
void LoadFileToDatabaseAttributes(TdbFileToDatabase& edit, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  edit.SetParent(parent);
  r.Name(edit);
  edit.SetLeft(r.Integer("Left", 0));
  edit.SetTop(r.Integer("Top", 0));
  edit.SetWidth(r.Integer("Width", 0));
  r.Anchors(edit);
  edit.SetImages(MainFormComponent<TImageList>("ImageListButtonEdit"));
  edit.LeftButton()->SetVisible(true);
  edit.LeftButton()->SetImageIndex(4);
  edit.LeftButton()->SetHotImageIndex(5);
  edit.RightButton()->SetVisible(true);
  edit.RightButton()->SetImageIndex(0);
  edit.RightButton()->SetHotImageIndex(1);
  edit.RightButton()->SetDisabledImageIndex(3);
  edit.FTable = r.Text("dbTable");
  edit.FField = r.Text("dbField");
  edit.FCopyTo = r.Text("dbCopyTo");
  edit.FType = TTypeFileDatabase(r.NameList("dbType", EnumTypeOf<TTypeFileDatabase>(), edit.FType));
  edit.SetAutoSelect(r.Boolean("AutoSelect", true));
  edit.SetCharCase(TEditCharCase(StrToEditCharCase(r.Text("CharCase"))));
  edit.SetMaxLength(r.Integer("MaxLength", 0));
  edit.SetReadOnly(r.Boolean("ReadOnly", true));
  edit.SetTextHint(r.Text("TextHint"));
  edit.SetText(r.Text("Text"));
  r.ScriptProcedures(edit, FileProcedures);
}
