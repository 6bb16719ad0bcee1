// Geometry: the anchor rules when a parent changes size, alignment, and a form's client area.
#include "VclTestSupport.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <QWidget>

namespace {

class Layout : public TVclTest {};

TEST_F(Layout, AnchorsFollowTheParentsNewSize) {
  struct TCase {
    const char* Anchors;
    QRect Expected;  // after the parent grows from 400x300 to 500x360
  } cases[] = {
      {"[akLeft,akTop]", QRect(100, 50, 80, 20)},
      {"[akLeft,akTop,akRight]", QRect(100, 50, 180, 20)},
      {"[akTop,akRight]", QRect(200, 50, 80, 20)},
      {"[akLeft,akBottom]", QRect(100, 110, 80, 20)},
      {"[akLeft,akTop,akRight,akBottom]", QRect(100, 50, 180, 80)},
      // No horizontal anchor: the centre keeps its proportion (140 of 400 -> 175 of 500).
      {"[akTop]", QRect(135, 50, 80, 20)},
      {"[]", QRect(135, 62, 80, 20)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Anchors);
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    auto* child = new TPanel(nullptr);
    child->SetParent(&parent);
    child->SetBounds(100, 50, 80, 20);
    SetPropText(child, QStringLiteral("Anchors"), QString::fromUtf8(c.Anchors));
    parent.SetBounds(0, 0, 500, 360);
    EXPECT_EQ(child->BoundsRect(), c.Expected);
    parent.SetBounds(0, 0, 400, 300);  // and back, without drift
    EXPECT_EQ(child->BoundsRect(), QRect(100, 50, 80, 20));
  }
}

TEST_F(Layout, AnchorsMeasureFromTheSizesLeftByTheLoader) {
  TPanel parent(nullptr);
  parent.BeginLoading();
  auto* child = new TPanel(nullptr);
  child->SetParent(&parent);
  child->SetBounds(10, 10, 50, 20);
  child->SetAnchors(AnchorSet(akTop) | AnchorSet(akRight));
  parent.SetBounds(0, 0, 300, 200);  // the parent gets its size after its children
  EXPECT_EQ(child->Left(), 10);
  parent.EndLoading();
  parent.SetWidth(350);
  EXPECT_EQ(child->Left(), 60);
}

TEST_F(Layout, LabelsTakeTheirSizeOnceTheFormIsLoaded) {
  auto* form = new TForm(Application);
  form->BeginLoading();
  auto* sized = new TLabel(form);
  sized->SetParent(form);
  sized->SetBounds(8, 8, 200, 40);
  sized->SetCaption(QStringLiteral("Name"));
  auto* fixed = new TLabel(form);
  fixed->SetParent(form);
  fixed->SetCaption(QStringLiteral("Fixed"));
  fixed->SetAutoSize(false);  // read after the caption: the designer's size stays
  fixed->SetBounds(8, 60, 200, 40);
  EXPECT_EQ(sized->Width(), 200);
  form->EndLoading();
  EXPECT_LT(sized->Width(), 200);
  EXPECT_GT(sized->Width(), 10);
  EXPECT_EQ(fixed->BoundsRect(), QRect(8, 60, 200, 40));
}

TEST_F(Layout, AlignedControlsShareTheClientArea) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  parent.SetBevelOuter(bvNone);
  auto make = [&](TAlign align, int size) {
    auto* p = new TPanel(nullptr);
    p->SetParent(&parent);
    p->SetBounds(0, 0, size, size);
    p->SetAlign(align);
    return p;
  };
  TPanel* top = make(alTop, 30);
  TPanel* bottom = make(alBottom, 20);
  TPanel* left = make(alLeft, 40);
  TPanel* client = make(alClient, 1);
  EXPECT_EQ(top->BoundsRect(), QRect(0, 0, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), QRect(0, 180, 300, 20));
  EXPECT_EQ(left->BoundsRect(), QRect(0, 30, 40, 150));
  EXPECT_EQ(client->BoundsRect(), QRect(40, 30, 260, 150));
  parent.SetBounds(0, 0, 400, 260);
  EXPECT_EQ(client->BoundsRect(), QRect(40, 30, 360, 210));
  top->SetVisible(false);  // a hidden control gives its room back
  EXPECT_EQ(left->BoundsRect(), QRect(0, 0, 40, 240));
}

