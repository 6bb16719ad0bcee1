// The forms.xml attributes of a lookup combo box element, applied as the control loader applies
// them: the element name finds its class block, absent attributes give the grammar's defaults,
// the order of rows decides (MultiSelect after Style), and a bad Name stops loading; the
// settings are published in their order.
#include "../platform/vcl/VclTestSupport.h"

#include "forms/ControlGrammar.h"
#include "forms/FormsDocument.h"
#include "forms/TdbComboBox.h"

#include <memory>

namespace {

// The fixture stands in for the loader with a single element: Load parses the text, looks up the
// class block, creates the control and applies the block. The tests then read the result through
// getters or published properties.
class ComboAttributes : public TVclTest {
protected:
  // The control the element makes on a fresh form, with its class block applied.
  TdbComboBox* Load(const char* xml) {
    // Nodes in pugixml are only handles into their document, so the document is held by the
    // fixture rather than by this function. A second Load in the same test replaces it and
    // invalidates the earlier nodes.
    FDocument = std::make_unique<pugi::xml_document>();
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot
    // stand in a function that returns a pointer.
    EXPECT_TRUE(FDocument->load_string(xml));
    const pugi::xml_node element = FDocument->first_child();
    // An unknown element name ends in a null result here, which the callers catch with ASSERT_NE
    // before they use the control.
    const TControlGrammar* grammar = FindControlGrammar(NodeName(element));
    if (!grammar) return nullptr;
    auto* form = new TForm(Application);
    // The class is known only through its class info, so the object is made generically and cast.
    // The last cast of this function likewise gives null for a control of another class.
    auto* control = dynamic_cast<TControl*>(grammar->ClassInfo().Create(form));
    if (!control) return nullptr;
    // An exception raised while the attributes are applied is not caught here. It leaves Load and
    // reaches the test, which is how the bad Name is observed.
    grammar->Apply(control, form, element);
    return dynamic_cast<TdbComboBox*>(control);
  }
  std::unique_ptr<pugi::xml_document> FDocument;
};

TEST_F(ComboAttributes, PublishedSettingsInTheirOrder) {
  // Collects the properties a class introduces itself, in the order its class info lists them. A
  // property whose name the parent already has is skipped, so inherited settings do not appear
  // even if they are redeclared.
  auto own = [](const TClassInfo& info) {
    QStringList names;
    for (const TPropInfo* p : info.Properties())
      if (!info.Parent()->FindProperty(p->Name)) names << p->Name;
    return names;
  };
  // Comparing string lists checks content, count and order together, so a setting that is added,
  // dropped or moved fails here.
  EXPECT_EQ(own(TCheckComboBox::StaticClassInfo()),
            QStringList({"AutoWidth", "Caption", "MultiSelect", "SelectedCount"}));
  EXPECT_EQ(own(TdbComboBox::StaticClassInfo()),
            QStringList({"dbGetTableName",  "dbForeignKey",   "dbForeignKeyShort", "dbField",        "dbDefaultID",
                         "dbItemID",        "dbSort",         "dbParentCombo",     "dbIncremSearch", "dbFilter",
                         "sqlValue",        "FirstEmptyItem", "dbOnChange",        "dbOnClick",      "dbOnCloseUp",
                         "dbOnDoubleClick", "dbOnDropDown",   "dbOnEnter",         "dbOnExit",       "dbOnKeyDown",
                         "dbOnKeyPress",    "dbOnKeyUp",      "dbOnMouseEnter",    "dbOnMouseLeave"}));
}

TEST_F(ComboAttributes, AbsentAttributesGiveTheGrammarsDefaults) {
  TdbComboBox* combo = Load("<TdbComboBox/>");
  ASSERT_NE(combo, nullptr);
  // A missing Name is not a bad one: the control is made and stays unnamed.
  EXPECT_EQ(combo->Name(), QString());
  EXPECT_EQ(combo->BoundsRect().topLeft(), QPoint(0, 0));
  EXPECT_EQ(combo->Anchors(), akLeftTop);
  EXPECT_EQ(combo->Style(), csDropDownList);
  EXPECT_EQ(combo->DropDownCount(), 8);
  EXPECT_TRUE(combo->AutoComplete());
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("AutoCompleteDelay")).ToInteger(), 500);
  EXPECT_FALSE(GetPropValue(combo, QStringLiteral("AutoCloseUp")).ToBoolean());
  EXPECT_FALSE(GetPropValue(combo, QStringLiteral("AutoDropDown")).ToBoolean());
  // An enumeration read through its published property comes back as its ordinal, hence the cast
  // of the constant.
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("CharCase")).ToInteger(), int(ecNormal));
  EXPECT_EQ(combo->MaxLength(), 0);
  EXPECT_FALSE(combo->MultiSelect());
  // Of the switches checked here, AutoComplete and this one are on when absent; the others are
  // off.
  EXPECT_TRUE(combo->FirstEmptyItem());
  EXPECT_FALSE(combo->dbSort());
  EXPECT_EQ(combo->dbDefaultID(), 0);
  EXPECT_EQ(combo->dbFilter(), QString());
}

TEST_F(ComboAttributes, EveryRowReachesItsProperty) {
  // Nearly all values differ from the defaults, so a row that is not applied shows up. The
  // switches are spelled in several ways on purpose: "True", "true" and "1", against "False" and
  // "0".
  TdbComboBox* combo = Load(
      R"(<TdbComboBox Name="cbCustomer" Left="10" Top="20" Width="200" Height="24" dbAnchors="2222"
           dbForeignKey="orders.id_customers2" dbField="{name}, {city}" dbDefaultID="1" DropDownCount="12"
           dbParentCombo="cbRegion" dbFilter="active = 1 AND name &lt;&gt; ''" dbSort="True"
           dbIncremSearch="bSearch" AutoCloseUp="1" AutoComplete="False" AutoCompleteDelay="250"
           AutoDropDown="true" CharCase="ecUpperCase" MaxLength="40" Style="csDropDownList"
           MultiSelect="True" FirstEmptyItem="0" TextHint="pick one" dbOnChange="CustomerChanged"
           dbOnClick="c1" dbOnCloseUp="c2" dbOnDoubleClick="c3" dbOnDropDown="c4" dbOnEnter="c5"
           dbOnExit="c6" dbOnKeyDown="c7" dbOnKeyPress="c8" dbOnKeyUp="c9" dbOnMouseEnter="c10"
           dbOnMouseLeave="c11"/>)");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Name(), QStringLiteral("cbCustomer"));
  EXPECT_EQ(combo->BoundsRect(), QRect(10, 20, 200, 24));
  EXPECT_EQ(combo->Anchors(), akAll);
  EXPECT_EQ(combo->dbForeignKey(), QStringLiteral("orders.id_customers2"));
  // The table name is derived from the foreign key: "orders.id_customers2" loses the part up to
  // the point, the "id_" and the closing digit, leaving "customers".
  EXPECT_EQ(combo->dbGetTableName(), QStringLiteral("customers"));
  EXPECT_EQ(combo->dbField(), QStringLiteral("{name}, {city}"));
  EXPECT_EQ(combo->dbDefaultID(), 1);
  EXPECT_EQ(combo->DropDownCount(), 12);
  EXPECT_EQ(combo->dbParentCombo(), QStringLiteral("cbRegion"));
  EXPECT_EQ(combo->dbFilter(), QStringLiteral("active = 1 AND name <> ''"));  // an SQL condition, unchanged
  EXPECT_TRUE(combo->dbSort());
  EXPECT_EQ(combo->dbIncremSearch(), QStringLiteral("bSearch"));
  EXPECT_TRUE(GetPropValue(combo, QStringLiteral("AutoCloseUp")).ToBoolean());
  EXPECT_FALSE(combo->AutoComplete());
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("AutoCompleteDelay")).ToInteger(), 250);
  EXPECT_TRUE(GetPropValue(combo, QStringLiteral("AutoDropDown")).ToBoolean());
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("CharCase")).ToInteger(), int(ecUpperCase));
  EXPECT_EQ(combo->MaxLength(), 40);
  // MultiSelect comes after Style and makes the list an editable drop-down.
  EXPECT_TRUE(combo->MultiSelect());
  EXPECT_EQ(combo->Style(), csDropDown);
  EXPECT_FALSE(combo->FirstEmptyItem());
  EXPECT_EQ(combo->TextHint(), QStringLiteral("pick one"));
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("dbOnChange")).ToString(), QStringLiteral("CustomerChanged"));
  // The empty first entry keeps the index equal to the number in the value: i = 3 reads
  // dbOnDoubleClick and expects "c3". dbOnChange has a value outside this series and is checked
  // above.
  for (int i = 1; i <= 11; ++i) {
    static const char* const names[] = {
        "",         "dbOnClick",   "dbOnCloseUp",  "dbOnDoubleClick", "dbOnDropDown",   "dbOnEnter",
        "dbOnExit", "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp",       "dbOnMouseEnter", "dbOnMouseLeave"};
    EXPECT_EQ(GetPropValue(combo, QString::fromLatin1(names[i])).ToString(), QStringLiteral("c%1").arg(i));
  }
}

TEST_F(ComboAttributes, TextsThatDoNotConvertGiveTheDefaults) {
  TdbComboBox* combo = Load(
      R"(<TdbComboBox dbAnchors="222" DropDownCount="many" Style="csdropdown" CharCase="upper"
           AutoComplete="maybe" FirstEmptyItem="" dbDefaultID="1.5"/>)");
  ASSERT_NE(combo, nullptr);
  // The anchors need four digits; "222" has three and is dropped as a whole instead of being
  // applied to three sides.
  EXPECT_EQ(combo->Anchors(), akLeftTop);
  EXPECT_EQ(combo->DropDownCount(), 8);
  // Only the case separates "csdropdown" from a valid style. If case were ignored, the result
  // would be csDropDown and not the default.
  EXPECT_EQ(combo->Style(), csDropDownList);
  EXPECT_EQ(GetPropValue(combo, QStringLiteral("CharCase")).ToInteger(), int(ecNormal));
  EXPECT_TRUE(combo->AutoComplete());
  // An empty text counts as not convertible and gives the default true, whereas "0" in the test
  // above gives false.
  EXPECT_TRUE(combo->FirstEmptyItem());
  // "1.5" is not cut to 1; a text that is no whole number gives 0.
  EXPECT_EQ(combo->dbDefaultID(), 0);
  combo = Load(R"(<TdbComboBox dbAnchors="1212"/>)");
  // A 2 anchors its side and a 1 does not. The twos in "1212" stand second and fourth, which are
  // top and bottom.
  EXPECT_EQ(combo->Anchors(), AnchorSet(akTop) | AnchorSet(akBottom));
}

TEST_F(ComboAttributes, OnlyTheExactElementNameMakesTheControlAndABadNameStopsLoading) {
  EXPECT_EQ(FindControlGrammar(QStringLiteral("tdbcombobox")), nullptr);
  EXPECT_EQ(FindControlGrammar(QStringLiteral("TdbComboBoxes")), nullptr);
  // This lookup shows that the two nulls above come from the spelling and not from a grammar that
  // was never registered.
  ASSERT_NE(FindControlGrammar(QStringLiteral("TdbComboBox")), nullptr);
  EXPECT_THROW(Load(R"(<TdbComboBox Name="1st"/>)"), Exception);
}

}  // namespace
