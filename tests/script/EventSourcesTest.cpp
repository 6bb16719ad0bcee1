// The components raise the events the script assigns, and act on what the procedure answers: a
// form's wheel turn left unhandled scrolls the control under the pointer and a handled one does
// not, a refused row move leaves the grid's rows in place, an edited cell tells its column and row,
// an edit takes the key the procedure left, a refused expansion leaves the node collapsed, the
// calendar shows the days of MonthBoldInfo in bold. A procedure's error in an event
// that Qt raised is shown by the default handler; one in an event a script call raised reaches
// that call. Offscreen, through the real widgets.
#include "forms/TAForm.h"
#include "forms/TdbEdit.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/pascal/Engine.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/WidgetBridge.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/packs/Packs.h"

#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <QWheelEvent>

#include "../platform/vcl/VclTestSupport.h"

using namespace kelvat;

namespace {

// Gives each test a shown form with a memo, a grid, a tree and a calendar, all known to the script
// engine by name. A test attaches script procedures through Run, acts on the Qt widget behind a
// component as a user would, and then compares the component, the widget and the printed text.
class EventSources : public TVclTest {
protected:
  pascal::TPascalEngine E;
  // Built on the engine's host, so it must be declared after E.
  TScriptDispatcher D{E.Host()};
  TAForm* Form = nullptr;
  TMemo* Memo = nullptr;
  TdbStringGridEx* Grid = nullptr;
  TTreeView* Tree = nullptr;
  TdbMonthCalendar* Calendar = nullptr;
  QString Out;

  void SetUp() override {
    TVclTest::SetUp();
    D.Install();
    packs::RegisterStandardPacks(E.Host());
    RegisterScriptInterface(E.Host(), {});
    E.SetWriter([this](const QString& text) { Out += text; });
    Form = new TAForm(Application);
    Form->SetName(QStringLiteral("Form1"));
    Form->SetBounds(0, 0, 640, 480);
    Memo = Make<TMemo>(QStringLiteral("Memo1"), 0, 0, 200, 100);
    // Far more lines than a memo 100 pixels high can show, so that a wheel turn has something to
    // scroll.
    for (int i = 0; i < 100; ++i) Memo->Lines()->Add(QStringLiteral("line %1").arg(i));
    Grid = Make<TdbStringGridEx>(QStringLiteral("Grid1"), 200, 0, 200, 150);
    Grid->Columns()->Add(ckText);
    // AddRow gives the index of the new row, which SetCells takes at once, so a, b and c land in
    // rows 0, 1 and 2 of the text column added above.
    for (const char* text : {"a", "b", "c"}) Grid->SetCells(0, Grid->AddRow(), QString::fromLatin1(text));
    // Added to the options already set, so the grid keeps its defaults.
    Grid->SetOptions(Grid->Options() | goRowMoving);
    Tree = Make<TTreeView>(QStringLiteral("Tree1"), 0, 160, 200, 150);
    TTreeNode* root = Tree->Items()->AddChild(nullptr, QStringLiteral("root"));
    // Gives the root something to expand.
    Tree->Items()->AddChild(root, QStringLiteral("leaf"));
    Calendar = Make<TdbMonthCalendar>(QStringLiteral("Calendar1"), 400, 160, 225, 160);
    // A fixed date keeps the month tests free of the day they run on. The calendar starts on March
    // 2026.
    Calendar->SetDate(QDateToDateTime(QDate(2026, 3, 15)));
    // Comes after the components are named and made, as the scripts reach them through the form,
    // as in Form1.Grid1.
    E.AddForm(Form);
    Form->Show();
  }

  template <class T>
  T* Make(const QString& name, int x, int y, int w, int h) {
    // The form is passed as owner and set as parent too: the first is the component's place in the
    // script's Form1.Name path, the second puts its widget on the form.
    auto* c = new T(Form);
    c->SetName(name);
    c->SetParent(Form);
    c->SetBounds(x, y, w, h);
    return c;
  }

  // Compiles the script and runs its main block, which attaches the handlers, so a test can act as
  // soon as this returns.
  void Run(const QString& source) {
    E.SetText(source);
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }

  // One notch of the wheel turned at the widget's centre.
  void Turn(QWidget* w, Qt::KeyboardModifiers modifiers, quint64 time) {
    const QPointF at(w->width() / 2, w->height() / 2);
    // An angle delta of -120 is one notch towards the user, which scrolls down and reaches the
    // script as WheelDelta -120. The pixel delta is left null.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    // The turns of the test carry the times 1, 2 and 3, so no two of them look like the same
    // event.
    wheel.setTimestamp(time);
    // Delivered before the call returns, so the procedure has run and any scrolling is done when
    // the test looks.
    QApplication::sendEvent(w, &wheel);
  }
};

// The procedure answers Handled := Ctrl, so the modifier of each turn decides whether the memo may
// scroll.
TEST_F(EventSources, TheFormHearsEachWheelTurnAndAHandledOneDoesNotScroll) {
  Run(QStringLiteral(
      "procedure Wheel(Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean);\n"
      "begin WriteLn(TComponent(Sender).Name, ' ', Shift, ' ', Alt, ' ', Ctrl, ' ', WheelDelta, ' ', X, ' ', Y);\n"
      "  Handled := Ctrl; end;\n"
      "begin Form1.OnMouseWheel := @Wheel; end."));
  auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(Memo));
  ASSERT_TRUE(area);
  // The turn goes to the viewport, the child widget in which a scroll area receives its wheel
  // events.
  QWidget* viewport = area->viewport();
  // Halved as integers, just as Turn does it, so that the expected X and Y match the screen
  // position of the event to the pixel.
  const QPoint centre = viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() / 2));
  // With Ctrl the procedure reports the turn as handled and the bar stays at 0; the same turn
  // without a modifier must then move it.
  Turn(viewport, Qt::ControlModifier, 1);
  EXPECT_EQ(area->verticalScrollBar()->value(), 0);
  Turn(viewport, Qt::NoModifier, 2);
  EXPECT_GT(area->verticalScrollBar()->value(), 0);
  // A turn over the form itself (nothing there takes it).
  Turn(WidgetOf(Form), Qt::ShiftModifier, 3);
  const QPoint formCentre =
      WidgetOf(Form)->mapToGlobal(QPoint(WidgetOf(Form)->width() / 2, WidgetOf(Form)->height() / 2));
  EXPECT_EQ(Out.toStdString(), QStringLiteral("Form1 FALSE FALSE TRUE -120 %1 %2\nForm1 FALSE FALSE FALSE -120 %1 %2\n"
                                              "Form1 TRUE FALSE FALSE -120 %3 %4\n")
                                   .arg(centre.x())
                                   .arg(centre.y())
                                   .arg(formCentre.x())
                                   .arg(formCentre.y())
                                   .toStdString());
}

// The procedure accepts only a move downwards. Moving the header's sections stands for dragging a
// row, and the cells read through the grid show whether its data followed.
TEST_F(EventSources, ARowMoveTheProcedureRefusesIsNotCarriedOut) {
  Run(
      QStringLiteral("procedure Move(Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean);\n"
                     "begin WriteLn('move ', FromPos, ' ', ToPos); Accept := ToPos > FromPos; end;\n"
                     "procedure After(Sender: TObject; FromPos, ToPos: Integer); begin WriteLn('moved'); end;\n"
                     "procedure Click(Sender: TObject; ACol, ARow: Integer);\n"
                     "begin WriteLn('click ', TComponent(Sender).Name, ' ', ACol, ' ', ARow); end;\n"
                     "begin Form1.Grid1.OnRowMove := @Move; Form1.Grid1.OnAfterRowMove := @After;\n"
                     "  Form1.Grid1.OnCellClick := @Click; end."));
  QTableView* view = WidgetOf(Grid)->findChild<QTableView*>();
  ASSERT_TRUE(view);
  auto rows = [this] { return Grid->Cells(0, 0) + Grid->Cells(0, 1) + Grid->Cells(0, 2); };
  // From 2 to 0 is refused: the rows stay abc and OnAfterRowMove is not raised, so no moved line
  // follows move 2 0.
  view->verticalHeader()->moveSection(2, 0);
  EXPECT_EQ(rows(), QStringLiteral("abc"));
  // From 0 to 2 is accepted: a goes to the end, which gives bca, and moved is printed after the
  // move.
  view->verticalHeader()->moveSection(0, 2);
  EXPECT_EQ(rows(), QStringLiteral("bca"));
  // The model index takes row then column, the event column then row, so index(1, 0) prints as 0
  // 1.
  Q_EMIT view->clicked(view->model()->index(1, 0));
  EXPECT_EQ(Out, QStringLiteral("move 2 0\nmove 0 2\nmoved\nclick Grid1 0 1\n"));
}