TEST_F(Layout, FormClientAreaIsInsideItsFrameAndMenu) {
  auto* form = new TForm(Application);
  form->SetClientWidth(731);
  form->SetClientHeight(472);
  EXPECT_EQ(form->ClientWidth(), 731);
  EXPECT_EQ(form->ClientHeight(), 472);
  EXPECT_GT(form->Width(), 731);
  const int height = form->Height();
  auto* menu = new TMainMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption(QStringLiteral("File"));
  menu->Items()->Add(item);
  form->SetMenu(menu);
  // A menu takes its room from the client area; the window keeps its size.
  EXPECT_EQ(form->Height(), height);
  EXPECT_EQ(form->ClientHeight(), 472 - form->MenuHeight());
  form->SetBorderStyle(bsNone);
  EXPECT_EQ(form->ClientWidth(), 731);
  EXPECT_EQ(form->Width(), 731);
  // The widget has the client area's size once shown.
  form->Show();
  ASSERT_NE(TWidgetBridge::ClientWidget(form), nullptr);
  EXPECT_EQ(TWidgetBridge::ClientWidget(form)->size(), QSize(731, form->ClientHeight()));
}

TEST_F(Layout, ControlsAreWidgetsOfTheirParentOnceShown) {
  auto* form = new TForm(Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(5, 6, 100, 50);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  edit->SetBounds(3, 4, 60, 21);
  EXPECT_EQ(WidgetOf(edit), nullptr);  // no widget before the form needs one
  form->Show();
  ASSERT_NE(WidgetOf(edit), nullptr);
  EXPECT_EQ(WidgetOf(edit)->parentWidget(), WidgetOf(panel));
  EXPECT_EQ(WidgetOf(edit)->geometry(), QRect(3, 4, 60, 21));
  edit->SetVisible(false);
  EXPECT_FALSE(WidgetOf(edit)->isVisible());
  auto* late = new TButton(form);  // parented after the form has its window
  late->SetParent(form);
  EXPECT_NE(WidgetOf(late), nullptr);
  EXPECT_TRUE(WidgetOf(late)->isVisible());
}

}  // namespace

TEST_F(Layout, ConstraintsLimitTheSizeAndZeroMeansNoLimit) {
  auto* form = new TForm(Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 50);
  TSizeConstraints* limits = panel->Constraints();
  limits->SetMaxWidth(80);  // the control's size breaks the new limit: it gives way
  EXPECT_EQ(panel->Width(), 80);
  limits->SetMinHeight(60);
  EXPECT_EQ(panel->Height(), 60);
  struct TCase {
    int Width, Height, ExpectedWidth, ExpectedHeight;
  } cases[] = {{10, 10, 10, 60}, {500, 500, 80, 500}, {70, 61, 70, 61}};
  for (const TCase& c : cases) {
    panel->SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(panel->Width(), c.ExpectedWidth);
    EXPECT_EQ(panel->Height(), c.ExpectedHeight);
  }
  limits->SetMinWidth(90);  // a maximum below the minimum gives way to it
  EXPECT_EQ(panel->Width(), 90);
  SetPropText(panel, QStringLiteral("Constraints.MaxWidth"), QStringLiteral("0"));
  SetPropText(panel, QStringLiteral("Constraints.MinWidth"), QStringLiteral("0"));
  panel->SetWidth(400);
  EXPECT_EQ(panel->Width(), 400);
  // Aligned children are held to their limits too.
  auto* client = new TPanel(form);
  client->SetParent(form);
  client->Constraints()->SetMaxHeight(40);
  client->SetAlign(alClient);
  EXPECT_EQ(client->Height(), 40);
}
