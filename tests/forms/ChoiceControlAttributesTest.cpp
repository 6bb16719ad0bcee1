// The forms.xml grammar of the check box, date picker, month calendar, label, panel, group box,
// page control and tab sheet: each class found by its exact element name, its published
// settings in their order, every attribute row with its default when absent and its conversion
// when present, the follow-up steps (the box's State, the picker's Checked and Now), and the page
// order that the sheets' PageIndex asks for, reached without a change event.
#include "GrammarTest.h"
#include "forms/ControlGrammar.h"
#include "forms/FormLoader.h"
#include "forms/PropertyConverters.h"
#include "forms/TAForm.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbGroupBox.h"
#include "forms/TdbLabel.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbPageControl.h"
#include "forms/TdbPanel.h"
#include "forms/TdbTabSheet.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <memory>

namespace {

// Loads single XML elements into controls on a test form and compares what the controls then
// report. A typical test loads an element without attributes to see the defaults, then one with
// many attributes to see each conversion. Controls go onto the base fixture's Form unless Load is
// given another parent, as with sheets in a page control. Some tests go on to use the loaded
// control, clicking the box or activating the start page, to see that loading left it in a
// consistent state. The published settings are checked apart from the XML, through the class
// information.
class ChoiceControlAttributes : public TGrammarTest {
protected:
};

TEST_F(ChoiceControlAttributes, ElementNamesAreExactAndSheetsBelongInPageControls) {
  for (const char* name : {"TdbCheckBox", "TdbDateTimePicker", "TdbMonthCalendar", "TdbLabel", "TdbPanel",
                           "TdbGroupBox", "TdbPageControl", "TdbTabSheet"}) {
    // The element name is also the class name, so the grammar found must report the very name it
    // was looked up by.
    const TControlGrammar* grammar = FindControlGrammar(QString::fromLatin1(name));
    ASSERT_NE(grammar, nullptr) << name;
    EXPECT_EQ(grammar->ClassInfo().ClassName(), QString::fromLatin1(name));
  }
  // The lookup minds letter case: a name that differs only there finds nothing.
  EXPECT_EQ(FindControlGrammar("TDBCheckBox"), nullptr);
  EXPECT_EQ(FindControlGrammar("tdbLabel"), nullptr);
  const TControlGrammar* sheet = FindControlGrammar("TdbTabSheet");
  TdbPageControl pages(nullptr);
  TdbPanel panel(nullptr);
  // Must hold before the calls below, which go through this pointer. A grammar without a rule
  // about its parent leaves it null, as TdbPanel does.
  ASSERT_NE(sheet->AcceptsParent, nullptr);
  EXPECT_TRUE(sheet->AcceptsParent(&pages));
  EXPECT_FALSE(sheet->AcceptsParent(&panel));
  EXPECT_FALSE(sheet->AcceptsParent(Form.get()));
  EXPECT_EQ(FindControlGrammar("TdbPanel")->AcceptsParent, nullptr);
}

TEST_F(ChoiceControlAttributes, PublishedSettingsInTheirOrder) {
  // Each row pairs a class with its own published names. They are compared as lists, so a setting
  // out of order fails just like a missing one.
  const struct {
    const TClassInfo& Info;
    QStringList Own;
  } classes[] = {
      {TdbCheckBox::StaticClassInfo(),
       {"dbTable", "dbField", "dbDefaultState", "dbIncremSearch", "sqlValue", "dbOnClick", "dbOnEnter", "dbOnExit",
        "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp", "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave",
        "dbOnMouseMove", "dbOnMouseUp"}},
      {TdbDateTimePicker::StaticClassInfo(),
       {"dbTable",        "dbField",     "dbCalendarControl", "dbStringDateTime", "dbFilter", "dbDefaultChecked",
        "dbIncremSearch", "dbKind",      "sqlDateTime",       "sqlDate",          "sqlTime",  "dbOnChange",
        "dbOnClick",      "dbOnCloseUp", "dbOnDropDown",      "dbOnEnter",        "dbOnExit", "dbOnKeyDown",
        "dbOnKeyPress",   "dbOnKeyUp",   "dbOnMouseEnter",    "dbOnMouseLeave"}},
      {TdbMonthCalendar::StaticClassInfo(),
       {"dbTable", "dbField", "dbStringDateTime", "dbFilter", "dbIncremSearch", "sqlValue", "dbOnClick",
        "dbOnDoubleClick", "dbOnEnter", "dbOnExit", "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp", "dbOnMouseEnter",
        "dbOnMouseLeave"}},
      {TdbLabel::StaticClassInfo(),
       {"dbOnClick", "dbOnDoubleClick", "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove",
        "dbOnMouseUp"}},
      {TdbPanel::StaticClassInfo(),
       {"AutoSize", "VerticalAlignment", "dbOnClick", "dbOnDoubleClick", "dbOnEnter", "dbOnExit", "dbOnMouseDown",
        "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp", "dbOnResize"}},
      {TdbGroupBox::StaticClassInfo(),
       {"dbOnClick", "dbOnDoubleClick", "dbOnEnter", "dbOnExit", "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave",
        "dbOnMouseMove", "dbOnMouseUp"}},
      {TdbPageControl::StaticClassInfo(),
       {"dbOnChange", "dbOnChanging", "dbOnEnter", "dbOnExit", "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave",
        "dbOnMouseMove", "dbOnMouseUp", "dbOnResize", "dbTabIndex"}},
      {TdbTabSheet::StaticClassInfo(),
       {"dbOnEnter", "dbOnExit", "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp",
        "dbOnResize"}},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.Info.ClassName().toStdString());
    EXPECT_EQ(OwnProperties(c.Info), c.Own);
    // Every writable setting keeps what is written to it, and only it changes.
    std::unique_ptr<TComponent> instance(c.Info.Create(nullptr));
    QStringList writable;
    // Read-only settings count in the order check above but cannot take part in the write test.
    for (const QString& name : c.Own)
      if (!c.Info.FindProperty(name)->IsReadOnly()) writable << name;
    for (const QString& name : writable) {
      const TPropInfo* p = c.Info.FindProperty(name);
      QString text;
      // The text is chosen to show that the write arrived: a boolean is flipped from its present
      // value, and most strings carry the name of their own setting, so a value stored in the
      // wrong place is noticed. A kind without a case here fails the test.
      switch (p->Kind) {
        case TTypeKind::tkString: text = name == "dbStringDateTime" ? "2017-03-05" : "Text of " + name; break;
        case TTypeKind::tkBoolean: text = GetPropValue(instance.get(), name).ToBoolean() ? "False" : "True"; break;
        case TTypeKind::tkInteger: text = "5"; break;
        case TTypeKind::tkEnumeration: text = p->EnumType->Names.last(); break;
        default: FAIL() << name.toStdString();
      }
      // Taken anew for each setting, because the writes pile up on one instance and the earlier
      // ones are meant to stay.
      QStringList others;
      for (const QString& other : writable)
        if (other != name) others << GetPropText(instance.get(), other);
      SetPropText(instance.get(), name, text);
      // This setting does not come back as written: "2017-03-05" gains a time of midnight and may
      // be part of a longer text, hence the search instead of an equality.
      if (name == "dbStringDateTime")
        EXPECT_TRUE(GetPropText(instance.get(), name).contains("2017-03-05 00:00:00.000"));
      else EXPECT_EQ(GetPropText(instance.get(), name), text) << name.toStdString();
      QStringList after;
      for (const QString& other : writable)
        if (other != name) after << GetPropText(instance.get(), other);
      EXPECT_EQ(after, others) << name.toStdString();
    }
  }
}

