// The find dialog's window on Qt: a tool window of label, line edit, check box and two buttons.
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Closing the window by its frame is Cancel.
class TFindWindow : public QDialog {
public:
  // Qt::Tool with a parent keeps the window in front of that parent without blocking it. The
  // callback is the only link back to the dialog object, so both ways of dismissing the window
  // below end in the same call.
  TFindWindow(QWidget* parent, std::function<void()> cancel) : QDialog(parent, Qt::Tool), FCancel(std::move(cancel)) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event leaves the window to the callback, which hides it through Cancel, so it
    // can be shown again later.
    event->ignore();
    FCancel();
  }
  // QDialog calls reject when Escape is pressed. Its own version would hide the window without
  // firing OnClose.
  void reject() override { FCancel(); }

private:
  std::function<void()> FCancel;
};

}  // namespace

KELVAT_REGISTER_CLASS(TFindDialog)
const TClassInfo& TFindDialog::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFindDialog>(QStringLiteral("TFindDialog"), &TComponent::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("FindText"), &TFindDialog::FindText, &TFindDialog::SetFindText)
          .Set<TFindOption>(QStringLiteral("Options"), &TFindDialog::Options, &TFindDialog::SetOptions)
          .Event(QStringLiteral("OnFind"), &TFindDialog::OnFind)
          .Event(QStringLiteral("OnClose"), &TFindDialog::OnClose)
          .Build();
  return info;
}

TFindDialog::TFindDialog(TComponent* AOwner) : TComponent(AOwner) {}

// FWindow is a QPointer, so it is already null if the parent form destroyed the window first, and
// the delete then does nothing.
TFindDialog::~TFindDialog() { delete FWindow; }

void TFindDialog::SetFindText(const QString& value) {
  FFindText = value;
  PushToWindow();
}

void TFindDialog::SetOptions(TFindOptions value) {
  FOptions = value;
  PushToWindow();
}

bool TFindDialog::Showing() const { return FWindow && FWindow->isVisible(); }

bool TFindDialog::Execute() {
  if (!WidgetsAvailable()) return false;
  MakeWindow();
  // Needed for a reused window too: text typed before a Cancel was never read back, so the edit
  // returns to FFindText here.
  PushToWindow();
  FWindow->show();
  FWindow->raise();
  FWindow->findChild<QLineEdit*>()->setFocus();
  return true;
}

void TFindDialog::CloseDialog() {
  if (FWindow) FWindow->hide();
}

void TFindDialog::FindNext() {
  // The window's state is read before OnFind fires, so the handler sees what the user typed. With
  // no window, the properties stand as the program set them.
  if (FWindow) {
    FFindText = FWindow->findChild<QLineEdit*>()->text();
    const bool matchCase = FWindow->findChild<QCheckBox*>()->isChecked();
    FOptions = matchCase ? FOptions | (1u << frMatchCase) : FOptions & ~(1u << frMatchCase);
  }
  FOptions |= 1u << frFindNext;
  if (OnFind) OnFind(this);
}

void TFindDialog::Cancel() {
  // Hiding comes first, so an OnClose handler already finds Showing() false. hide() sends no close
  // event, so this does not come back through closeEvent.
  CloseDialog();
  if (OnClose) OnClose(this);
}

void TFindDialog::MakeWindow() {
  // One window serves repeated calls. If its parent form took it down, the QPointer is null and a
  // new one is built.
  if (FWindow) return;
  // Over the form of its owner (a grid's, say), else the active one, so that the window stays in
  // front of what it searches.
  TForm* over = nullptr;
  for (TComponent* c = Owner(); c && !over; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c)) over = GetParentForm(control);
  if (!over && Screen) over = Screen->ActiveForm();
  FWindow = new TFindWindow(WidgetOf(over), [this] { CallSafely(this, [this] { Cancel(); }); });
  FWindow->setWindowTitle(QStringLiteral("Find"));
  auto* label = new QLabel(QStringLiteral("Fi&nd what:"), FWindow);
  auto* text = new QLineEdit(FWindow);
  label->setBuddy(text);
  auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), FWindow);
  // Must be created before Cancel: PushToWindow takes the first QPushButton among the children,
  // which Qt keeps in creation order.
  auto* findNext = new QPushButton(QStringLiteral("&Find Next"), FWindow);
  findNext->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), FWindow);
  auto* grid = new QGridLayout(FWindow);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text, 0, 1);
  grid->addWidget(findNext, 0, 2);
  grid->addWidget(matchCase, 1, 0, 1, 2);
  grid->addWidget(cancel, 1, 2);
  // Find Next needs something to find.
  QObject::connect(text, &QLineEdit::textChanged, findNext,
                   [findNext](const QString& t) { findNext->setEnabled(!t.isEmpty()); });
  QObject::connect(findNext, &QPushButton::clicked, FWindow, [this] { CallSafely(this, [this] { FindNext(); }); });
  QObject::connect(cancel, &QPushButton::clicked, FWindow, [this] { CallSafely(this, [this] { Cancel(); }); });
}

void TFindDialog::PushToWindow() {
  if (!FWindow) return;
  auto* text = FWindow->findChild<QLineEdit*>();
  // Setting equal text would still move the cursor to the end, so it is skipped.
  if (text->text() != FFindText) text->setText(FFindText);
  // Set directly because textChanged does not fire when the text stays the same, as in a new
  // window whose search text is empty.
  FWindow->findChildren<QPushButton*>().first()->setEnabled(!FFindText.isEmpty());
  auto* matchCase = FWindow->findChild<QCheckBox*>();
  matchCase->setChecked(HasOption(frMatchCase));
  matchCase->setVisible(!HasOption(frHideMatchCase));
  matchCase->setEnabled(!HasOption(frDisableMatchCase));
}
