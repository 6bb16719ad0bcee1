// TForm (frames, show and hide, the modal loop, Close and its actions), TApplication (the main
// loop and the default exception handler) and TScreen (the forms in creation order).
#include "platform/vcl/Forms.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

// These two objects tie the forms together: a form enters Screen's list when constructed and
// leaves it when destroyed, and Application holds the main form, the main loop and the handling of
// exceptions. Both are made during static initialisation, when there may be no QCoreApplication
// yet, so code here that needs Qt's application first asks whether it exists.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

// The barrier between event handlers and Qt, through which exceptions must not pass.
// HandleException has to be called inside the catch block, since it fetches the exception in
// flight. Without an Application the exception is dropped.
void CallSafely(TObject* sender, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    if (Application) Application->HandleException(sender);
  }
}

namespace {

// Compares the address with the forms listed and never follows it, so it may be asked about a form
// that has been freed. It holds because the constructor adds each form to Screen and the
// destructor removes it.
bool IsAlive(const TForm* form) { return Screen && Screen->FormList().contains(const_cast<TForm*>(form)); }

}  // namespace

// ---- TForm ------------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TForm)
const TClassInfo& TForm::StaticClassInfo() {
  // The Field entries bind straight to members and run no setter, so setting one has no effect on
  // the window by itself. Members registered with nullptr in place of a setter can only be read.
  static const TClassInfo info =
      TClassBuilder<TForm>(QStringLiteral("TForm"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TForm::Caption, &TForm::SetCaption)
          .Integer(QStringLiteral("ClientWidth"), &TForm::ClientWidth, &TForm::SetClientWidth)
          .Integer(QStringLiteral("ClientHeight"), &TForm::ClientHeight, &TForm::SetClientHeight)
          .Enumeration(QStringLiteral("BorderStyle"), EnumTypeOf<TFormBorderStyle>(), &TForm::BorderStyle,
                       &TForm::SetBorderStyle)
          .Set(QStringLiteral("BorderIcons"), SetTypeOf<TBorderIcon>(), &TForm::BorderIcons, &TForm::SetBorderIcons)
          .Enumeration(QStringLiteral("Position"), EnumTypeOf<TPosition>(), &TForm::Position, &TForm::SetPosition)
          .Enumeration(QStringLiteral("WindowState"), EnumTypeOf<TWindowState>(), &TForm::WindowState,
                       &TForm::SetWindowState)
          .Enumeration(QStringLiteral("FormStyle"), EnumTypeOf<TFormStyle>(), &TForm::FormStyle, &TForm::SetFormStyle)
          .Boolean(QStringLiteral("KeyPreview"), &TForm::KeyPreview, &TForm::SetKeyPreview)
          .Boolean(QStringLiteral("AlphaBlend"), &TForm::AlphaBlend, &TForm::SetAlphaBlend)
          .Integer(QStringLiteral("AlphaBlendValue"), &TForm::AlphaBlendValue, &TForm::SetAlphaBlendValue,
                   QStringLiteral("Byte"))
          .Field(QStringLiteral("AutoScroll"), &TForm::FAutoScroll)
          .Field(QStringLiteral("TransparentColor"), &TForm::FTransparentColor)
          .Field(QStringLiteral("DefaultMonitor"), &TForm::FDefaultMonitor)
          .Field(QStringLiteral("PopupMode"), &TForm::FPopupMode)
          .Object<TWinControl>(QStringLiteral("ActiveControl"), &TForm::ActiveControl, &TForm::SetActiveControl)
          .Object<TMainMenu>(QStringLiteral("Menu"), &TForm::Menu, &TForm::SetMenu)
          .Integer(QStringLiteral("ModalResult"), &TForm::ModalResult, &TForm::SetModalResult,
                   QStringLiteral("TModalResult"))
          .Event(QStringLiteral("OnCreate"), &TForm::OnCreate)
          .Event(QStringLiteral("OnDestroy"), &TForm::OnDestroy)
          .Event(QStringLiteral("OnShow"), &TForm::OnShow)
          .Event(QStringLiteral("OnHide"), &TForm::OnHide)
          .Event(QStringLiteral("OnActivate"), &TForm::OnActivate)
          .Event(QStringLiteral("OnDeactivate"), &TForm::OnDeactivate)
          .Event(QStringLiteral("OnClose"), &TForm::OnClose)
          .Event(QStringLiteral("OnCloseQuery"), &TForm::OnCloseQuery)
          .Event(QStringLiteral("OnMouseWheel"), &TForm::OnMouseWheel)
          .Script(TScriptMembersOf<TForm>()
                      .Method(QStringLiteral("function ShowModal: Integer"), &TForm::ShowModal)
                      .Method(QStringLiteral("procedure Show"), &TForm::Show)
                      .Method(QStringLiteral("procedure Hide"), &TForm::Hide)
                      .Method(QStringLiteral("procedure Close"), &TForm::Close)
                      .Method(QStringLiteral("function CloseQuery: Boolean"), &TForm::CloseQuery)
                      .Method(QStringLiteral("procedure Release"), &TForm::Release)
                      .Method(QStringLiteral("procedure BringToFront"), &TForm::BringToFront)
                      .Property(QStringLiteral("Active"), QStringLiteral("Boolean"), &TForm::Active, nullptr)
                      .Property(QStringLiteral("Modal"), QStringLiteral("Boolean"), &TForm::Modal, nullptr))
          .Build();
  return info;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  // The base class members are set directly rather than through the setters, so no handler runs
  // and no window is touched. A form starts hidden, unlike its controls, and Show is what brings
  // it up.
  FVisible = false;
  FParentFont = false;
  FColor = clBtnFace;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  if (Screen) Screen->AddForm(this);
}

TForm::~TForm() {
  // OnDestroy runs first, while the controls, the menu and the window still exist for the handler.
  // CallSafely keeps its exceptions from leaving the destructor, which would end the program.
  if (OnDestroy) CallSafely(this, [this] { OnDestroy(this); });
  // Wakes a ShowModal that is still waiting; it then finds the form gone from Screen's list and
  // returns mrCancel.
  if (FModalLoop) FModalLoop->quit();
  if (FMenu) {
    // Breaks the link on both sides, so the menu keeps no pointer to the freed form and sends it
    // no notice later.
    FMenu->FForm = nullptr;
    FMenu->RemoveFreeNotification(this);
    FMenu = nullptr;
  }
  while (!FControls.isEmpty()) delete FControls.last();
  DestroyWidget();
  // Until this point IsAlive still answers true for the form.
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
}

// Frame sizes are fixed numbers for each border style and not asked of the window system, so the
// same form has the same client area everywhere.
int TForm::FrameLeft() const {
  switch (FBorderStyle) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 8;
    default: return 3;
  }
}

