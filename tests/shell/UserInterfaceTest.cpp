// The user-interaction service: the recorder's answers and defaults, which every other test relies
// on, and the Qt implementation's button results and filter conversion.
#include "platform/vcl/QtUserInterface.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "QtPrint.h"

// Checks both implementations of the user-interaction service. The recorder tests queue answers,
// make the calls a program would make, then compare the results and the recorded calls. The Qt
// tests open real modal message boxes, so they need an application object and something that ends
// each box, a click or a time-out, before the call can return.
TEST(RecorderUserInterface, UnansweredMessageBoxGivesItsFirstButton) {
  struct Case {
    TMsgDlgButtons buttons;
    TModalResult expected;
  };
  // The flags are combined with |, so the order they are written in cannot matter: "first" is a
  // fixed order of the buttons. That is why mbRetry | mbCancel expects mrCancel, and mbYesToAll |
  // mbAll expects mrAll. An empty set counts as a lone OK.
  const Case cases[] = {
      {mbOK, mrOk},
      {mbYesNo, mrYes},
      {mbOKCancel, mrOk},
      {mbNo | mbCancel, mrNo},
      {mbAbortRetryIgnore, mrAbort},
      {mbRetry | mbCancel, mrCancel},
      {mbYesToAll | mbAll, mrAll},
      {0, mrOk},
  };
  TRecorderUserInterface recorder;
  for (const Case& c : cases)
    EXPECT_EQ(recorder.MessageDlg(nullptr, "c", "t", TMsgDlgType::mtConfirmation, c.buttons), c.expected) << c.buttons;
}

TEST(RecorderUserInterface, AnswersAreTakenInOrderOnlyByCallsTheyFit) {
  TRecorderUserInterface recorder;
  recorder.AnswerInput("abc");
  recorder.AnswerResult(mrNo);
  // A message box first: the input answer at the front does not fit, so it keeps waiting.
  EXPECT_EQ(recorder.MessageDlg(nullptr, "Q", "Sure?", TMsgDlgType::mtWarning, mbYesNo), mrYes);
  // Both answers are still queued because only the front one is considered. A search through the
  // queue would have found mrNo, returned it instead of the default mrYes, and left one answer.
  EXPECT_EQ(recorder.PendingAnswers(), 2);
  QString value = "old";
  EXPECT_TRUE(recorder.InputQuery("Cap", "Prompt", value));
  EXPECT_EQ(value, "abc");
  // InputQuery used up the text answer, so mrNo is now at the front and replaces the default
  // mrYes.
  EXPECT_EQ(recorder.MessageDlg(nullptr, "Q", "Again?", TMsgDlgType::mtNone, mbYesNo), mrNo);
  EXPECT_EQ(recorder.PendingAnswers(), 0);

  ASSERT_EQ(recorder.Calls().size(), 3);
  // Calls are recorded in the order made, whether or not an answer was used, so index 1 is the
  // InputQuery between the two message boxes.
  const TUICall& input = recorder.Calls()[1];
  EXPECT_EQ(input.Kind, "InputQuery");
  EXPECT_EQ(input.Caption, "Cap");
  EXPECT_EQ(input.Text, "Prompt");
  // The record holds the text as it was on entry, although the variable itself is "abc" by now.
  EXPECT_EQ(input.Value, "old");
  EXPECT_EQ(recorder.Calls()[0].Icon, TMsgDlgType::mtWarning);
  EXPECT_EQ(recorder.Calls()[0].Buttons, mbYesNo);
  // Only message box texts are listed here; the input's "Prompt" is left out.
  EXPECT_EQ(recorder.Messages(), QStringList({"Sure?", "Again?"}));
}

