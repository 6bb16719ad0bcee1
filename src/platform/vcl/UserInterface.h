// The user-interaction service: every message box, input box, file or folder dialog, balloon
// hint, desktop launch, clipboard access and clock reading of the runtime goes through
// IUserInterface, so that the program installs the Qt implementation and tests install a
// recorder that answers as the test says and keeps every text that would have been shown.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TForm;
class TControl;
class TFont;

// Message box icons, in the class library's message-dialog terms.
enum class TMsgDlgType { mtNone, mtInformation, mtWarning, mtError, mtConfirmation };

// Message box buttons as a set: combine with |, the values are the class library's order.
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
  mbClose = 1u << 11,
};
using TMsgDlgButtons = unsigned;

inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Modal results, with the class library's numbers (scripts compare against them).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;
inline constexpr TModalResult mrClose = 11;

// The system message box's styles (the Windows MB_ values scripts pass): the buttons in the low
// four bits, the icon in the next four, the default button in the next four.
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                          MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6;
inline constexpr unsigned MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000, MB_SETFOREGROUND = 0x10000;
// The IDs of its buttons, which it returns, and the answer of a box whose time ran out.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
                     IDTRYAGAIN = 10, IDCONTINUE = 11, IDTIMEOUT = 32000;

// What a style shows: the button IDs in order, the icon, the button Enter presses and the one
// Escape or the close box gives (0: neither closes the box).
struct TMessageBoxLayout {
  QList<int> Buttons;
  TMsgDlgType Icon = TMsgDlgType::mtNone;
  int DefaultButton = IDOK;
  int EscapeButton = 0;
};
TMessageBoxLayout MessageBoxLayoutOf(unsigned flags);
QString MessageBoxButtonCaption(int id);

// Balloon hint icons.
enum class TBalloonIcon { biNone, biInfo, biWarning, biError };

// A file dialog request. Filter uses the class library's form:
// "Text files|*.txt|All files|*.*" (description|patterns pairs, patterns separated by ';').
struct TFileDialogOptions {
  QString Title;
  QString Filter;
  int FilterIndex = 1;  // 1-based, as the class library counts
  QString InitialDir;
  QString FileName;    // proposed name
  QString DefaultExt;  // appended to a typed name that has no extension, without a dot
  bool AllowMultiSelect = false;
  bool OverwritePrompt = true;  // save dialogs only
};

// A print request: the printer and the settings the user chose, or the file a print goes to.
struct TPrintDialogOptions {
  QString PrinterName;     // empty: the default printer
  QString OutputFileName;  // not empty: print into this PDF file instead of a printer
  int Copies = 1;
  bool Landscape = false;
};

class IUserInterface {
public:
  virtual ~IUserInterface() = default;

  // A message box; Owner may be null (the active form is then the owner). Returns a TModalResult.
  virtual TModalResult MessageDlg(TForm* owner, const QString& caption, const QString& text, TMsgDlgType icon,
                                  TMsgDlgButtons buttons) = 0;
  // The application's system message box with the MB_ style flags above; returns the ID of the
  // button. With timeoutMs above 0 it closes itself once that time has passed and gives IDTIMEOUT.
  // MB_SYSTEMMODAL and MB_SETFOREGROUND put it above every other window of the program.
  virtual int MessageBox(const QString& text, const QString& caption, unsigned flags, unsigned timeoutMs = 0) = 0;
  // A plain message with an OK button and the application title as caption.
  virtual void ShowMessage(const QString& text) = 0;
  // What the default exception handler shows: the exception's message with an error icon.
  virtual void ShowException(const QString& className, const QString& message) = 0;

  // InputQuery: true and value changed when the user confirms, false (value untouched) otherwise.
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  // InputBox: the entered text, or defaultValue when cancelled.
  QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

  // File dialogs: true with the chosen file(s); false when cancelled. fileNames has one entry
  // unless AllowMultiSelect. filterIndex (optional) receives the chosen filter, 1-based.
  virtual bool OpenFileDialog(const TFileDialogOptions& options, QStringList& fileNames,
                              int* filterIndex = nullptr) = 0;
  virtual bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName, int* filterIndex = nullptr) = 0;
  // Font dialog: true with the chosen name, size and style written into font (its colour kept).
  virtual bool FontDialog(TFont& font) = 0;
  // Folder dialog: true with the chosen folder in folder (which holds the initial folder on entry).
  virtual bool SelectFolder(const QString& caption, QString& folder) = 0;

  // A balloon hint pointing at a control; durationMs <= 0 means the platform default.
  virtual void BalloonHint(TControl* control, const QString& title, const QString& text, TBalloonIcon icon,
                           int durationMs) = 0;

  // Opens a file, folder or address with the desktop's handler; never through a shell.
  // Returns false when nothing could open it.
  virtual bool OpenDocument(const QString& fileOrUrl) = 0;

  // The print dialog: true with the user's choice in options (which hold the proposal on entry).
  virtual bool PrintDialog(TPrintDialogOptions& options) = 0;

  virtual QString ClipboardText() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  // Puts data of one MIME type on the clipboard; "image/png" goes there as a picture.
  virtual void SetClipboardData(const QString& mimeType, const QByteArray& data) = 0;

  // The clock: Now as a TDateTime (days since 1899-12-30, local time), and milliseconds since an
  // arbitrary start that only grows, as the class library's tick count.
  virtual double Now() = 0;
  virtual std::uint64_t TickCount() = 0;

  virtual void Beep() = 0;
};

// The installed service. Never null: before SetUserInterface a recorder with its defaults
// answers, so code running without a program (tests, tools) never shows anything.
IUserInterface& UI();
// Installs the service and returns the previous one (null when it was the built-in default).
std::unique_ptr<IUserInterface> SetUserInterface(std::unique_ptr<IUserInterface> ui);

// Texts of the buttons the class library's message boxes show, for implementations.
QString MsgDlgButtonCaption(TMsgDlgBtn button);
// The modal result a button gives.
TModalResult MsgDlgButtonResult(TMsgDlgBtn button);

// The real clock, for implementations: local time as a TDateTime, and a monotonic millisecond count.
double SystemNow();
std::uint64_t SystemTickCount();
