// The main form: its window and shared components, the main menu, the hidden console, and the
// handlers of start-up and shut-down.
#include "shell/frmMainKelvat.h"

#include "forms/MainFormComponents.h"
#include "forms/PictureFiles.h"
#include "forms/StartupFlags.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/MyQuery.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/grid/GridTypes.h"
#include "platform/media/MediaPlayer.h"
#include "platform/net/IdHTTP.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/designer/ReportDesignerForm.h"
#include "platform/report/export/ReportExports.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "shell/ButtonIcons.h"
#include "shell/DeveloperConsole.h"
#include "shell/FixedDialogs.h"
#include "shell/InitStages.h"
#include "shell/ScriptBridge.h"
#include "shell/StandInComponent.h"
#include "shell/frmKelvatAbout.h"

#include <QCoreApplication>

// Separate from FStartup.DatabaseReady: this one stays false while RunStartup works, even after
// the database has opened, and takes the result only when Init copies it. Code that runs during
// start-up must not expect it to be true yet.
bool DatabaseReady = false;

// Pairs each handler's name with its method. The table is a function-local static, built on the
// first call and shared by later ones. Form files reach the relays through these strings, so a
// string has to stay as it is even when the C++ method behind it is renamed.
const TClassInfo& TfrmMainKelvat::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrmMainKelvat>(QStringLiteral("TfrmMainKelvat"), &TAForm::StaticClassInfo())
          .Method(QStringLiteral("FormCreate"), &TfrmMainKelvat::FormCreate)
          .Method(QStringLiteral("FormClose"), &TfrmMainKelvat::FormClose)
          .Method(QStringLiteral("FormDestroy"), &TfrmMainKelvat::FormDestroy)
          .Method(QStringLiteral("FormShow"), &TfrmMainKelvat::FormShow)
          .Method(QStringLiteral("mniCloseClick"), &TfrmMainKelvat::mniCloseClick)
          .Method(QStringLiteral("mniSettingsClick"), &TfrmMainKelvat::mniSettingsClick)
          .Method(QStringLiteral("mniAboutClick"), &TfrmMainKelvat::mniAboutClick)
          .Method(QStringLiteral("mniReportClick"), &TfrmMainKelvat::mniReportClick)
          .Method(QStringLiteral("bSQL234235Click"), &TfrmMainKelvat::bSQL234235Click)
          .Method(QStringLiteral("Button111545Click"), &TfrmMainKelvat::Button111545Click)
          .Method(QStringLiteral("OnDefaultShow"), &TfrmMainKelvat::OnDefaultShow)
          .Method(QStringLiteral("OnDefaultClose"), &TfrmMainKelvat::OnDefaultClose)
          .Method(QStringLiteral("OnDefaultEnter"), &TfrmMainKelvat::OnDefaultEnter)
          .Method(QStringLiteral("OnDefaultExit"), &TfrmMainKelvat::OnDefaultExit)
          .Method(QStringLiteral("OnDefaultKeyDown"), &TfrmMainKelvat::OnDefaultKeyDown)
          .Method(QStringLiteral("OnDefaultKeyPress"), &TfrmMainKelvat::OnDefaultKeyPress)
          .Method(QStringLiteral("OnDefaultKeyUp"), &TfrmMainKelvat::OnDefaultKeyUp)
          .Method(QStringLiteral("OnDefaultMouseDown"), &TfrmMainKelvat::OnDefaultMouseDown)
          .Method(QStringLiteral("OnDefaultMouseUp"), &TfrmMainKelvat::OnDefaultMouseUp)
          .Method(QStringLiteral("OnDefaultMouseMove"), &TfrmMainKelvat::OnDefaultMouseMove)
          .Method(QStringLiteral("OnDefaultMouseEnter"), &TfrmMainKelvat::OnDefaultMouseEnter)
          .Method(QStringLiteral("OnDefaultMouseLeave"), &TfrmMainKelvat::OnDefaultMouseLeave)
          .Method(QStringLiteral("OnDefaultChange"), &TfrmMainKelvat::OnDefaultChange)
          .Method(QStringLiteral("OnDefaultClick"), &TfrmMainKelvat::OnDefaultClick)
          .Method(QStringLiteral("OnDefaultDblClick"), &TfrmMainKelvat::OnDefaultDblClick)
          .Method(QStringLiteral("OnDefaultResize"), &TfrmMainKelvat::OnDefaultResize)
          .Method(QStringLiteral("OnDefaultCloseUp"), &TfrmMainKelvat::OnDefaultCloseUp)
          .Method(QStringLiteral("OnDefaultDropDown"), &TfrmMainKelvat::OnDefaultDropDown)
          .Method(QStringLiteral("OnDefaultLeftButtonClick"), &TfrmMainKelvat::OnDefaultLeftButtonClick)
          .Method(QStringLiteral("OnDefaultRightButtonClick"), &TfrmMainKelvat::OnDefaultRightButtonClick)
          .Method(QStringLiteral("OnDefaultChanging"), &TfrmMainKelvat::OnDefaultChanging)
          .Method(QStringLiteral("OnGridAfterSort"), &TfrmMainKelvat::OnGridAfterSort)
          .Method(QStringLiteral("OnGridCellClick"), &TfrmMainKelvat::OnGridCellClick)
          .Method(QStringLiteral("OnGridCellDoubleClick"), &TfrmMainKelvat::OnGridCellDoubleClick)
          .Method(QStringLiteral("OnGridColumnResize"), &TfrmMainKelvat::OnGridColumnResize)
          .Method(QStringLiteral("OnGridFooterClick"), &TfrmMainKelvat::OnGridFooterClick)
          .Method(QStringLiteral("OnGridHeaderClick"), &TfrmMainKelvat::OnGridHeaderClick)
          .Method(QStringLiteral("OnGridHeaderDoubleClick"), &TfrmMainKelvat::OnGridHeaderDoubleClick)
          .Method(QStringLiteral("OnGridLoadProgress"), &TfrmMainKelvat::OnGridLoadProgress)
          .Method(QStringLiteral("OnGridSortColumn"), &TfrmMainKelvat::OnGridSortColumn)
          .Method(QStringLiteral("OnStringGridOnClick"), &TfrmMainKelvat::OnStringGridOnClick)
          .Method(QStringLiteral("OnEditChange"), &TfrmMainKelvat::OnEditChange)
          .Method(QStringLiteral("OnEditDblClick"), &TfrmMainKelvat::OnEditDblClick)
          .Method(QStringLiteral("OnCheckBoxClick"), &TfrmMainKelvat::OnCheckBoxClick)
          .Method(QStringLiteral("OnDateTimePickerChange"), &TfrmMainKelvat::OnDateTimePickerChange)
          .Method(QStringLiteral("OnDateTimePickerCloseUp"), &TfrmMainKelvat::OnDateTimePickerCloseUp)
          .Method(QStringLiteral("OnMonthCalendarOnClick"), &TfrmMainKelvat::OnMonthCalendarOnClick)
          .Method(QStringLiteral("OnComboChange"), &TfrmMainKelvat::OnComboChange)
          .Method(QStringLiteral("OnButtonClick"), &TfrmMainKelvat::OnButtonClick)
          .Method(QStringLiteral("frxReportBeforePrint"), &TfrmMainKelvat::frxReportBeforePrint)
          .Method(QStringLiteral("frxReportPreview"), &TfrmMainKelvat::frxReportPreview)
          .Build();
  return info;
}