// The side frame plus the title bar: 8 + 23 = 31 for bsSizeable, 3 + 23 = 26 for a dialog, 3 + 17
// = 20 for bsToolWindow and 8 + 17 = 25 for bsSizeToolWin.
int TForm::FrameTop() const {
  switch (FBorderStyle) {
    case bsNone: return 0;
    case bsToolWindow:
    case bsSizeToolWin: return FrameLeft() + 17;
    default: return FrameLeft() + 23;
  }
}

// A menu takes up room only while at least one of its top items is visible; an empty or wholly
// hidden menu counts as none.
int TForm::MenuHeight() const {
  if (!FMenu) return 0;
  for (int i = 0; i < FMenu->Items()->Count(); ++i)
    if (FMenu->Items()->Items(i)->Visible()) return 20;
  return 0;
}

QRect TForm::ClientRect() const {
  // Never empty: a window of no size is never mapped.
  return QRect(0, 0, std::max(1, Width() - FrameLeft() - FrameRight()),
               std::max(1, Height() - FrameTop() - FrameBottom() - MenuHeight()));
}

void TForm::SetClientWidth(int value) {
  // The value is clamped before the frame is added and the sum is made in 64 bits, so a huge width
  // cannot overflow int on the way to the second clamp.
  SetWidth(ClampExtent(qint64(ClampExtent(value)) + FrameLeft() + FrameRight()));
}