TEST_F(ChoiceControlAttributes, CheckBoxRows) {
  auto* absent = Load<TdbCheckBox>("<TdbCheckBox/>");
  EXPECT_EQ(absent->Parent(), Form.get());
  EXPECT_EQ(absent->BoundsRect().topLeft(), QPoint(0, 0));  // sizes of 0 are kept at one pixel
  EXPECT_EQ(absent->Anchors(), akLeftTop);
  EXPECT_FALSE(absent->AllowGrayed());
  EXPECT_EQ(absent->State(), cbUnchecked);
  EXPECT_EQ(absent->dbDefaultState(), cbUnchecked);
  EXPECT_FALSE(absent->WordWrap());
  EXPECT_EQ(absent->Alignment(), taRightJustify);

  auto* box = Load<TdbCheckBox>(
      R"(<TdbCheckBox Name="cbPaid" Left="5" Top="6" Width="70" Height="17" dbAnchors="2222" Caption="Paid"
          dbIncremSearch="btnFind" dbTable="orders" dbField="paid" AllowGrayed="true" dbDefaultState="cbGrayed"
          WordWrap="1" Alignment="taLeftJustify" dbOnClick="PaidClick" dbOnMouseUp="PaidUp" dbOnChange="NotRead"/>)");
  EXPECT_EQ(box->Name(), "cbPaid");
  EXPECT_EQ(box->BoundsRect(), QRect(5, 6, 70, 17));
  EXPECT_EQ(box->Anchors(), akAll);
  EXPECT_EQ(box->Caption(), "Paid");
  EXPECT_EQ(box->FIncremSearch, "btnFind");
  EXPECT_EQ(box->dbTable(), "orders");
  EXPECT_EQ(box->dbField(), "paid");
  EXPECT_FALSE(box->AllowGrayed());  // only the exact "True"
  // Grayed by the file although the user may not gray it.
  EXPECT_EQ(box->dbDefaultState(), cbGrayed);
  EXPECT_EQ(box->State(), cbGrayed);
  // The gray state stands for no value, so the box hands SQL the word NULL.
  EXPECT_EQ(box->sqlValue(), "NULL");
  // "1" reads as true here, whereas the lower-case "true" of AllowGrayed above does not.
  EXPECT_TRUE(box->WordWrap());
  EXPECT_EQ(box->Alignment(), taLeftJustify);
  // Event attributes are kept as the handler's name in text form, so the test can compare them
  // without any handler existing.
  EXPECT_EQ(box->FOnClick, "PaidClick");
  EXPECT_EQ(box->FOnMouseUp, "PaidUp");
  // The element does carry dbOnChange; an attribute the box does not know is passed over and the
  // load still succeeds.
  EXPECT_EQ(box->FOnChange, "");  // not one of the box's names

  auto* other = Load<TdbCheckBox>(R"(<TdbCheckBox AllowGrayed="True" dbDefaultState="cbchecked" dbAnchors="1212"/>)");
  EXPECT_TRUE(other->AllowGrayed());
  EXPECT_EQ(other->State(), cbUnchecked);  // a name in other letter case keeps the default
  // The digits stand for left, top, right and bottom in that order, and a 2 sets the side. "1212"
  // therefore gives top and bottom, and the "2222" above gives all four.
  EXPECT_EQ(other->Anchors(), AnchorSet(akTop) | AnchorSet(akBottom));
}