namespace {

// Puts a plain component under the name and class name of one that has no working counterpart
// here, so the name still exists among the owner's components. The owner frees it.
TComponent* StandIn(TComponent* owner, const char* name, const char* standsFor) {
  return new TStandInComponent(owner, QString::fromLatin1(name), QString::fromLatin1(standsFor));
}

template <class T>
T* Named(T* component, const char* name) {
  // Returning T rather than TComponent lets a component be created, named and assigned to its
  // typed field in one expression.
  component->SetName(QString::fromLatin1(name));
  return component;
}

// The size is set here, before the callers fill the list, so the pictures go into a list that
// already has its final dimensions and colour depth.
TImageList* ImageList(TComponent* owner, const char* name, int size) {
  auto* list = new TImageList(owner);
  list->SetName(QString::fromLatin1(name));
  list->SetColorDepth(cd32Bit);
  list->SetWidth(size);
  list->SetHeight(size);
  return list;
}

// Owner and parent differ on purpose: the owner frees the item, while the parent decides where it
// appears. Items appear in the order of the calls. Without onClick the item is just the head of a
// submenu, as File and Options are.
TMenuItem* MenuItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption,
                    TNotifyEvent onClick = {}) {
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(QString::fromLatin1(caption));
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

// Works for any filter class with these two setters. The overwrite prompt is off for all of them;
// only opening the file afterwards varies.
template <class T>
T* ExportFilter(TComponent* owner, const char* name, bool openAfterExport) {
  auto* filter = new T(owner);
  filter->SetName(QString::fromLatin1(name));
  filter->SetOpenAfterExport(openAfterExport);
  filter->SetOverwritePrompt(false);
  return filter;
}

// The console's controls are for the runtime's developers only: nothing ever shows them. They
// belong to the main form but are placed in no window, since their widgets would only lengthen
// start-up (a time picker and two memos cost more than the whole main window).
template <class T>
T* HiddenControl(TfrmMainKelvat* form, const char* name) {
  auto* control = new T(form);
  control->SetName(QString::fromLatin1(name));
  control->SetVisible(false);
  control->SetTabStop(false);
  return control;
}

}  // namespace