TEST(RecorderUserInterface, CancelledAndUnansweredInputKeepTheValue) {
  TRecorderUserInterface recorder;
  QString value = "keep";
  // With nothing queued, an input acts as if the user had cancelled it, just like the explicit
  // AnswerCancel below.
  EXPECT_FALSE(recorder.InputQuery("c", "p", value));
  recorder.AnswerCancel();
  EXPECT_FALSE(recorder.InputQuery("c", "p", value));
  EXPECT_EQ(value, "keep");
  // InputBox has no success flag, so a cancelled or unanswered box can only show itself by giving
  // back the default.
  EXPECT_EQ(recorder.InputBox("c", "p", "dflt"), "dflt");
  recorder.AnswerInput("");
  EXPECT_EQ(recorder.InputBox("c", "p", "dflt"), "");  // confirming an empty text is an answer
}

TEST(RecorderUserInterface, FileAndFolderDialogs) {
  TRecorderUserInterface recorder;
  TFileDialogOptions options;
  options.Title = "Pick";
  options.Filter = "Text|*.txt";
  QStringList files;
  EXPECT_FALSE(recorder.OpenFileDialog(options, files));
  EXPECT_TRUE(files.isEmpty());

  recorder.AnswerFiles({"/a.txt", "/b.txt"});
  EXPECT_TRUE(recorder.OpenFileDialog(options, files));
  EXPECT_EQ(files, QStringList({"/a.txt"}));  // a single-file dialog never hands back more

  recorder.AnswerFile("/out.csv", 2);
  QString saved;
  // Starts at 0 so that the 2 checked below can only have come from the queued answer.
  int filter = 0;
  EXPECT_TRUE(recorder.SaveFileDialog(options, saved, &filter));
  EXPECT_EQ(saved, "/out.csv");
  EXPECT_EQ(filter, 2);

  QString folder = "/start";
  recorder.AnswerFolder("/chosen");
  EXPECT_TRUE(recorder.SelectFolder("Where", folder));
  EXPECT_EQ(folder, "/chosen");
  // What Value holds depends on the kind of call: the starting folder for SelectFolder, the filter
  // string for a file dialog. value(0) yields an empty record if no such call was made, so the
  // comparison fails instead of reading past the end.
  EXPECT_EQ(recorder.CallsOf("SelectFolder").value(0).Value, "/start");
  EXPECT_EQ(recorder.CallsOf("OpenFileDialog").value(0).Value, "Text|*.txt");
}

TEST(RecorderUserInterface, ClockClipboardAndDocuments) {
  TRecorderUserInterface recorder;
  const double real = recorder.Now();
  EXPECT_GT(real, 45000.0);  // a date after 2023 as days since 1899-12-30
  // Until a time is set, Now() follows the real clock. 45292.5 is noon on 1 January 2024: the
  // whole part counts days, the fraction is the time of day.
  recorder.SetNow(45292.5);
  EXPECT_DOUBLE_EQ(recorder.Now(), 45292.5);
  recorder.SetTickCount(1234);
  EXPECT_EQ(recorder.TickCount(), 1234u);

  recorder.SetClipboardText("copied");
  EXPECT_EQ(recorder.ClipboardText(), "copied");
  // Unlike the inputs and file dialogs, opening a document succeeds when no answer is queued; a
  // failure has to be asked for.
  EXPECT_TRUE(recorder.OpenDocument("https://example.org/"));
  recorder.AnswerOpenDocument(false);
  EXPECT_FALSE(recorder.OpenDocument("/no/such/file"));
  EXPECT_EQ(recorder.CallsOf("OpenDocument").value(1).Text, "/no/such/file");
}

TEST(UserInterface, ScopedRecorderReplacesAndRestoresTheService) {
  IUserInterface* before = &UI();
  {
    TScopedRecorder recorder;
    EXPECT_EQ(&UI(), &*recorder);
    UI().ShowMessage("hello");
    {
      // Recorders nest: the inner one takes the calls until its block ends, then the outer one is
      // back in place. The outer list must therefore hold "hello" but not "inner".
      TScopedRecorder inner;
      UI().ShowMessage("inner");
      EXPECT_EQ(inner->Messages(), QStringList({"inner"}));
    }
    EXPECT_EQ(&UI(), &*recorder);
    EXPECT_EQ(recorder->Messages(), QStringList({"hello"}));
  }
  EXPECT_EQ(&UI(), before);
}

