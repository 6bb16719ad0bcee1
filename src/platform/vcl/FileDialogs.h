// The class library's common dialogs as components: the open and save dialogs with their file
// name, filter, initial folder, default extension and options, and the font dialog. Execute asks
// the user-interaction service, so tests answer it with the recorder.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

class TFont;

KELVAT_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
            ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
            ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
            ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
KELVAT_SET(TOpenOptions, TOpenOption)

class TCommonDialog : public TComponent {
  KELVAT_CLASS(TCommonDialog)
public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // True when the user confirmed.
  virtual bool Execute() = 0;
};

class TOpenDialog : public TCommonDialog {
  KELVAT_CLASS(TOpenDialog)
public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  QString FileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  QString Filter() const { return FFilter; }
  void SetFilter(const QString& value) { FFilter = value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int value) { FFilterIndex = value; }
  QString InitialDir() const { return FInitialDir; }
  void SetInitialDir(const QString& value) { FInitialDir = value; }
  QString DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const QString& value) { FDefaultExt = value; }
  QString Title() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions value) { FOptions = value; }
  bool HasOption(TOpenOption option) const { return (FOptions & (1u << option)) != 0; }
  // The chosen files; one unless ofAllowMultiSelect.
  TStringList* Files() const { return FFiles; }

  bool Execute() override;

protected:
  // A choice from the service: FileName and Files follow it.
  void Chosen(const QStringList& fileNames, int filterIndex);
  struct TFileDialogOptions DialogOptions() const;

private:
  QString FFileName, FFilter, FInitialDir, FDefaultExt, FTitle;
  int FFilterIndex = 1;
  TOpenOptions FOptions = (1u << ofHideReadOnly) | (1u << ofEnableSizing);
  TStringList* FFiles;
};

class TSaveDialog : public TOpenDialog {
  KELVAT_CLASS(TSaveDialog)
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};

class TFontDialog : public TCommonDialog {
  KELVAT_CLASS(TFontDialog)
public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont; }
  void SetFont(const TFont* value);
  bool Execute() override;

private:
  TFont* FFont;
};
