// The standard controls and their bridges to Qt's label, push button, line edit, plain text
// edit, check box, radio button, combo box and group box.
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInterface.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTextCursor>

namespace {

// Implements the standard controls as models that own their state, with a Qt widget that may or
// may not exist. A setter stores the value and then pushes it to the widget through small Push
// functions; InitWidget runs the same functions when a widget is new. In the other direction, Qt
// signals update the model and raise its events, and UpdatingWidget keeps a push from being taken
// for user input. Positions, texts and selections therefore have a stored form that works without
// a widget. The StaticClassInfo functions describe the properties, events and script members by
// name.
Qt::Alignment ToQtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// The wrapped caption of a radio button: clicks on the text reach the button.
class TRadioCaptionLabel : public QLabel {
public:
  // The button is the Qt parent, so it also destroys the label. Plain text keeps a caption that
  // looks like markup from being rendered as such.
  explicit TRadioCaptionLabel(QRadioButton* button) : QLabel(button), FButton(button) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

protected:
  // Accepting the press makes this label the receiver of the matching release; an ignored press
  // would go on to the button underneath.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // As with a real button, letting go outside the caption cancels the click. click() makes the
    // button emit its clicked signal, so the model hears of it the same way as for a click on the
    // indicator.
    if (FButton->isEnabled() && rect().contains(event->position().toPoint())) FButton->click();
  }

private:
  QRadioButton* FButton;
};

// Gives the vertical half of a Qt alignment; the horizontal half comes from ToQtAlignment. Values
// other than centre and bottom count as top.
Qt::Alignment ToQtLayout(TTextLayout l) {
  switch (l) {
    case tlCenter: return Qt::AlignVCenter;
    case tlBottom: return Qt::AlignBottom;
    default: return Qt::AlignTop;
  }
}

// "&Name" shows as "Name"; "&&" as "&".
QString StripAccelerators(QString text) {
  // The doubled ampersands are parked as character 1 while the single ones are removed, or both
  // would vanish: "A&&B &C" goes through "A\1B C" to "A&B C".
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------------------------

namespace {

// How a label's properties show on its QLabel.
void PushLabelAlignment(const TLabel& c, QLabel& w) {
  // Qt replaces the whole alignment at once, so both halves are sent together, and SetAlignment
  // and SetLayout share this push.
  w.setAlignment(ToQtAlignment(c.Alignment()) | ToQtLayout(c.Layout()));
}
void PushLabelWordWrap(const TLabel& c, QLabel& w) { w.setWordWrap(c.WordWrap()); }
// An opaque label fills its own background; a transparent one lets the parent's show through.
void PushLabelTransparent(const TLabel& c, QLabel& w) { w.setAutoFillBackground(!c.Transparent()); }
void PushLabelCaption(const TLabel& c, QLabel& w) { w.setText(StripAccelerators(c.Caption())); }
// Without this QLabel guesses the format, and a caption such as "<b>x</b>" would lose its tags.
void PushLabelTextFormat(const TLabel&, QLabel& w) { w.setTextFormat(Qt::PlainText); }
// Run in this order for a new widget: the text format is fixed before the caption arrives.
const TWidgetPush<TLabel, QLabel> LabelPushes[] = {PushLabelTextFormat, PushLabelAlignment, PushLabelWordWrap,
                                                   PushLabelTransparent, PushLabelCaption};

}  // namespace

KELVAT_REGISTER_CLASS(TLabel)
const TClassInfo& TLabel::StaticClassInfo() {
  // Built once, on the first call. Asking for the parent's record inside the expression builds
  // that one first, so the order in which classes are first used does not matter.
  static const TClassInfo info =
      TClassBuilder<TLabel>(QStringLiteral("TLabel"), &TGraphicControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TLabel::Caption, &TLabel::SetCaption)
          .Boolean(QStringLiteral("AutoSize"), &TLabel::AutoSize, &TLabel::SetAutoSize)
          .Enumeration(QStringLiteral("Alignment"), &TLabel::Alignment, &TLabel::SetAlignment)
          .Enumeration(QStringLiteral("Layout"), &TLabel::Layout, &TLabel::SetLayout)
          .Boolean(QStringLiteral("WordWrap"), &TLabel::WordWrap, &TLabel::SetWordWrap)
          .Boolean(QStringLiteral("Transparent"), &TLabel::Transparent, &TLabel::SetTransparent)
          .Object<TWinControl>(QStringLiteral("FocusControl"), &TLabel::FocusControl, &TLabel::SetFocusControl)
          .Build();
  return info;
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 13);
}

// Switching it on measures the caption at once; switching it off keeps the present size.
void TLabel::SetAutoSize(bool value) {
  FAutoSize = value;
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  PushWidget(*this, PushLabelAlignment);
}

void TLabel::SetLayout(TTextLayout value) {
  FLayout = value;
  PushWidget(*this, PushLabelAlignment);
}

void TLabel::SetWordWrap(bool value) {
  FWordWrap = value;
  PushWidget(*this, PushLabelWordWrap);
  // Has an effect when wrapping is turned off; a wrapping label keeps the size it was given.
  AdjustSize();
}

void TLabel::SetTransparent(bool value) {
  FTransparent = value;
  PushWidget(*this, PushLabelTransparent);
}