TEST_F(ChoiceControlAttributes, UsersClicksSkipTheGrayedStateWhenNotAllowed) {
  // AllowGrayed is left out and so is false, yet the file may still start the box gray. The clicks
  // below begin from that state.
  auto* box = Load<TdbCheckBox>(R"(<TdbCheckBox Width="80" Height="17" dbDefaultState="cbGrayed"/>)");
  Form->Show();
  auto* widget = qobject_cast<QAbstractButton*>(WidgetOf(box));
  ASSERT_NE(widget, nullptr);
  auto* check = qobject_cast<QCheckBox*>(widget);
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  QList<TCheckBoxState> seen;
  for (int i = 0; i < 4; ++i) {
    widget->click();
    seen << box->State();
    // Compared after every click, so that the control's State and the state Qt shows cannot drift
    // apart unnoticed.
    EXPECT_EQ(check->checkState(), box->State() == cbChecked ? Qt::Checked : Qt::Unchecked);
  }
  // The first click leaves gray for unchecked; from there the box alternates between its two
  // permitted states.
  EXPECT_EQ(seen, (QList<TCheckBoxState>{cbUnchecked, cbChecked, cbUnchecked, cbChecked}));
  // Passing over the gray state must not raise an OnClick of its own: four clicks, four events.
  EXPECT_EQ(clicks, 4);
}

