// The widget bridge of particular controls: mouse clicks reach only the control under the
// pointer, page changes can be refused, images are placed by Stretch/Proportional/Center,
// link labels report links without opening them, timers tick, only controls of their own colour
// fill their background, and what a panel's canvas draws shows on the panel under its children.
#include "VclTestSupport.h"

#include "platform/vcl/ButtonedEdit.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

namespace {

// Each test gets a form with a client area of 400 by 300 that is not shown yet, so it can check
// what happens before Show as well as after. The form belongs to Application and the fixture never
// deletes it; the base TearDown deletes the forms Screen still lists.
class Widgets : public TVclTest {
protected:
  // The base goes first because it creates the QApplication and installs the recorder, which must
  // be there before a form is made.
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TForm(Application);
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
  }
  // Sends a left press and release straight to w, with no hit test on the way, so the caller
  // chooses the receiving widget and gives the point in its coordinates. sendEvent delivers at
  // once and takes no ownership, so the events may live on the stack and handlers have run by the
  // time Click returns. The release passes NoButton as the buttons still held.
  void Click(QWidget* w, QPoint at) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  }
  TForm* Form = nullptr;
};

TEST_F(Widgets, MouseEventsReachOnlyTheControlUnderThePointer) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  auto* label = new TLabel(Form);
  label->SetParent(panel);
  // With automatic sizing off, the label keeps its 50 by 20 bounds despite having no caption, and
  // the point 5,5 used below lies inside it.
  label->SetAutoSize(false);
  label->SetBounds(20, 20, 50, 20);
  QStringList log;
  panel->OnClick = [&](TObject*) { log << QStringLiteral("panel click"); };
  panel->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    log << QStringLiteral("panel down %1 %2 %3,%4").arg(int(b)).arg(s).arg(x).arg(y);
  };
  label->OnClick = [&](TObject*) { log << QStringLiteral("label click"); };
  Form->Show();
  Click(WidgetOf(label), QPoint(5, 5));
  Click(WidgetOf(panel), QPoint(150, 60));
  // The click on the label leaves one entry, so the panel beneath it heard neither the press nor
  // the click. The panel's own press comes before its click, with 0 for the left button, 8 for the
  // shift state and the point relative to the panel.
  EXPECT_EQ(log, (QStringList{"label click", "panel down 0 8 150,60", "panel click"}));
}

// A control that asks for its window before its form has one gets the one its form makes with
// the rest: no second window is left in the parent to outlive the control (run under ASan).
TEST_F(Widgets, AWindowAskedForBeforeItsFormsIsMadeOnce) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  auto* edit = new TEdit(panel);
  edit->SetParent(panel);
  // The form has not been shown here, so the edit asks for its window before the form makes the
  // others.
  edit->HandleNeeded();
  ASSERT_NE(WidgetOf(edit), nullptr);
  // findChildren searches the whole subtree, so a second line edit left anywhere under the panel
  // would raise the count.
  EXPECT_EQ(WidgetOf(panel)->findChildren<QLineEdit*>().size(), 1);
  // The edit is deleted before the form so that a leftover window would still be in the panel when
  // its control is gone.
  delete edit;
  delete Form;
  // The base TearDown finds forms through Screen and not through this pointer, so deleting the
  // form early is allowed; clearing it leaves no dangling member.
  Form = nullptr;
}

// Drawing on a panel's canvas shows on the panel, under its children, and stays when the panel
// grows; the panel frees its drawing with itself (run under ASan).
TEST_F(Widgets, APanelsCanvasDrawsOnThePanelUnderItsChildren) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  panel->SetBevelOuter(bvNone);
  auto* edit = new TEdit(panel);
  edit->SetParent(panel);
  // The edit covers x from 100 to 199 and y from 0 to 29, so it overlaps the right part of the
  // rectangle drawn below. The point 120,20 lies in both, and 20,20 only in the rectangle.
  edit->SetBounds(100, 0, 100, 30);
  Form->Show();
  TCanvas* canvas = panel->Canvas();
  canvas->Brush()->SetColor(clRed);
  // Pen and brush share one colour, so the outline cannot differ from the filling.
  canvas->Pen()->SetColor(clRed);
  canvas->Rectangle(0, 0, 150, 50);
  EXPECT_EQ(canvas->Pixels(20, 20), clRed);
  // grab renders the widget together with its children, while Pixels asks the canvas. Each call
  // takes a new picture, so later checks see the state after the resize.
  const auto shown = [&](int x, int y) { return WidgetOf(panel)->grab().toImage().pixelColor(x, y); };
  EXPECT_EQ(shown(20, 20), QColor(Qt::red));
  EXPECT_NE(shown(120, 20), QColor(Qt::red)) << "the edit lies over the drawing";
  // This point is inside the panel but below the rectangle, which ends at y 50.
  EXPECT_NE(shown(20, 70), QColor(Qt::red));

  panel->SetBounds(10, 10, 300, 150);
  // The square lies outside the old 200 by 100 area, so it can show only if the drawing surface
  // grew with the panel. The brush is still red from before.
  canvas->FillRect(250, 120, 260, 130);
  EXPECT_EQ(shown(20, 20), QColor(Qt::red));
  EXPECT_EQ(shown(255, 125), QColor(Qt::red));
  delete panel;
}