void TLabel::SetFocusControl(TWinControl* value) {
  // The old control is released before the new one is registered, so setting the same control
  // again still ends with one live registration.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (value) value->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // The control is going away, so the pointer is simply cleared; calling SetFocusControl here
  // would reach back into it.
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

QWidget* TLabel::CreateWidget(QWidget* parentWidget) { return new QLabel(parentWidget); }

void TLabel::InitWidget() { PushWidget(*this, LabelPushes); }

void TLabel::TextChanged() {
  PushWidget(*this, PushLabelCaption);
  AdjustSize();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustSize();
}

// AdjustSize returns early while a tree is loading, so property values read from a form do not
// resize the label one by one; the measuring is left to this call.
void TLabel::TreeLoaded() {
  AdjustSize();
  TGraphicControl::TreeLoaded();
}

// Sets the bounds to fit the caption while the top left corner stays in place. The setters, the
// font and the caption all come here, so the conditions for measuring are kept in one spot.
void TLabel::AdjustSize() {
  // Text can be measured only with the GUI's font database; without it the size stays.
  if (!FAutoSize || FWordWrap || IsLoadingTree() || !WidgetsAvailable()) return;
  // Measured with the font at 96 DPI, as the designer measured it.
  const QFontMetrics metrics(ToQFont(*Font()));
  const QString shown = QString(Caption()).remove(QLatin1Char('&'));
  int width = 0;
  const QStringList lines = shown.split(QLatin1Char('\n'));
  // The widest line sets the width and the number of lines the height: with a font 13 high, a
  // caption of two lines is 26 high. A caption without a break splits into one line.
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  const int height = metrics.height() * int(lines.size());
  if (Caption().isEmpty()) {
    // An empty caption keeps its width and gets the height of one line; measuring it would shrink
    // the label to width 0.
    SetBounds(Left(), Top(), Width(), metrics.height());
    return;
  }
  SetBounds(Left(), Top(), width, height);
}

// ---- TButtonControl ---------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TButtonControl)
const TClassInfo& TButtonControl::StaticClassInfo() {
  // A shared base for buttons, check boxes and radio buttons. It is not marked Creatable, and its
  // Caption and WordWrap come to the descendants through the parent record.
  static const TClassInfo info =
      TClassBuilder<TButtonControl>(QStringLiteral("TButtonControl"), &TWinControl::StaticClassInfo())
          .String(QStringLiteral("Caption"), &TButtonControl::Caption, &TButtonControl::SetCaption)
          .Boolean(QStringLiteral("WordWrap"), &TButtonControl::WordWrap, &TButtonControl::SetWordWrap)
          .Build();
  return info;
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

// Sends the caption again because its form on the widget can depend on wrapping, as in
// TRadioButton::TextChanged.
void TButtonControl::SetWordWrap(bool value) {
  FWordWrap = value;
  TextChanged();
}

void TButtonControl::TextChanged() {
  // The cast gives null while there is no widget, and then nothing is sent. The ampersands stay
  // in, unlike in a label, because Qt's buttons read them as shortcut marks themselves.
  if (auto* b = qobject_cast<QAbstractButton*>(Handle())) b->setText(Caption());
}

// ---- TButton ----------------------------------------------------------------------------------

namespace {

void PushButtonDefault(const TButton& c, QPushButton& w) { w.setDefault(c.Default()); }
// Enter is the form's to give to the default button, not Qt's.
void PushButtonAutoDefault(const TButton&, QPushButton& w) { w.setAutoDefault(false); }
const TWidgetPush<TButton, QPushButton> ButtonPushes[] = {PushButtonAutoDefault, PushButtonDefault};

}  // namespace

KELVAT_REGISTER_CLASS(TButton)
const TClassInfo& TButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TButton>(QStringLiteral("TButton"), &TButtonControl::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("Default"), &TButton::Default, &TButton::SetDefault)
          .Boolean(QStringLiteral("Cancel"), &TButton::Cancel, &TButton::SetCancel)
          .Integer(QStringLiteral("ModalResult"), &TButton::ModalResult, &TButton::SetModalResult,
                   QStringLiteral("TModalResult"))
          .Script(TScriptMembersOf<TButton>().Method(QStringLiteral("procedure Click"), &TButton::Click))
          .Build();
  return info;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetTabStop(true);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value) {
  FDefault = value;
  PushWidget(*this, PushButtonDefault);
  TellForm();
}

// Qt's push button has no cancel role, so this flag goes to the form alone.
void TButton::SetCancel(bool value) {
  FCancel = value;
  TellForm();
}

// A new parent can mean a new form, and the button's roles have to move with it.
void TButton::ParentChanged() {
  TButtonControl::ParentChanged();
  TellForm();
}

// Keeps the form's default and cancel roles in step with the button. FRoleForm remembers the form
// told last: when a default button moves from one form to another, the old form gets false for
// both roles before the new one gets true for drDefault. With no form at all, the old roles are
// still withdrawn.
void TButton::TellForm() {
  TForm* form = GetParentForm(this);
  if (FRoleForm && FRoleForm != form) {
    FRoleForm->SetDialogRole(this, drDefault, false);
    FRoleForm->SetDialogRole(this, drCancel, false);
  }
  FRoleForm = form;
  if (!form) return;
  form->SetDialogRole(this, drDefault, FDefault);
  form->SetDialogRole(this, drCancel, FCancel);
}

void TButton::Notification(TComponent* component, TOperation operation) {
  TButtonControl::Notification(component, operation);
  // Forgetting the form here keeps a later TellForm from calling into one that no longer exists.
  if (operation == opRemove && component == FRoleForm) FRoleForm = nullptr;
}

// The inherited handling comes first and may change the key. A carriage return that is left clicks
// the button and is then cleared, so that it is not handled a second time.
void TButton::KeyPress(QChar& key) {
  TButtonControl::KeyPress(key);
  if (key == QLatin1Char('\r')) {
    Click();
    key = QChar();
  }
}

// The modal result is set before the inherited Click, so code that runs in the click can still
// change it. With mrNone the form is left alone.
void TButton::Click() {
  if (FModalResult != mrNone)
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

QWidget* TButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QPushButton(parentWidget);
  ConnectWidgetClick(this, button, [this] { WidgetClicked(); });
  return button;
}

void TButton::InitWidget() { PushWidget(*this, ButtonPushes); }

// ---- TEdit ------------------------------------------------------------------------------------

namespace {

// How an edit's properties show on its QLineEdit.
void PushEditMaxLength(const TEdit& c, QLineEdit& w) { w.setMaxLength(c.MaxLength() > 0 ? c.MaxLength() : 32767); }
void PushEditReadOnly(const TEdit& c, QLineEdit& w) { w.setReadOnly(c.ReadOnly()); }
void PushEditPasswordChar(const TEdit& c, QLineEdit& w) {
  // The character merely switches masking on; Qt draws its own mask character.
  w.setEchoMode(c.PasswordChar().isNull() ? QLineEdit::Normal : QLineEdit::Password);
}
void PushEditAlignment(const TEdit& c, QLineEdit& w) {
  w.setAlignment(ToQtAlignment(c.Alignment()) | Qt::AlignVCenter);
}
void PushEditTextHint(const TEdit& c, QLineEdit& w) { w.setPlaceholderText(c.TextHint()); }
void PushEditBorderStyle(const TEdit& c, QLineEdit& w) { w.setFrame(c.BorderStyle() != bsNone); }
void PushEditText(const TEdit& c, QLineEdit& w) {
  // The comparison matters while the user types: setText moves the cursor to the end, so text the
  // widget already shows must not be set again.
  if (w.text() != c.Text()) w.setText(c.Text());
}
// The text goes last, when the length limit and the masking are already in place.
const TWidgetPush<TEdit, QLineEdit> EditPushes[] = {PushEditMaxLength, PushEditReadOnly, PushEditPasswordChar,
                                                    PushEditAlignment, PushEditTextHint, PushEditBorderStyle,
                                                    PushEditText};

}  // namespace

KELVAT_REGISTER_CLASS(TEdit)
const TClassInfo& TEdit::StaticClassInfo() {
  // PasswordChar is a string for loaders: empty means no character, and of a longer string the
  // first character counts. SelText has no setter here, so scripts can read it but not assign it.
  static const TClassInfo info =
      TClassBuilder<TEdit>(QStringLiteral("TEdit"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Group(EditBevelProperties<TEdit>)
          .String(QStringLiteral("Text"), &TEdit::Text, &TEdit::SetText)
          .Integer(QStringLiteral("MaxLength"), &TEdit::MaxLength, &TEdit::SetMaxLength)
          .Boolean(QStringLiteral("ReadOnly"), &TEdit::ReadOnly, &TEdit::SetReadOnly)
          .String(
              QStringLiteral("PasswordChar"),
              [](const TEdit* e) { return e->PasswordChar().isNull() ? QString() : QString(e->PasswordChar()); },
              [](TEdit* e, const QString& v) { e->SetPasswordChar(v.isEmpty() ? QChar() : v.at(0)); })
          .Enumeration(QStringLiteral("CharCase"), EnumTypeOf<TEditCharCase>(), &TEdit::CharCase, &TEdit::SetCharCase)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TEdit::Alignment, &TEdit::SetAlignment)
          .String(QStringLiteral("TextHint"), &TEdit::TextHint, &TEdit::SetTextHint)
          .Boolean(QStringLiteral("AutoSelect"), &TEdit::AutoSelect, &TEdit::SetAutoSelect)
          .Enumeration(QStringLiteral("BorderStyle"), EnumTypeOf<TFormBorderStyle>(), &TEdit::BorderStyle,
                       &TEdit::SetBorderStyle)
          .Boolean(QStringLiteral("NumbersOnly"), &TEdit::NumbersOnly, &TEdit::SetNumbersOnly)
          .Event(QStringLiteral("OnChange"), &TEdit::OnChange)
          .Script(TScriptMembersOf<TEdit>()
                      .Method(QStringLiteral("procedure Clear"), &TEdit::Clear)
                      .Method(QStringLiteral("procedure SelectAll"), &TEdit::SelectAll)
                      .Property(QStringLiteral("SelStart"), QStringLiteral("Integer"), &TEdit::SelStart,
                                &TEdit::SetSelStart)
                      .Property(QStringLiteral("SelLength"), QStringLiteral("Integer"), &TEdit::SelLength,
                                &TEdit::SetSelLength)
                      .Property(QStringLiteral("SelText"), QStringLiteral("string"), &TEdit::SelText, nullptr))
          .Build();
  return info;
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

// Negative values become 0, which means no limit.
void TEdit::SetMaxLength(int value) {
  FMaxLength = std::max(0, value);
  PushWidget(*this, PushEditMaxLength);
}

void TEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  PushWidget(*this, PushEditReadOnly);
}

void TEdit::SetPasswordChar(QChar value) {
  FPasswordChar = value;
  PushWidget(*this, PushEditPasswordChar);
}

// Text that is already there is converted at once; going back to another case setting leaves it as
// it is.
void TEdit::SetCharCase(TEditCharCase value) {
  FCharCase = value;
  if (value == ecUpperCase) SetText(Text().toUpper());
  else if (value == ecLowerCase) SetText(Text().toLower());
}

void TEdit::SetAlignment(TAlignment value) {
  FAlignment = value;
  PushWidget(*this, PushEditAlignment);
}

void TEdit::SetTextHint(const QString& value) {
  FTextHint = value;
  PushWidget(*this, PushEditTextHint);
}

// Anything but bsNone is stored as bsSingle, because an edit has a frame or has none.
void TEdit::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  PushWidget(*this, PushEditBorderStyle);
}

// The widget knows best where the caret is, so it is asked first; Qt gives -1 as selection start
// when nothing is selected, hence the cursor position. Without a widget the stored start is
// limited to the text, which may have become shorter since.
int TEdit::SelStart() const {
  if (auto* e = qobject_cast<QLineEdit*>(Handle()))
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  return std::min(FSelStart, int(Text().size()));
}

// Moves the caret and drops the selection. The value is held within the text: for "hello", 9
// becomes 5 and -1 becomes 0.
void TEdit::SetSelStart(int value) {
  FSelStart = std::clamp(value, 0, int(Text().size()));
  FSelLength = 0;
  if (auto* e = qobject_cast<QLineEdit*>(Handle())) e->setCursorPosition(FSelStart);
}

int TEdit::SelLength() const {
  if (auto* e = qobject_cast<QLineEdit*>(Handle())) return int(e->selectedText().size());
  return std::min(FSelLength, int(Text().size()) - SelStart());
}

// The start is read back first, since the user may have moved the caret after FSelStart was
// stored. The length stops at the end of the text: with 10 characters and a start of 7, a value of
// 5 becomes 3.
void TEdit::SetSelLength(int value) {
  const int start = SelStart();
  FSelStart = start;
  FSelLength = std::clamp(value, 0, int(Text().size()) - start);
  if (auto* e = qobject_cast<QLineEdit*>(Handle())) e->setSelection(start, FSelLength);
}

QString TEdit::SelText() const { return Text().mid(SelStart(), SelLength()); }

namespace {

// The clipboard members of the edit and the memo, on their selections.
template <class T>
void CopySelection(const T& edit) {
  // With nothing selected, the clipboard keeps what it holds. The text goes through the installed
  // user-interaction service rather than straight to Qt.
  if (edit.SelLength() > 0) UI().SetClipboardText(edit.SelText());
}
template <class T>
void CutSelection(T& edit) {
  if (edit.SelLength() == 0) return;
  // Copying must come first, as the next step removes the selected text.
  CopySelection(edit);
  edit.SetSelText(QString());
}
template <class T>
void PasteSelection(T& edit) {
  // Replaces the selection, or inserts at the caret when there is none. A read-only control stays
  // as it is.
  if (!edit.ReadOnly()) edit.SetSelText(UI().ClipboardText());
}

}  // namespace

// With "abcdef", a start of 2 and a length of 3, the value "X" gives "abXf" and leaves the caret
// at 3, behind the new text. The start is saved beforehand because SetText may move the caret.
void TEdit::SetSelText(const QString& value) {
  const int start = SelStart();
  const QString text = Text();
  SetText(text.left(start) + value + text.mid(start + SelLength()));
  SetSelStart(start + int(value.size()));
}

void TEdit::CopyToClipboard() const { CopySelection(*this); }
void TEdit::CutToClipboard() { CutSelection(*this); }
void TEdit::PasteFromClipboard() { PasteSelection(*this); }

void TEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = int(Text().size());
  if (auto* e = qobject_cast<QLineEdit*>(Handle())) e->selectAll();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
  auto* edit = new QLineEdit(parentWidget);
  // Qt sends textChanged for changes made in code too; UpdatingWidget filters out the model's own
  // pushes. What remains counts as the user's edit and sets FModified. The text is captured by
  // value, so the call does not depend on the signal's argument.
  QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) {
    if (UpdatingWidget()) return;
    FModified = true;
    CallSafely(this, [this, text] { TextEdited(text); });
  });
  return edit;
}