TEST_F(ChoiceControlAttributes, DateTimePickerRows) {
  auto* absent = Load<TdbDateTimePicker>("<TdbDateTimePicker/>");
  EXPECT_TRUE(absent->ShowCheckbox());
  EXPECT_FALSE(absent->Checked());
  // A picker whose box is unticked holds no date, which SQL sees as the word NULL.
  EXPECT_EQ(absent->dbGetDate(), "NULL");
  EXPECT_EQ(absent->Kind(), dtkDate);
  EXPECT_EQ(absent->dbKind(), "");
  EXPECT_EQ(absent->DateMode(), dmComboBox);
  EXPECT_EQ(absent->DateFormat(), dfShort);
  EXPECT_EQ(absent->CalAlignment(), dtaLeft);
  EXPECT_EQ(absent->dbFilter(), "=");
  EXPECT_FALSE(absent->dbDefaultChecked());
  EXPECT_EQ(absent->BoundsRect().topLeft(), QPoint(0, 0));

  auto* picker = Load<TdbDateTimePicker>(
      R"(<TdbDateTimePicker Name="dtFrom" Left="1" Top="2" Width="120" Height="21" Kind="dtkTime" Format="HH:mm"
          dbFilter="(=" DateFormat="dfLong" DateMode="dmUpDown" dbTable="visits" dbField="at" dbCalendarControl="calDay"
          dbIncremSearch="btnSearch" dbDefaultChecked="True" CalAlignment="dtaRight" ShowCheckbox="0"
          dbOnCloseUp="Closed" dbOnMouseLeave="Left"/>)");
  EXPECT_EQ(picker->Name(), "dtFrom");
  EXPECT_EQ(picker->BoundsRect(), QRect(1, 2, 120, 21));
  // dbKind keeps the text of the attribute and Kind the converted value. They are checked apart
  // because they do not always agree, as the month-year picker shows.
  EXPECT_EQ(picker->dbKind(), "dtkTime");
  EXPECT_EQ(picker->Kind(), dtkTime);
  EXPECT_EQ(picker->Format(), "HH:mm");
  // In the file "(" stands for "<", which XML does not allow unescaped in an attribute value; so
  // "(=" becomes "<=".
  EXPECT_EQ(picker->dbFilter(), "<=");
  EXPECT_EQ(picker->DateFormat(), dfLong);
  EXPECT_EQ(picker->DateMode(), dmUpDown);
  EXPECT_EQ(picker->dbTable(), "visits");
  EXPECT_EQ(picker->dbField(), "at");
  EXPECT_EQ(picker->dbCalendarControl(), "calDay");
  EXPECT_EQ(picker->FIncremSearch, "btnSearch");
  EXPECT_TRUE(picker->dbDefaultChecked());
  EXPECT_EQ(picker->CalAlignment(), dtaRight);
  EXPECT_FALSE(picker->ShowCheckbox());
  // Two attributes lead to this result, dbDefaultChecked="True" and the hidden box. The next two
  // pickers take them one at a time.
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(picker->FOnCloseUp, "Closed");
  EXPECT_EQ(picker->FOnMouseLeave, "Left");

  // A picker without a box holds a value even when dbDefaultChecked left it unchecked.
  auto* noBox = Load<TdbDateTimePicker>(R"(<TdbDateTimePicker ShowCheckbox="False"/>)");
  EXPECT_TRUE(noBox->Checked());
  EXPECT_NE(noBox->dbGetDate(), "NULL");

  auto* checked =
      Load<TdbDateTimePicker>(R"(<TdbDateTimePicker dbDefaultChecked="1" Kind="dtkDateTime" dbFilter="LIKE"/>)");
  EXPECT_TRUE(checked->ShowCheckbox());
  EXPECT_TRUE(checked->Checked());
  EXPECT_EQ(checked->Kind(), dtkDate);  // only time, date and month-year are read
  // "LIKE" is not taken over as a comparison and the default stays; the same goes for "%s%" below.
  EXPECT_EQ(checked->dbFilter(), "=");
  EXPECT_EQ(Load<TdbDateTimePicker>(R"(<TdbDateTimePicker dbFilter="%s%"/>)")->dbFilter(), "=");
  // ")" stands for ">". The raw string needs its own delimiter x, since the quoted bracket inside
  // the text would otherwise end the literal early.
  EXPECT_EQ(Load<TdbDateTimePicker>(R"x(<TdbDateTimePicker dbFilter=")"/>)x")->dbFilter(), ">");
}