TEST_F(EventSources, AnEditedCellRaisesAfterEditThenChangeWithItsColumnAndRow) {
  Run(
      QStringLiteral("procedure Edited(Sender: TObject; ACol, ARow: Integer; Value: string);\n"
                     "begin WriteLn('edited ', ACol, ' ', ARow, ' ', Value); end;\n"
                     "procedure Changed(Sender: TObject; ACol, ARow: Integer);\n"
                     "begin WriteLn('changed ', ACol, ' ', ARow); end;\n"
                     "begin Form1.Grid1.OnAfterEdit := @Edited; Form1.Grid1.OnChange := @Changed; end."));
  // The grid's read-only state is lifted and the column gets coEditing before the edit is applied.
  Grid->SetReadOnly(false);
  Grid->Columns()->Item(0)->SetOptions(Grid->Columns()->Item(0)->Options() | coEditing);
  // Column 0, row 2, the cell that held c. Both events must report these numbers in this order.
  EXPECT_TRUE(Grid->ApplyCellEdit(0, 2, QStringLiteral("z")));
  EXPECT_EQ(Out, QStringLiteral("edited 0 2 z\nchanged 0 2\n"));
  EXPECT_EQ(Grid->Cells(0, 2), QStringLiteral("z"));
}

TEST_F(EventSources, AKeyTheProcedureChangesIsTheOneTheEditGets) {
  auto* edit = Make<TdbEdit>(QStringLiteral("Edit1"), 0, 320, 200, 24);
  // The form is given to the engine again because Edit1 was made after SetUp had done so, and the
  // script below names it.
  E.AddForm(Form);
  // Each key tests one path. For A, Down sets Key to 0, so no press a follows and nothing is
  // typed; for B, Press turns b into X; C passes unchanged. The edit ends with Xc.
  Run(
      QStringLiteral("procedure Down(Sender: TObject; var Key: Integer; Shift: Integer);\n"
                     "begin WriteLn('down ', Key, ' ', Shift); if Key = 65 then Key := 0; end;\n"
                     "procedure Press(Sender: TObject; var Key: Char);\n"
                     "begin WriteLn('press ', Key); if Key = 'b' then Key := 'X'; end;\n"
                     "begin Form1.Edit1.OnKeyDown := @Down; Form1.Edit1.OnKeyPress := @Press; end."));
  QWidget* w = WidgetOf(edit);
  ASSERT_TRUE(w);
  for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_C, "c"}}) {
    // The key code goes to OnKeyDown as 65, 66 or 67, while OnKeyPress gets the event's text. That
    // is why it prints lower-case letters although Shift is held.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, QString::fromLatin1(text));
    QApplication::sendEvent(w, &press);
  }
  EXPECT_EQ(edit->Text(), QStringLiteral("Xc"));
  EXPECT_EQ(Out, QStringLiteral("down 65 1\ndown 66 1\npress b\ndown 67 1\npress c\n"));
}

// Tries the expansion from the widget and from script code while Allow is still False, then from
// the widget once Allowing has set it. Node and widget item are both checked after the widget's
// attempts, as they must agree.
TEST_F(EventSources, ARefusedExpansionLeavesTheNodeCollapsed) {
  Run(
      QStringLiteral("var Allow: Boolean;\n"
                     "procedure Expanding(Sender: TObject; Node: TObject; var AllowExpansion: Boolean);\n"
                     "begin WriteLn('expanding ', TTreeNode(Node).Text); AllowExpansion := Allow; end;\n"
                     "procedure InCode; begin Form1.Tree1.Items[0].Expand(False); end;\n"
                     "procedure Allowing; begin Allow := True; end;\n"
                     "begin Form1.Tree1.OnExpanding := @Expanding; end."));
  auto* widget = qobject_cast<QTreeWidget*>(WidgetOf(Tree));
  ASSERT_TRUE(widget);
  TTreeNode* root = Tree->Items()->Item(0);
  widget->expandItem(widget->topLevelItem(0));
  EXPECT_FALSE(root->Expanded());
  EXPECT_FALSE(widget->topLevelItem(0)->isExpanded());
  E.CallFunction(QStringLiteral("InCode"), {});
  EXPECT_FALSE(root->Expanded());
  E.CallFunction(QStringLiteral("Allowing"), {});
  widget->expandItem(widget->topLevelItem(0));
  EXPECT_TRUE(root->Expanded());
  EXPECT_TRUE(widget->topLevelItem(0)->isExpanded());
  // Three attempts, three lines: the procedure is asked once for each, the accepted one included.
  EXPECT_EQ(Out, QStringLiteral("expanding root\nexpanding root\nexpanding root\n"));
}