// A control taking its parent's colour lets the parent's background show through; one given a
// colour of its own fills with it.
TEST_F(Widgets, OnlyAControlOfItsOwnColourFillsItsBackground) {
  auto* pages = new TPageControl(Form);
  pages->SetParent(Form);
  pages->SetBounds(0, 0, 380, 280);
  auto* sheet = new TTabSheet(Form);
  sheet->SetPageControl(pages);
  auto* box = new TGroupBox(Form);
  box->SetParent(sheet);
  box->SetBounds(8, 8, 300, 200);
  auto* check = new TCheckBox(Form);
  check->SetParent(box);
  check->SetBounds(10, 30, 150, 17);
  Form->Show();
  // The three are nested in one another and none was given a colour, so the rule is checked
  // through several levels of parents.
  for (TWinControl* c : std::initializer_list<TWinControl*>{sheet, box, check}) {
    EXPECT_TRUE(c->ParentColor());
    EXPECT_FALSE(WidgetOf(c)->autoFillBackground()) << c->ClassName().toStdString();
  }
  // The colour is set after Show, so a window that already exists has to take up the change.
  check->SetColor(clYellow);
  EXPECT_TRUE(WidgetOf(check)->autoFillBackground());
}

// DropDown opens a shown picker's calendar as the F4 key does; a time picker has none to open.
TEST_F(Widgets, DropDownOpensTheCalendarOfAShownDatePicker) {
  for (TDateTimeKind kind : {dtkDate, dtkTime}) {
    SCOPED_TRACE(int(kind));
    auto* picker = new TDateTimePicker(Form);
    picker->SetParent(Form);
    picker->SetKind(kind);
    int drops = 0;
    picker->OnDropDown = [&](TObject*) { ++drops; };
    picker->DropDown();  // no window yet: nothing to open
    Form->Show();
    picker->DropDown();
    EXPECT_EQ(QApplication::activePopupWidget() != nullptr, kind == dtkDate);
    // A popup left open would still be the active one in the next turn, and the time picker would
    // seem to have opened it.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The call made before Show must not count, so the date picker reports one drop and not two.
    EXPECT_EQ(drops, kind == dtkDate ? 1 : 0);
    // Hiding the form lets the next picker also meet its first DropDown before the form is shown.
    Form->Hide();
    delete picker;
  }
}

// A form's mouse points are in its client area, under its menu bar.
TEST_F(Widgets, FormMousePointsAreInItsClientArea) {
  auto* menu = new TMainMenu(Form);
  auto* file = new TMenuItem(Form);
  file->SetCaption(QStringLiteral("File"));
  menu->Items()->Add(file);
  Form->SetMenu(menu);
  QStringList log;
  Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log << QStringLiteral("%1,%2").arg(x).arg(y);
  };
  Form->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log << QStringLiteral("%1,%2").arg(x).arg(y);
  };
  Form->Show();
  auto* bar = WidgetOf(Form)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // With a bar of no height, form and client coordinates would agree and the check at the end
  // would prove nothing.
  ASSERT_GT(bar->height(), 0);
  // The point is taken in the form widget's coordinates, bar included. With a bar 20 high it would
  // be 30,32, which mapFrom turns into 30,12 in a client widget that starts right under the bar.
  QWidget* client = WidgetOf(Form)->childAt(QPoint(30, bar->height() + 12));
  ASSERT_NE(client, nullptr);
  Click(client, client->mapFrom(WidgetOf(Form), QPoint(30, bar->height() + 12)));
  EXPECT_EQ(log, (QStringList{"30,12", "30,12"}));
}