void TEdit::InitWidget() { PushWidget(*this, EditPushes); }

void TEdit::TextChanged() {
  // Pushing the model into a new widget is no change of the text.
  const bool pushing = UpdatingWidget();
  PushWidget(*this, PushEditText);
  if (!pushing) Change();
}

// Applies the case setting to whole texts, which also covers pasted ones. With upper case, "aB" is
// stored as "AB", and since that differs from what the widget shows, it is pushed back.
void TEdit::TextEdited(const QString& text) {
  if (FCharCase == ecUpperCase) SetText(text.toUpper());
  else if (FCharCase == ecLowerCase) SetText(text.toLower());
  else SetText(text);
}

// Runs after the inherited handling; a null key means it was consumed. With NumbersOnly, '7'
// passes and '-' is dropped, while characters below the blank, such as Backspace, go through so
// that editing still works.
void TEdit::KeyPress(QChar& key) {
  TWinControl::KeyPress(key);
  if (key.isNull()) return;
  if (FNumbersOnly && key >= QLatin1Char(' ') && !key.isDigit()) key = QChar();
  else if (FCharCase == ecUpperCase) key = key.toUpper();
  else if (FCharCase == ecLowerCase) key = key.toLower();
}

// ---- TMemo ------------------------------------------------------------------------------------