TEST_F(ChoiceControlAttributes, MonthYearPickerStartsOnTheFirstOfTheMonth) {
  const TDateTime today = Date();
  auto* upDown = Load<TdbDateTimePicker>(R"(<TdbDateTimePicker Kind="dtkMonthYear"/>)");
  // Month-year is not a Kind of its own: dbKind remembers the name, while Kind stays dtkDate and
  // the up-down mode and display format make the difference.
  EXPECT_EQ(upDown->dbKind(), "dtkMonthYear");
  EXPECT_EQ(upDown->Kind(), dtkDate);
  EXPECT_EQ(upDown->DateMode(), dmUpDown);
  // Whatever the day, the value is moved back to the first: a load on 17 March starts at 1 March.
  EXPECT_EQ(upDown->DateTime(), StartOfTheMonth(today));
  EXPECT_EQ(upDown->DisplayFormat(), "MMMM yyyy");
  // DateMode is read after Kind, so it has the last word.
  auto* dropDown =
      Load<TdbDateTimePicker>(R"(<TdbDateTimePicker Kind="dtkMonthYear" DateMode="dmComboBox" Format="MM/yyyy"/>)");
  EXPECT_EQ(dropDown->DateMode(), dmComboBox);
  // A Format in the file replaces the "MMMM yyyy" that the kind would otherwise supply.
  EXPECT_EQ(dropDown->DisplayFormat(), "MM/yyyy");
}