TEST_F(Widgets, MenuBarFollowsTheItemTreeAndReportsChoices) {
  auto* menu = new TMainMenu(Form);
  auto* file = new TMenuItem(Form);
  file->SetCaption(QStringLiteral("File"));
  auto* close = new TMenuItem(Form);
  close->SetCaption(QStringLiteral("Close"));
  auto* options = new TMenuItem(Form);
  options->SetCaption(QStringLiteral("Options"));
  menu->Items()->Add(file);
  menu->Items()->Add(options);
  file->Add(close);
  Form->SetMenu(menu);
  int clicks = 0;
  close->OnClick = [&](TObject*) { ++clicks; };
  Form->Show();
  auto* bar = WidgetOf(Form)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_TRUE(bar->isVisible());
  // The path follows the item tree: the first entry of the bar is File, and the first entry of its
  // menu is Close.
  QAction* closeAction = bar->actions().at(0)->menu()->actions().at(0);
  closeAction->trigger();
  EXPECT_EQ(clicks, 1);
  close->SetCaption(QStringLiteral("Quit"));
  // The action is looked up again instead of using closeAction, so the check does not depend on
  // the old action surviving the caption change.
  EXPECT_EQ(bar->actions().at(0)->menu()->actions().at(0)->text(), QStringLiteral("Quit"));
  options->SetVisible(false);  // as the settings hide entries at start-up
  // A hidden item keeps its action, and so its index in the bar; only the visibility changes.
  EXPECT_FALSE(bar->actions().at(1)->isVisible());
  const int clientHeight = Form->ClientHeight();
  // Options is hidden already, so this was the last visible top entry. Close is still visible
  // itself but lies under File and does not keep the bar open.
  file->SetVisible(false);  // no visible entry left: the bar gives its room back
  EXPECT_EQ(Form->ClientHeight(), clientHeight + 20);
}

TEST_F(Widgets, PageChangesByTheUserMayBeRefused) {
  auto* pages = new TPageControl(Form);
  pages->SetParent(Form);
  QList<TTabSheet*> sheets;
  for (const char* caption : {"General", "Details", "Notes"}) {
    auto* sheet = new TTabSheet(Form);
    sheet->SetCaption(QString::fromUtf8(caption));
    sheet->SetPageControl(pages);
    sheets << sheet;
  }
  // The first sheet became active by being added; nothing selected it.
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  bool allow = false;
  int changes = 0;
  pages->OnChanging = [&](TObject*, bool& allowChange) { allowChange = allow; };
  pages->OnChange = [&](TObject*) { ++changes; };
  // OnChanging clears the flag, so the page stays, and OnChange stays silent too: the count below
  // reaches only 1 after the allowed change.
  pages->UserSelectTab(2);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  allow = true;
  sheets[1]->SetTabVisible(false);
  pages->UserSelectTab(1);  // the second visible tab is now "Notes"
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_TRUE(sheets[2]->Visible());
  pages->SetActivePageIndex(0);  // in code: no events
  EXPECT_EQ(changes, 1);
  Form->Show();
  auto* bar = WidgetOf(pages)->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->tabText(1), QStringLiteral("Notes"));
  EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());
  // Details comes next in order but its tab is hidden, so Notes is chosen. sheets[0] dangles from
  // here on and must not be used.
  delete sheets[0];  // the next page takes over
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
}