namespace {

// How a memo's properties show on its QPlainTextEdit.
void PushMemoReadOnly(const TMemo& c, QPlainTextEdit& w) { w.setReadOnly(c.ReadOnly()); }
// The sense is reversed: a memo that wants tabs must not let Tab move the focus.
void PushMemoWantTabs(const TMemo& c, QPlainTextEdit& w) { w.setTabChangesFocus(!c.WantTabs()); }
void PushMemoWordWrap(const TMemo& c, QPlainTextEdit& w) {
  w.setLineWrapMode(c.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
// A requested bar appears when the text needs it; one that is not requested stays hidden even if
// the text is longer than the view.
void PushMemoScrollBars(const TMemo& c, QPlainTextEdit& w) {
  const bool h = c.ScrollBars() == ssHorizontal || c.ScrollBars() == ssBoth;
  const bool v = c.ScrollBars() == ssVertical || c.ScrollBars() == ssBoth;
  w.setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  w.setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
// The model's breaks are "\r\n" and the widget's "\n", so the text is converted before it is
// compared. Equal text is not set again, because setPlainText resets the cursor and the undo
// history.
void PushMemoText(const TMemo& c, QPlainTextEdit& w) {
  QString shown = c.Text();
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (w.toPlainText() != shown) w.setPlainText(shown);
}
void PushMemoBorderStyle(const TMemo& c, QPlainTextEdit& w) {
  w.setFrameShape(c.BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}
const TWidgetPush<TMemo, QPlainTextEdit> MemoPushes[] = {PushMemoReadOnly,   PushMemoWantTabs, PushMemoWordWrap,
                                                         PushMemoScrollBars, PushMemoText,     PushMemoBorderStyle};

// Lines.Text ends with a line break; the memo's text does not carry the last one.
QString WithoutLastBreak(QString text) {
  // Takes off one break at most: "a\r\nb\r\n" becomes "a\r\nb", and "a\r\n\r\n" keeps one of its
  // two.
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  return text;
}

}  // namespace

KELVAT_REGISTER_CLASS(TMemo)
const TClassInfo& TMemo::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMemo>(QStringLiteral("TMemo"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Group(EditBevelProperties<TMemo>)
          .Strings(QStringLiteral("Lines"), &TMemo::Lines)
          .Boolean(QStringLiteral("ReadOnly"), &TMemo::ReadOnly, &TMemo::SetReadOnly)
          .Enumeration(QStringLiteral("ScrollBars"), &TMemo::ScrollBars, &TMemo::SetScrollBars)
          .Boolean(QStringLiteral("WordWrap"), &TMemo::WordWrap, &TMemo::SetWordWrap)
          .Boolean(QStringLiteral("WantReturns"), &TMemo::WantReturns, &TMemo::SetWantReturns)
          .Boolean(QStringLiteral("WantTabs"), &TMemo::WantTabs, &TMemo::SetWantTabs)
          .Integer(QStringLiteral("MaxLength"), &TMemo::MaxLength, &TMemo::SetMaxLength)
          .Enumeration(QStringLiteral("Alignment"), &TMemo::Alignment, &TMemo::SetAlignment)
          .Enumeration(QStringLiteral("BorderStyle"), EnumTypeOf<TFormBorderStyle>(), &TMemo::BorderStyle,
                       &TMemo::SetBorderStyle)
          .Event(QStringLiteral("OnChange"), &TMemo::OnChange)
          .Script(TScriptMembersOf<TMemo>().Method(QStringLiteral("procedure Clear"), &TMemo::Clear))
          .Build();
  return info;
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(new TStringList) {
  // Changes made directly on Lines reach the memo's text through this handler.
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
  SetTabStop(true);
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
  // The widget goes first, because its change handler writes to FLines.
  DestroyWidget();
  delete FLines;
}

// The strings are copied, so the caller keeps its own list; null empties the memo. The list's
// change handler then updates text and widget.
void TMemo::SetLines(const TStringList* value) {
  if (value) FLines->Assign(*value);
  else FLines->Clear();
}

void TMemo::SetText(const QString& value) {
  {
    // Setting the list fires its change handler; the flag makes LinesChanged ignore that, or the
    // text would be taken a second time without its last break. The guard restores the flag even
    // when an exception passes.
    QScopedValueRollback<bool> writing(FWritingLines, true);
    FLines->SetText(value);
  }
  // A memo keeps exactly what was set, without the string list's trailing line break.
  if (FText == value) return;
  FText = value;
  PushWidget(*this, PushMemoText);
  Change();
}

void TMemo::LinesChanged() {
  if (!FWritingLines) TextTaken(WithoutLastBreak(FLines->Text()));
}

// Compared without the last break: when FText is "a\r\n" and the list yields "a", nothing has
// changed, and FText keeps its final break.
void TMemo::TextTaken(const QString& text) {
  if (text == WithoutLastBreak(FText)) return;
  FText = text;
  PushWidget(*this, PushMemoText);
  Change();
}

void TMemo::SetReadOnly(bool value) {
  FReadOnly = value;
  PushWidget(*this, PushMemoReadOnly);
}

void TMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  PushWidget(*this, PushMemoScrollBars);
}

void TMemo::SetWordWrap(bool value) {
  FWordWrap = value;
  PushWidget(*this, PushMemoWordWrap);
}

void TMemo::SetWantTabs(bool value) {
  FWantTabs = value;
  PushWidget(*this, PushMemoWantTabs);
}

void TMemo::SetAlignment(TAlignment value) { FAlignment = value; }

void TMemo::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  PushWidget(*this, PushMemoBorderStyle);
}

namespace {

// Positions in the widget's text, whose line breaks are one character, and in the memo's Text.
int WidgetPosition(const QString& text, int position) {
  // Each "\r\n" before the position counts one less in the widget: in "ab\r\ncd", position 5 lies
  // after one break and becomes 4.
  return position - int(text.left(position).count(QLatin1String("\r\n")));
}
// The way back, stepping one widget character at a time and taking a "\r\n" as one step of two: in
// "ab\r\ncd", 4 goes through 1, 2 and 4 to 5. A position beyond the end stops at the text's size.
int TextPosition(const QString& text, int widgetPosition) {
  int position = 0;
  for (int seen = 0; position < text.size() && seen < widgetPosition; ++seen)
    position += text.mid(position, 2) == QLatin1String("\r\n") ? 2 : 1;
  return position;
}

}  // namespace

// A text cursor without a selection reports its own position as the selection start, so no
// separate case is needed here as it is in TEdit.
int TMemo::SelStart() const {
  if (auto* e = qobject_cast<QPlainTextEdit*>(Handle())) return TextPosition(FText, e->textCursor().selectionStart());
  return std::min(FSelStart, int(FText.size()));
}

int TMemo::SelLength() const {
  if (auto* e = qobject_cast<QPlainTextEdit*>(Handle())) {
    const QTextCursor c = e->textCursor();
    // Both ends are converted on their own, because a selection across a break is longer in the
    // text: "b\r\nc" counts 3 in the widget and 4 here.
    return TextPosition(FText, c.selectionEnd()) - TextPosition(FText, c.selectionStart());
  }
  return std::clamp(FSelLength, 0, int(FText.size()) - SelStart());
}

void TMemo::SetSelStart(int value) {
  FSelStart = std::clamp(value, 0, int(FText.size()));
  FSelLength = 0;
  SelectInWidget();
}

// Takes the start from the widget, if there is one, before limiting the length to the rest of the
// text.
void TMemo::SetSelLength(int value) {
  FSelStart = SelStart();
  FSelLength = std::clamp(value, 0, int(FText.size()) - FSelStart);
  SelectInWidget();
}

void TMemo::SelectAll() {
  FSelStart = 0;
  FSelLength = int(FText.size());
  SelectInWidget();
}

// Shows the stored selection in the widget; without a widget the stored values simply remain.
void TMemo::SelectInWidget() {
  auto* e = qobject_cast<QPlainTextEdit*>(Handle());
  if (!e) return;
  QTextCursor c = e->textCursor();
  // The first setPosition moves anchor and caret together, the second moves the caret alone and so
  // spans the selection. textCursor() gives a copy, hence the setTextCursor at the end.
  c.setPosition(WidgetPosition(FText, FSelStart));
  c.setPosition(WidgetPosition(FText, FSelStart + FSelLength), QTextCursor::KeepAnchor);
  e->setTextCursor(c);
}

QString TMemo::SelText() const { return FText.mid(SelStart(), SelLength()); }

// Start and length are positions in Text, where a break counts two; the caret ends up behind the
// inserted value.
void TMemo::SetSelText(const QString& value) {
  const int start = SelStart();
  SetText(FText.left(start) + value + FText.mid(start + SelLength()));
  SetSelStart(start + int(value.size()));
}

void TMemo::CopyToClipboard() const { CopySelection(*this); }
void TMemo::CutToClipboard() { CutSelection(*this); }
void TMemo::PasteFromClipboard() { PasteSelection(*this); }

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

QWidget* TMemo::CreateWidget(QWidget* parentWidget) {
  auto* edit = new QPlainTextEdit(parentWidget);
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit] {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, edit] {
      QString text = edit->toPlainText();
      text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      // Qt also reports changes of formatting through this signal, and those leave the text equal.
      if (text == FText) return;
      // Stored directly instead of through SetText, since the widget already shows this text.
      FText = text;
      {
        // FText is already up to date, so the list's change handler must not take the text over
        // again.
        QScopedValueRollback<bool> writing(FWritingLines, true);
        FLines->SetText(text);
      }
      Change();
    });
  });
  return edit;
}

