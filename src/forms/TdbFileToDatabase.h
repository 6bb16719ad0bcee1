// TdbFileToDatabase: the file field of a record, a read-only edit with a button at each end. The
// left one picks a file or folder; the right one's menu opens the file, saves it or shows it in
// its folder, and removes it from the record. A stored file's content is read from the database
// only when the user asks for it.
#pragma once

#include "forms/DataBinding.h"
#include "forms/TypeFileDatabase.h"
#include "platform/vcl/ButtonedEdit.h"

#include <QByteArray>
#include <optional>
#include <pugixml.hpp>

class TPopupMenu;
class TMenuItem;

class TdbFileToDatabase : public TButtonedEdit, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbFileToDatabase)
public:
  explicit TdbFileToDatabase(TComponent* AOwner);
  ~TdbFileToDatabase() override;

  QString dbFileName() const { return FFileName; }
  void SetdbFileName(const QString& value) { FFileName = value; }
  QString dbTable() const { return FTable; }
  void SetdbTable(const QString& value) { FTable = value; }
  QString dbField() const { return FField; }
  void SetdbField(const QString& value) { FField = value; }
  int dbID() const { return FID; }
  void SetdbID(int value) { FID = value; }
  bool dbFileIsChanged() const { return FFileIsChanged; }
  TTypeFileDatabase dbType() const { return FType; }
  void SetdbType(TTypeFileDatabase value) { FType = value; }
  QString dbCopyTo() const { return FCopyTo; }
  void SetdbCopyTo(const QString& value) { FCopyTo = value; }
  QString dbInitialDir() const { return FInitialDir; }
  void SetdbInitialDir(const QString& value) { FInitialDir = value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }

  void ClearEx();
  void LeftButtonClick(TObject* Sender);
  void RightButtonClick(TObject* Sender);
  // The menu's captions and the visibility of its second item for the current dbType.
  void UpdateMenu();
  // The menu's actions: run or open, save or show, remove.
  void RunFile();
  void SaveFile();
  void DeleteFile();

  // A file stored in the record: its content and the name its companion column holds.
  struct TStoredFile {
    QByteArray Content;
    QString Name;
  };
  // The stored file of record dbID; none for no record, a NULL content or an empty name.
  std::optional<TStoredFile> ReadStoredFile() const;
  // The native path a linked file or folder stands for.
  QString LinkedPath() const;

private:
  friend void LoadFileToDatabaseAttributes(TdbFileToDatabase& edit, TWinControl* parent, const pugi::xml_node& element);
  void ShowNoFile();

  QString FFileName;
  int FID = -1;
  bool FFileIsChanged = false;
  TTypeFileDatabase FType = tflStore;
  QString FCopyTo;
  QString FInitialDir;
  TPopupMenu* FPopupMenu = nullptr;
  TMenuItem* FRunItem = nullptr;
  TMenuItem* FSaveItem = nullptr;
  TMenuItem* FDeleteItem = nullptr;
};

void LoadFileToDatabaseAttributes(TdbFileToDatabase& edit, TWinControl* parent, const pugi::xml_node& element);
