// TRecorderUserInterface: the user-interaction service that tests install. It shows nothing:
// every call is recorded in order with its kind and texts, and answered from a queue the test
// fills beforehand. A call with no suitable answer at the front of the queue gets the default
// below and leaves the queue as it is, so a test that queued the wrong kind of answer sees it
// still pending (PendingAnswers()).
//
// Defaults of unanswered calls:
//   MessageBox            IDTIMEOUT when it has a time-out (nobody answered in time), else the
//                         default button of its flags
//   MessageDlg            the first button of the set in the order Yes, No, OK, Cancel, Abort,
//                         Retry, Ignore, All, NoToAll, YesToAll, Help, Close (mrOk for an empty set)
//   InputQuery / InputBox cancelled (false; InputBox gives its default value)
//   file / folder / font dialogs cancelled (false)
//   OpenDocument          succeeds (true)
//   PrintDialog           cancelled (false)
//   Now / TickCount       the real clock until SetNow / SetTickCount fix them
#pragma once

#include "platform/vcl/UserInterface.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

// One recorded call. Kind is the method name: "MessageBox", "MessageDlg", "ShowMessage", "ShowException",
// "InputQuery", "OpenFileDialog", "SaveFileDialog", "FontDialog", "SelectFolder", "BalloonHint",
// "OpenDocument", "PrintDialog", "SetClipboardText", "SetClipboardData", "Beep".
struct TUICall {
  QString Kind;
  QString Caption;  // MessageDlg/InputQuery caption, exception class, dialog title, hint title
  QString Text;     // message, prompt, hint text, document, clipboard text
  TMsgDlgType Icon = TMsgDlgType::mtNone;
  TMsgDlgButtons Buttons = 0;
  TForm* Owner = nullptr;
  TControl* Control = nullptr;
  QString Value;       // InputQuery's value on entry; the dialog's filter; the initial folder
  QString FileName;    // a file dialog's proposed name
  QString DefaultExt;  // a file dialog's default extension
  TBalloonIcon HintIcon = TBalloonIcon::biNone;
  int DurationMs = 0;  // a hint's duration; a message box's time-out
  unsigned Flags = 0;  // a message box's MB_ flags
};

class TRecorderUserInterface : public IUserInterface {
public:
  // Answers, consumed in order by the calls they fit.
  void AnswerResult(TModalResult result);                          // next MessageDlg; next MessageBox: the button ID
  void AnswerInput(const QString& text);                           // next InputQuery/InputBox: confirmed
  void AnswerCancel();                                             // next input, file or folder dialog: cancelled
  void AnswerFile(const QString& fileName, int filterIndex = 1);   // next open/save dialog
  void AnswerFiles(const QStringList& fileNames);                  // next open dialog with several files
  void AnswerFolder(const QString& folder);                        // next SelectFolder
  void AnswerFont(const QString& name, int size, unsigned style);  // next FontDialog
  void AnswerOpenDocument(bool opened);                            // next OpenDocument
  void AnswerPrint(const QString& outputFileName);                 // next PrintDialog: print into that PDF file

  void SetNow(double now) { FNow = now; }
  void SetTickCount(std::uint64_t ticks) { FTicks = ticks; }

  const QList<TUICall>& Calls() const { return FCalls; }
  // The calls of one kind, in order.
  QList<TUICall> CallsOf(const QString& kind) const;
  // Texts of every MessageBox, MessageDlg, ShowMessage and ShowException, in order: what the user read.
  QStringList Messages() const;
  int PendingAnswers() const { return int(FAnswers.size()); }
  void Clear();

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
  QString ClipboardText() override { return FClipboard; }
  void SetClipboardText(const QString& text) override;
  // Recorded with the MIME type as Caption; the data is kept by type.
  void SetClipboardData(const QString& mimeType, const QByteArray& data) override;
  QByteArray ClipboardData(const QString& mimeType) const { return FClipboardData.value(mimeType); }
  double Now() override;
  std::uint64_t TickCount() override;
  void Beep() override;

private:
  enum class TAnswerKind { Result, Input, Cancel, Files, Folder, Document, Font, Print };
  struct TAnswer {
    TAnswerKind Kind;
    TModalResult Result = mrNone;
    QStringList Texts;
    int FilterIndex = 1;
    bool Opened = true;
  };
  // Takes the front answer when it is one of the given kinds.
  std::optional<TAnswer> Take(std::initializer_list<TAnswerKind> kinds);
  TUICall& Record(const QString& kind);

  QList<TUICall> FCalls;
  std::deque<TAnswer> FAnswers;
  QString FClipboard;
  QHash<QString, QByteArray> FClipboardData;
  std::optional<double> FNow;
  std::optional<std::uint64_t> FTicks;
};

// Installs a fresh recorder for the life of the scope and puts the previous service back after.
class TScopedRecorder {
public:
  TScopedRecorder();
  ~TScopedRecorder();
  TScopedRecorder(const TScopedRecorder&) = delete;
  TScopedRecorder& operator=(const TScopedRecorder&) = delete;
  TRecorderUserInterface& operator*() { return *FRecorder; }
  TRecorderUserInterface* operator->() { return FRecorder; }

private:
  TRecorderUserInterface* FRecorder;
  std::unique_ptr<IUserInterface> FPrevious;
};