void TMemo::InitWidget() { PushWidget(*this, MemoPushes); }

void TMemo::KeyPress(QChar& key) {
  TWinControl::KeyPress(key);
  // Without WantReturns the Enter key adds no line.
  if (key == QLatin1Char('\r') && !FWantReturns) key = QChar();
  // At the limit printable characters are dropped, while control characters such as Backspace
  // still pass. The length is that of Text, so a line break counts two.
  if (!key.isNull() && FMaxLength > 0 && key >= QLatin1Char(' ') && Text().size() >= FMaxLength) key = QChar();
}

// ---- TCheckBox --------------------------------------------------------------------------------

namespace {

void PushCheckState(const TCheckBox& c, QCheckBox& w) {
  w.setCheckState(c.State() == cbChecked ? Qt::Checked : c.State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}
void PushCheckAllowGrayed(const TCheckBox& c, QCheckBox& w) { w.setTristate(c.AllowGrayed()); }
// The box on the right of its caption for taLeftJustify, as the class library draws it.
void PushCheckAlignment(const TCheckBox& c, QCheckBox& w) {
  w.setLayoutDirection(c.Alignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}
const TWidgetPush<TCheckBox, QCheckBox> CheckBoxPushes[] = {PushCheckAllowGrayed, PushCheckState, PushCheckAlignment};

}  // namespace

KELVAT_REGISTER_CLASS(TCheckBox)
const TClassInfo& TCheckBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TCheckBox>(QStringLiteral("TCheckBox"), &TButtonControl::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("Checked"), &TCheckBox::Checked, &TCheckBox::SetChecked)
          .Enumeration(QStringLiteral("State"), &TCheckBox::State, &TCheckBox::SetState)
          .Boolean(QStringLiteral("AllowGrayed"), &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed)
          .Enumeration(QStringLiteral("Alignment"), &TCheckBox::Alignment, &TCheckBox::SetAlignment)
          .Build();
  return info;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetTabStop(true);
  SetParentColor(true);
  SetBounds(0, 0, 97, 17);
}

// A real change runs Click, whether it comes from the user or from code; setting the present state
// does nothing and so raises no event.
void TCheckBox::SetState(TCheckBoxState value) {
  if (value == FState) return;
  FState = value;
  PushWidget(*this, PushCheckState);
  Click();
}

void TCheckBox::SetAllowGrayed(bool value) {
  FAllowGrayed = value;
  PushWidget(*this, PushCheckAllowGrayed);
}

void TCheckBox::SetAlignment(TAlignment value) {
  FAlignment = value;
  PushWidget(*this, PushCheckAlignment);
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked. Without it the gray step is
// left out, but a box that was set to gray in code still moves on to unchecked.
void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCheckBox::WidgetClicked() {
  // The model decides the next state, so Qt's own toggling is undone by pushing the model's.
  Toggle();
  PushWidget(*this, PushCheckState);
}

QWidget* TCheckBox::CreateWidget(QWidget* parentWidget) {
  auto* box = new QCheckBox(parentWidget);
  ConnectWidgetClick(this, box, [this] { WidgetClicked(); });
  return box;
}

void TCheckBox::InitWidget() { PushWidget(*this, CheckBoxPushes); }

// ---- TRadioButton -----------------------------------------------------------------------------

namespace {

void PushRadioChecked(const TRadioButton& c, QRadioButton& w) { w.setChecked(c.Checked()); }

}  // namespace

KELVAT_REGISTER_CLASS(TRadioButton)
const TClassInfo& TRadioButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRadioButton>(QStringLiteral("TRadioButton"), &TButtonControl::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("Checked"), &TRadioButton::Checked, &TRadioButton::SetChecked)
          .Enumeration(QStringLiteral("Alignment"), &TRadioButton::Alignment, &TRadioButton::SetAlignment)
          .Build();
  return info;
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 113, 17);
}