// The order matters: the shared components come first, then the menu and console, then the form's
// own events, and last the stages, the grid hook and the command line. The stages take the form by
// reference and so find every component in place.
TfrmMainKelvat::TfrmMainKelvat(TComponent* AOwner) : TAForm(AOwner) {
  SetName(QStringLiteral("frmMainKelvat"));
  SetCaption(QStringLiteral("Kelvat"));
  SetPosition(poScreenCenter);
  // Without the maximize icon in the set, the window offers only the system menu and minimizing.
  SetBorderIcons(BorderIconSet(biSystemMenu) | BorderIconSet(biMinimize));
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);

  SQLConnection = new TSQLiteConnection(this);
  SQLConnection->SetName(QStringLiteral("SQLConnection"));
  // Start-up turns this off once it knows the file, so that a missing file is created then.
  SQLConnection->SetFailIfMissing(true);
  MySQLConnection = new TMySQLConnection(this);
  MySQLConnection->SetName(QStringLiteral("MySQLConnection"));
  MySQLConnection->SetLoginPrompt(false);
  MySQLQuery = new TMyQuery(this);
  MySQLQuery->SetName(QStringLiteral("MySQLQuery"));
  // The query works on the shared MySQL connection, so it is of use only after start-up has
  // connected it.
  MySQLQuery->SetConnection(MySQLConnection);
  fsScript = CreateScriptComponent(this);
  CreateReportComponents();
  frxChartObject1 = StandIn(this, "frxChartObject1", "TfrxChartObject");
  frxCrossObject1 = StandIn(this, "frxCrossObject1", "TfrxCrossObject");
  frxBarCodeObject1 = StandIn(this, "frxBarCodeObject1", "TfrxBarCodeObject");
  frxDialogControls1 = StandIn(this, "frxDialogControls1", "TfrxDialogControls");
  frxGradientObject1 = StandIn(this, "frxGradientObject1", "TfrxGradientObject");
  frxRichObject1 = StandIn(this, "frxRichObject1", "TfrxRichObject");
  IdHTTP = new TIdHTTP(this);
  IdHTTP->SetName(QStringLiteral("IdHTTP"));
  // Only the name is provided: nothing here attaches it to IdHTTP.
  IdSSLIOHandlerSocketOpenSSL = StandIn(this, "IdSSLIOHandlerSocketOpenSSL", "TIdSSLIOHandlerSocketOpenSSL");
  MediaPlayer = Named(new TMediaPlayer(this), "MediaPlayer");
  // Hidden before it gets its parent, so that it never flashes up in the window.
  MediaPlayer->SetVisible(false);
  MediaPlayer->SetParent(this);
  BalloonHint = StandIn(this, "BalloonHint", "TBalloonHint");
  ImageListButtonIcons = ImageList(this, "ImageListButtonIcons", 16);
  FillButtonIcons(*ImageListButtonIcons);
  ImageListImageDataBase = ImageList(this, "ImageListImageDataBase", 24);
  FillPictureFieldIcons(*ImageListImageDataBase);
  ImageListButtonEdit = ImageList(this, "ImageListButtonEdit", 16);
  FillFileFieldIcons(*ImageListButtonEdit);
  OpenPictureDialog = Named(new TOpenDialog(this), "OpenPictureDialog");
  SetUpPictureDialog(*OpenPictureDialog);
  SavePictureDialog = Named(new TSaveDialog(this), "SavePictureDialog");
  SetUpPictureSaveDialog(*SavePictureDialog);
  OpenDialog = Named(new TOpenDialog(this), "OpenDialog");
  SaveDialog = Named(new TSaveDialog(this), "SaveDialog");
  AskBeforeOverwriting(*SaveDialog);

  CreateMenu();
  CreateConsole();
  SetClientWidth(731);
  SetClientHeight(472);

  // The handlers are only assigned here, not run. FormCreate uses FStages, which is set a few
  // lines below, so nothing in between may fire OnCreate.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };

  // The default stages; SetStages can replace them afterwards.
  FStages = std::make_unique<TInitStages>(*this);
  // Every record grid tells the script of its refills through the main form.
  SetGridChangeHook([this](TdbStringGridEx* grid) { DoOnGridChange(grid); });
  // The program's own command line until the program block or a test says otherwise.
  if (QCoreApplication::instance()) SetArguments(QCoreApplication::arguments());
}

