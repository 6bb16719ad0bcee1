// TFindDialog: the class library's find dialog, a window beside the form with the text to find,
// Match case, Find Next and Cancel. It finds nothing itself: Find Next hands the text and the
// options to OnFind, Cancel (or closing the window) hides it and fires OnClose.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <QDialog>
#include <QPointer>

KELVAT_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
            frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp)
KELVAT_SET(TFindOptions, TFindOption)

class TFindDialog : public TComponent {
  KELVAT_CLASS(TFindDialog)
public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;

  QString FindText() const { return FFindText; }
  void SetFindText(const QString& value);
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions value);
  bool HasOption(TFindOption option) const { return (FOptions & (1u << option)) != 0; }

  // Shows the window (not modal) with FindText and the options; false without a screen.
  bool Execute();
  // Hides the window, as Cancel does, without OnClose.
  void CloseDialog();
  bool Showing() const;

  // What the window's buttons do, callable without one: Find Next takes the window's text and
  // Match case (when shown), sets frFindNext and fires OnFind; Cancel hides and fires OnClose.
  void FindNext();
  void Cancel();

  TNotifyEvent OnFind;
  TNotifyEvent OnClose;

private:
  void MakeWindow();
  void PushToWindow();
  QString FFindText;
  TFindOptions FOptions = 1u << frDown;
  QPointer<QDialog> FWindow;  // gone with the form it was shown over
};
