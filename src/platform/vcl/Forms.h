// TForm, TApplication and TScreen. A form is a top-level window whose Close hides it (or what its
// OnClose says), whose ShowModal runs a nested event loop until ModalResult is set, and whose frame
// sizes follow its BorderStyle so Width and ClientWidth relate as the class library's do.
// Application runs the main loop and owns the default exception handler; Screen lists the forms
// in creation order.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UserInterface.h"

#include <QList>

class QEventLoop;
class TMainMenu;

KELVAT_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

KELVAT_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
KELVAT_SET(TBorderIcons, TBorderIcon)
inline constexpr TBorderIcons BorderIconSet(TBorderIcon i) { return 1u << unsigned(i); }
KELVAT_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
            poMainFormCenter, poOwnerFormCenter)
KELVAT_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
KELVAT_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
KELVAT_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)
KELVAT_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit)

class TForm : public TWinControl {
  KELVAT_CLASS(TForm)
public:
  // A form without a form resource: the caller (the form loader, or a derived form's constructor)
  // sets its properties. It joins Screen's list at once.
  explicit TForm(TComponent* AOwner);
  // Fires OnDestroy, then frees the controls and components.
  ~TForm() override;

  // Width and Height include the frame; the client area is what is left inside the frame, under
  // the caption and the main menu.
  QRect ClientRect() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  // The window's opacity: AlphaBlendValue out of 255 while AlphaBlend is on.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value);
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int value);

  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" for a control that
  // cannot take the focus while the form is shown.
  void SetActiveControl(TWinControl* value);
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value);
  bool Active() const;
  bool Modal() const { return FModalLoop != nullptr; }

  // Show: Visible := True and to the front; OnShow fires when the form becomes visible.
  void Show();
  void Hide() { SetVisible(false); }
  void SetVisible(bool value) override;
  // Raises EInvalidOperation "Cannot make a visible window modal" when already shown. Returns
  // ModalResult once set (mrCancel when the program terminates meanwhile).
  TModalResult ShowModal();
  // Asks OnCloseQuery, then OnClose with the action (caHide by default): caHide hides, caMinimize
  // minimises, caFree releases the form, caNone does nothing; closing the main form ends the
  // program. A modal form's Close sets ModalResult to mrCancel and the loop does the rest.
  void Close();
  bool CloseQuery();
  // Frees the form once the events in progress are done.
  void Release();
  void BringToFront();
  // Fires OnCreate; the program or the form loader calls it once the form's properties are set.
  void DoCreate();

  // The focus moved to control (the bridge reports it); keeps ActiveControl.
  void SetFocusedControl(TWinControl* control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // Every wheel turn over the form or one of its controls, before the control under the pointer
  // scrolls; Handled keeps the turn from it.
  TMouseWheelEvent OnMouseWheel;

  // A wheel turn (WheelDelta 120 a notch away from the user, MousePos on the screen): OnMouseWheel
  // answers whether the form handled it.
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

  // Enter and Escape on the form click its default and cancel buttons (the first visible,
  // enabled one in tab order): a control takes or drops such a role by telling its form.
  void SetDialogRole(TWinControl* control, TDialogRole role, bool holds);
  // Return and Escape that no control used: clicks the holder of the key's role; true when one did.
  bool DialogKey(quint16 key);

  // Frame sizes for the border style (left/right border, caption plus top border, bottom border).
  int FrameLeft() const;
  int FrameTop() const;
  int FrameRight() const { return FrameLeft(); }
  int FrameBottom() const { return FrameLeft(); }
  int MenuHeight() const;

protected:
  QWidget* ClientWidget() const override;
  bool WidgetEvent(QObject* watched, QEvent* event) override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  QRect WidgetGeometry() const override;
  void TextChanged() override;
  void BoundsChanged(bool resized) override;
  void DestroyWidget() override;
  void Notification(TComponent* component, TOperation operation) override;
  // A form made visible while it is being loaded appears once loading is done.
  void Loaded() override;
  virtual void DoClose(TCloseAction& action);
  virtual void DoShow();
  virtual void DoHide();

private:
  friend class TApplication;
  void ApplyWindowFlags();
  void ApplyOpacity();
  // A sizeable window keeps within the form's size constraints.
  void ApplySizeLimits();
  void PlaceByPosition();
  void CloseModal();
  void RebuildMenuBar();
  void UpdateClientWidget();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  bool FKeyPreview = false;
  bool FAlphaBlend = false;
  int FAlphaBlendValue = 255;
  // Kept for the application and its script; the window shows no effect of them: the client
  // area does not scroll, no colour is keyed out, the one screen is every monitor, and every
  // form is a window of its own on the taskbar whatever its popup mode.
  bool FAutoScroll = false;
  bool FTransparentColor = false;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TPopupMode FPopupMode = pmNone;
  TWinControl* FActiveControl = nullptr;
  TMainMenu* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
  QWidget* FClientWidget = nullptr;
  QWidget* FMenuBar = nullptr;
  QList<TWinControl*> FDialogRoles[2];  // by TDialogRole
  bool FShownOnce = false;
  bool FReleased = false;
  bool FShowWhenLoaded = false;
};

