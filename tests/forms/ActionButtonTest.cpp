// The action button: its two enumerations by name, its settings after construction, the icon
// names, and its forms.xml rows with the record state that the action type and Default leave.
#include "forms/ControlGrammar.h"
#include "forms/TAForm.h"
#include "forms/TdbButton.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <memory>

namespace {

// Builds action buttons directly, through their class information and from forms.xml rows, then
// compares their properties with fixed expectations. Load follows a row's path: parse the XML,
// find the grammar by element name, create the control on the form and apply the attributes. Each
// test gets its own form, which owns the buttons loaded on it, and the parsed documents are kept
// until the test ends. The application object is made once for the suite, before any form.
class ActionButton : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Static because QApplication keeps using argc and argv for as long as it exists, and the
    // application outlives this function.
    static int argc = 1;
    static char name[] = "action_button_test";
    static char* argv[] = {name, nullptr};
    // Only one application object may exist in a process, so one already made by another suite is
    // used as it is.
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override { Form = std::make_unique<TAForm>(nullptr); }

  // Expects one row as XML text and returns the button, which the form owns. The checks are
  // EXPECTs because a failing ASSERT cannot return from a function that gives back a value. For an
  // element without a grammar the result is null.
  TdbButton* Load(const QString& xml) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml.toUtf8().constData()));
    const pugi::xml_node element = doc->first_child();
    const TControlGrammar* grammar = FindControlGrammar(QString::fromUtf8(element.name()));
    EXPECT_NE(grammar, nullptr);
    if (!grammar) return nullptr;
    // The cast is unchecked, so only rows whose grammar creates a TdbButton may be passed in.
    auto* button = static_cast<TdbButton*>(grammar->ClassInfo().Create(Form.get()));
    grammar->Apply(button, Form.get(), element);
    // Moving the pointer leaves the document where it is in memory, so nodes taken from it stay
    // valid.
    Documents.push_back(std::move(doc));
    return button;
  }

  std::unique_ptr<TAForm> Form;
  std::vector<std::unique_ptr<pugi::xml_document>> Documents;
};

TEST_F(ActionButton, EnumerationsByName) {
  EXPECT_EQ(EnumTypeOf<TActionDbType>().Name, "TActionDbType");
  // The comparison goes by position as well as by name, so a reordered, inserted or renamed value
  // fails.
  EXPECT_EQ(EnumTypeOf<TActionDbType>().Names,
            (QStringList{"adbNone", "adbSearch", "adbNewRecord", "adbSaveRecord", "adbShowRecord", "adbDelete",
                         "adbSQL", "adbReportNoSQL", "adbReport", "adbShowForm", "adbCloseForm", "adbGridToExcel"}));
  EXPECT_EQ(EnumTypeOf<TReportOpenIn>().Names,
            (QStringList{"rpoPreview", "rpoPrint", "rpoPrintQuick", "rpoExcel", "rpoWord", "rpoPDF", "rpoHTML",
                         "rpoODT", "rpoODS", "rpoJPEG", "rpoTIFF"}));
  bool action = false, report = false;
  // Having type information is not enough: both enumerations must also appear in the list of
  // registered types.
  for (const TEnumTypeInfo* type : RegisteredEnumTypes()) {
    action |= type->Name == "TActionDbType";
    report |= type->Name == "TReportOpenIn";
  }
  EXPECT_TRUE(action && report);
}

TEST_F(ActionButton, SettingsAfterConstruction) {
  const TClassInfo& info = TdbButton::StaticClassInfo();
  // Created without an owner, so the smart pointer alone frees it.
  std::unique_ptr<TComponent> button(info.Create(nullptr));
  // The table states two things at once: the text each property reads as after construction, and
  // the order in which the class declares them.
  const struct {
    const char* Name;
    const char* Value;
  } settings[] = {
      {"dbActionType", "adbSearch"},
      {"dbListControls", ""},
      {"dbListFields", ""},
      {"dbListFieldsNames", ""},
      {"dbListFooters", ""},
      {"dbResultControl", ""},
      {"dbGeneralTable", ""},
      {"dbFormName", ""},
      {"dbGeneralTableId", "0"},
      {"dbCustomOrderBy", ""},
      {"dbSortField", ""},
      {"dbSortAsc", "True"},
      {"dbParentTable", ""},
      {"dbParentTableId", "-1"},
      {"dbDoCloseForm", "True"},
      {"dbConfirmDelete", "False"},
      {"dbCloseFormAfterSave", "True"},
      {"dbCheckNotNull", "False"},
      {"dbDontResetID", "False"},
      {"dbSQL", ""},
      {"dbReportFile", ""},
      {"dbReportOpenIn", "rpoPreview"},
      {"dbIconName", "none"},
      {"dbGetSqlStatement", ""},
      {"dbFilter", ""},
      {"dbOnClick", ""},
      {"dbOnAfterClick", ""},
      {"dbOnEnter", ""},
      {"dbOnExit", ""},
      {"dbOnKeyDown", ""},
      {"dbOnKeyPress", ""},
      {"dbOnKeyUp", ""},
      {"dbOnMouseDown", ""},
      {"dbOnMouseEnter", ""},
      {"dbOnMouseLeave", ""},
      {"dbOnMouseMove", ""},
      {"dbOnMouseUp", ""},
      {"ImageIndex", "-1"},
  };
  QStringList order;
  for (const auto& s : settings) {
    order << s.Name;
    EXPECT_EQ(GetPropText(button.get(), s.Name), s.Value) << s.Name;
  }
  QStringList own;
  // Keeps only the properties the parent class lacks. The comparison below covers just as many of
  // them as the table has, so the class may declare further ones after ImageIndex but none in
  // between.
  for (const TPropInfo* p : info.Properties())
    if (!info.Parent()->FindProperty(p->Name)) own << p->Name;
  EXPECT_EQ(own.mid(0, order.size()), order);
  // Scripts write the enumerations by name.
  SetPropText(button.get(), "dbActionType", "adbGridToExcel");
  // Set through the property's text and read back through the typed getter, which shows that the
  // name was turned into the right value.
  SetPropText(button.get(), "dbReportOpenIn", "rpoTIFF");
  EXPECT_EQ(static_cast<TdbButton*>(button.get())->dbActionType(), adbGridToExcel);
  EXPECT_EQ(static_cast<TdbButton*>(button.get())->dbReportOpenIn(), rpoTIFF);
}