TfrmMainKelvat::~TfrmMainKelvat() {
  // Cleared first, so that a grid refilled while things are being torn down no longer calls into
  // this form.
  SetGridChangeHook({});
  // The destroy handler needs the stages and the components, which go before the base form
  // would fire it.
  if (OnDestroy) {
    // Moved out and then set to null, because a moved-from function is not guaranteed to be empty.
    // The base form then finds no handler and cannot fire it a second time.
    TNotifyEvent onDestroy = std::move(OnDestroy);
    OnDestroy = nullptr;
    onDestroy(this);
  }
}

// Each parent has to exist before its children are added. File and Options only open submenus,
// while About sits on the bar itself and acts on a click.
void TfrmMainKelvat::CreateMenu() {
  MainMenu = new TMainMenu(this);
  MainMenu->SetName(QStringLiteral("MainMenu"));
  TMenuItem* bar = MainMenu->Items();
  mniFile = MenuItem(this, bar, "mniFile", "File");
  mniClose = MenuItem(this, mniFile, "mniClose", "Close", [this](TObject* s) { mniCloseClick(s); });
  mniOptions = MenuItem(this, bar, "mniOptions", "Options");
  mniSettings = MenuItem(this, mniOptions, "mniSettings", "Settings", [this](TObject* s) { mniSettingsClick(s); });
  mniReport = MenuItem(this, mniOptions, "mniReport", "Report designer", [this](TObject* s) { mniReportClick(s); });
  mniAbout = MenuItem(this, bar, "mniAbout", "About", [this](TObject* s) { mniAboutClick(s); });
  SetMenu(MainMenu);
}

