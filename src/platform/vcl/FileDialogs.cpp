// The common dialogs over the user-interaction service.
#include "platform/vcl/FileDialogs.h"

#include "platform/rtl/ScriptMembers.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UserInterface.h"

// Asks the user for files or a font through the user-interaction service and keeps the answer in
// the dialog component. Execute passes the current settings on and returns false when the user
// declines. The open and save dialogs share their settings and the way a choice is stored; they
// differ only in which service call Execute makes.
KELVAT_REGISTER_CLASS(TCommonDialog)
const TClassInfo& TCommonDialog::StaticClassInfo() {
  // Not marked Creatable, as Execute is pure virtual here. Execute is registered at this level, so
  // scripts reach the override of each dialog through it.
  static const TClassInfo info =
      TClassBuilder<TCommonDialog>(QStringLiteral("TCommonDialog"), &TComponent::StaticClassInfo())
          .Script(TScriptMembersOf<TCommonDialog>().Method(QStringLiteral("function Execute: Boolean"),
                                                           &TCommonDialog::Execute))
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TOpenDialog)
const TClassInfo& TOpenDialog::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TOpenDialog>(QStringLiteral("TOpenDialog"), &TCommonDialog::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("FileName"), &TOpenDialog::FileName, &TOpenDialog::SetFileName)
          .String(QStringLiteral("Filter"), &TOpenDialog::Filter, &TOpenDialog::SetFilter)
          .Integer(QStringLiteral("FilterIndex"), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex)
          .String(QStringLiteral("InitialDir"), &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
          .String(QStringLiteral("DefaultExt"), &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
          .String(QStringLiteral("Title"), &TOpenDialog::Title, &TOpenDialog::SetTitle)
          .Set<TOpenOption>(QStringLiteral("Options"), &TOpenDialog::Options, &TOpenDialog::SetOptions)
          .Script(TScriptMembersOf<TOpenDialog>().Property(QStringLiteral("Files"), QStringLiteral("TStrings"),
                                                           &TOpenDialog::Files, nullptr))
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TSaveDialog)
const TClassInfo& TSaveDialog::StaticClassInfo() {
  // Adds no members of its own: the properties, Files included, come from the parent's
  // information.
  static const TClassInfo info =
      TClassBuilder<TSaveDialog>(QStringLiteral("TSaveDialog"), &TOpenDialog::StaticClassInfo()).Creatable().Build();
  return info;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog() { delete FFiles; }

// Gathers the settings for one call, used by both Execute methods. The options are read as bits of
// FOptions by HasOption.
TFileDialogOptions TOpenDialog::DialogOptions() const {
  TFileDialogOptions options;
  options.Title = FTitle;
  options.Filter = FFilter;
  options.FilterIndex = FFilterIndex;
  options.InitialDir = FInitialDir;
  options.FileName = FFileName;
  options.DefaultExt = FDefaultExt;
  options.AllowMultiSelect = HasOption(ofAllowMultiSelect);
  options.OverwritePrompt = HasOption(ofOverwritePrompt);
  return options;
}

void TOpenDialog::Chosen(const QStringList& fileNames, int filterIndex) {
  // Cleared first, as AddStrings appends and the files of an earlier run would otherwise remain.
  FFiles->Clear();
  FFiles->AddStrings(fileNames);
  // value(0) yields an empty string for an empty list, so FileName is then emptied rather than
  // read out of range.
  FFileName = fileNames.value(0);
  FFilterIndex = filterIndex;
}

bool TOpenDialog::Execute() {
  QStringList fileNames;
  // Works on a copy, so a cancelled dialog leaves FilterIndex, FileName and Files as they were.
  int filterIndex = FFilterIndex;
  if (!UI().OpenFileDialog(DialogOptions(), fileNames, &filterIndex)) return false;
  Chosen(fileNames, filterIndex);
  return true;
}

bool TSaveDialog::Execute() {
  QString fileName;
  int filterIndex = FilterIndex();
  if (!UI().SaveFileDialog(DialogOptions(), fileName, &filterIndex)) return false;
  // The single name goes in as a list of one, so Files and FileName agree here as they do after an
  // open dialog.
  Chosen({fileName}, filterIndex);
  return true;
}

KELVAT_REGISTER_CLASS(TFontDialog)
const TClassInfo& TFontDialog::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFontDialog>(QStringLiteral("TFontDialog"), &TCommonDialog::StaticClassInfo())
          .Creatable()
          .Object<TFont>(QStringLiteral("Font"), &TFontDialog::Font)
          .Build();
  return info;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(new TFont) {}

TFontDialog::~TFontDialog() { delete FFont; }

// Copies into the dialog's own font; the pointer given out by Font stays the same and the caller
// keeps its object.
void TFontDialog::SetFont(const TFont* value) { FFont->Assign(value); }

bool TFontDialog::Execute() { return UI().FontDialog(*FFont); }