class TApplication : public TComponent {
  KELVAT_CLASS(TApplication)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Creates a form owned by the application; the first one becomes MainForm.
  template <class T>
  T* CreateForm() {
    T* form = new T(this);
    if (!FMainForm) FMainForm = form;
    return form;
  }
  template <class T>
  void CreateForm(T*& reference) {
    reference = CreateForm<T>();
  }

  TForm* MainForm() const { return FMainForm; }
  // For forms not made by CreateForm (the form loader's); the class library sets it only once.
  void SetMainForm(TForm* form) { FMainForm = form; }
  // Shows the main form (unless ShowMainForm is off) and runs the event loop until Terminate.
  // Returns at once when Terminate was already called or there is no main form.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Lets a later loop run again after Terminate (tests that end one program run and start another).
  void ClearTerminated() { FTerminated = false; }
  void ProcessMessages();
  // The default handler, called inside a catch: OnException when assigned, else ShowException;
  // EAbort is silent. An exception that is not one of ours is shown by its what().
  void HandleException(TObject* sender);
  void ShowException(const Exception& e);

  QString Title() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool value) { FShowMainForm = value; }
  // The executable's full path, as the program was started.
  QString ExeName() const;
  void SetExeName(const QString& value) { FExeName = value; }
  // Kept for the program: hints show with the desktop's own timing. Milliseconds.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int value) { FHintPause = value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int value) { FHintHidePause = value; }
  QString HelpFile() const { return FHelpFile; }
  void SetHelpFile(const QString& value) { FHelpFile = value; }
  // The number of modal loops running.
  int ModalLevel() const { return FModalLevel; }

  TExceptionEvent OnException;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TForm;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  QString FTitle;
  QString FExeName;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  QString FHelpFile;
  bool FMainFormOnTaskBar = false;
  bool FShowMainForm = true;
  int FModalLevel = 0;
};

class TScreen : public TComponent {
  KELVAT_CLASS(TScreen)
public:
  explicit TScreen(TComponent* AOwner);

  int FormCount() const { return int(FForms.size()); }
  TForm* Forms(int index) const;
  const QList<TForm*>& FormList() const { return FForms; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  // A cursor over the whole application while not crDefault (crHourGlass during long work).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  int Width() const;
  int Height() const;
  // The primary screen's area without the desktop's panels.
  int WorkAreaLeft() const;
  int WorkAreaTop() const;
  int WorkAreaWidth() const;
  int WorkAreaHeight() const;

private:
  friend class TForm;
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);

  QList<TForm*> FForms;
  TCursor FCursor = crDefault;
};

extern TApplication* Application;
extern TScreen* Screen;

KELVAT_EVENT_TYPE(TCloseEvent, "Sender", "Action")
KELVAT_EVENT_TYPE(TExceptionEvent, "Sender", "E")