// Builds the report engine, its data set, the designer and the export filters, and ends by
// installing the steps that mniReportClick runs.
void TfrmMainKelvat::CreateReportComponents() {
  frxReport = new TfrxReport(this);
  frxReport->SetName(QStringLiteral("frxReport"));
  // Each PreviewButton call makes a set of one and the bars unite them, so a button not listed
  // here is absent from the preview.
  frxReport->PreviewOptions().Buttons =
      PreviewButton(pbPrint) | PreviewButton(pbLoad) | PreviewButton(pbSave) | PreviewButton(pbExport) |
      PreviewButton(pbZoom) | PreviewButton(pbFind) | PreviewButton(pbOutline) | PreviewButton(pbPageSetup) |
      PreviewButton(pbTools) | PreviewButton(pbEdit) | PreviewButton(pbNavigator) | PreviewButton(pbExportQuick) |
      PreviewButton(pbNoClose) | PreviewButton(pbNoFullScreen) | PreviewButton(pbNoEmail);
  frxReport->PrintOptions().Printer = QStringLiteral("Default");
  // Params is passed by reference, so the handler works on the engine's own argument list, and its
  // return value becomes the function's result in the report.
  frxReport->OnUserFunction = [this](const QString& name, QList<TVariant>& params) {
    return frxReportUserFunction(name, params);
  };
  frxReport->OnBeforePrint = [this](TfrxComponent* sender) { frxReportBeforePrint(sender); };
  frxReport->OnPreview = [this](TObject* sender) { frxReportPreview(sender); };
  // Reset at the start of each report, so a failing SQLExecute is told once per preparation: not
  // again for every further call, but again in the next report.
  frxReport->OnStartReport = [this](TfrxReport*) { FReportSQLFailed = false; };
  frxDBDataset = new TfrxDBDataset(this);
  frxDBDataset->SetName(QStringLiteral("frxDBDataset"));
  // The user name differs from the component's name, and mniReportClick changes it to "Report"
  // before the designer opens.
  frxDBDataset->SetUserName(QStringLiteral("frxDBDataset1"));
  frxDesigner = new TfrxDesigner(this);
  frxDesigner->SetName(QStringLiteral("frxDesigner"));
  // The designer opens modally with the settings (folders, new report's page and font) kept here.
  frxReport->OnDesignReport = [this](TfrxReport* report) { ShowReportDesigner(*report, frxDesigner); };
  frxPDFExport1 = new TfrxPDFExport(this);
  frxPDFExport1->SetName(QStringLiteral("frxPDFExport1"));
  // The same two settings that ExportFilter gives the other document filters below.
  frxPDFExport1->SetOpenAfterExport(true);
  frxPDFExport1->SetOverwritePrompt(false);
  // The document filters open their file at once; the picture filters ask where to write.
  frxHTMLExport1 = ExportFilter<TfrxHTMLExport>(this, "frxHTMLExport1", true);
  frxRTFExport1 = ExportFilter<TfrxRTFExport>(this, "frxRTFExport1", true);
  frxJPEGExport1 = ExportFilter<TfrxJPEGExport>(this, "frxJPEGExport1", false);
  frxTIFFExport1 = ExportFilter<TfrxTIFFExport>(this, "frxTIFFExport1", false);
  frxXLSExport1 = ExportFilter<TfrxXLSExport>(this, "frxXLSExport1", true);
  frxODSExport1 = ExportFilter<TfrxODSExport>(this, "frxODSExport1", true);
  frxODTExport1 = ExportFilter<TfrxODTExport>(this, "frxODTExport1", true);
  // The designer menu entry works on these; a result set is read in full, so there is nothing to
  // open or close.
  TReportDesignerHooks hooks;
  // The hooks capture this and are kept in the form itself, so they do not outlive the components
  // they use. OpenDataSet and CloseDataSet stay empty, and mniReportClick tests each hook before
  // calling it.
  hooks.SetDataSetUserName = [this](const QString& name) { frxDBDataset->SetUserName(name); };
  hooks.SetDesignerFolders = [this](const QString& open, const QString& save) {
    frxDesigner->SetOpenDir(open);
    frxDesigner->SetSaveDir(save);
  };
  hooks.DesignReport = [this] { frxReport->DesignReport(); };
  FReportDesigner = std::move(hooks);
}