void TForm::SetClientHeight(int value) {
  SetHeight(ClampExtent(qint64(ClampExtent(value)) + FrameTop() + FrameBottom() + MenuHeight()));
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  // The client area stays: the frame grows or shrinks around it, as on the original platform.
  const QRect client = ClientRect();
  // The frame methods switch on FBorderStyle, so the client area has to be read before this line
  // and the new outer size worked out after it.
  FBorderStyle = value;
  SetBounds(Left(), Top(), client.width() + FrameLeft() + FrameRight(),
            client.height() + FrameTop() + FrameBottom() + MenuHeight());
  ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons value) {
  // Keeps the four lowest bits and drops the rest.
  FBorderIcons = value & 0xFu;
  ApplyWindowFlags();
}

void TForm::SetPosition(TPosition value) { FPosition = value; }

void TForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  if (Handle() && Visible()) {
    switch (value) {
      case wsMinimized: Handle()->showMinimized(); break;
      case wsMaximized: Handle()->showMaximized(); break;
      default: Handle()->showNormal(); break;
    }
  }
}

void TForm::SetFormStyle(TFormStyle value) {
  FFormStyle = value;
  ApplyWindowFlags();
}

void TForm::SetActiveControl(TWinControl* value) {
  if (value == FActiveControl) return;
  // The check applies only to a visible form. On a hidden one the choice is stored, and SetVisible
  // gives the control the focus when the window appears, if it can take it by then.
  if (value && Visible() && !value->CanFocus())
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  FActiveControl = value;
  if (value && Visible() && Handle()) {
    value->HandleNeeded();
    if (value->Handle()) value->Handle()->setFocus(Qt::OtherFocusReason);
  }
}

// Only records where the focus went. Unlike SetActiveControl it neither checks the control nor
// moves the focus.
void TForm::SetFocusedControl(TWinControl* control) { FActiveControl = control; }

void TForm::SetMenu(TMainMenu* value) {
  if (value == FMenu) return;
  if (FMenu) {
    FMenu->FForm = nullptr;
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = value;
  if (FMenu) {
    // A menu belongs to one form at a time. The former form lets go first, as its SetMenu(nullptr)
    // clears the menu's FForm; done after the next line, it would wipe out the new link.
    if (FMenu->FForm && FMenu->FForm != this) FMenu->FForm->SetMenu(nullptr);
    FMenu->FForm = this;
    FMenu->FreeNotification(this);
  }
  // The bar is rebuilt, then the client widget is shifted for the new MenuHeight, then aligned
  // children are fitted to the changed client area.
  RebuildMenuBar();
  UpdateClientWidget();
  Realign();
}

void TForm::SetModalResult(TModalResult value) {
  // On a form that is not modal this only stores the value. In a modal one any result but mrNone
  // also ends the wait in ShowModal.
  FModalResult = value;
  if (FModalLoop && value != mrNone) FModalLoop->quit();
}

bool TForm::Active() const { return Handle() && Handle()->isActiveWindow(); }

// Runs once, before the first show. Positions other than the centring ones leave the form where it
// is, and one without another form to centre on goes to the middle of the screen.
void TForm::PlaceByPosition() {
  const int sw = Screen->Width(), sh = Screen->Height();
  TForm* centreOn = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      FInternalBounds = true;
      SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
      FInternalBounds = false;
      return;
    case poMainFormCenter: centreOn = Application->MainForm(); break;
    case poOwnerFormCenter:
      centreOn = dynamic_cast<TForm*>(Owner());
      if (!centreOn) centreOn = Application->MainForm();
      break;
    default: return;
  }
  if (!centreOn || centreOn == this) {
    SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
    return;
  }
  // Centred on the other form's bounds: a form 320 wide over one at Left 100 with width 800 gets
  // Left 100 + (800 - 320) / 2 = 340.
  SetBounds(centreOn->Left() + (centreOn->Width() - Width()) / 2, centreOn->Top() + (centreOn->Height() - Height()) / 2,
            Width(), Height());
}