// Keeps at most one radio button checked among those with the same parent, so buttons in another
// container form a group of their own. Checking one unchecks the others before Click runs, and a
// handler already sees the final choice. The unchecked ones raise no Click. The tab stop follows
// the checked button, so Tab enters the group at the current choice.
void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  PushWidget(*this, PushRadioChecked);
  if (value) {
    SetTabStop(true);
    if (Parent())
      for (TControl* c : Parent()->ControlList())
        if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->SetChecked(false);
    Click();
  } else {
    SetTabStop(false);
  }
}

// Clicking the checked button makes Qt turn it off, as its automatic grouping is disabled; the
// model stays checked and the push restores the widget.
void TRadioButton::WidgetClicked() {
  if (!FChecked) SetChecked(true);
  PushWidget(*this, PushRadioChecked);
}

QWidget* TRadioButton::CreateWidget(QWidget* parentWidget) {
  auto* radio = new QRadioButton(parentWidget);
  // Exclusivity is the model's: Qt's automatic grouping would uncheck without telling it.
  radio->setAutoExclusive(false);
  ConnectWidgetClick(this, radio, [this] { WidgetClicked(); });
  return radio;
}

void TRadioButton::InitWidget() { PushWidget(*this, PushRadioChecked); }

// Switches between two forms of caption: the button's own text, or a child label laid out beside
// the indicator. It can be called again in either form, because it looks for an existing label
// first.
void TRadioButton::TextChanged() {
  auto* r = qobject_cast<QRadioButton*>(Handle());
  if (!r) return;
  // A button's own text is one line, where a carriage return shows as a blank; a wrapped caption
  // is a label of its own beside the indicator, and a click on it is a click on the button.
  auto* label = r->findChild<TRadioCaptionLabel*>();
  if (!WordWrap()) {
    // Both may be null, which delete accepts. The layout has to go too, since a widget holds one
    // layout and wrapping again later creates a new one.
    delete label;
    delete r->layout();
    r->setText(Caption());
    return;
  }
  // Clears the button's own text, or the caption would be drawn twice.
  r->setText(QString());
  if (!label) {
    label = new TRadioCaptionLabel(r);
    auto* layout = new QHBoxLayout(r);
    // The label starts where the button's text would: with an indicator 13 wide and a spacing of
    // 6, that is 19 from the left.
    const int indent = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
                       r->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(label);
  }
  // The pair is replaced before the single carriage return; the other way round, "\r\n" would turn
  // into two breaks.
  label->setText(QString(Caption())
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// ---- TComboBox --------------------------------------------------------------------------------

namespace {

// How a combo box's properties show on its QComboBox.
void PushComboEditable(const TComboBox& c, QComboBox& w) {
  w.setEditable(c.Style() == csDropDown || c.Style() == csSimple);
  // By default Qt adds typed text to its own list on Enter, and the model's Items would not know
  // of it.
  w.setInsertPolicy(QComboBox::NoInsert);
}
void PushComboDropDownCount(const TComboBox& c, QComboBox& w) { w.setMaxVisibleItems(c.DropDownCount()); }
// The index goes first because it overwrites the edit text. With index -1 and the text "abc",
// setCurrentIndex clears the field and setEditText puts "abc" back.
void PushComboSelection(const TComboBox& c, QComboBox& w) {
  w.setCurrentIndex(c.ItemIndex());
  if (w.isEditable()) w.setEditText(c.Text());
}
void PushComboItems(const TComboBox& c, QComboBox& w) {
  w.clear();
  w.addItems(c.Items()->ToQStringList());
  // Filling an empty QComboBox makes Qt select its first item, so the model's selection is sent
  // afterwards.
  PushComboSelection(c, w);
}
void PushComboTextHint(const TComboBox& c, QComboBox& w) {
  // A box that is not editable has no line edit, and a newly editable one has a new line edit
  // without the hint; so this push follows PushComboEditable.
  if (w.lineEdit()) w.lineEdit()->setPlaceholderText(c.TextHint());
}
// The items come last, through PushItems.
const TWidgetPush<TComboBox, QComboBox> ComboBoxPushes[] = {PushComboEditable, PushComboTextHint,
                                                            PushComboDropDownCount};

}  // namespace

// The combo box's widget tells its control when the list opens and when it has closed.
class TComboBoxWidget : public QComboBox {
public:
  TComboBoxWidget(TComboBox* control, QWidget* parent) : QComboBox(parent), FControl(control) {}
  void showPopup() override {
    // Told before the list opens, so items that the handler fills in are already there when it
    // shows.
    if (!TWidgetBridge::Updating(FControl)) CallSafely(FControl, [this] { FControl->DropDown(); });
    QComboBox::showPopup();
    // Qt opens no list for a box without items, so what counts is whether the view is really
    // visible.
    FShown = view() && view()->isVisible();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // hidePopup can be called while no list is open; the flag limits CloseUp to one call per
    // opening, and it is cleared before the handler runs.
    if (!FShown) return;
    FShown = false;
    if (!TWidgetBridge::Updating(FControl)) CallSafely(FControl, [this] { FControl->CloseUp(); });
  }

private:
  TComboBox* FControl;
  bool FShown = false;
};

KELVAT_REGISTER_CLASS(TComboBox)
const TClassInfo& TComboBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComboBox>(QStringLiteral("TComboBox"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Group(EditBevelProperties<TComboBox>)
          .Strings(QStringLiteral("Items"), &TComboBox::Items)
          .Integer(QStringLiteral("ItemIndex"), &TComboBox::ItemIndex, &TComboBox::SetItemIndex)
          .String(QStringLiteral("Text"), &TComboBox::Text, &TComboBox::SetText)
          .Enumeration(QStringLiteral("Style"), &TComboBox::Style, &TComboBox::SetStyle)
          .Integer(QStringLiteral("DropDownCount"), &TComboBox::DropDownCount, &TComboBox::SetDropDownCount)
          .Boolean(QStringLiteral("Sorted"), &TComboBox::Sorted, &TComboBox::SetSorted)
          .Integer(QStringLiteral("MaxLength"), &TComboBox::MaxLength, &TComboBox::SetMaxLength)
          .Boolean(QStringLiteral("AutoComplete"), &TComboBox::AutoComplete, &TComboBox::SetAutoComplete)
          .Field(QStringLiteral("AutoCloseUp"), &TComboBox::FAutoCloseUp)
          .Field(QStringLiteral("AutoDropDown"), &TComboBox::FAutoDropDown)
          .Field(QStringLiteral("AutoCompleteDelay"), &TComboBox::FAutoCompleteDelay)
          .Field(QStringLiteral("CharCase"), &TComboBox::FCharCase)
          .String(QStringLiteral("TextHint"), &TComboBox::TextHint, &TComboBox::SetTextHint)
          .Event(QStringLiteral("OnChange"), &TComboBox::OnChange)
          .Event(QStringLiteral("OnSelect"), &TComboBox::OnSelect)
          .Event(QStringLiteral("OnDropDown"), &TComboBox::OnDropDown)
          .Event(QStringLiteral("OnCloseUp"), &TComboBox::OnCloseUp)
          .Script(TScriptMembersOf<TComboBox>()
                      .Method(QStringLiteral("procedure Clear"), &TComboBox::Clear)
                      .Property(QStringLiteral("DroppedDown"), QStringLiteral("Boolean"), &TComboBox::DroppedDown,
                                &TComboBox::SetDroppedDown))
          .Build();
  return info;
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(new TStringList) {
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() {
  // The widget calls back into this control, so it is destroyed while the items still exist.
  DestroyWidget();
  delete FItems;
}

void TComboBox::SetItems(const TStringList* value) {
  if (value) FItems->Assign(*value);
  else FItems->Clear();
}

void TComboBox::ItemsChanged() {
  // With three items and index 2, deleting one leaves a count of 2, so the index becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  PushItems();
}

void TComboBox::PushItems() { PushWidget(*this, PushComboItems); }

// An index out of range selects nothing and empties the text. The text is set through TControl,
// because the control's own SetText would call back here for csDropDownList. Neither Select nor
// Change is called, as this is not the user's choice.
void TComboBox::SetItemIndex(int value) {
  if (value < -1 || value >= FItems->Count()) value = -1;
  FItemIndex = value;
  TControl::SetText(value >= 0 ? FItems->Strings(value) : QString());
  PushWidget(*this, PushComboSelection);
}

QString TComboBox::Text() const { return TControl::Text(); }

void TComboBox::SetText(const QString& value) {
  if (FStyle == csDropDownList) {
    // Only an item's text can be shown: anything else selects nothing.
    SetItemIndex(FItems->IndexOf(value));
    return;
  }
  // An editable box takes any text; the index merely follows it and points to a matching item if
  // there is one.
  FItemIndex = FItems->IndexOf(value);
  TControl::SetText(value);
  PushWidget(*this, PushComboSelection);
}

// The order matters: switching editability creates or removes the line edit, the hint needs that
// line edit, and the items bring back the selection.
void TComboBox::SetStyle(TComboBoxStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  PushWidget(*this, PushComboEditable);
  PushWidget(*this, PushComboTextHint);
  PushItems();
  // Free text typed in an editable style belongs to no item, and a plain list cannot show it.
  if (FStyle == csDropDownList && FItemIndex < 0) TControl::SetText(QString());
}

void TComboBox::SetDropDownCount(int value) {
  FDropDownCount = std::max(1, value);
  PushWidget(*this, PushComboDropDownCount);
}

void TComboBox::SetSorted(bool value) { FItems->SetSorted(value); }

bool TComboBox::DroppedDown() const {
  auto* box = qobject_cast<QComboBox*>(Handle());
  return box && box->view() && box->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value) {
  // Goes through the overridden popup methods, so opening from code raises the same events as
  // opening by hand. Without a widget there is nothing to open.
  if (auto* box = qobject_cast<QComboBox*>(Handle())) {
    if (value) box->showPopup();
    else box->hidePopup();
  }
}

// Index and text are reset before the items go, because clearing the list can push at once through
// ItemsChanged, and that push should already find an empty selection.
void TComboBox::Clear() {
  FItemIndex = -1;
  TControl::SetText(QString());
  FItems->Clear();
  PushItems();
}

int TComboBox::SelStart() const {
  if (FStyle == csDropDownList) return 0;
  if (auto* box = qobject_cast<QComboBox*>(Handle()))
    if (QLineEdit* e = box->lineEdit()) return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  return std::min(FSelStart, int(Text().size()));
}

void TComboBox::SetSelStart(int value) {
  if (FStyle == csDropDownList) return;
  FSelStart = std::clamp(value, 0, int(Text().size()));
  if (auto* box = qobject_cast<QComboBox*>(Handle()))
    if (QLineEdit* e = box->lineEdit()) e->setCursorPosition(FSelStart);
}

void TComboBox::SetTextHint(const QString& value) {
  FTextHint = value;
  PushWidget(*this, PushComboTextHint);
}

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

// OnSelect takes the place of OnChange: when a select handler is set, a choice from the list does
// not run Change.
void TComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

// Takes a choice made in the widget. Nothing is pushed back, as the widget already shows it; index
// and text are set before the events, so handlers read the new choice. An index outside the list
// is ignored.
void TComboBox::UserSelect(int index) {
  if (index < -1 || index >= FItems->Count()) return;
  FItemIndex = index;
  TControl::SetText(index >= 0 ? FItems->Strings(index) : QString());
  Click();
  Select();
}

// Typed text that equals an item also selects that item. Typing raises Change alone, without Click
// or Select.
void TComboBox::UserType(const QString& text) {
  TControl::SetText(text);
  FItemIndex = FItems->IndexOf(text);
  Change();
}

QWidget* TComboBox::CreateWidget(QWidget* parentWidget) {
  auto* box = new TComboBoxWidget(this, parentWidget);
  // activated is the user's choice only; currentIndexChanged also follows changes made in code.
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), [this](int index) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, index] { UserSelect(index); });
  });
  // Say index 0 is current and the user picks item 2, "Blue": the edit text changes while the
  // widget's index is 2 and FItemIndex still 0, so this handler leaves it alone, and activated
  // brings it to UserSelect.
  QObject::connect(box, &QComboBox::editTextChanged, [this, box](const QString& text) {
    if (UpdatingWidget() || !box->isEditable() || text == TControl::Text()) return;
    // A choice in the list rewrites the edit text before it is reported as activated: that
    // is the choice's change, not typing.
    if (box->currentIndex() != FItemIndex && box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == text)
      return;
    CallSafely(this, [this, text] { UserType(text); });
  });
  return box;
}

void TComboBox::InitWidget() {
  PushWidget(*this, ComboBoxPushes);
  // Comes after the style, since the selection push writes the edit text only into an editable
  // box.
  PushItems();
}

// ---- TGroupBox --------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TGroupBox)
const TClassInfo& TGroupBox::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TGroupBox>(QStringLiteral("TGroupBox"), &TWinControl::StaticClassInfo())
                                     .Creatable()
                                     .String(QStringLiteral("Caption"), &TGroupBox::Caption, &TGroupBox::SetCaption)
                                     .Build();
  return info;
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 185, 105);
}

QWidget* TGroupBox::CreateWidget(QWidget* parentWidget) { return new QGroupBox(parentWidget); }

void TGroupBox::TextChanged() {
  // Does nothing before the widget exists.
  if (auto* g = qobject_cast<QGroupBox*>(Handle())) g->setTitle(Caption());
}

QRect TGroupBox::AlignRect() const {
  // Aligned children keep clear of the frame and the caption line.
  const QRect r = ClientRect();
  // A client area of 185 by 105 leaves 181 by 88, starting at 2, 15.
  return r.adjusted(2, 15, -2, -2);
}