TEST(QtUserInterface, FiltersBecomeQtNameFilters) {
  struct Case {
    QString filter;
    QStringList expected;
  };
  // A filter is a row of label|patterns pairs. Semicolons between patterns become spaces, and the
  // patterns are added in parentheses even when the label already shows some. A label with no
  // patterns after it gives no entry.
  const Case cases[] = {
      {"Text files|*.txt|All|*.*", {"Text files (*.txt)", "All (*.*)"}},
      {"Pictures|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
      {"All (*.gif;*.png)|*.gif;*.png", {"All (*.gif;*.png) (*.gif *.png)"}},
      {"", {}},
      {"Dangling", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilters(c.filter), c.expected) << c.filter.toStdString();
}

static void EnsureApplication() {
  // QApplication keeps references to argc and argv for its whole life, so they are static rather
  // than locals of this call.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // A process may hold only one application object, so the tests that need it share the first one
  // made.
  if (!qApp) new QApplication(argc, argv);
}

// Clicks the message box button with the given text once the box is up.
static void ClickWhenShown(const QString& caption) {
  // The zero timer fires from the event loop that the modal box itself runs. It has to be set
  // before the box opens, since the opening call blocks until the box closes.
  QTimer::singleShot(0, [caption] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (!box || !box->isVisible()) continue;
      // The text must match exactly, including the & that marks the shortcut key: "&No" finds the
      // button, "No" does not.
      for (QAbstractButton* button : box->buttons())
        if (button->text() == caption) button->click();
    }
  });
}

TEST(QtUserInterface, MessageBoxGivesTheClickedButtonsResult) {
  EnsureApplication();
  TQtUserInterface ui;
  struct Case {
    TMsgDlgButtons buttons;
    QString click;
    TModalResult expected;
  };
  const Case cases[] = {
      {mbYesNoCancel, "&No", mrNo},
      {mbYesNoCancel, "Cancel", mrCancel},
      {mbAbortRetryIgnore, "&Ignore", mrIgnore},
      {mbOK, "OK", mrOk},
      {mbYes | mbYesToAll, "Yes to &All", mrYesToAll},
  };
  for (const Case& c : cases) {
    ClickWhenShown(c.click);
    EXPECT_EQ(ui.MessageDlg(nullptr, "Caption", "Text", TMsgDlgType::mtConfirmation, c.buttons), c.expected)
        << c.click.toStdString();
  }
}

// The system box with MB_ flags: its buttons give their IDs, also the ones the class library's
// dialogs lack; a box with a time-out that nobody answers closes itself with IDTIMEOUT, and one
// answered in time gives the button.
TEST(QtUserInterface, SystemMessageBoxGivesButtonIDsAndTimesOut) {
  EnsureApplication();
  TQtUserInterface ui;
  struct Case {
    unsigned flags;
    unsigned timeoutMs;
    QString click;
    int expected;
  };
  const Case cases[] = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, 0, "&No", IDNO},
      {MB_CANCELTRYCONTINUE, 0, "&Try Again", IDTRYAGAIN},
      {MB_CANCELTRYCONTINUE, 0, "&Continue", IDCONTINUE},
      {MB_RETRYCANCEL | MB_ICONHAND, 0, "&Retry", IDRETRY},
      {MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND, 60000, "OK", IDOK},
      {MB_YESNO | MB_SYSTEMMODAL | MB_SETFOREGROUND, 150, QString(), IDTIMEOUT},
  };
  for (const Case& c : cases) {
    // An empty click text means nobody answers, so only the 150 ms time-out can end that box.
    if (!c.click.isEmpty()) ClickWhenShown(c.click);
    EXPECT_EQ(ui.MessageBox("Text", "Caption", c.flags, c.timeoutMs), c.expected) << c.click.toStdString();
  }
}
