// The form loader over small forms.xml fixtures: what the main form and the further forms become,
// the start-up flags, the event wiring to the main form's relays, and the errors that end loading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <functional>
#include <memory>

#include "forms/FormLoader.h"
#include "forms/StartupFlags.h"
#include "forms/TAForm.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

namespace {

// A main form with a few relays, each recording that it ran; the relays it lacks stay unwired.
class TTestMainForm : public TAForm {
  // The class information this macro calls for is supplied by StaticClassInfo after the class,
  // where the relays are published by name.
  KELVAT_CLASS(TTestMainForm)
public:
  explicit TTestMainForm(TComponent* AOwner) : TAForm(AOwner) {}
  // Each relay adds its event and the sender's name to Calls, so one list shows which relays ran,
  // in what order and for which form, for example "show frmOrders".
  void OnDefaultShow(TObject* Sender) { Calls << QStringLiteral("show ") + Named(Sender); }
  void OnDefaultClick(TObject* Sender) { Calls << QStringLiteral("click ") + Named(Sender); }
  void OnDefaultClose(TObject* Sender, TCloseAction& Action) { Calls << QStringLiteral("close ") + Named(Sender); }
  QStringList Calls;

private:
  // Gives "?" for a null sender or one that is not a component, since dynamic_cast yields null in
  // both cases; a wrong sender then shows up in Calls instead of crashing the test.
  static QString Named(TObject* o) {
    auto* c = dynamic_cast<TComponent*>(o);
    return c ? c->Name() : QStringLiteral("?");
  }
};

// Publishes the relays under the names the loader has to find. The event test counts on OnKeyUp
// and OnDblClick having no relay here, so adding one would change what it proves. The static is
// built once, on the first call.
const TClassInfo& TTestMainForm::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTestMainForm>(QStringLiteral("TTestMainForm"), &TAForm::StaticClassInfo())
          .Method(QStringLiteral("OnDefaultShow"), &TTestMainForm::OnDefaultShow)
          .Method(QStringLiteral("OnDefaultClick"), &TTestMainForm::OnDefaultClick)
          .Method(QStringLiteral("OnDefaultClose"), &TTestMainForm::OnDefaultClose)
          .Build();
  return info;
}

// Stands in for the page control: ActivatePageTabs knows it by its class name and properties.
class TdbPageControl : public TComponent {
  KELVAT_CLASS(TdbPageControl)
public:
  explicit TdbPageControl(TComponent* AOwner) : TComponent(AOwner) {}
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int value) { FTabIndex = value; }
  int dbTabIndex() const { return FdbTabIndex; }
  void SetdbTabIndex(int value) { FdbTabIndex = value; }

private:
  int FTabIndex = 0;
  int FdbTabIndex = 0;
};

const TClassInfo& TdbPageControl::StaticClassInfo() {
  // Both indexes are published as integers because ActivatePageTabs is given just the form and has
  // to reach them by property name; renaming either one here breaks its test.
  static const TClassInfo info =
      TClassBuilder<TdbPageControl>(QStringLiteral("TdbPageControl"), &TComponent::StaticClassInfo())
          .Integer(QStringLiteral("TabIndex"), &TdbPageControl::TabIndex, &TdbPageControl::SetTabIndex)
          .Integer(QStringLiteral("dbTabIndex"), &TdbPageControl::dbTabIndex, &TdbPageControl::SetdbTabIndex)
          .Build();
  return info;
}

// KELVAT_FIXTURES must be a string literal, because it is joined with "/forms/" at compile time.
QString Fixture(const char* name) { return QStringLiteral(KELVAT_FIXTURES "/forms/") + QString::fromLatin1(name); }