TEST_F(ChoiceControlAttributes, MonthCalendarRows) {
  auto* absent = Load<TdbMonthCalendar>("<TdbMonthCalendar/>");
  EXPECT_FALSE(absent->AutoSize());
  EXPECT_EQ(absent->BorderWidth(), 0);
  EXPECT_EQ(absent->MaxSelectRange(), 31);
  EXPECT_FALSE(absent->MultiSelect());
  // The two settings about today default to true, unlike the other switches here, so the second
  // calendar writes them as false to see them change.
  EXPECT_TRUE(absent->ShowToday());
  EXPECT_TRUE(absent->ShowTodayCircle());
  EXPECT_FALSE(absent->WeekNumbers());
  EXPECT_EQ(absent->dbFilter(), "=");

  auto* calendar = Load<TdbMonthCalendar>(
      R"(<TdbMonthCalendar Name="calDay" Left="3" Top="4" Width="225" Height="160" dbAnchors="2200" dbFilter=">="
          dbTable="visits" dbField="day" dbIncremSearch="btnGo" AutoSize="True" BorderWidth="2" MaxSelectRange="x"
          MultiSelect="True" ShowToday="False" ShowTodayCircle="0" WeekNumbers="1" dbOnDoubleClick="Dbl"
          dbOnMouseDown="NotRead"/>)");
  EXPECT_EQ(calendar->Name(), "calDay");
  // AutoSize is on in this element, and the size given in the file still has to stand.
  EXPECT_EQ(calendar->BoundsRect(), QRect(3, 4, 225, 160));
  // Only the first two digits of "2200" are 2, which leaves left and top.
  EXPECT_EQ(calendar->Anchors(), akLeftTop);
  // ">" may stand unescaped in an attribute value, and the filter is taken as written.
  EXPECT_EQ(calendar->dbFilter(), ">=");
  EXPECT_EQ(calendar->dbTable(), "visits");
  EXPECT_EQ(calendar->dbField(), "day");
  EXPECT_EQ(calendar->FIncremSearch, "btnGo");
  EXPECT_TRUE(calendar->AutoSize());
  EXPECT_EQ(calendar->BorderWidth(), 2);
  EXPECT_EQ(calendar->MaxSelectRange(), 31);  // not a number
  EXPECT_TRUE(calendar->MultiSelect());
  EXPECT_FALSE(calendar->ShowToday());
  EXPECT_FALSE(calendar->ShowTodayCircle());
  EXPECT_TRUE(calendar->WeekNumbers());
  EXPECT_EQ(calendar->FOnDoubleClick, "Dbl");
  // The calendar has no such event among its names, so the attribute is ignored.
  EXPECT_EQ(calendar->FOnMouseDown, "");
}

TEST_F(ChoiceControlAttributes, LabelPanelAndGroupBoxRows) {
  auto* label = Load<TdbLabel>("<TdbLabel/>");
  EXPECT_FALSE(label->AutoSize());
  EXPECT_FALSE(label->WordWrap());
  EXPECT_TRUE(label->Transparent());
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Layout(), tlTop);
  EXPECT_EQ(label->Parent(), Form.get());
  // The pointer now moves on to a second label; the first one stays on the form.
  label = Load<TdbLabel>(
      R"(<TdbLabel AutoSize="True" WordWrap="True" Name="lbName" Caption="Name:" Left="8" Top="9" Width="40"
          Height="13" Layout="tlCenter" Transparent="False" dbOnClick="NameClick"/>)");
  EXPECT_TRUE(label->AutoSize());
  EXPECT_TRUE(label->WordWrap());
  EXPECT_EQ(label->Name(), "lbName");
  EXPECT_EQ(label->Caption(), "Name:");
  EXPECT_EQ(label->BoundsRect(), QRect(8, 9, 40, 13));
  EXPECT_EQ(label->Layout(), tlCenter);
  EXPECT_FALSE(label->Transparent());
  EXPECT_EQ(label->FOnClick, "NameClick");

  auto* panel = Load<TdbPanel>("<TdbPanel/>");
  EXPECT_FALSE(panel->ParentColor());
  EXPECT_FALSE(panel->AutoSize());
  // A panel hides its caption unless the file asks for it, so Caption and ShowCaption are checked
  // separately below.
  EXPECT_FALSE(panel->ShowCaption());
  EXPECT_EQ(panel->BorderWidth(), 0);
  EXPECT_EQ(panel->Caption(), "");
  EXPECT_EQ(GetPropText(panel, "VerticalAlignment"), "taVerticalCenter");
  panel = Load<TdbPanel>(
      R"(<TdbPanel Name="pnTop" Left="0" Top="0" Width="300" Height="40" dbAnchors="2220" AutoSize="True"
          BevelWidth="3" BorderWidth="4" Caption="Top" ShowCaption="True" VerticalAlignment="taAlignTop"
          dbOnResize="TopResize"/>)");
  EXPECT_EQ(panel->Name(), "pnTop");
  // "2220" sets left, top and right but not bottom.
  EXPECT_EQ(panel->Anchors(), AnchorSet(akLeft) | AnchorSet(akTop) | AnchorSet(akRight));
  EXPECT_TRUE(panel->AutoSize());
  EXPECT_EQ(panel->BevelWidth(), 3);
  EXPECT_EQ(panel->BorderWidth(), 4);
  EXPECT_EQ(panel->Caption(), "Top");
  EXPECT_TRUE(panel->ShowCaption());
  EXPECT_EQ(GetPropText(panel, "VerticalAlignment"), "taAlignTop");
  EXPECT_EQ(panel->FOnResize, "TopResize");

  auto* group = Load<TdbGroupBox>(
      R"(<TdbGroupBox Name="gbAddress" Caption="Address" Left="10" Top="50" Width="200" Height="90"
          dbOnEnter="Entered"/>)",
      panel);
  // The parent is the panel passed to Load, while the owner remains the form. Nesting changes
  // where a control sits, not who owns it.
  EXPECT_EQ(group->Parent(), panel);
  EXPECT_EQ(group->Owner(), Form.get());
  EXPECT_EQ(group->Caption(), "Address");
  EXPECT_EQ(group->BoundsRect(), QRect(10, 50, 200, 90));
  EXPECT_EQ(group->FOnEnter, "Entered");
}