void TForm::SetVisible(bool value) {
  // While the form is being loaded its properties may still change, so the wish is only noted and
  // Loaded carries it out.
  if (ComponentState() & csLoading) {
    FShowWhenLoaded = value;
    return;
  }
  if (value == Visible()) return;
  if (value) {
    if (!FShownOnce) {
      FShownOnce = true;
      PlaceByPosition();
    }
    // Set before OnShow runs, so a call to Show from the handler finds the form visible already
    // and does not start over.
    FVisible = true;
    // The window exists (hidden) when OnShow runs, as handlers may reach for it.
    HandleNeeded();
    // A failing show handler is reported and the form still appears: the form already counts
    // as visible, and a window left unmapped could never be shown again.
    try {
      DoShow();
    } catch (...) {
      // If the handler freed the form, its members can no longer be used, so the exception goes on
      // to the caller.
      if (!IsAlive(this)) throw;
      if (Application) Application->HandleException(this);
    }
    if (!Visible() || !IsAlive(this)) return;  // OnShow hid or freed the form
    if (Handle()) {
      TWidgetUpdate guard(this);
      Handle()->setGeometry(WidgetGeometry());
      switch (FWindowState) {
        case wsMinimized: Handle()->showMinimized(); break;
        case wsMaximized: Handle()->showMaximized(); break;
        default: Handle()->show(); break;
      }
      // The chosen active control gets the focus if it can take it; otherwise the first control
      // that FindNextControl offers does.
      if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->Handle())
        FActiveControl->Handle()->setFocus(Qt::OtherFocusReason);
      else if (TWinControl* first = FindNextControl(nullptr, true, true, false); first && first->Handle())
        first->Handle()->setFocus(Qt::TabFocusReason);
    }
  } else {
    // OnHide runs after the window has gone. Its exceptions reach the caller, unlike those of
    // OnShow.
    FVisible = false;
    if (Handle()) Handle()->hide();
    DoHide();
  }
}

