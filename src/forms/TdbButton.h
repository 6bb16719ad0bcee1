// TdbButton: a push button that carries a built-in action (search, new, save, show, delete, SQL,
// report, show or close a form, grid export) with the settings the action reads when the button
// is clicked, and the script procedures run around it. Its icon name picks a picture of the main
// form's button image list.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

KELVAT_ENUM(TActionDbType, adbNone, adbSearch, adbNewRecord, adbSaveRecord, adbShowRecord, adbDelete, adbSQL,
            adbReportNoSQL, adbReport, adbShowForm, adbCloseForm, adbGridToExcel)
KELVAT_ENUM(TReportOpenIn, rpoPreview, rpoPrint, rpoPrintQuick, rpoExcel, rpoWord, rpoPDF, rpoHTML, rpoODT, rpoODS,
            rpoJPEG, rpoTIFF)

class TdbButton : public TButton, public TScriptProcedures {
  KELVAT_CLASS(TdbButton)
public:
  explicit TdbButton(TComponent* AOwner);

  TActionDbType dbActionType() const { return FActionType; }
  QString dbListControls() const { return FListControls; }
  QString dbListFields() const { return FListFields; }
  QString dbListFieldsNames() const { return FListFieldsNames; }
  QString dbListFooters() const { return FListFooters; }
  QString dbResultControl() const { return FResultControl; }
  // The component dbResultControl names on the button's form (its owner); null when none.
  TComponent* ResultControl() const { return Owner() ? Owner()->FindComponent(FResultControl) : nullptr; }
  QString dbGeneralTable() const { return FGeneralTable; }
  void SetdbGeneralTable(const QString& value) { FGeneralTable = value; }
  QString dbFormName() const { return FFormName; }
  // The record a save updates; -1: the next save inserts.
  int dbGeneralTableId() const { return FGeneralTableId; }
  void SetdbGeneralTableId(int value) { FGeneralTableId = value; }
  QString dbCustomOrderBy() const { return FCustomOrderBy; }
  QString dbSortField() const { return FSortField; }
  bool dbSortAsc() const { return FSortAsc; }
  QString dbParentTable() const { return FParentTable; }
  void SetdbParentTable(const QString& value) { FParentTable = value; }
  int dbParentTableId() const { return FParentTableId; }
  void SetdbParentTableId(int value) { FParentTableId = value; }
  bool dbDoCloseForm() const { return FDoCloseForm; }
  void SetdbDoCloseForm(bool value) { FDoCloseForm = value; }
  bool dbConfirmDelete() const { return FConfirmDelete; }
  bool dbCloseFormAfterSave() const { return FCloseFormAfterSave; }
  bool dbCheckNotNull() const { return FCheckNotNull; }
  bool dbDontResetID() const { return FDontResetID; }
  void SetdbDontResetID(bool value) { FDontResetID = value; }
  QString dbSQL() const { return FSQL; }
  QString dbReportFile() const { return FReportFile; }
  TReportOpenIn dbReportOpenIn() const { return FReportOpenIn; }
  QString dbIconName() const { return FIconName; }
  // Stores the name; a name of the icon table (exact letter case) sets the image index.
  void SetdbIconName(const QString& value);
  QString dbGetSqlStatement() const { return FGetSqlStatement; }
  void SetdbGetSqlStatement(const QString& value) { FGetSqlStatement = value; }
  QString dbFilter() const { return FdbFilter; }

  int ImageIndex() const { return FImageIndex; }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* value);

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void InitWidget() override;

private:
  friend void LoadButtonAttributes(TdbButton& button, TWinControl* parent, const pugi::xml_node& element);
  TActionDbType FActionType = adbSearch;
  QString FListControls, FListFields, FListFieldsNames, FListFooters, FResultControl, FGeneralTable, FFormName;
  int FGeneralTableId = 0;
  QString FCustomOrderBy, FSortField;
  bool FSortAsc = true;
  QString FParentTable;
  int FParentTableId = -1;
  bool FDoCloseForm = true;
  bool FConfirmDelete = false;
  bool FCloseFormAfterSave = true;
  bool FCheckNotNull = false;
  bool FDontResetID = false;
  QString FSQL, FReportFile;
  TReportOpenIn FReportOpenIn = rpoPreview;
  QString FIconName = QStringLiteral("none");
  QString FGetSqlStatement;
  QString FdbFilter;
  // Kept for the loader and the script; the button's widget shows neither style nor command link.
  int FImageIndex = -1;
  int FImageMarginLeft = 1;
  int FStyle = 0;
  int FImageAlignment = 0;
  QString FCommandLinkHint;
  TImageList* FImages = nullptr;
};

void LoadButtonAttributes(TdbButton& button, TWinControl* parent, const pugi::xml_node& element);