class FormLoader : public ::testing::Test {
protected:
  // Runs once before the tests of this suite. argc and argv are static because QApplication keeps
  // referring to them for as long as it lives. Both application objects are made only if none
  // exists yet, and they stay alive after the suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "kelvat_forms_loader_test";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    if (!Application) Application = new TApplication(nullptr);
  }

  // The two flags are globals that outlive a test, so they go back to false here. The name,
  // caption and 731 by 472 size are the starting values that the test with no children expects to
  // find untouched.
  void SetUp() override {
    ScriptEnabled = false;
    DisableConnectDialog = false;
    FMain = new TTestMainForm(Application);
    FMain->SetName(QStringLiteral("frmMainKelvat"));
    FMain->SetCaption(QStringLiteral("resource caption"));
    FMain->SetClientWidth(731);
    FMain->SetClientHeight(472);
  }

  // The loop runs over a copy of the list, because deleting a component takes it out of its
  // owner's list. The main form is owned by the application object as well, so it goes too and
  // FMain must not be used again before the next SetUp.
  void TearDown() override {
    // Every form the loader made is owned by the application object.
    for (TComponent* c : QList<TComponent*>(Application->ComponentList()))
      if (dynamic_cast<TForm*>(c)) delete c;
  }

  // Null when no component has that name or when the one found is not a TAForm, so a plain TForm
  // is not found this way.
  TAForm* Form(const QString& name) const { return dynamic_cast<TAForm*>(Application->FindComponent(name)); }
  // The main form counts as well, so 1 means that the loader made no further form. Each comparison
  // adds 0 or 1.
  int FormCount() const {
    int n = 0;
    for (TComponent* c : Application->ComponentList()) n += dynamic_cast<TForm*>(c) != nullptr;
    return n;
  }
  // The message of the error that LoadForms raises, or an empty text when it raises none.
  QString LoadError(const char* fixture) {
    // Catches Exception and what derives from it; an error of another type leaves this method and
    // fails the test.
    try {
      LoadForms(FMain, Fixture(fixture));
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  TTestMainForm* FMain = nullptr;
};

// Border icon sets are bit masks joined with |, and 0 in the tables below means no icon at all.
// SysMin has to stand before SysMinMax, which is built from it.
const TBorderIcons SysMin = BorderIconSet(biSystemMenu) | BorderIconSet(biMinimize);
const TBorderIcons SysMinMax = SysMin | BorderIconSet(biMaximize);

TEST_F(FormLoader, NoChildrenLeavesTheMainFormAsItWas) {
  LoadForms(FMain, Fixture("empty-main.xml"));
  EXPECT_EQ(FMain->Name(), QStringLiteral("frmMainKelvat"));
  EXPECT_EQ(FMain->Caption(), QStringLiteral("resource caption"));
  EXPECT_EQ(FMain->ClientWidth(), 731);
  EXPECT_EQ(FMain->ClientHeight(), 472);
  // One form is the main form itself, so an empty document adds none.
  EXPECT_EQ(FormCount(), 1);
  EXPECT_FALSE(ScriptEnabled);
  EXPECT_FALSE(DisableConnectDialog);
}

TEST_F(FormLoader, OneChildConfiguresOnlyTheMainForm) {
  LoadForms(FMain, Fixture("one-form.xml"));
  // The first child renames the existing main form, from frmMainKelvat to frmContacts, instead of
  // creating a second one.
  EXPECT_EQ(FMain->Name(), QStringLiteral("frmContacts"));
  EXPECT_EQ(FMain->Caption(), QStringLiteral("Contacts & calls"));
  EXPECT_EQ(FMain->ClientWidth(), 500);
  EXPECT_EQ(FMain->ClientHeight(), 300);
  EXPECT_EQ(FMain->Position(), poDesigned);
  EXPECT_EQ(FMain->BorderIcons(), SysMin);
  EXPECT_EQ(FMain->dbOnShow(), QStringLiteral("ContactsShow"));
  EXPECT_EQ(FMain->dbOnClick(), QStringLiteral("ContactsClick"));
  // An event the form does not name reads as empty text; Qt treats a null and an empty QString as
  // equal here.
  EXPECT_EQ(FMain->dbOnClose(), QString());
  EXPECT_EQ(FormCount(), 1);
}

TEST_F(FormLoader, SizesBorderIconsAndTheSizingRule) {
  LoadForms(FMain, Fixture("sizes-and-borders.xml"));
  // Nine is the main form plus eight further ones, one for each row of the table; a new form in
  // the fixture needs a new row and a new count.
  EXPECT_EQ(FormCount(), 9);
  const struct {
    const char* Name;
    int ClientWidth;
    int ClientHeight;
    TFormBorderStyle Border;
    TBorderIcons Icons;
  } cases[] = {
      {"frmMain", 640, 480, bsSingle, SysMin},
      {"frmDefaultSize", 640, 480, bsSingle, SysMin},
      {"frmSized", 300, 200, bsSingle, SysMin},
      {"frmSystemMenuOnly", 640, 480, bsSingle, BorderIconSet(biSystemMenu)},
      {"frmUnknownIcon", 640, 480, bsSingle, 0},
      // The client area keeps its defined size under the final border.
      {"frmSizeableDialog", 320, 240, bsSizeable, SysMinMax},
      {"frmToolWin", 320, 240, bsSingle, SysMin},
      {"frmToolWinNotSizeable", 640, 480, bsSingle, SysMin},
      {"frmMonitor", 640, 480, bsSingle, SysMin},
  };
  for (const auto& c : cases) {
    // The main form is taken from its pointer and the others are looked up by name, which also
    // proves that the loader gave them their names and the application object as owner.
    TAForm* form = QLatin1String(c.Name) == QLatin1String("frmMain") ? FMain : Form(QString::fromLatin1(c.Name));
    // Ends the test on a missing form, because the lines after it dereference the pointer.
    ASSERT_NE(form, nullptr) << c.Name;
    EXPECT_EQ(form->ClientWidth(), c.ClientWidth) << c.Name;
    EXPECT_EQ(form->ClientHeight(), c.ClientHeight) << c.Name;
    EXPECT_EQ(form->BorderStyle(), c.Border) << c.Name;
    EXPECT_EQ(form->BorderIcons(), c.Icons) << c.Name;
    EXPECT_EQ(form->Position(), poScreenCenter) << c.Name;
    // Loading creates the further forms but does not show them.
    EXPECT_FALSE(form->Visible()) << c.Name;
  }
  EXPECT_EQ(Form(QStringLiteral("frmSized"))->Caption(), QStringLiteral("Sized"));
  EXPECT_FALSE(Form(QStringLiteral("frmSized"))->TabStop());
  // The further forms come in document order after the main form.
  EXPECT_EQ(Screen->FormList().indexOf(Form(QStringLiteral("frmDefaultSize"))) + 1,
            Screen->FormList().indexOf(Form(QStringLiteral("frmSized"))));
  // A further form's DefaultMonitor, ScriptEnabled and Directives are not read.
  EXPECT_EQ(GetPropText(Form(QStringLiteral("frmMonitor")), QStringLiteral("DefaultMonitor")),
            QStringLiteral("dmActiveForm"));
  EXPECT_FALSE(ScriptEnabled);
  EXPECT_FALSE(DisableConnectDialog);
}

TEST_F(FormLoader, LookAttributesBecomeTheFormsProperties) {
  LoadForms(FMain, Fixture("appearance.xml"));
  // The Form calls run while this table is being built, so it must come after LoadForms; before
  // that the further forms do not exist. A dotted name reaches into a nested property, as in
  // Constraints.MaxWidth.
  const struct {
    TAForm* Form;
    const char* Property;
    const char* Text;
  } cases[] = {
      {FMain, "AlphaBlend", "True"},
      {FMain, "AlphaBlendValue", "200"},
      {FMain, "AutoScroll", "True"},
      {FMain, "BiDiMode", "bdRightToLeft"},
      {FMain, "Constraints.MaxWidth", "900"},
      {FMain, "Constraints.MinHeight", "200"},
      {FMain, "TransparentColor", "True"},
      {FMain, "DefaultMonitor", "dmPrimary"},
      {Form(QStringLiteral("frmPlain")), "AlphaBlend", "False"},
      {Form(QStringLiteral("frmPlain")), "AlphaBlendValue", "255"},
      {Form(QStringLiteral("frmPlain")), "AutoScroll", "False"},
      {Form(QStringLiteral("frmPlain")), "PopupMode", "pmExplicit"},
      {Form(QStringLiteral("frmOpaque")), "BiDiMode", "bdLeftToRight"},
      {Form(QStringLiteral("frmOpaque")), "DefaultMonitor", "dmActiveForm"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.Form, nullptr) << c.Property;
    // Comparing as text lets one loop check booleans, numbers and enumeration values alike.
    EXPECT_EQ(GetPropText(c.Form, QString::fromLatin1(c.Property)), QString::fromLatin1(c.Text))
        << c.Form->Name().toStdString() << "." << c.Property;
  }
  // The window takes the opacity, the direction and, being sizeable, the limits less its frame.
  FMain->HandleNeeded();
  // HandleNeeded comes first so that the form has a window to ask about.
  QWidget* window = WidgetOf(FMain);
  ASSERT_NE(window, nullptr);
  // An AlphaBlendValue of 200 out of 255 is an opacity of about 0.784; the tolerance leaves room
  // for rounding.
  EXPECT_NEAR(window->windowOpacity(), 200 / 255.0, 0.01);
  EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
  // The constraint limits the whole form with its frame, while the widget's limit is for the area
  // inside it, so 900 loses the left and right frame widths.
  EXPECT_EQ(window->maximumWidth(), 900 - FMain->FrameLeft() - FMain->FrameRight());
  EXPECT_EQ(window->minimumHeight(), 200 - FMain->FrameTop() - FMain->FrameBottom());
  TAForm* opaque = Form(QStringLiteral("frmOpaque"));
  opaque->HandleNeeded();
  EXPECT_EQ(WidgetOf(opaque)->windowOpacity(), 1.0);
}

TEST_F(FormLoader, StartUpFlags) {
  const struct {
    const char* Fixture;
    bool Script;
    bool Disable;
  } cases[] = {
      {"script-disabled.xml", false, false},
      {"script-enabled.xml", true, true},
      {"script-directive-case.xml", true, false},  // the directive is case-sensitive
  };
  for (const auto& c : cases) {
    // The same main form is loaded again for each row, so the flags are cleared first. Otherwise
    // the true DisableConnectDialog of the second row could carry over into the third, which
    // expects false.
    ScriptEnabled = false;
    DisableConnectDialog = false;
    LoadForms(FMain, Fixture(c.Fixture));
    EXPECT_EQ(ScriptEnabled, c.Script) << c.Fixture;
    EXPECT_EQ(DisableConnectDialog, c.Disable) << c.Fixture;
  }
}

TEST_F(FormLoader, FormEventsReachTheMainFormsRelays) {
  QStringList ownClose;
  // Set before loading, so the test can tell whether the loader replaces a handler that is already
  // there.
  FMain->OnClose = [&](TObject*, TCloseAction&) { ownClose << QStringLiteral("own"); };
  LoadForms(FMain, Fixture("events.xml"));
  TAForm* orders = Form(QStringLiteral("frmOrders"));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->dbOnClose(), QStringLiteral("OrdersClose"));
  EXPECT_EQ(orders->dbOnKeyUp(), QStringLiteral("OrdersKeyUp"));

  // The close event takes its action by reference, so it needs a variable.
  TCloseAction action = caHide;
  ASSERT_TRUE(FMain->OnClose);
  FMain->OnClose(FMain, action);  // the main form keeps its own close handler
  ASSERT_TRUE(orders->OnClose);
  orders->OnClose(orders, action);
  // Checked before the calls below, so a missing handler is reported as a failed assertion.
  ASSERT_TRUE(FMain->OnShow && orders->OnShow && FMain->OnClick && orders->OnClick);
  FMain->OnShow(FMain);
  orders->OnShow(orders);
  orders->OnClick(orders);
  EXPECT_EQ(ownClose, QStringList{QStringLiteral("own")});
  // The main form's close is absent because its own handler took it. The other entries carry the
  // name of the form that raised the event, although the relays belong to the main form.
  EXPECT_EQ(FMain->Calls, (QStringList{"close frmOrders", "show frmMain", "show frmOrders", "click frmOrders"}));
  // A relay the main form does not publish leaves its event without a handler.
  EXPECT_FALSE(orders->OnKeyUp);
  EXPECT_FALSE(FMain->OnDblClick);
}

TEST_F(FormLoader, ErrorsNameTheFileAndTheFormAndKeepWhatWasMade) {
  // Takes the name frmKelvatAbout in advance, so that the row with the fixed dialog name runs into
  // a component that already has it.
  auto* about = new TForm(Application);
  about->SetName(QStringLiteral("frmKelvatAbout"));
  const struct {
    const char* Fixture;
    const char* Form;      // named in the message; empty for errors of the document
    const char* Fragment;  // what went wrong
    QStringList Made;      // further forms that exist after the error
  } cases[] = {
      {"duplicate-name.xml", "frmOrders", "frmOrders", {"frmOrders"}},
      {"fixed-dialog-name.xml", "frmKelvatAbout", "frmKelvatAbout", {}},
      {"invalid-name.xml", "frm-Orders", "frm-Orders", {}},
      {"stray-text.xml", "#text", "leftover words", {}},
      {"malformed.xml", "", "not well-formed XML at line 3", {}},
      {"no-such-file.xml", "", "does not exist", {}},
  };
  for (const auto& c : cases) {
    // An empty message means that no error was raised, which fails the row at the next line.
    const QString message = LoadError(c.Fixture);
    ASSERT_FALSE(message.isEmpty()) << c.Fixture;
    EXPECT_TRUE(message.startsWith(QDir::toNativeSeparators(Fixture(c.Fixture)))) << message.toStdString();
    if (*c.Form) {
      EXPECT_TRUE(message.contains(QStringLiteral("form \"%1\"").arg(QString::fromLatin1(c.Form))))
          << message.toStdString();
    }
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.Fragment))) << message.toStdString();
    for (const QString& made : c.Made) EXPECT_NE(Form(made), nullptr) << c.Fixture << " " << made.toStdString();
    // A form called frmAfter would show that loading went on past the error.
    EXPECT_EQ(Form(QStringLiteral("frmAfter")), nullptr) << c.Fixture;
    // gtest calls these two once per test, so each row renews the forms by hand; names left from
    // one row could clash in the next. TearDown deletes the about form as well, so it is made
    // again.
    TearDown();
    SetUp();
    about = new TForm(Application);
    about->SetName(QStringLiteral("frmKelvatAbout"));
  }
}

TEST_F(FormLoader, ActivatePageTabsSelectsEachPageControlsStartingTab) {
  auto* first = new TdbPageControl(FMain);
  auto* second = new TdbPageControl(FMain);
  // A plain component without either index property, which ActivatePageTabs has to pass over.
  auto* other = new TComponent(FMain);
  first->SetdbTabIndex(2);
  second->SetTabIndex(3);  // a dbTabIndex of 0 selects the first tab again
  // The first control moves from tab 0 to its dbTabIndex of 2, and the second goes from 3 back to
  // 0.
  ActivatePageTabs(FMain);
  EXPECT_EQ(first->TabIndex(), 2);
  EXPECT_EQ(second->TabIndex(), 0);
  delete other;
}

}  // namespace
