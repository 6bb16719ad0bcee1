// TfrmMainKelvat: the main form. It is the application's main window and carries the components
// the whole runtime shares (connections, script and report engines, HTTP client, dialogs, image
// lists, balloon hint), the main menu, the hidden developer console, and the start-up and
// shut-down handlers. Other parts reach its stages of start-up through IInitStages.
#pragma once

#include "forms/TAForm.h"
#include "shell/Startup.h"

#include <QByteArray>
#include <functional>
#include <memory>

class IInitStages;
class TButton;
class TControl;
class TdbButton;
class TdbComboBox;
class TIdHTTP;
class TDateTimePicker;
class TfrxComponent;
class TfrxCustomExportFilter;
class TfrxDBDataset;
class TfrxDesigner;
class TfrxPDFExport;
class TfrxHTMLExport;
class TfrxRTFExport;
class TfrxJPEGExport;
class TfrxTIFFExport;
class TfrxXLSExport;
class TfrxODSExport;
class TfrxODTExport;
class TfrxReport;
class TMyQuery;
class TMySQLConnection;
class TSQLiteConnection;
class TImageList;
class TOpenDialog;
class TSaveDialog;
class TMainMenu;
class TMediaPlayer;
class TMemo;
class TMenuItem;

// What the report designer menu entry asks of the report engine; the main form installs the steps
// on its own report components (tests install others). Each step may be left empty.
struct TReportDesignerHooks {
  std::function<void(const QString& userName)> SetDataSetUserName;
  std::function<void()> OpenDataSet;
  std::function<void()> CloseDataSet;
  std::function<void(const QString& openFolder, const QString& saveFolder)> SetDesignerFolders;
  std::function<void()> DesignReport;  // modal, not as an MDI child
};

class TfrmMainKelvat : public TAForm {
  KELVAT_CLASS(TfrmMainKelvat)
public:
  explicit TfrmMainKelvat(TComponent* AOwner);
  // Runs FormDestroy while the form is still whole, then frees the components.
  ~TfrmMainKelvat() override;

  // Shared components, each owned by the main form and named as scripts know it.
  TSQLiteConnection* SQLConnection;
  TMySQLConnection* MySQLConnection;
  TMyQuery* MySQLQuery;
  TComponent* fsScript;
  TfrxReport* frxReport;
  TfrxDBDataset* frxDBDataset;
  TfrxDesigner* frxDesigner;
  TfrxPDFExport* frxPDFExport1;
  TfrxHTMLExport* frxHTMLExport1;
  TfrxRTFExport* frxRTFExport1;
  TfrxJPEGExport* frxJPEGExport1;
  TfrxTIFFExport* frxTIFFExport1;
  TfrxXLSExport* frxXLSExport1;
  TfrxODSExport* frxODSExport1;
  TfrxODTExport* frxODTExport1;
  TComponent* frxChartObject1;
  TComponent* frxCrossObject1;
  TComponent* frxBarCodeObject1;
  TComponent* frxDialogControls1;
  TComponent* frxGradientObject1;
  TComponent* frxRichObject1;
  TIdHTTP* IdHTTP;
  TComponent* IdSSLIOHandlerSocketOpenSSL;
  TMediaPlayer* MediaPlayer;
  TComponent* BalloonHint;
  TImageList* ImageListButtonIcons;
  TImageList* ImageListImageDataBase;
  TImageList* ImageListButtonEdit;
  TOpenDialog* OpenPictureDialog;
  TSaveDialog* SavePictureDialog;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;
  TMainMenu* MainMenu;
  TMenuItem* mniFile;
  TMenuItem* mniClose;
  TMenuItem* mniOptions;
  TMenuItem* mniSettings;
  TMenuItem* mniReport;
  TMenuItem* mniAbout;
  // The developer console: invisible, without tab stops.
  TMemo* MemoInput264325;
  TMemo* MemoOut236235;
  TButton* bSQL234235;
  TButton* Button111545;
  TDateTimePicker* DateTimePicker23623523;