TEST_F(EventSources, AnExpandingProcedureMayFillOrFreeItsNode) {
  // Filled as it expands (its children made anew), or freed from inside its own event.
  Run(
      QStringLiteral("procedure Expanding(Sender: TObject; Node: TObject; var AllowExpansion: Boolean);\n"
                     "var N: TTreeNode;\n"
                     "begin N := TTreeNode(Node);\n"
                     "  if N.Text = 'gone' then N.Delete\n"
                     "  else begin N.DeleteChildren; Form1.Tree1.Items.AddChild(N, 'loaded'); end; end;\n"
                     "begin Form1.Tree1.OnExpanding := @Expanding; end."));
  auto* widget = qobject_cast<QTreeWidget*>(WidgetOf(Tree));
  TTreeNode* root = Tree->Items()->Item(0);
  widget->expandItem(widget->topLevelItem(0));
  // The leaf from SetUp was deleted by the procedure and loaded took its place, so the count is
  // still 1. The widget is checked below for the same single child.
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->Item(0)->Text(), QStringLiteral("loaded"));
  EXPECT_TRUE(root->Expanded());
  EXPECT_TRUE(widget->topLevelItem(0)->isExpanded());
  ASSERT_EQ(widget->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(widget->topLevelItem(0)->child(0)->text(0), QStringLiteral("loaded"));
  TTreeNode* gone = Tree->Items()->AddChild(nullptr, QStringLiteral("gone"));
  // The node has no children, so it is marked as having them to make it expandable. The procedure
  // then deletes it while its own expansion is under way.
  gone->SetHasChildren(true);
  widget->expandItem(widget->topLevelItem(1));
  // Root and loaded are what remains; gone has left both the node list and the widget.
  EXPECT_EQ(Tree->Items()->Count(), 2);
  EXPECT_EQ(widget->topLevelItemCount(), 1);
  EXPECT_TRUE(Recorder->Messages().isEmpty());
}

// Bit 0 stands for day 1, so 1 + 4 sets bits 0 and 2 and marks days 1 and 3.
TEST_F(EventSources, MonthBoldInfoMarksItsDaysInBold) {
  Run(
      QStringLiteral("procedure Info(Sender: TObject; Month: Integer; var MonthBoldInfo: Integer);\n"
                     "begin if Month = 3 then MonthBoldInfo := 1 + 4; end;\n"
                     "begin Form1.Calendar1.OnGetMonthInfo := @Info; end."));
  auto* widget = qobject_cast<QCalendarWidget*>(WidgetOf(Calendar));
  ASSERT_TRUE(widget);
  // The calendar already showed March when the procedure was attached. Going to April and back
  // makes it ask for the month's days again.
  widget->setCurrentPage(2026, 4);
  widget->setCurrentPage(2026, 3);
  auto bold = [widget](int month, int day) {
    return widget->dateTextFormat(QDate(2026, month, day)).fontWeight() == QFont::Bold;
  };
  EXPECT_TRUE(bold(3, 1));
  EXPECT_FALSE(bold(3, 2));
  EXPECT_TRUE(bold(3, 3));
  // The procedure leaves the mask alone for other months, so none of their days may turn bold, not
  // even the day numbers marked in March.
  EXPECT_FALSE(bold(2, 1));
  EXPECT_FALSE(bold(4, 3));
}

// The same tree procedure fails twice, once with Qt as the caller and once with a script, and the
// error must take a different way out each time.
TEST_F(EventSources, AnErrorInAnEventQtRaisedIsShownAndOneAScriptRaisedReachesIt) {
  Run(QStringLiteral(
      "procedure Info(Sender: TObject; Month: Integer; var MonthBoldInfo: Integer);\n"
      "begin MonthBoldInfo := 1; raise EConvertError.Create('bad month ' + IntToStr(Month)); end;\n"
      "procedure Expanding(Sender: TObject; Node: TObject; var AllowExpansion: Boolean);\n"
      "begin raise Exception.Create('no ' + TTreeNode(Node).Text); end;\n"
      "procedure InCode;\n"
      "begin try Form1.Tree1.Items[0].Expand(False); except WriteLn('caught ', ExceptionMessage); end; end;\n"
      "begin Form1.Calendar1.OnGetMonthInfo := @Info; Form1.Tree1.OnExpanding := @Expanding; end."));
  auto* calendar = qobject_cast<QCalendarWidget*>(WidgetOf(Calendar));
  calendar->setCurrentPage(2026, 7);
  // The procedure raises for any month, yet one message is expected, for June, the month before
  // the page shown.
  EXPECT_EQ(Recorder->Messages(), QStringList{QStringLiteral("bad month 6.")});
  auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(Tree));
  tree->expandItem(tree->topLevelItem(0));
  // An error counts as a refusal: AllowExpansion was never set to False, but the node must stay
  // collapsed.
  EXPECT_FALSE(Tree->Items()->Item(0)->Expanded());
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
  EXPECT_EQ(Recorder->Messages(), (QStringList{QStringLiteral("bad month 6."), QStringLiteral("no root.")}));
  // Here the error passes through Expand into the script's own except block. It prints the bare
  // message, without the full stop the shown ones end with, and the recorder still holds just the
  // two earlier messages.
  E.CallFunction(QStringLiteral("InCode"), {});
  EXPECT_EQ(Out, QStringLiteral("caught no root\n"));
  EXPECT_EQ(Recorder->Messages().size(), 2);
}

}  // namespace