TEST_F(Widgets, ImagesArePlacedByStretchProportionalAndCenter) {
  auto* image = new TImage(Form);
  // The image gets no parent: DestRect is worked out from bounds and picture without a window.
  image->SetBounds(0, 0, 100, 50);
  QImage picture(200, 50, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  image->Picture()->SetImage(picture);
  struct TCase {
    bool Stretch, Proportional, Center;
    QRect Expected;
  } cases[] = {
      {false, false, false, QRect(0, 0, 200, 50)}, {true, false, false, QRect(0, 0, 100, 50)},
      {false, true, false, QRect(0, 0, 100, 25)},  // Proportional alone only shrinks
      {true, true, true, QRect(0, 12, 100, 25)},   {false, false, true, QRect(-50, 0, 200, 50)},
  };
  // Fitting 200 by 50 into 100 by 50 in proportion takes the smaller scale, 0.5, which gives 100
  // by 25. Centring that leaves 25 rows, and half of them rounds down to a top of 12. Centring the
  // unscaled picture gives a left of (100 - 200) / 2 = -50.
  for (const TCase& c : cases) {
    image->SetStretch(c.Stretch);
    image->SetProportional(c.Proportional);
    image->SetCenter(c.Center);
    EXPECT_EQ(image->DestRect(), c.Expected) << c.Stretch << c.Proportional << c.Center;
  }
  // The file does not exist, yet the error expected is about the extension, so the extension has
  // to be judged before a missing file is reported.
  const QString missing = QStringLiteral("/nonexistent/picture.tiff");
  try {
    image->Picture()->LoadFromFile(missing);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unknown picture file extension (.tiff)"));
  }
}

TEST_F(Widgets, LinkLabelsReportLinksAndShowOtherMarkupAsText) {
  auto* link = new TLinkLabel(Form);
  link->SetParent(Form);
  link->SetCaption(QStringLiteral("See <a href=\"https://example.org/a\">the site</a> or <b>x</b> <a>Help</a>"));
  // An anchor without an href is reported by its text, here Help.
  EXPECT_EQ(link->Links(), (QStringList{"https://example.org/a", "Help"}));
  EXPECT_EQ(link->PlainText(), QStringLiteral("See the site or <b>x</b> Help"));
  QString clicked;
  // Starts as another type than the one expected, so sltURL can only come from the event.
  TSysLinkType kind = sltID;
  link->OnLinkClick = [&](TObject*, const QString& l, TSysLinkType t) {
    clicked = l;
    kind = t;
  };
  Form->Show();
  auto* label = qobject_cast<QLabel*>(WidgetOf(link));
  ASSERT_NE(label, nullptr);
  // Qt would otherwise open the link itself instead of emitting linkActivated.
  EXPECT_FALSE(label->openExternalLinks());
  // The label shows rich text, so markup other than anchors must be escaped to appear as typed.
  EXPECT_TRUE(label->text().contains(QStringLiteral("&lt;b&gt;")));
  label->linkActivated(QStringLiteral("https://example.org/a"));
  EXPECT_EQ(clicked, QStringLiteral("https://example.org/a"));
  EXPECT_EQ(kind, sltURL);
}

TEST_F(Widgets, ButtonedEditShowsItsButtonsFromTheImagesAndReportsTheirClicks) {
  auto* images = new TImageList(Form);
  // The list order gives the indexes used below: 0 red, 1 green, 2 blue.
  for (Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue}) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    images->Add(image);
  }
  auto* edit = new TButtonedEdit(Form);
  edit->SetParent(Form);
  QStringList clicks;
  edit->OnLeftButtonClick = [&](TObject*) { clicks << QStringLiteral("left"); };
  edit->OnRightButtonClick = [&](TObject*) { clicks << QStringLiteral("right"); };
  edit->RightButton()->SetVisible(true);
  edit->RightButton()->SetImageIndex(0);
  edit->RightButton()->SetHotImageIndex(1);
  edit->RightButton()->SetDisabledImageIndex(2);
  edit->LeftButton()->SetImageIndex(0);  // not Visible: it stays hidden
  // The list arrives after the indexes are set, so the buttons must work out their pictures again
  // at this point.
  edit->SetImages(images);
  Form->Show();
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
  ASSERT_NE(line, nullptr);
  QAction* left = nullptr;
  QAction* right = nullptr;
  // The conditional picks which pointer is assigned: an action with Left in its object name goes
  // to left, and one without it to right.
  for (QAction* a : line->actions()) (a->objectName().contains(QLatin1String("Left")) ? left : right) = a;
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_FALSE(left->isVisible());
  EXPECT_TRUE(right->isVisible());
  // Samples the middle of the icon; the normal, active and disabled modes should show the normal,
  // hot and disabled image.
  auto colorOf = [&](QIcon::Mode mode) { return right->icon().pixmap(16, 16, mode).toImage().pixelColor(8, 8); };
  EXPECT_EQ(colorOf(QIcon::Normal), QColor(Qt::red));
  EXPECT_EQ(colorOf(QIcon::Active), QColor(Qt::green));
  EXPECT_EQ(colorOf(QIcon::Disabled), QColor(Qt::blue));
  right->trigger();
  left->trigger();  // a hidden button takes no click
  edit->RightButton()->SetEnabled(false);
  EXPECT_FALSE(right->isEnabled());
  // A click made in code adds nothing either: the right button is disabled and the left one is
  // hidden.
  edit->ButtonClick(false);
  EXPECT_EQ(clicks, QStringList{"right"});
  // Without its image list the buttons have nothing to show.
  delete images;
  // The edit must drop its pointer when the list dies, or it would go on using a freed object.
  EXPECT_EQ(edit->Images(), nullptr);
  EXPECT_FALSE(right->isVisible());
}