// The controls have no parent window, yet their handlers work when fired from code: Execute reads
// its SQL from MemoInput264325 and writes the listing to MemoOut236235.
void TfrmMainKelvat::CreateConsole() {
  MemoInput264325 = HiddenControl<TMemo>(this, "MemoInput264325");
  MemoInput264325->SetScrollBars(ssVertical);
  MemoOut236235 = HiddenControl<TMemo>(this, "MemoOut236235");
  bSQL234235 = HiddenControl<TButton>(this, "bSQL234235");
  bSQL234235->SetCaption(QStringLiteral("Execute"));
  bSQL234235->OnClick = [this](TObject* s) { bSQL234235Click(s); };
  Button111545 = HiddenControl<TButton>(this, "Button111545");
  Button111545->SetCaption(QStringLiteral("Create Tables"));
  Button111545->OnClick = [this](TObject* s) { Button111545Click(s); };
  DateTimePicker23623523 = HiddenControl<TDateTimePicker>(this, "DateTimePicker23623523");
  DateTimePicker23623523->SetKind(dtkTime);
}

// The form takes ownership and the previous stages are destroyed, so a reference obtained from
// Stages() earlier is no longer valid. Pass a real object: the handlers and Stages() dereference
// it without a check.
void TfrmMainKelvat::SetStages(std::unique_ptr<IInitStages> stages) { FStages = std::move(stages); }

// Keeps the folder and the executable's name in step with the command line. Call it before
// OnCreate fires and before Init, since FormCreate looks for "/debug" in the arguments and Init
// passes FStartup on to RunStartup.
void TfrmMainKelvat::SetArguments(const QStringList& arguments) {
  FArguments = arguments;
  FStartup.AppFolder = ApplicationFolder(arguments, &FStartup.ExeName);
}

void TfrmMainKelvat::Init() {
  // An exception that start-up does not guard passes through Init, so DatabaseReady keeps its old
  // value and the Start action is not set.
  RunStartup(*FStages, this, this, FStartup);
  DatabaseReady = FStartup.DatabaseReady;
  // Two endings count as early. With SQLiteFileMissing no action is set; with DatabaseNotReady,
  // where MySQL is not connected or the login was skipped, Start is still set although the
  // database is closed.
  const bool endedEarly = FStartup.End == TInitEnd::SQLiteFileMissing || FStartup.End == TInitEnd::MySQLLoginFailed;
  // FormClose hands the closing form's dbAction to its close procedure, so scripts can see this
  // value there.
  if (!endedEarly && ScriptEnabled) SetdbAction(QStringLiteral("Start"));
}

// In a debug run the error channel opens first, so it is already there while the script runner is
// being made.
void TfrmMainKelvat::FormCreate(TObject* Sender) {
  Q_UNUSED(Sender);
  if (IsDebugRun(FArguments)) FStages->OpenErrorChannel();
  FStages->CreateScriptRunner();
}

// Runs the closing form's script procedure, if it names one, with the form's name and its dbAction
// as arguments. Action is left alone, so this handler never prevents the closing.
void TfrmMainKelvat::FormClose(TObject* Sender, TCloseAction& Action) {
  Q_UNUSED(Action);
  auto* component = dynamic_cast<TComponent*>(Sender);
  // A sender that is null or not a component gives an empty name.
  const QString name = component ? component->Name() : QString();
  // A failing close procedure is reported and shut-down goes on: the widths are saved, MySQL is
  // left and the program ends, as it would have without the procedure.
  if (auto* form = dynamic_cast<TAForm*>(Sender); form && !form->dbOnClose().isEmpty())
    CallSafely(Sender, [&] { FStages->CallScriptProcedure(form->dbOnClose(), {name, form->dbAction()}); });
  // The connection is dropped last, so the close procedure and the saving of the grids still run
  // with MySQL connected.
  FStages->SaveGridsSettings();
  FStages->DisconnectMySQL();
}

