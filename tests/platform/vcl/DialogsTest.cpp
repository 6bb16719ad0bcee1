// The find dialog: Execute shows its window with the text and options, Find Next hands them to
// OnFind, Cancel and the window's frame hide it and fire OnClose.
#include "VclTestSupport.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WidgetBridge.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FindDialog : public TVclTest {};

QPushButton* Button(QDialog* window, const char* text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QLatin1String(text)) return b;
  return nullptr;
}

TEST_F(FindDialog, FindNextHandsTheTextAndOptionsOnAndCancelCloses) {
  auto* form = new TForm(Application);
  form->Show();
  auto* dialog = new TFindDialog(form);
  QStringList log;
  dialog->OnFind = [&](TObject* sender) {
    EXPECT_EQ(sender, dialog);
    log << dialog->FindText() + (dialog->HasOption(frMatchCase) ? " case" : "") +
               (dialog->HasOption(frFindNext) ? " next" : "");
  };
  dialog->OnClose = [&](TObject*) { log << QStringLiteral("closed"); };
  dialog->SetFindText(QStringLiteral("Smith"));
  dialog->SetOptions(dialog->Options() | (1u << frHideWholeWord) | (1u << frHideUpDown));
  ASSERT_TRUE(dialog->Execute());
  auto* window = WidgetOf(form)->findChild<QDialog*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(dialog->Showing());
  auto* text = window->findChild<QLineEdit*>();
  EXPECT_EQ(text->text(), QStringLiteral("Smith"));
  QPushButton* findNext = Button(window, "&Find Next");
  QPushButton* cancel = Button(window, "Cancel");
  ASSERT_NE(findNext, nullptr);
  ASSERT_NE(cancel, nullptr);

  findNext->click();
  text->setText(QStringLiteral("jones"));
  window->findChild<QCheckBox*>()->setChecked(true);
  findNext->click();
  text->clear();
  EXPECT_FALSE(findNext->isEnabled());  // nothing to find
  cancel->click();
  EXPECT_FALSE(dialog->Showing());
  dialog->Execute();
  window->close();  // the frame's close button is Cancel
  EXPECT_EQ(log, (QStringList{"Smith next", "jones case next", "closed", "closed"}));
  EXPECT_FALSE(dialog->Showing());

  // Match case can be hidden; the dialog lives on without its window once the form is gone.
  dialog->SetOptions(1u << frHideMatchCase);
  dialog->Execute();
  EXPECT_FALSE(window->findChild<QCheckBox*>()->isVisibleTo(window));
  delete form;
}

}  // namespace