TEST_F(Widgets, ToolBarLaysOutItsButtonsAndTheyClickCheckAndGroup) {
  auto* images = new TImageList(Form);
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  images->Add(image);
  auto* bar = new TToolBar(Form);
  bar->SetParent(Form);
  bar->SetImages(images);
  QStringList clicks;
  // The place is set before the parent, so the bar already knows it when the button arrives. The
  // handler copies the caption pointer, which stays valid because the captions are string
  // literals, but refers to the local click list.
  auto add = [&](const char* caption, TToolButtonStyle style, int left) {
    auto* b = new TToolButton(Form);
    b->SetCaption(QString::fromLatin1(caption));
    b->SetStyle(style);
    b->SetLeft(left);
    b->SetParent(bar);
    b->OnClick = [&clicks, caption](TObject*) { clicks << QString::fromLatin1(caption); };
    return b;
  };
  // Placed out of order: the bar orders them by their places.
  TToolButton* save = add("Save", tbsButton, 0);
  TToolButton* gap = add("", tbsSeparator, 30);
  gap->SetWidth(8);
  TToolButton* bold = add("Bold", tbsCheck, 40);
  TToolButton* left = add("Left", tbsCheck, 70);
  TToolButton* right = add("Right", tbsCheck, 80);
  left->SetGrouped(true);
  right->SetGrouped(true);
  save->SetImageIndex(0);
  EXPECT_EQ(bar->Align(), alTop);
  EXPECT_EQ(bar->Width(), Form->ClientWidth());
  // The places given above decide only the order. Buttons turn out 23 wide and the separator keeps
  // its 8, so the lefts run 0, 0 + 23 = 23, 23 + 8 = 31, 31 + 23 = 54 and 54 + 23 = 77.
  EXPECT_EQ((QList<int>{save->Left(), gap->Left(), bold->Left(), left->Left(), right->Left()}),
            (QList<int>{0, 23, 31, 54, 77}));
  EXPECT_EQ(right->Height(), 22);

  Form->Show();
  auto* saveWidget = qobject_cast<QToolButton*>(WidgetOf(save));
  ASSERT_NE(saveWidget, nullptr);
  EXPECT_FALSE(saveWidget->icon().isNull());
  // The caption is set, but the bar shows none until SetShowCaptions, which must also reach
  // windows already made.
  EXPECT_TRUE(saveWidget->text().isEmpty());
  bar->SetShowCaptions(true);
  EXPECT_EQ(saveWidget->text(), QStringLiteral("Save"));

  saveWidget->click();
  qobject_cast<QToolButton*>(WidgetOf(bold))->click();
  EXPECT_TRUE(bold->Down());
  // The first click came through the widget and this one through the control; both must toggle the
  // same Down state.
  bold->Click();
  EXPECT_FALSE(bold->Down());
  left->Click();
  right->Click();  // one of a group stays down
  EXPECT_FALSE(left->Down());
  EXPECT_TRUE(right->Down());
  // Clicking the button that is already down does not release it, so the group never ends up with
  // none down.
  right->Click();
  EXPECT_TRUE(right->Down());
  EXPECT_TRUE(qobject_cast<QToolButton*>(WidgetOf(right))->isChecked());
  // Every click is reported, also the last one, which changed no state.
  EXPECT_EQ(clicks, (QStringList{"Save", "Bold", "Bold", "Left", "Right", "Right"}));
}

TEST_F(Widgets, TimersTickWhileEnabled) {
  auto* timer = new TTimer(Form);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    // The timer is switched off from inside its own handler, so that has to work while a tick is
    // being handled.
    if (++ticks == 2) timer->SetEnabled(false);
  };
  // At 5 ms about 60 ticks would fit into the 300 ms of waiting, so a count of exactly 2 shows
  // that disabling stopped the timer.
  timer->SetInterval(5);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