TEST_F(ChoiceControlAttributes, PageControlRows) {
  auto* absent = Load<TdbPageControl>("<TdbPageControl/>");
  EXPECT_EQ(absent->Style(), tsTabs);
  EXPECT_EQ(absent->TabPosition(), tpTop);
  EXPECT_FALSE(absent->HotTrack());
  EXPECT_FALSE(absent->MultiLine());
  EXPECT_EQ(absent->dbTabIndex(), 0);
  // The last row differs from "tsButtons" in one letter's case only and falls back to the default,
  // so style names must match exactly.
  const struct {
    const char* Style;
    TTabStyle Expected;
  } styles[] = {{"tsTabs", tsTabs}, {"tsFlatButtons", tsFlatButtons}, {"tsButtons", tsButtons}, {"tsbuttons", tsTabs}};
  for (const auto& s : styles) {
    const QByteArray xml = QByteArray("<TdbPageControl Style=\"") + s.Style + "\"/>";
    EXPECT_EQ(Load<TdbPageControl>(xml.constData())->Style(), s.Expected) << s.Style;
  }
  auto* pages = Load<TdbPageControl>(
      R"(<TdbPageControl Name="pcMain" Left="0" Top="0" Width="400" Height="300" TabPosition="tpBottom"
          HotTrack="True" Multiline="True" RaggedRight="1" ScrollOpposite="True" TabIndex="2" dbOnChanging="Ask"/>)");
  EXPECT_EQ(pages->TabPosition(), tpBottom);
  EXPECT_TRUE(pages->HotTrack());
  // The attribute is spelled Multiline although the property is MultiLine; the lookup goes by the
  // attribute's spelling.
  EXPECT_TRUE(pages->MultiLine());
  EXPECT_TRUE(pages->RaggedRight());
  EXPECT_TRUE(pages->ScrollOpposite());
  // dbTabIndex only records the wish. The control has no pages yet, so there is nothing to select.
  EXPECT_EQ(pages->dbTabIndex(), 2);
  EXPECT_EQ(pages->TabIndex(), -1);  // shown only once the form is loaded
  EXPECT_EQ(pages->FOnChanging, "Ask");
}

// Three sheets asking for places 2, 0 and 1 end second, third, first; loading activates no page
// by a change, and the form's start selects dbTabIndex once.
TEST_F(ChoiceControlAttributes, SheetsTakeThePlacesTheirPageIndexAsksFor) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "with the tab bar made" : "before any widget");
    // Called by hand at the start of each pass, in addition to the call gtest makes before the
    // test body.
    SetUp();
    // In the second pass the sheets join a form already on screen, so the Qt tab bar has to follow
    // each move. The first pass tests the page list alone.
    if (shown) Form->Show();
    auto* pages = Load<TdbPageControl>(R"(<TdbPageControl Name="pc" Width="300" Height="200" TabIndex="1"/>)");
    int changes = 0;
    // Both handlers are attached before the first sheet is loaded and raise the same counter, so a
    // final 0 means that neither event came from loading or from the start selection.
    pages->OnChange = [&](TObject*) { ++changes; };
    pages->OnChanging = [&](TObject*, bool&) { ++changes; };
    // Asks for place 2 while it is the only page, so it sits at 0 for now. The second sheet asks
    // for 0 and goes in front of it, then the third asks for 1 and goes between them. That pushes
    // this one to place 2.
    auto* first = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsFirst" Caption="First" PageIndex="2" Left="50"/>)", pages);
    auto* second = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsSecond" Caption="Second" PageIndex="0"/>)", pages);
    auto* third =
        Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsThird" Caption="Third" PageIndex="1" dbOnExit="Gone"/>)", pages);
    EXPECT_EQ(first->Owner(), Form.get());
    EXPECT_EQ(first->PageControl(), pages);
    // Tag keeps the PageIndex the file asked for, which can differ from the sheet's actual place
    // while others are still to come.
    EXPECT_EQ(first->Tag(), 2);
    EXPECT_EQ(third->FOnExit, "Gone");
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(0), second);
    EXPECT_EQ(pages->Pages(1), third);
    EXPECT_EQ(pages->Pages(2), first);
    EXPECT_EQ(pages->ActivePage(), first);                 // the last place
    // The Left="50" in its element has no effect: a sheet fills the page control's display area.
    EXPECT_EQ(first->BoundsRect(), pages->DisplayRect());  // no geometry of its own
    // This step applies the TabIndex="1" of the page control. It has to follow the sheets, because
    // only then is place 1 the third sheet.
    ActivatePageTabs(Form.get());
    EXPECT_EQ(pages->ActivePage(), third);
    // Only the active page may be visible, so the page active until now has to be hidden in the
    // same step.
    EXPECT_TRUE(third->Visible());
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(changes, 0);
    if (shown) {
      auto* bar = WidgetOf(pages)->findChild<QTabBar*>();
      ASSERT_NE(bar, nullptr);
      QStringList tabs;
      for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
      // The bar's captions must follow the final page order and not the order of loading, or a
      // click on a tab would open the wrong page.
      EXPECT_EQ(tabs, (QStringList{"Second", "Third", "First"}));
      EXPECT_EQ(bar->currentIndex(), 1);
    }
  }
}

TEST_F(ChoiceControlAttributes, ALaterSheetAskingForATakenPlaceGoesInFront) {
  auto* pages = Load<TdbPageControl>(R"(<TdbPageControl/>)");
  // Without a PageIndex the sheet just takes the next free place, here 0, which the second sheet
  // then asks for.
  auto* a = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsA"/>)", pages);
  auto* b = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsB" PageIndex="0"/>)", pages);
  EXPECT_EQ(pages->Pages(0), b);
  EXPECT_EQ(pages->Pages(1), a);
  // A place past the pages is never taken: the sheet only shifts as the others move.
  auto* other = Load<TdbPageControl>(R"(<TdbPageControl/>)");
  // Asks for place 7 with no page there yet, so it sits at 0 until the next sheet goes in front
  // and shifts it to 1.
  auto* outside = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsC" PageIndex="7" TabVisible="False"/>)", other);
  auto* front = Load<TdbTabSheet>(R"(<TdbTabSheet Name="tsD" PageIndex="0"/>)", other);
  EXPECT_EQ(other->Pages(0), front);
  // A sheet whose tab is hidden still counts as a page and keeps its place in the order.
  EXPECT_EQ(other->Pages(1), outside);
  EXPECT_FALSE(outside->TabVisible());
  EXPECT_TRUE(front->TabVisible());
}

}  // namespace