  // Start-up and shut-down.
  void Init();
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);

  // Menu handlers.
  void mniCloseClick(TObject* Sender);
  void mniSettingsClick(TObject* Sender);
  void mniAboutClick(TObject* Sender);
  void mniReportClick(TObject* Sender);

  // The developer console's Execute and Create Tables.
  void bSQL234235Click(TObject* Sender);
  void Button111545Click(TObject* Sender);

  // Loading a record into its form (RecordLoading.cpp): FillForm fills the form that Button's
  // dbFormName names with record ID of Button's dbGeneralTable and shows it modally unless it is
  // visible; Hint receives the form's Hint once it closed (empty when the load failed). FillForm2
  // hands a record id to the buttons of Form without loading anything.
  void FillForm(int ID, TdbButton* Button, const QString& TableName, QString& Hint);
  void FillForm2(int ID, TAForm* Form, const QString& TableName);

  // Every action button's click (ButtonActions.cpp): its dbOnClick procedure, which may cancel,
  // its built-in action, its dbOnAfterClick procedure.
  void OnButtonClick(TObject* Sender);
  // Points the main form's balloon hint at a control that needs a value: its tab sheet comes to
  // the front and it takes the focus (SaveRecord.cpp).
  void ShowRequiredHint(TControl* Control, const QString& Text);

  // Linked lookup lists, the refresh after a change and the pack's pictures (LookupRelays.cpp).
  // OnComboChange is every lookup list's change handler.
  void OnComboChange(TObject* Sender);
  void SetLinkedComboBoxValue(TdbComboBox* Combo, int ID);
  void FillDictionaries(const QString& TableName);
  void DoOnGridChange(TObject* Grid);
  void LoadPicture(const QByteArray& Stream, const QString& Name);

  // The report component's handlers (ReportFunctions.cpp): the five report functions' calls (name
  // in capitals, arguments in order), the application script's frxReportBeforePrint before each
  // view is printed, and the preview's event, which needs nothing.
  TVariant frxReportUserFunction(const QString& MethodName, QList<TVariant>& Params);
  void frxReportBeforePrint(TObject* Sender);
  void frxReportPreview(TObject* Sender);

  // The relays of forms' own events to their script procedures (FormRelays.cpp).
  void OnDefaultShow(TObject* Sender);
  void OnDefaultClose(TObject* Sender, TCloseAction& Action);

  // The relays of the controls' events to their script procedures (ControlRelays.cpp). The form
  // loader assigns them by name; each has the signature of the event it serves.
  void OnDefaultEnter(TObject* Sender);
  void OnDefaultExit(TObject* Sender);
  void OnDefaultKeyDown(TObject* Sender, quint16& Key, TShiftState Shift);
  void OnDefaultKeyPress(TObject* Sender, QChar& Key);
  void OnDefaultKeyUp(TObject* Sender, quint16& Key, TShiftState Shift);
  void OnDefaultMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OnDefaultMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OnDefaultMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void OnDefaultMouseEnter(TObject* Sender);
  void OnDefaultMouseLeave(TObject* Sender);
  void OnDefaultChange(TObject* Sender);
  void OnDefaultClick(TObject* Sender);
  void OnDefaultDblClick(TObject* Sender);
  void OnDefaultResize(TObject* Sender);
  void OnDefaultCloseUp(TObject* Sender);
  void OnDefaultDropDown(TObject* Sender);
  void OnDefaultLeftButtonClick(TObject* Sender);
  void OnDefaultRightButtonClick(TObject* Sender);
  void OnDefaultChanging(TObject* Sender, bool& AllowChange);
  void OnGridAfterSort(TObject* Sender, int ACol);
  void OnGridCellClick(TObject* Sender, int ACol, int ARow);
  void OnGridCellDoubleClick(TObject* Sender, int ACol, int ARow);
  void OnGridColumnResize(TObject* Sender, int ACol);
  void OnGridFooterClick(TObject* Sender, int ACol);
  void OnGridHeaderClick(TObject* Sender, int ACol);
  void OnGridHeaderDoubleClick(TObject* Sender, int ACol);
  void OnGridLoadProgress(TObject* Sender, int ACol, int ARow);
  void OnGridSortColumn(TObject* Sender, int ACol, bool Ascending);
  void OnStringGridOnClick(TObject* Sender);
  void OnEditChange(TObject* Sender);
  void OnEditDblClick(TObject* Sender);
  void OnCheckBoxClick(TObject* Sender);
  void OnDateTimePickerChange(TObject* Sender);
  void OnDateTimePickerCloseUp(TObject* Sender);
  void OnMonthCalendarOnClick(TObject* Sender);

  // The stages of start-up and shut-down (the program's own unless a test installs others).
  IInitStages& Stages() const { return *FStages; }
  void SetStages(std::unique_ptr<IInitStages> stages);
  // The command line as the program was started, program first; "/debug" is read from it.
  const QStringList& Arguments() const { return FArguments; }
  void SetArguments(const QStringList& arguments);
  // What Init found and left: folders, database choice, DatabaseReady, how it ended.
  const TStartupState& Startup() const { return FStartup; }
  void SetReportDesignerHooks(TReportDesignerHooks hooks) { FReportDesigner = std::move(hooks); }