void TForm::Loaded() {
  // The base class finishes loading first, so that Show is not put off once more.
  TWinControl::Loaded();
  if (FShowWhenLoaded) {
    FShowWhenLoaded = false;
    Show();
  }
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::BringToFront() {
  if (Handle() && Visible()) {
    // The offscreen platform (tests) cannot raise windows and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) Handle()->raise();
    Handle()->activateWindow();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

TModalResult TForm::ShowModal() {
  // A modal run shows the form itself and gives it a loop of its own, so a form already shown or
  // already modal is refused.
  if (Visible() || Modal()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  // Reset before Show, as OnShow may already set a result, which must not be lost.
  FModalResult = mrNone;
  HandleNeeded();
  // Qt applies a change of modality only when a window is shown, so it is set on the still hidden
  // window.
  if (Handle()) Handle()->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Points to a local object, so it has to be cleared before this method leaves a form that lives
  // on.
  FModalLoop = &loop;
  ++Application->FModalLevel;
  bool freeAfter = false;
  try {
    Show();
    for (;;) {
      if (!IsAlive(this)) return mrCancel;
      // A quit sent before exec has begun has no effect, so an application ended during Show is
      // noticed here; the loop would otherwise wait for a second signal.
      if (Application->Terminated()) FModalResult = mrCancel;
      // Skipped when there is a result already, such as one set by OnShow.
      if (FModalResult == mrNone) loop.exec();
      if (!IsAlive(this)) return mrCancel;
      if (Application->Terminated()) FModalResult = mrCancel;
      // A result is only a request to close. If OnCloseQuery refuses or OnClose answers caNone,
      // the result returns to mrNone and the loop waits again, except once the application is
      // terminated, when the form closes regardless.
      if (FModalResult != mrNone) {
        TCloseAction action = caHide;
        if (CloseQuery()) {
          DoClose(action);
        } else {
          action = caNone;
        }
        if (action == caNone && !Application->Terminated()) {
          FModalResult = mrNone;
          continue;
        }
        freeAfter = action == caFree;
        break;
      }
    }
  } catch (...) {
    // Only a form that still exists is put back in order and hidden; the exception goes to the
    // caller either way.
    if (IsAlive(this)) {
      FModalLoop = nullptr;
      --Application->FModalLevel;
      Hide();
    }
    throw;
  }
  FModalLoop = nullptr;
  --Application->FModalLevel;
  // Copied before Hide, as the OnHide handler may change ModalResult.
  const TModalResult result = FModalResult;
  Hide();
  if (Handle()) Handle()->setWindowModality(Qt::NonModal);
  if (freeAfter) Release();
  return result;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  // Only the result is set here. The loop in ShowModal then asks CloseQuery and OnClose itself, so
  // asking them here as well would run the handlers twice.
  if (Modal()) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever action was chosen, caNone excepted, which
  // has returned above.
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

// Frees the form later, from the event loop, so it can be called from the form's own handlers
// while their callers still use the object. FReleased turns further calls into no-ops, and without
// an application, where no event would come, the form is freed at once.
void TForm::Release() {
  if (FReleased) return;
  FReleased = true;
  Hide();
  if (!QCoreApplication::instance()) {
    delete this;
    return;
  }
  TForm* self = this;
  QTimer::singleShot(0, QCoreApplication::instance(), [self] {
    // The form may have been freed by other means before the timer fires, for instance by its
    // owner, so the list is asked before the pointer is used.
    if (IsAlive(self)) delete self;
  });
}

QWidget* TForm::CreateWidget(QWidget*) {
  auto* window = new QWidget(nullptr, Qt::Window);
  // Qt must not delete the window when it closes; the form owns it and decides in Close what
  // happens.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* bar = new QMenuBar(window);
  // Keeps the bar inside the window on platforms that would move it to the top of the screen,
  // since MenuHeight reserves room for it here.
  bar->setNativeMenuBar(false);
  FMenuBar = bar;
  FClientWidget = new QWidget(window);
  FClientWidget->setAutoFillBackground(true);
  return window;
}

void TForm::SetAlphaBlend(bool value) {
  FAlphaBlend = value;
  ApplyOpacity();
}

void TForm::SetAlphaBlendValue(int value) {
  FAlphaBlendValue = value;
  ApplyOpacity();
}

void TForm::ApplyOpacity() {
  // The value is stored as given and held to 0..255 only here; 128 gives an opacity of about 0.5,
  // and with AlphaBlend off the window is fully opaque.
  if (Handle()) Handle()->setWindowOpacity(FAlphaBlend ? std::clamp(FAlphaBlendValue, 0, 255) / 255.0 : 1.0);
}

void TForm::ApplySizeLimits() {
  QWidget* w = Handle();
  if (!w || (FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin)) return;
  const int frameWidth = FrameLeft() + FrameRight(), frameHeight = FrameTop() + FrameBottom();
  const TSizeConstraints* c = Constraints();
  // Constraints count the frame but the widget does not, so the frame is taken off: a limit of 200
  // with a frame of 16 gives 184, and one of 10 gives 0. A limit of 0 means none, and setting both
  // extremes then also lifts an earlier fixed size.
  const auto inner = [](int limit, int frame, int none) { return limit > 0 ? std::max(0, limit - frame) : none; };
  w->setMinimumSize(inner(c->MinWidth(), frameWidth, 0), inner(c->MinHeight(), frameHeight, 0));
  w->setMaximumSize(inner(c->MaxWidth(), frameWidth, QWIDGETSIZE_MAX),
                    inner(c->MaxHeight(), frameHeight, QWIDGETSIZE_MAX));
}

void TForm::InitWidget() {
  // The flags come first, as changing them can make Qt recreate the window; opacity, title, menu
  // and geometry follow.
  ApplyWindowFlags();
  ApplyOpacity();
  TextChanged();
  RebuildMenuBar();
  UpdateClientWidget();
}

QRect TForm::WidgetGeometry() const {
  const QRect client = ClientRect();
  // Turns the form's outer bounds into the widget's, which hold the menu bar but not the frame. A
  // bsSizeable form at 100, 50 has its widget at 108, 81.
  return QRect(Left() + FrameLeft(), Top() + FrameTop(), client.width(), client.height() + MenuHeight());
}

// Until the client widget exists the window itself stands in for it.
QWidget* TForm::ClientWidget() const { return FClientWidget ? FClientWidget : Handle(); }

void TForm::UpdateClientWidget() {
  if (!Handle()) return;
  const QRect client = ClientRect();
  const int menu = MenuHeight();
  if (FMenuBar) {
    FMenuBar->setGeometry(0, 0, client.width(), menu);
    FMenuBar->setVisible(menu > 0);
  }
  if (FClientWidget) FClientWidget->setGeometry(0, menu, client.width(), client.height());
  // Marks the geometry change as the form's own, so WidgetEvent does not take the resulting move
  // and resize events for the user's.
  TWidgetUpdate guard(this);
  Handle()->setGeometry(WidgetGeometry());
}

void TForm::RebuildMenuBar() {
  auto* bar = qobject_cast<QMenuBar*>(FMenuBar);
  if (!bar) return;
  bar->clear();
  if (FMenu) FMenu->BuildMenuBar(bar);
}

void TForm::ApplyWindowFlags() {
  QWidget* w = Handle();
  if (!w) return;
  Qt::WindowFlags flags = Qt::Window;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) flags = Qt::Tool;
  if (FBorderStyle == bsDialog) flags = Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // Replaces the flags gathered so far, title hint included, so this test has to follow the line
  // that adds them.
  if (FBorderStyle == bsNone) flags = Qt::Window | Qt::FramelessWindowHint;
  // Without biSystemMenu the other icons are ignored too. A dialog never gets the minimise and
  // maximise buttons but may have the help button.
  if (FBorderIcons & BorderIconSet(biSystemMenu)) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FBorderStyle != bsDialog) {
      if (FBorderIcons & BorderIconSet(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
      if (FBorderIcons & BorderIconSet(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (FBorderIcons & BorderIconSet(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
  }
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Qt hides a window whose flags are set, so the state is read beforehand and the window shown
  // again. The comparison below avoids that flicker when nothing has changed.
  const bool wasVisible = w->isVisible();
  if (w->windowFlags() != flags) {
    w->setWindowFlags(flags);
    if (wasVisible) w->show();
  }
  const bool fixed = FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin;
  const QRect g = WidgetGeometry();
  if (fixed) w->setFixedSize(g.size());
  else ApplySizeLimits();
}

void TForm::TextChanged() {
  if (Handle()) Handle()->setWindowTitle(Caption());
}

void TForm::BoundsChanged(bool resized) {
  if (Handle() && !UpdatingWidget()) {
    // The limits are renewed before the geometry, because Qt holds setGeometry to the minimum and
    // maximum size and the old fixed size would block the new one. While the change comes from the
    // window itself they are left alone.
    const bool fixed = FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin;
    if (fixed) Handle()->setFixedSize(WidgetGeometry().size());
    else ApplySizeLimits();
  }
  TWinControl::BoundsChanged(resized);
  UpdateClientWidget();
}

void TForm::DestroyWidget() {
  // Both widgets are children of the window and are deleted with it, so only the pointers are
  // cleared.
  FMenuBar = nullptr;
  FClientWidget = nullptr;
  TWinControl::DestroyWidget();
}

void TForm::SetDialogRole(TWinControl* control, TDialogRole role, bool holds) {
  QList<TWinControl*>& holders = FDialogRoles[role];
  const bool held = holders.contains(control);
  // Acts only on a change, so a control appears at most once in each role's list.
  if (holds == held) return;
  if (holds) {
    holders.append(control);
    // Either may go first: the form forgets a freed holder, the holder a freed form.
    control->FreeNotification(this);
  } else {
    holders.removeAll(control);
  }
}

bool TForm::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

// Returns false when no control took the key. Of several holders of a role, the first in tab order
// that is visible, enabled and able to take the focus is clicked, and the search ends there.
bool TForm::DialogKey(quint16 key) {
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  const QList<TWinControl*>& holders = FDialogRoles[key == VK_RETURN ? drDefault : drCancel];
  if (holders.isEmpty()) return false;
  for (TWinControl* c : TabOrderList()) {
    if (!holders.contains(c) || !c->Visible() || !c->Enabled() || !c->CanFocus()) continue;
    c->Click();
    return true;
  }
  return false;
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Freed controls are removed from every role, since DialogKey would otherwise compare and click
  // dead pointers.
  if (operation == opRemove)
    for (QList<TWinControl*>& holders : FDialogRoles)
      holders.removeIf([component](TWinControl* c) { return static_cast<TComponent*>(c) == component; });
  if (operation == opRemove && component == FMenu) {
    // The menu is being freed, so only the form's side is cleared; SetMenu(nullptr) would write to
    // the dying menu.
    FMenu = nullptr;
    RebuildMenuBar();
    UpdateClientWidget();
  }
}

bool TForm::WidgetEvent(QObject* watched, QEvent* event) {
  if (watched == Handle()) {
    switch (event->type()) {
      case QEvent::Close:
        // Ignored so that Qt does not close the window by itself; Close asks the handlers and then
        // hides, minimises or releases the form.
        event->ignore();
        Close();
        return true;
      case QEvent::Resize:
        // Only sizes set by the user or the window system count: the form's own changes are marked
        // by TWidgetUpdate, and a hidden window's size is not taken over.
        if (!UpdatingWidget() && Handle()->isVisible()) {
          const QSize s = static_cast<QResizeEvent*>(event)->size();
          TWidgetUpdate guard(this);
          // The widget's height already includes the menu bar, so only the frame is added, the
          // reverse of WidgetGeometry.
          SetBounds(Left(), Top(), s.width() + FrameLeft() + FrameRight(), s.height() + FrameTop() + FrameBottom());
        }
        return false;
      case QEvent::Move:
        if (!UpdatingWidget() && Handle()->isVisible()) {
          const QRect g = Handle()->geometry();
          TWidgetUpdate guard(this);
          FInternalBounds = true;
          SetBounds(g.x() - FrameLeft(), g.y() - FrameTop(), Width(), Height());
          FInternalBounds = false;
        }
        return false;
      case QEvent::WindowActivate:
        if (OnActivate) OnActivate(this);
        return false;
      case QEvent::WindowDeactivate:
        if (OnDeactivate) OnDeactivate(this);
        return false;
      default: break;
    }
  }
  return TWinControl::WidgetEvent(watched, event);
}

// ---- TApplication -----------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TApplication)
const TClassInfo& TApplication::StaticClassInfo() {
  // Not marked Creatable: the single instance is the global one.
  static const TClassInfo info =
      TClassBuilder<TApplication>(QStringLiteral("TApplication"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("Title"), &TApplication::Title, &TApplication::SetTitle)
          .Boolean(QStringLiteral("MainFormOnTaskBar"), &TApplication::MainFormOnTaskBar,
                   &TApplication::SetMainFormOnTaskBar)
          .Boolean(QStringLiteral("ShowMainForm"), &TApplication::ShowMainForm, &TApplication::SetShowMainForm)
          .Event(QStringLiteral("OnException"), &TApplication::OnException)
          .Script(
              TScriptMembersOf<TApplication>()
                  .Method(QStringLiteral("procedure ProcessMessages"), &TApplication::ProcessMessages)
                  .Method(QStringLiteral("procedure Terminate"), &TApplication::Terminate)
                  .Property(QStringLiteral("Terminated"), QStringLiteral("Boolean"), &TApplication::Terminated, nullptr)
                  .Property(QStringLiteral("Title"), QStringLiteral("string"), &TApplication::Title,
                            &TApplication::SetTitle)
                  .Property(QStringLiteral("ExeName"), QStringLiteral("string"), &TApplication::ExeName, nullptr)
                  .Property(QStringLiteral("MainForm"), QStringLiteral("TForm"), &TApplication::MainForm, nullptr))
          .Build();
  return info;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Run() {
  // Nothing runs without a main form, or when Terminate was called before the start.
  if (FTerminated || !FMainForm) return;
  FRunning = true;
  // Only Terminate (or closing the main form) ends the program, not hiding the last window.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->setQuitOnLastWindowClosed(false);
  if (FShowMainForm) CallSafely(FMainForm, [this] { FMainForm->Show(); });
  // FTerminated is tested before each exec, as a Terminate from the main form's OnShow comes
  // before any loop that exit could end. A plain quit only leads to another round while the main
  // form exists.
  while (!FTerminated && QCoreApplication::instance()) {
    QCoreApplication::exec();
    // exec returns on quit(); only Terminate ends the run.
    if (!FTerminated && !FMainForm) break;
  }
  FRunning = false;
}

void TApplication::Terminate() {
  // Set before the modal loops are woken, since ShowModal checks it to leave even when a handler
  // refuses to close.
  FTerminated = true;
  if (Screen)
    for (TForm* form : Screen->FormList())
      if (form->FModalLoop) form->FModalLoop->quit();
  // exit, not quit: quitting asks every window to close first, and a form answers that itself.
  if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Must be called while an exception is being handled; otherwise there is nothing to fetch and it
// returns.
void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  // Hands the exception to OnException or, without a handler, shows it. If the handler itself
  // fails with an Exception, that one is shown instead; an EAbort or any other type from it ends
  // here silently.
  auto deliver = [this, sender](Exception& e) {
    if (OnException) {
      try {
        OnException(sender, e);
      } catch (const EAbort&) {
      } catch (const Exception& inner) {
        ShowException(inner);
      } catch (...) {}
    } else {
      ShowException(e);
    }
  };
  try {
    // Thrown again only to sort it by type. EAbort is caught ahead of Exception so that it stays
    // silent, and foreign exceptions are wrapped so that the handler always receives an Exception.
    std::rethrow_exception(current);
  } catch (const EAbort&) {
  } catch (Exception& e) {
    deliver(e);
  } catch (const std::exception& e) {
    Exception wrapped(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
    deliver(wrapped);
  } catch (...) {
    Exception wrapped(QStringLiteral("Exception"), QStringLiteral("Unknown exception"));
    deliver(wrapped);
  }
}

void TApplication::ShowException(const Exception& e) {
  QString message = e.Message();
  // The class library ends the shown message with a period unless it ends in punctuation.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) message += QLatin1Char('.');
  UI().ShowException(e.ClassName(), message);
}

QString TApplication::ExeName() const {
  // A name that has been set takes precedence over the path of the running program, and without an
  // application the result is empty.
  if (!FExeName.isEmpty()) return FExeName;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Run tests FMainForm, so a freed main form must not stay behind here.
  if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

// ---- TScreen ----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TScreen)
const TClassInfo& TScreen::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TScreen>(QStringLiteral("TScreen"), &TComponent::StaticClassInfo())
          .IdentInteger(QStringLiteral("Cursor"), QStringLiteral("TCursor"), &TScreen::Cursor, &TScreen::SetCursor,
                        &CursorToString, &StringToCursor)
          .Integer(QStringLiteral("Width"), &TScreen::Width, nullptr)
          .Integer(QStringLiteral("Height"), &TScreen::Height, nullptr)
          .Integer(QStringLiteral("FormCount"), &TScreen::FormCount, nullptr)
          .Build();
  return info;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TForm* TScreen::Forms(int index) const {
  // Indexes run from 0 to FormCount - 1, in creation order; others raise an exception instead of
  // reading past the list.
  if (index < 0 || index >= FForms.size()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FForms.at(index);
}

TForm* TScreen::ActiveForm() const {
  // Qt's active window decides. If there is none, or it belongs to no form, the first modal form
  // in creation order is taken.
  if (WidgetsAvailable()) {
    if (QWidget* active = QApplication::activeWindow())
      if (auto* form = dynamic_cast<TForm*>(ControlOfWidget(active))) return form;
  }
  for (TForm* form : FForms)
    if (form->Modal()) return form;
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TForm* form = ActiveForm();
  return form ? form->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor value) {
  if (value == FCursor) return;
  const TCursor old = FCursor;
  FCursor = value;
  if (!WidgetsAvailable()) return;
  // Qt keeps override cursors on a stack, so the old one is removed before the new one is set and
  // at most one of ours is on it. crDefault stands for no override at all.
  if (old != crDefault) QApplication::restoreOverrideCursor();
  if (value != crDefault) QApplication::setOverrideCursor(QCursor(ToQtCursor(value)));
}

int TScreen::Width() const {
  if (WidgetsAvailable())
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().width();
  // A fixed size for runs without widgets or a screen, so that centring a form still gives a
  // definite place; Height and WorkArea follow the same rule.
  return 1920;
}

int TScreen::Height() const {
  if (WidgetsAvailable())
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().height();
  return 1080;
}

namespace {

QRect WorkArea() {
  if (WidgetsAvailable())
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
  return QRect(0, 0, 1920, 1080);
}

}  // namespace

int TScreen::WorkAreaLeft() const { return WorkArea().left(); }
int TScreen::WorkAreaTop() const { return WorkArea().top(); }
int TScreen::WorkAreaWidth() const { return WorkArea().width(); }
int TScreen::WorkAreaHeight() const { return WorkArea().height(); }

void TScreen::AddForm(TForm* form) {
  // Each form is listed once, at the place where it was first added.
  if (!FForms.contains(form)) FForms.append(form);
}

void TScreen::RemoveForm(TForm* form) { FForms.removeAll(form); }