TEST_F(ActionButton, IconNames) {
  // Index 0 is a real picture, so -1 has to mean no picture.
  const struct {
    const char* Name;
    int Index;
  } cases[] = {{"New", 0},     {"Edit", 1},   {"Delete", 2}, {"OK", 3},   {"Cancel", 4}, {"Search", 5},
               {"Printer", 6}, {"Report", 7}, {"Save", 8},   {"Exit", 9}, {"Excel", 10}, {"Database", 11}};
  for (const auto& c : cases) {
    TdbButton button(nullptr);
    button.SetdbIconName(c.Name);
    EXPECT_EQ(button.ImageIndex(), c.Index) << c.Name;
    EXPECT_EQ(button.dbIconName(), c.Name);
    // An unknown name is stored but does not touch the picture: after "Excel" has set 10, "excel"
    // leaves 10 in place.
    button.SetdbIconName("excel");  // letter case counts: the picture stays
    EXPECT_EQ(button.ImageIndex(), c.Index);
    EXPECT_EQ(button.dbIconName(), "excel");
    // Unlike an unknown name, "none" does clear the picture.
    button.SetdbIconName("none");
    EXPECT_EQ(button.ImageIndex(), -1);
  }
}

TEST_F(ActionButton, Rows) {
  // An empty row does not simply keep the constructor's settings, because loading has defaults of
  // its own. dbSortAsc goes from True to False, dbCheckNotNull from False to True, and dbIconName
  // from "none" to an empty string.
  auto* absent = Load("<TdbButton/>");
  EXPECT_EQ(absent->Parent(), Form.get());
  EXPECT_EQ(absent->dbActionType(), adbSearch);
  EXPECT_EQ(absent->dbGeneralTableId(), 0);
  EXPECT_FALSE(absent->dbSortAsc());  // absent: false, whatever the constructor set
  EXPECT_TRUE(absent->dbCloseFormAfterSave());
  EXPECT_TRUE(absent->dbCheckNotNull());  // the constructor's is false
  EXPECT_FALSE(absent->dbConfirmDelete());
  EXPECT_TRUE(absent->dbDoCloseForm());
  EXPECT_EQ(absent->dbParentTableId(), -1);
  EXPECT_EQ(absent->dbReportOpenIn(), rpoPreview);
  EXPECT_EQ(absent->ImageIndex(), -1);
  EXPECT_EQ(absent->dbIconName(), "");
  EXPECT_FALSE(absent->Default());
  EXPECT_FALSE(absent->Cancel());
  EXPECT_FALSE(absent->WordWrap());
  EXPECT_EQ(GetPropText(absent, "Style"), "bsPushButton");
  EXPECT_EQ(GetPropText(absent, "ImageAlignment"), "iaLeft");

  // This is a raw string, so the backslashes in dbSQL reach the loader as ordinary characters.
  // Some values are wrong on purpose: a lower-case "true", an alignment that is not accepted and
  // an event the loader does not read.
  auto* button = Load(QStringLiteral(
      R"(<TdbButton Name="btnFind" Style="bsCommandLink" Caption="Find" dbIconName="Search" dbAnchors="2222"
         Left="3" Top="4" Width="90" Height="25" dbActionType="adbShowRecord" Cancel="1" Default="1"
         dbReportOpenIn="rpoPDF" dbGeneralTable="orders" dbListControls="edA,edB" dbListFields="orders.a"
         dbListFieldsNames="A" dbListFooters="f" dbResultControl="grid" dbFormName="frmOrder"
         dbSQL="SELECT 1;\r\nSELECT 2; a\nb" dbCustomOrderBy="a DESC" dbSortField="a" dbSortAsc="True"
         dbConfirmDelete="true" dbCloseFormAfterSave="0" dbCheckNotNull="false" dbReportFile="r.fr3"
         ImageAlignment="iaBottom" CommandLinkHint="hint" WordWrap="1" dbOnClick="FindClick"
         dbOnAfterClick="AfterFind" dbOnMouseUp="FindUp" dbOnChange="NotRead"/>)"));
  EXPECT_EQ(button->Name(), "btnFind");
  EXPECT_EQ(GetPropText(button, "Style"), "bsCommandLink");
  EXPECT_EQ(button->Caption(), "Find");
  // The icon name "Search" selects picture 5, as in the IconNames table.
  EXPECT_EQ(button->ImageIndex(), 5);
  EXPECT_EQ(button->Anchors(), akAll);
  EXPECT_EQ(button->BoundsRect(), QRect(3, 4, 90, 25));
  EXPECT_EQ(button->dbActionType(), adbShowRecord);
  // Showing a record leaves the id at 0. Other action types change it, as the last test shows.
  EXPECT_EQ(button->dbGeneralTableId(), 0);
  EXPECT_TRUE(button->Cancel());
  EXPECT_TRUE(button->Default());
  EXPECT_EQ(button->dbReportOpenIn(), rpoPDF);
  EXPECT_EQ(button->dbGeneralTable(), "orders");
  EXPECT_EQ(button->dbListControls(), "edA,edB");
  EXPECT_EQ(button->dbListFields(), "orders.a");
  EXPECT_EQ(button->dbListFieldsNames(), "A");
  EXPECT_EQ(button->dbListFooters(), "f");
  EXPECT_EQ(button->dbResultControl(), "grid");
  EXPECT_EQ(button->dbFormName(), "frmOrder");
  // The four characters make a line break; a lone backslash and n stay.
  EXPECT_EQ(button->dbSQL(), "SELECT 1;\r\nSELECT 2; a\\nb");
  EXPECT_EQ(button->dbCustomOrderBy(), "a DESC");
  EXPECT_EQ(button->dbSortField(), "a");
  // The exact text "True" counts here, while the lower-case "true" of dbConfirmDelete on the next
  // line reads as false.
  EXPECT_TRUE(button->dbSortAsc());
  EXPECT_FALSE(button->dbConfirmDelete());  // only the exact "True"
  EXPECT_FALSE(button->dbCloseFormAfterSave());
  // This needs the attribute: without it the row would read as true, as the empty row above
  // showed.
  EXPECT_FALSE(button->dbCheckNotNull());
  EXPECT_EQ(button->dbReportFile(), "r.fr3");
  EXPECT_EQ(GetPropText(button, "ImageAlignment"), "iaLeft");  // not a name the loader accepts
  EXPECT_EQ(GetPropText(button, "CommandLinkHint"), "hint");
  EXPECT_TRUE(button->WordWrap());
  EXPECT_EQ(button->FOnClick, "FindClick");
  EXPECT_EQ(button->FOnAfterClick, "AfterFind");
  EXPECT_EQ(button->FOnMouseUp, "FindUp");
  // The row does give dbOnChange a value, but the loader does not take that attribute for a
  // button, so the field stays empty.
  EXPECT_EQ(button->FOnChange, "");
}

TEST_F(ActionButton, RecordStateAfterActionTypeAndDefault) {
  // The two report actions and saving a record leave the id at -1, the others here at 0.
  // Default="1" changes neither result: saving still gives -1 and deleting still gives 0.
  const struct {
    const char* Attributes;
    TActionDbType Action;
    int Id;
  } cases[] = {
      {R"(dbActionType="adbReportNoSQL")", adbReportNoSQL, -1},
      {R"(dbActionType="adbReport")", adbReport, -1},
      {R"(dbActionType="adbSaveRecord")", adbSaveRecord, -1},
      {R"(dbActionType="adbSaveRecord" Default="1")", adbSaveRecord, -1},
      {R"(dbActionType="adbDelete" Default="1")", adbDelete, 0},
      {R"(dbActionType="adbsaverecord")", adbSearch, 0},  // other letter case keeps the constructor's action
      {R"(dbActionType="adbNone")", adbNone, 0},
      {R"(dbActionType="adbGridToExcel" dbReportOpenIn="rpoexcel")", adbGridToExcel, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attributes);
    auto* button = Load(QStringLiteral("<TdbButton %1/>").arg(QString::fromLatin1(c.Attributes)));
    EXPECT_EQ(button->dbActionType(), c.Action);
    EXPECT_EQ(button->dbGeneralTableId(), c.Id);
    // This holds for the last row as well: "rpoexcel" differs in letter case from the real name,
    // so the preview setting stays.
    EXPECT_EQ(button->dbReportOpenIn(), rpoPreview);
    // Deleted before the next row is loaded, so the form holds one button at a time and a Default
    // set by one row cannot affect another.
    delete button;
  }
}

}  // namespace