private:
  void CreateMenu();
  void CreateConsole();
  // The relays' call of a procedure (none when the name is empty) with the sender's name before
  // args, which hold the event's arguments as the procedure left them afterwards.
  TVariant CallRelayProcedure(TObject* Sender, const QString& procedure, QList<TVariant>& args);
  void CallRelayProcedure(TObject* Sender, const QString& procedure);
  void RelayKey(TObject* Sender, const char* property, quint16& Key, TShiftState Shift);
  void RelayMouseButton(TObject* Sender, const char* property, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RelayGrid(TObject* Sender, const char* property, QList<TVariant> args);
  void CreateReportComponents();
  // The built-in actions of OnButtonClick; false when the action ended early, which skips the
  // after-click procedure and the save button's id reset.
  bool ShowFormAction(TdbButton& button);
  bool CloseFormAction(TdbButton& button);
  bool NewRecordAction(TdbButton& button);
  bool SaveRecordAction(TdbButton& button);
  bool ShowRecordAction(TdbButton& button);
  bool DeleteAction(TdbButton& button);
  // The report actions (ReportActions.cpp). SaveBeforeReport clicks the record form's first save
  // button (of the report button's table when sameTable) and hands its id to the report button;
  // null when the form is the main form or has none.
  bool ReportNoSQLAction(TdbButton& button);
  bool ReportAction(TdbButton& button);
  TdbButton* SaveBeforeReport(TdbButton& button, bool sameTable);
  void BindReportRows();
  void ShowReportOutput(TdbButton& button, const QString& quickPrinter);
  bool PrepareReportOutput();
  void ExportReport(TfrxCustomExportFilter* filter, bool askForFile);
  // SQLExecute's query: the first value of its first row, empty when none or when it failed.
  TVariant ReportSQLExecute(const QString& sql);
  // Loads record id of table into the button's target form, shows it, and gives back its Hint.
  QString OpenRecord(TdbButton& button, const QString& table, int id);

  std::unique_ptr<IInitStages> FStages;
  QStringList FArguments;
  TStartupState FStartup;
  TReportDesignerHooks FReportDesigner;
  bool FDestroyed = false;
  // A failed SQLExecute was told in this preparation already.
  bool FReportSQLFailed = false;
};

// The database is open for the forms: written only by Init, read by Init and the main form's
// show relay.
extern bool DatabaseReady;

// The table and id of the last record a save button inserted (-1: none since it was reset); the
// new-record action reads them after the save it started.
extern QString LastSavedTable;
extern int LastSavedID;
