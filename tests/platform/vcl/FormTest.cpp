// Forms: Show and OnShow, the modal loop and ModalResult, Close with OnCloseQuery and the
// actions OnClose may choose, and the main form's close ending the program.
#include "VclTestSupport.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class Forms : public TVclTest {
protected:
  void TearDown() override {
    Application->SetMainForm(nullptr);
    Application->ClearTerminated();
    TVclTest::TearDown();
  }
};

TEST_F(Forms, ShowFiresOnShowOnceVisible) {
  auto* form = new TForm(Application);
  form->SetCaption(QStringLiteral("Records"));
  QStringList log;
  form->OnShow = [&](TObject*) {
    log << QStringLiteral("show");
    EXPECT_NE(WidgetOf(form), nullptr);  // made, not yet shown
    EXPECT_FALSE(WidgetOf(form)->isVisible());
  };
  form->OnHide = [&](TObject*) { log << QStringLiteral("hide"); };
  EXPECT_FALSE(form->Visible());
  form->Show();
  form->Show();
  ASSERT_NE(WidgetOf(form), nullptr);
  EXPECT_TRUE(WidgetOf(form)->isVisible());
  EXPECT_EQ(WidgetOf(form)->windowTitle(), QStringLiteral("Records"));
  form->Hide();
  EXPECT_EQ(log, (QStringList{"show", "hide"}));
}

// A show handler that raises is reported like any event's error, and the window still appears,
// the first time and every time after.
TEST_F(Forms, AFailingShowHandlerIsReportedAndTheWindowStillAppears) {
  auto* form = new TForm(Application);
  form->OnShow = [](TObject*) { throw EInvalidOperation(QStringLiteral("show failed")); };
  for (int round = 0; round < 2; ++round) {
    form->Show();
    ASSERT_NE(WidgetOf(form), nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(WidgetOf(form)->isVisible()) << "round " << round;
    form->Hide();
    EXPECT_FALSE(WidgetOf(form)->isVisible());
  }
  // Shown modally, the form runs its loop as it would have without the handler.
  bool shownDuringLoop = false;
  QTimer::singleShot(0, [&] {
    shownDuringLoop = WidgetOf(form)->isVisible();
    form->SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(shownDuringLoop);
  EXPECT_EQ(Recorder->Messages(), (QStringList{"show failed.", "show failed.", "show failed."}));
}

// Sizes a screen cannot show are kept to one pixel at least and 32767 at most, and the frame
// arithmetic around them never overflows.
TEST_F(Forms, SizesAreClampedToWhatAScreenCanShow) {
  auto* form = new TForm(Application);
  auto* button = new TButton(form);
  button->SetParent(form);
  const struct {
    int asked;
    int client;
  } cases[] = {{0, 1}, {-20, 1}, {2147483647, MaxControlExtent - form->FrameLeft() - form->FrameRight()}, {400, 400}};
  for (const auto& c : cases) {
    form->SetClientWidth(c.asked);
    EXPECT_EQ(form->ClientWidth(), c.client) << c.asked;
    button->SetBounds(0, 0, c.asked, c.asked);
    EXPECT_EQ(button->Width(), std::clamp(c.asked, 1, MaxControlExtent)) << c.asked;
  }
  form->SetClientHeight(0);
  form->Show();
  EXPECT_TRUE(WidgetOf(form)->isVisible());
  EXPECT_GE(WidgetOf(form)->height(), 1);
}

TEST_F(Forms, AFormMadeVisibleWhileLoadingAppearsOnceLoaded) {
  auto* form = new TForm(Application);
  int shows = 0;
  form->OnShow = [&](TObject*) {
    ++shows;
    EXPECT_EQ(form->ControlCount(), 1);  // its controls are there by then
  };
  form->BeginLoading();
  SetPropText(form, QStringLiteral("Visible"), QStringLiteral("True"));
  EXPECT_FALSE(form->Visible());
  (new TButton(form))->SetParent(form);
  form->EndLoading();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(shows, 1);
}

TEST_F(Forms, ShowModalRunsUntilAButtonSetsModalResult) {
  auto* form = new TForm(Application);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetModalResult(mrOk);
  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    closed = true;
    EXPECT_EQ(action, caHide);
  };
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(form->Modal());
    EXPECT_EQ(Application->ModalLevel(), 1);
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);  // already shown
    ok->Click();
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(Forms, ModalFormStaysWhileCloseQueryOrOnCloseRefuse) {
  auto* form = new TForm(Application);
  int queries = 0;
  form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    if (++closes == 1) action = caNone;
  };
  // Close on a modal form ends with mrCancel; each refusal keeps the loop running.
  QTimer::singleShot(0, [&] {
    form->Close();
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(form->Visible());
      form->Close();
      QTimer::singleShot(0, [&] { form->SetModalResult(mrNo); });
    });
  });
  EXPECT_EQ(form->ShowModal(), mrNo);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

TEST_F(Forms, CloseDoesWhatOnCloseChooses) {
  struct TCase {
    TCloseAction Action;
    bool Visible;
    bool Freed;
    TWindowState State;
  } cases[] = {
      {caHide, false, false, wsNormal},
      {caNone, true, false, wsNormal},
      {caMinimize, true, false, wsMinimized},
      {caFree, false, true, wsNormal},
  };
  auto* main = new TForm(Application);
  Application->SetMainForm(main);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Action));
    auto* form = new TForm(Application);
    form->OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form->Show();
    QPointer<QWidget> widget = WidgetOf(form);
    form->Close();
    QCoreApplication::processEvents();  // caFree releases after the events in progress
    const bool freed = !Screen->FormList().contains(form);
    EXPECT_EQ(freed, c.Freed);
    EXPECT_EQ(widget.isNull(), c.Freed);
    if (!freed) {
      EXPECT_EQ(form->Visible(), c.Visible);
      EXPECT_EQ(form->WindowState(), c.State);
      delete form;
    }
  }
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(Forms, ClosingTheMainFormEndsTheProgram) {
  auto* main = new TForm(Application);
  Application->SetMainForm(main);
  auto* other = new TForm(Application);
  QTimer::singleShot(0, [&] {
    other->Show();
    QTimer::singleShot(0, [&] { main->Close(); });
  });
  Application->Run();  // shows the main form and returns once it closes
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Screen->FormCount(), 2);
}

TEST_F(Forms, ClosingTheWindowGoesThroughClose) {
  auto* form = new TForm(Application);
  bool asked = false;
  form->OnCloseQuery = [&](TObject*, bool& canClose) {
    asked = true;
    canClose = false;
  };
  form->Show();
  WidgetOf(form)->close();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(WidgetOf(form)->isVisible());
}

TEST_F(Forms, OnDestroyFiresAndMainFormIsForgotten) {
  auto* form = new TForm(Application);
  Application->SetMainForm(form);
  bool destroyed = false;
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  delete form;
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace
