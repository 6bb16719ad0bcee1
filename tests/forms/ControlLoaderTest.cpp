// The control loader over small forms.xml fragments: which element names make which class, where
// children go, the attributes every control shares, the tab order and the wiring of events to the
// main form's relays.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "forms/ControlLoader.h"
#include "forms/TAForm.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbEdit.h"
#include "forms/TdbPanel.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"

namespace {

// A main form publishing a few of the relays, each recording its sender; the others are missing,
// as they are while the shell does not publish them.
class TRelayForm : public TAForm {
  // Declares the StaticClassInfo that is defined below the class, through which the loader can
  // find the relays by name.
  KELVAT_CLASS(TRelayForm)
public:
  explicit TRelayForm(TComponent* AOwner) : TAForm(AOwner) {}
  // Each relay records its own published name, so a test can tell from Calls which relay an event
  // was wired to and which control sent it.
  void OnButtonClick(TObject* Sender) { Record(QStringLiteral("OnButtonClick"), Sender); }
  void OnDefaultEnter(TObject* Sender) { Record(QStringLiteral("OnDefaultEnter"), Sender); }
  void OnEditChange(TObject* Sender) { Record(QStringLiteral("OnEditChange"), Sender); }
  // The key code goes into the record too, so a test sees that the key arrived along with the
  // sender.
  void OnDefaultKeyDown(TObject* Sender, quint16& Key, TShiftState) {
    Record(QStringLiteral("OnDefaultKeyDown %1").arg(Key), Sender);
  }
  QStringList Calls;

private:
  // An entry reads "relay sender", for example "OnButtonClick bSave". A sender that is no
  // component, or a null one, is written as "?".
  void Record(const QString& relay, TObject* sender) {
    auto* c = dynamic_cast<TComponent*>(sender);
    Calls << relay + QLatin1Char(' ') + (c ? c->Name() : QStringLiteral("?"));
  }
};

// Only methods listed here can be found by name. Adding a relay to the class without a row here
// leaves it invisible to the wiring, and the tests for unwired events rely on such gaps.
const TClassInfo& TRelayForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRelayForm>(QStringLiteral("TRelayForm"), &TAForm::StaticClassInfo())
                                     .Method(QStringLiteral("OnButtonClick"), &TRelayForm::OnButtonClick)
                                     .Method(QStringLiteral("OnDefaultEnter"), &TRelayForm::OnDefaultEnter)
                                     .Method(QStringLiteral("OnEditChange"), &TRelayForm::OnEditChange)
                                     .Method(QStringLiteral("OnDefaultKeyDown"), &TRelayForm::OnDefaultKeyDown)
                                     .Build();
  return info;
}

// Each test loads a fragment onto a fresh main form and then looks its controls up by name. The
// form both holds the top-level controls and publishes the relays.
class ControlLoader : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // and not locals of this function.
    static int argc = 1;
    static char arg0[] = "kelvat_forms_control_loader_test";
    static char* argv[] = {arg0, nullptr};
    // A process may have only one application object, so an existing one is reused.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // Besides the framework, the tests that loop over cases call this themselves, to start each case
  // with an empty form.
  void SetUp() override {
    // The form has no owner, so the unique_ptr alone deletes it. Assigning a new form destroys the
    // former one, and pointers got from Find before that must not be used afterwards.
    Form = std::make_unique<TRelayForm>(nullptr);
    Form->SetName(QStringLiteral("frmMainKelvat"));
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
  }

  // Loads the controls of "<form>" + xml + "</form>" onto the form.
  void Load(const QString& xml) {
    // The document ends with this function, so the checks that follow can only see what the
    // controls have taken over from it.
    pugi::xml_document doc;
    // The wrapping element gives the fragment the single root that XML asks for, so a test may
    // pass several elements side by side. It makes no control itself.
    const QByteArray text = (QStringLiteral("<form>") + xml + QStringLiteral("</form>")).toUtf8();
    ASSERT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    LoadFormControls(Form.get(), doc.first_child(), Form.get());
  }
  // Returns the message of the exception that stopped loading, or an empty string if loading ran
  // to its end. Exceptions of other types pass through and fail the test.
  QString LoadError(const QString& xml) {
    try {
      Load(xml);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // Searches the components the form owns, which include controls nested in panels and sheets,
  // since the loader makes the form their owner. The result is null both for a missing name and
  // for a control of another class.
  template <class C = TControl>
  C* Find(const char* name) const {
    return dynamic_cast<C*>(Form->FindComponent(QString::fromLatin1(name)));
  }
  // Names of the parent's windowed controls in tab order. Labels drop out in the cast, as they
  // take no focus. The sort is not stable, so the result is definite only while the siblings have
  // different TabOrder values.
  QStringList TabNames(TWinControl* parent) const {
    QStringList names;
    QList<TWinControl*> ordered;
    for (TControl* c : parent->ControlList())
      if (auto* w = dynamic_cast<TWinControl*>(c)) ordered << w;
    std::sort(ordered.begin(), ordered.end(),
              [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* w : ordered) names << w->Name();
    return names;
  }

  std::unique_ptr<TRelayForm> Form;
};

TEST_F(ControlLoader, EachElementNameMakesItsClassAndNoOtherSpellingDoes) {
  const struct {
    const char* Element;
    const char* Class;  // null: nothing is made
  } cases[] = {
      {"TdbButton", "TdbButton"},
      {"TdbEdit", "TdbEdit"},
      {"TdbEditCount", "TdbEditCount"},
      {"TdbMemo", "TdbMemo"},
      {"TdbCheckBox", "TdbCheckBox"},
      {"TdbDateTimePicker", "TdbDateTimePicker"},
      {"TdbMonthCalendar", "TdbMonthCalendar"},
      {"TdbComboBox", "TdbComboBox"},
      {"TdbStringGrid", "TdbStringGridEx"},
      {"TdbLabel", "TdbLabel"},
      {"TdbPanel", "TdbPanel"},
      {"TdbGroupBox", "TdbGroupBox"},
      {"TdbPageControl", "TdbPageControl"},
      {"TdbImage", "TdbImage"},
      {"TdbImageDataBase", "TdbImageDataBase"},
      {"TdbFileToDatabase", "TdbFileToDatabase"},
      {"TdbStringGridEx", nullptr},
      {"tdbEdit", nullptr},
      {"TDBBUTTON", nullptr},
      {"TdbTabSheet", nullptr},  // only a page control holds sheets
      {"TCheckComboBox", nullptr},
  };
  for (const auto& c : cases) {
    // A fresh form for each case: every element here is named "made", and a name may occur only
    // once among the form's components.
    SetUp();
    Load(QStringLiteral("<%1 Name=\"made\" Width=\"50\" Height=\"20\"/>").arg(QString::fromLatin1(c.Element)));
    TControl* made = Find("made");
    // For a null class the count is checked as well as the name, because a control made without
    // its name would escape Find.
    if (!c.Class) {
      EXPECT_EQ(made, nullptr) << c.Element;
      EXPECT_EQ(Form->ControlCount(), 0) << c.Element;
      continue;
    }
    ASSERT_NE(made, nullptr) << c.Element;
    // The class need not be called like its element: "TdbStringGrid" makes a TdbStringGridEx,
    // while an element "TdbStringGridEx" makes nothing.
    EXPECT_EQ(made->ClassName(), QString::fromLatin1(c.Class));
    EXPECT_EQ(made->Parent(), Form.get()) << c.Element;
    EXPECT_EQ(made->Owner(), Form.get()) << c.Element;
  }
}

TEST_F(ControlLoader, ChildrenGoIntoTheControlTheirElementMade) {
  Load(QStringLiteral(
      // An unnamed panel first: the next one's children must not end up in it.
      "<TdbPanel Width=\"10\" Height=\"10\"/>"
      "<TdbPanel Width=\"200\" Height=\"200\">"
      "  <TdbGroupBox Name=\"gb\" Width=\"100\" Height=\"100\"><TdbEdit Name=\"inner\"/></TdbGroupBox>"
      "</TdbPanel>"
      "<TdbPageControl Name=\"pc\" Width=\"200\" Height=\"100\">"
      "  <TdbTabSheet Name=\"ts1\" Caption=\"One\"><TdbButton Name=\"onSheet\"/></TdbTabSheet>"
      "</TdbPageControl>"
      // A label holds no controls; what its element holds is not made anywhere.
      "<TdbLabel Name=\"lbl\"><TdbEdit Name=\"underLabel\"/></TdbLabel>"));
  // Two panels, the page control and the label. Nested controls count for their own parents, and
  // the edit under the label would raise the number if it had fallen through to the form.
  ASSERT_EQ(Form->ControlCount(), 4);
  // The panel has no name, so it is reached by its position; Find could not return it.
  auto* second = dynamic_cast<TWinControl*>(Form->Controls(1));
  auto* gb = Find<TWinControl>("gb");
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(gb->Parent(), second);
  // Parent and owner differ for nested controls: the group box shows the edit, but the form owns
  // it, which is what lets FindComponent on the form find it.
  EXPECT_EQ(Find("inner")->Parent(), gb);
  EXPECT_EQ(Find("inner")->Owner(), Form.get());
  EXPECT_EQ(Find("ts1")->Parent(), Find("pc"));
  EXPECT_EQ(Find("ts1")->Owner(), Form.get());
  EXPECT_EQ(Find("onSheet")->Parent(), Find("ts1"));
  EXPECT_EQ(Find("underLabel"), nullptr);
}

TEST_F(ControlLoader, AnElementThatMakesNothingFillsTheContainerItNames) {
  // "Extra" is no control element. With the name of an existing container, its children go there;
  // with no name or an unknown one, they are dropped without an error.
  Load(
      QStringLiteral("<TdbPanel Name=\"pnlData\" Width=\"200\" Height=\"200\"/>"
                     "<Extra Name=\"PNLDATA\"><TdbEdit Name=\"edLate\"/></Extra>"
                     "<Extra><TdbEdit Name=\"edNowhere\"/></Extra>"
                     "<Extra Name=\"noSuchPanel\"><TdbEdit Name=\"edLost\"/></Extra>"));
  // "PNLDATA" finds "pnlData", so the container is looked up without regard to case, unlike the
  // element names.
  EXPECT_EQ(Find("edLate")->Parent(), Find("pnlData"));
  EXPECT_EQ(Find("edNowhere"), nullptr);
  EXPECT_EQ(Find("edLost"), nullptr);
}

TEST_F(ControlLoader, TabOrderFollowsTheNumbersThenTheDocument) {
  // The panel's buttons are ordered among themselves, separately from the controls on the form.
  // The label has a TabOrder attribute but takes no place in the sequence.
  Load(
      QStringLiteral("<TdbEdit Name=\"two\" TabOrder=\"2\"/>"
                     "<TdbEdit Name=\"none\"/>"
                     "<TdbEdit Name=\"zero\" TabOrder=\"0\"/>"
                     "<TdbPanel Name=\"pnl\" TabOrder=\"x\" Width=\"100\" Height=\"100\">"
                     "  <TdbButton Name=\"b1\" TabOrder=\"1\"/><TdbButton Name=\"b2\" TabOrder=\"1\"/>"
                     "  <TdbButton Name=\"b3\" TabOrder=\"1\"/><TdbButton Name=\"b0\" TabOrder=\"0\"/>"
                     "</TdbPanel>"
                     "<TdbLabel Name=\"lbl\" TabOrder=\"0\"/>"));
  // Controls without a usable number follow the numbered ones. "x" is no number, so the panel is
  // treated like "none" and comes after it by document order.
  EXPECT_EQ(TabNames(Form.get()), (QStringList{"zero", "two", "none", "pnl"}));
  EXPECT_EQ(Find<TWinControl>("zero")->TabOrder(), 0);
  // The numbers only rank the controls; the resulting positions have no gaps. The edit numbered 2
  // is the second of the siblings and so gets 1.
  EXPECT_EQ(Find<TWinControl>("two")->TabOrder(), 1);
  EXPECT_EQ(Find<TWinControl>("none")->TabOrder(), 2);
  // Equal numbers keep their document order.
  EXPECT_EQ(TabNames(Find<TWinControl>("pnl")), (QStringList{"b0", "b1", "b2", "b3"}));
}

TEST_F(ControlLoader, SharedAttributesTakeTheirDefaultsAndConversions) {
  Load(QStringLiteral(
      "<TdbPanel Name=\"pnl\"/>"
      "<TdbEdit Name=\"ed\"/>"
      "<TdbCheckBox Name=\"cb\" Color=\"255\"/>"
      "<TdbLabel Name=\"lbl\"/>"
      "<TdbEdit Name=\"edStop\" TabStop=\"True\" dbEnabled=\"0\" Color=\"$FF\" Hint=\"h\" ShowHint=\"1\"/>"
      "<TdbEdit Name=\"edNoStop\" TabStop=\"true\" dbEnabled=\"False\" dbVisible=\"false\"/>"
      "<TdbEdit Name=\"edEnabled\" dbEnabled=\"no\" dbVisible=\"maybe\"/>"
      "<TdbMemo Name=\"mm\" BorderStyle=\"bsNone\" BiDiMode=\"bdRightToLeft\" BevelKind=\"bkSoft\"/>"
      "<TdbPanel Name=\"pk\" BevelKind=\"bkFlat\" BorderStyle=\"bsSingle\"/>"
      "<TdbLabel Name=\"lblRtl\" BiDiMode=\"bdRightToLeftNoAlign\" BorderStyle=\"bsNone\"/>"));
  // The default colour depends on the class: the panel and the label take the button face, the
  // edit the window colour.
  EXPECT_EQ(Find("pnl")->Color(), clBtnFace);
  EXPECT_EQ(Find("lbl")->Color(), clBtnFace);
  EXPECT_EQ(Find("ed")->Color(), clWindow);
  // The check box was given Color 255 and does not take it, while the edit below accepts the same
  // value written in hexadecimal as "$FF".
  EXPECT_NE(Find("cb")->Color(), 255);
  EXPECT_EQ(Find("edStop")->Color(), 255);

  // TabStop is stricter than the other switches: "True" sets it, but "true" does not, and without
  // the attribute it is off.
  EXPECT_TRUE(Find<TWinControl>("edStop")->TabStop());
  EXPECT_FALSE(Find<TWinControl>("edNoStop")->TabStop());
  EXPECT_FALSE(Find<TWinControl>("ed")->TabStop());
  // Both "0" and "False" disable a control. A text that is no truth value, such as "no", leaves
  // the default, which is enabled; "maybe" for dbVisible works the same way.
  EXPECT_FALSE(Find("edStop")->Enabled());
  EXPECT_FALSE(Find("edNoStop")->Enabled());
  EXPECT_TRUE(Find("edEnabled")->Enabled());
  EXPECT_FALSE(Find("edNoStop")->Visible());
  EXPECT_TRUE(Find("edEnabled")->Visible());
  EXPECT_EQ(Find("edStop")->Hint(), QStringLiteral("h"));
  EXPECT_TRUE(Find("edStop")->ShowHint());
  EXPECT_FALSE(Find("ed")->ShowHint());

  // Fonts: size 8 when absent, black, the style from the low bits.
  EXPECT_EQ(Find("ed")->Font()->Size(), 8);
  EXPECT_EQ(Find("ed")->Font()->Color(), 0);
  // The bevel and border defaults also differ by class: a panel is raised outside, flat inside and
  // has no border, an edit is lowered outside, raised inside and has a single border.
  EXPECT_EQ(GetPropText(Find("pnl"), QStringLiteral("BevelOuter")), QStringLiteral("bvRaised"));
  EXPECT_EQ(GetPropText(Find("pnl"), QStringLiteral("BevelInner")), QStringLiteral("bvNone"));
  EXPECT_EQ(GetPropText(Find("pnl"), QStringLiteral("BorderStyle")), QStringLiteral("bsNone"));
  EXPECT_EQ(GetPropText(Find("ed"), QStringLiteral("BevelOuter")), QStringLiteral("bvLowered"));
  EXPECT_EQ(GetPropText(Find("ed"), QStringLiteral("BevelInner")), QStringLiteral("bvRaised"));
  EXPECT_EQ(GetPropText(Find("ed"), QStringLiteral("BorderStyle")), QStringLiteral("bsSingle"));
  EXPECT_EQ(GetPropText(Find("ed"), QStringLiteral("BiDiMode")), QStringLiteral("bdLeftToRight"));
  EXPECT_EQ(GetPropText(Find("mm"), QStringLiteral("BorderStyle")), QStringLiteral("bsNone"));
  EXPECT_EQ(GetPropText(Find("mm"), QStringLiteral("BiDiMode")), QStringLiteral("bdRightToLeft"));
  EXPECT_EQ(GetPropText(Find("mm"), QStringLiteral("BevelKind")), QStringLiteral("bkSoft"));
  EXPECT_EQ(GetPropText(Find("pk"), QStringLiteral("BevelKind")), QStringLiteral("bkFlat"));
  EXPECT_EQ(GetPropText(Find("pk"), QStringLiteral("BorderStyle")), QStringLiteral("bsSingle"));
  // A label is no windowed control, yet the reading direction reaches it too.
  EXPECT_EQ(GetPropText(Find("lblRtl"), QStringLiteral("BiDiMode")), QStringLiteral("bdRightToLeftNoAlign"));
}

TEST_F(ControlLoader, AnEditKeepsItsLoadedLookAsItsNormalLook) {
  Load(
      QStringLiteral("<TdbEdit Name=\"ed\" FontStyle=\"3\" FontColor=\"$0000FF\" FontName=\"Serif\" "
                     "FontSize=\"12\" Cursor=\"crHandPoint\"/>"));
  auto* ed = Find<TdbEdit>("ed");
  // FontStyle is a sum of bits: 3 sets the two lowest, which are bold and italic.
  const TFontStyles boldItalic = FontStyle(fsBold) | FontStyle(fsItalic);
  EXPECT_EQ(ed->Font()->Style(), boldItalic);
  EXPECT_EQ(ed->Font()->Name(), QStringLiteral("Serif"));
  EXPECT_EQ(ed->Font()->Size(), 12);
  // The edit's default look must be taken after the font and cursor attributes have been applied.
  // Taken earlier, it would hold the look of a newly made edit, and these checks would fail.
  EXPECT_EQ(GetPropValue(ed, QStringLiteral("dbDefaultFontStyle")).ToInteger(), int(boldItalic));
  EXPECT_EQ(GetPropValue(ed, QStringLiteral("dbDefaultFontColor")).ToInteger(), 0xFF);
  EXPECT_EQ(ed->Cursor(), crHandPoint);
  EXPECT_EQ(GetPropValue(ed, QStringLiteral("dbDefaultCursor")).ToInteger(), crHandPoint);
}

TEST_F(ControlLoader, SharedAttributesComeAfterTheClassesOwnInTheirOrder) {
  Load(QStringLiteral(
      // The currency display right-aligns; the shared Alignment that follows decides.
      "<TdbEdit Name=\"money\" dbCurrency=\"True\"/>"
      "<TdbEdit Name=\"moneyRight\" dbCurrency=\"True\" Alignment=\"taRightJustify\"/>"
      // MaxHeight first, then MinHeight: a minimum above the maximum wins.
      "<TdbPanel Name=\"limited\" Width=\"100\" Height=\"100\" MaxHeight=\"30\" MinHeight=\"40\" MaxWidth=\"60\"/>"));
  // Without an Alignment attribute the shared default, left, is still written. It comes after
  // dbCurrency and replaces the right alignment that the currency display had set.
  EXPECT_EQ(GetPropText(Find("money"), QStringLiteral("Alignment")), QStringLiteral("taLeftJustify"));
  EXPECT_EQ(GetPropText(Find("moneyRight"), QStringLiteral("Alignment")), QStringLiteral("taRightJustify"));
  // The height starts at 100, the maximum cuts it to 30 and the minimum of 40 then raises it to
  // 40. With the two in the other order the result could differ.
  EXPECT_EQ(Find("limited")->Height(), 40);
  // The width has only a maximum, so 100 becomes 60.
  EXPECT_EQ(Find("limited")->Width(), 60);
}

TEST_F(ControlLoader, AnchorsAndSearchOperatorsFollowTheirTexts) {
  const struct {
    const char* Anchors;
    TAnchors Expected;
  } anchors[] = {
      {"2222", akAll}, {"1212", AnchorSet(akTop) | AnchorSet(akBottom)}, {"0000", 0}, {"222", akLeftTop},
      {"", akLeftTop},
  };
  for (const auto& a : anchors) {
    SetUp();
    Load(QStringLiteral("<TdbPanel Name=\"p\" dbAnchors=\"%1\"/>").arg(QString::fromLatin1(a.Anchors)));
    // "0000" is a valid text that anchors no side, so it gives an empty set. A text of the wrong
    // length, including the empty one, gives left and top instead.
    EXPECT_EQ(Find("p")->Anchors(), a.Expected) << a.Anchors;
  }
  const struct {
    const char* Element;
    const char* Filter;
    const char* Expected;
  } filters[] = {
      {"TdbEdit", "(=", "<="},          {"TdbEdit", ")", ">"},
      {"TdbEdit", "LIKE", "="},         {"TdbEdit", "%s%", "%s%"},
      {"TdbDateTimePicker", "s%", "="}, {"TdbDateTimePicker", ")=", ">="},
      {"TdbMonthCalendar", "(", "<"},   {"TdbComboBox", "id > 3", "id > 3"},
  };
  // A "<" may not stand unescaped in an XML attribute, and the operators are written with
  // parentheses: "(" reads as "<" and ")" as ">", so "(=" becomes "<=".
  for (const auto& f : filters) {
    SetUp();
    // Both texts go into a single arg call, which replaces the markers in one pass, so percent
    // signs inside a filter such as "%s%" are not taken for markers.
    Load(QStringLiteral("<%1 Name=\"c\" dbFilter=\"%2\"/>")
             .arg(QString::fromLatin1(f.Element), QString::fromLatin1(f.Filter)));
    // A text outside the operators a class accepts falls back to "=", as "LIKE" does for the edit
    // and "s%" for the date picker. The combo box takes its filter as a free condition and keeps
    // it as written.
    EXPECT_EQ(GetPropValue(Find("c"), QStringLiteral("dbFilter")).ToString(), QString::fromLatin1(f.Expected))
        << f.Element << " " << f.Filter;
  }
}

TEST_F(ControlLoader, EventsReachThePublishedRelaysAndMissingRelaysStayUnwired) {
  Load(QStringLiteral("<TdbButton Name=\"bSave\"/><TdbEdit Name=\"edName\"/><TdbCheckBox Name=\"cb\"/>"));
  auto* button = Find<TdbButton>("bSave");
  auto* edit = Find<TdbEdit>("edName");
  // A wired event reads back as the published name of its method, so the wiring can be checked
  // without firing it.
  EXPECT_EQ(GetPropValue(button, QStringLiteral("OnClick")).ToString(), QStringLiteral("OnButtonClick"));
  EXPECT_EQ(GetPropValue(button, QStringLiteral("OnEnter")).ToString(), QStringLiteral("OnDefaultEnter"));
  EXPECT_EQ(GetPropValue(edit, QStringLiteral("OnChange")).ToString(), QStringLiteral("OnEditChange"));
  // The form publishes no OnCheckBoxClick nor OnDefaultMouseDown.
  EXPECT_FALSE(IsEventAssigned(Find("cb"), QStringLiteral("OnClick")));
  // A relay the form does not publish leaves the event empty and raises no error; the rest of the
  // control is loaded as usual.
  EXPECT_FALSE(IsEventAssigned(edit, QStringLiteral("OnMouseDown")));

  button->Click();
  // Setting the text in code fires OnChange, so no typing has to be simulated.
  edit->SetText(QStringLiteral("Smith"));
  quint16 key = VK_RETURN;
  // The handler is called directly, without a widget or the focus. It takes the key by reference,
  // hence the variable.
  edit->OnKeyDown(edit, key, 0);
  // The list holds exactly these three entries, so nothing fired while the controls were being
  // loaded. VK_RETURN is recorded as 13.
  EXPECT_EQ(Form->Calls, (QStringList{"OnButtonClick bSave", "OnEditChange edName", "OnDefaultKeyDown 13 edName"}));
}

TEST_F(ControlLoader, ABadNameEndsLoadingNamingTheElementAndKeepsWhatWasMade) {
  // "FIRST" clashes with "first", because component names are compared without regard to case.
  const QString error =
      LoadError(QStringLiteral("<TdbPanel Name=\"pnl\" Width=\"100\" Height=\"100\"><TdbEdit Name=\"first\"/><TdbEdit "
                               "Name=\"FIRST\"/></TdbPanel>"
                               "<TdbEdit Name=\"after\"/>"));
  // Each level puts its own element in front of the message, so the text leads from the outer
  // panel to the failing edit. Only this path is compared, not the wording of the error behind it.
  EXPECT_TRUE(error.startsWith(QStringLiteral("TdbPanel \"pnl\": TdbEdit \"FIRST\": "))) << error.toStdString();
  EXPECT_NE(Find("first"), nullptr);
  // The failure ends the whole load and not just the panel's part, so the sibling that follows the
  // panel is not made.
  EXPECT_EQ(Find("after"), nullptr);
  // A name starting with a digit is refused in the same way as a duplicate.
  EXPECT_NE(LoadError(QStringLiteral("<TdbEdit Name=\"1bad\"/>")), QString());
}

}  // namespace
