// TQtUserInterface: the user-interaction service the program installs, on Qt's dialogs,
// tool tips, clipboard and desktop services.
#pragma once

#include "platform/vcl/UserInterface.h"

#include <functional>

class QWidget;

class TQtUserInterface : public IUserInterface {
public:
  // The service knows forms and controls only through these two look-ups, which the program
  // supplies, so a dialog gets its owner window and a hint its place; either may give null.
  using TFormWidget = std::function<QWidget*(TForm*)>;
  using TControlWidget = std::function<QWidget*(TControl*)>;
  TQtUserInterface(TFormWidget formWidget = {}, TControlWidget controlWidget = {});

  // Caption of ShowMessage and ShowException boxes: the application's title.
  void SetApplicationTitle(const QString& title) { FTitle = title; }

  int MessageBox(const QString& text, const QString& caption, unsigned flags, unsigned timeoutMs = 0) override;
  TModalResult MessageDlg(TForm* owner, const QString& caption, const QString& text, TMsgDlgType icon,
                          TMsgDlgButtons buttons) override;
  void ShowMessage(const QString& text) override;
  void ShowException(const QString& className, const QString& message) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool OpenFileDialog(const TFileDialogOptions& options, QStringList& fileNames, int* filterIndex = nullptr) override;
  bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName, int* filterIndex = nullptr) override;
  bool FontDialog(TFont& font) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  void BalloonHint(TControl* control, const QString& title, const QString& text, TBalloonIcon icon,
                   int durationMs) override;
  bool OpenDocument(const QString& fileOrUrl) override;
  bool PrintDialog(TPrintDialogOptions& options) override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  void SetClipboardData(const QString& mimeType, const QByteArray& data) override;
  double Now() override { return SystemNow(); }
  std::uint64_t TickCount() override { return SystemTickCount(); }
  void Beep() override;

private:
  QWidget* Owner(TForm* form) const;

  TFormWidget FFormWidget;
  TControlWidget FControlWidget;
  QString FTitle;
};

// Converts a filter of the class library's form ("Text|*.txt;*.log|All|*.*") into Qt's
// ("Text (*.txt *.log);;All (*.*)"). A description that already ends in its patterns keeps them.
QStringList QtFileFilters(const QString& filter);