void TfrmMainKelvat::FormDestroy(TObject* Sender) {
  Q_UNUSED(Sender);
  // The destructor and a direct call can both lead here. The flag is set before the work starts,
  // so the stages are released only once, even if one of them leads back here.
  if (FDestroyed) return;
  FDestroyed = true;
  FStages->CloseErrorChannel();
  FStages->FreeTableDefinitions();
  FStages->FreeScriptRunner();
  FStages->FreeReportDataSets();
}

// Showing needs no work, but OnShow and the registered name both refer to this method.
void TfrmMainKelvat::FormShow(TObject* Sender) { Q_UNUSED(Sender); }

void TfrmMainKelvat::mniCloseClick(TObject* Sender) {
  Q_UNUSED(Sender);
  // Goes through the form's normal closing, so the work in FormClose is done as it is for the
  // window's own close button.
  Close();
}

void TfrmMainKelvat::mniSettingsClick(TObject* Sender) {
  Q_UNUSED(Sender);
  // The dialog is created elsewhere; until it exists the menu entry does nothing.
  if (!frmOptionsKelvat) return;
  // The dialog returns settings.ini to the application folder when the per-user one is switched off.
  frmOptionsKelvat->SetApplicationFolder(ApplicationFolder(Arguments()));
  frmOptionsKelvat->ShowModal();
}

void TfrmMainKelvat::mniAboutClick(TObject* Sender) {
  Q_UNUSED(Sender);
  if (frmKelvatAbout) frmKelvatAbout->ShowModal();
}

// The order is fixed: the data set is named and opened, the folders are set, the designer runs,
// and then the data set is closed. A step whose hook is empty is skipped.
void TfrmMainKelvat::mniReportClick(TObject* Sender) {
  Q_UNUSED(Sender);
  const TReportDesignerHooks& report = FReportDesigner;
  if (report.SetDataSetUserName) report.SetDataSetUserName(QStringLiteral("Report"));
  // There is no data set until a report action has run; the designer opens without data then.
  try {
    if (report.OpenDataSet) report.OpenDataSet();
  } catch (...) {}
  // Matched without regard to case, so a folder named "report" is found on a case-sensitive file
  // system too. The designer opens from and saves to this one folder.
  const QString folder = FindFileNoCase(FStartup.AppFolder, QStringLiteral("Report"));
  if (report.SetDesignerFolders) report.SetDesignerFolders(folder, folder);
  // The designer is modal, so the data set is closed only after the user has left it.
  if (report.DesignReport) report.DesignReport();
  try {
    // A failure to close is swallowed, since by now the designer's work is over.
    if (report.CloseDataSet) report.CloseDataSet();
  } catch (...) {}
}

void TfrmMainKelvat::bSQL234235Click(TObject* Sender) {
  Q_UNUSED(Sender);
  // The query goes to the SQLite connection whichever database start-up chose. If it throws, the
  // output memo keeps its previous text.
  std::unique_ptr<TDataSet> result = SQLConnection->Query(MemoInput264325->Text());
  TConsoleResult listing;
  listing.FieldNames = result->FieldNames();
  // A result without rows skips the loop, and the listing then holds just the field names.
  for (result->First(); !result->Eof(); result->Next()) {
    QStringList values;
    // Every value is taken as text, in field order: a row with 7 and Ann becomes the list "7",
    // "Ann".
    for (int column = 0; column < result->FieldCount(); ++column) values << result->Fields(column).AsString();
    listing.Rows << values;
  }
  // Replaces the previous listing rather than adding to it.
  MemoOut236235->SetText(ConsoleResultLines(listing).join(QLatin1Char('\n')));
}

void TfrmMainKelvat::Button111545Click(TObject* Sender) {
  Q_UNUSED(Sender);
  // Uses the same stages as start-up and the tables file that belongs to the current application
  // folder, so SetArguments decides which tables are made.
  CreateDeveloperTables(*FStages, DeveloperTablesIni(FStartup.AppFolder));
}
