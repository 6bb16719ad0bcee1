// Linked lookup lists and the refresh by table, on a real SQLite file and the MariaDB test server:
// a chain of three levels with a second child of the top refilled on a change (exact statements),
// a chain positioned on a record from below (also when a link is missing), chains that loop back
// on themselves ending, and the refresh of the lists of one table on two forms.
#include "../data/SqlTestDatabase.h"
#include "../data/TablesTestSupport.h"
#include "../platform/vcl/VclTestSupport.h"

#include "data/SqlDialect.h"
#include "data/TableDefinitions.h"
#include "forms/LinkedLookups.h"
#include "forms/TAForm.h"
#include "forms/TdbComboBox.h"
#include "platform/vcl/RecorderUserInterface.h"

using namespace kelvat::test;

namespace {

QStringList ItemTexts(const TdbComboBox& combo) { return combo.Items()->ToQStringList(); }

class LinkedLookups : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    TestApp();
    LoadTablesIni(WriteTablesIni(FDir,
                                 "[countries]\n-name=TEXT\n"
                                 "[regions]\n-name=TEXT\n^id_countries=countries\n"
                                 "[languages]\n-name=TEXT\n^id_countries=countries\n"
                                 "[cities]\n-name=TEXT\n_people=INTEGER\n^id_regions=regions\n"
                                 "%twice=people * 2\n"));
    Form = new TAForm(Application);
    Form->SetName(QStringLiteral("frmAddress"));
    Country = List("cbCountry", "regions.id_countries", "name", "");
    Region = List("cbRegion", "cities.id_regions", "name", "cbCountry");
    Language = List("cbLanguage", "people.id_languages", "name", "cbCountry");
    City = List("cbCity", "people.id_cities", "{name} ({twice})", "cbRegion");
  }
  void TearDown() override {
    delete Form;
    FreeTableDefinitions();
  }
  TdbComboBox* List(const char* name, const char* key, const char* field, const char* parent, TForm* form = nullptr) {
    auto* combo = new TdbComboBox(form ? form : Form);
    combo->SetName(QString::fromLatin1(name));
    combo->SetdbForeignKey(QString::fromLatin1(key));
    combo->SetdbField(QString::fromUtf8(field));
    SetPropValue(combo, QStringLiteral("dbParentCombo"), TVariant(QString::fromLatin1(parent)));
    return combo;
  }
  void CreateTables(TSqlTestDatabase& db) {
    const QString id =
        GetParam() ? QStringLiteral("id INT AUTO_INCREMENT PRIMARY KEY") : QStringLiteral("id INTEGER PRIMARY KEY");
    for (const char* sql : {"CREATE TABLE countries (%1, name TEXT, id_cities INT)",
                            "CREATE TABLE regions (%1, name TEXT, id_countries INT)",
                            "CREATE TABLE languages (%1, name TEXT, id_countries INT)",
                            "CREATE TABLE cities (%1, name TEXT, people INT, id_regions INT)"})
      db.Connection().Execute(QString::fromLatin1(sql).arg(id));
    for (const char* sql :
         {"INSERT INTO countries (id, name) VALUES (1, 'Norway'), (2, 'Россия')",
          "INSERT INTO regions (id, name, id_countries) VALUES (10, 'Vestland', 1), (11, 'Agder', 1), "
          "(20, 'Урал', 2)",
          "INSERT INTO languages (id, name, id_countries) VALUES (1, 'Bokmål', 1), (2, 'Nynorsk', 1), "
          "(3, 'Русский', 2)",
          "INSERT INTO cities (id, name, people, id_regions) VALUES (100, 'Bergen', 285000, 10), "
          "(101, 'Voss', 14000, 10), (110, 'Arendal', 45000, 11), (200, 'Пермь', 1000000, 20), "
          "(300, 'Nowhere', 1, 99)"})
      db.Connection().Execute(QString::fromUtf8(sql));
  }

  QTemporaryDir FDir;
  TScopedRecorder UI;
  TAForm* Form = nullptr;
  TdbComboBox *Country = nullptr, *Region = nullptr, *Language = nullptr, *City = nullptr;
};

TEST_P(LinkedLookups, EveryListBelowAChangedListIsRefilledOnce) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreateTables(db);
  Country->dbUpdate();
  EXPECT_EQ(CollectLinkedComboBoxes(*Country), (QList<TdbComboBox*>{Region, Language}));
  Country->SetdbItemID(1);
  Region->SetdbFilter(QStringLiteral("name <> 'x'"));
  Region->SetdbSort(true);
  City->SetdbSort(true);
  const QString q = IdentifierQuote;
  auto column = [&](const char* table, const char* field) {
    return q + QString::fromLatin1(table) + q + "." + q + QString::fromLatin1(field) + q;
  };
  // Each list once, the second child of the top too, and the level below a refilled list for its
  // empty selection; the calculated field is shown but not sorted by.
  EXPECT_EQ(db.Traced([&] { RefillLinkedComboBoxes(*Country); }),
            (QStringList{"SELECT id, " + column("regions", "name") + " FROM " + q + "regions" + q +
                             " WHERE id_countries=1 AND name <> 'x' ORDER BY " + column("regions", "name"),
                         "SELECT id, " + column("cities", "name") + ",people * 2 AS 'twice' FROM " + q + "cities" + q +
                             " WHERE id_regions=-1 ORDER BY " + column("cities", "name"),
                         "SELECT id, " + column("languages", "name") + " FROM " + q + "languages" + q +
                             " WHERE id_countries=1"}));
  EXPECT_EQ(ItemTexts(*Region), QStringList({"Agder", "Vestland"}));
  EXPECT_EQ(ItemTexts(*Language), QStringList({"Bokmål", "Nynorsk"}));
  EXPECT_TRUE(ItemTexts(*City).isEmpty());
  EXPECT_EQ(Region->dbItemID(), -1);

  Region->SetdbItemID(10);
  RefillLinkedComboBoxes(*Region);
  EXPECT_EQ(ItemTexts(*City), QStringList({"Bergen (570000)", "Voss (28000)"}));
  EXPECT_EQ(ItemTexts(*Language), QStringList({"Bokmål", "Nynorsk"}));  // not below the region
  EXPECT_TRUE(UI->Calls().isEmpty());
}

TEST_P(LinkedLookups, AChainIsPositionedFromTheRecordBelow) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreateTables(db);
  Country->dbUpdate();
  SetLinkedComboBoxValue(*City, 200);
  EXPECT_EQ(ItemTexts(*City), QStringList({"Пермь (2000000)"}));
  EXPECT_EQ(City->dbItemID(), 200);
  EXPECT_EQ(ItemTexts(*Region), QStringList({"Урал"}));
  EXPECT_EQ(Region->dbItemID(), 20);
  EXPECT_EQ(Country->dbItemID(), 2);
  EXPECT_EQ(ItemTexts(*Country), QStringList({"", "Norway", "Россия"}));  // the top keeps its items

  // A city whose region is gone: nothing is selected above it.
  SetLinkedComboBoxValue(*City, 300);
  EXPECT_EQ(ItemTexts(*City), QStringList({"Nowhere (2)"}));
  EXPECT_EQ(City->dbItemID(), 300);
  EXPECT_TRUE(ItemTexts(*Region).isEmpty());
  EXPECT_EQ(Country->dbItemID(), -1);

  // A record that does not exist, and a list without a parent, which only selects.
  SetLinkedComboBoxValue(*City, 999);
  EXPECT_EQ(City->dbItemID(), -1);
  EXPECT_EQ(Country->dbItemID(), -1);
  EXPECT_EQ(db.Traced([&] { SetLinkedComboBoxValue(*Country, 1); }), QStringList());
  EXPECT_EQ(Country->dbItemID(), 1);
}

TEST_P(LinkedLookups, ChainsThatLoopBackEnd) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreateTables(db);
  // The top names the lowest list as its parent (countries.id_cities): a circle of three.
  SetPropValue(Country, QStringLiteral("dbParentCombo"), TVariant(QStringLiteral("cbCity")));
  Country->SetdbForeignKey(QStringLiteral("regions.id_countries"));
  Region->SetdbItemID(-1);
  const QStringList down = db.Traced([&] { RefillLinkedComboBoxes(*Region); });
  EXPECT_EQ(down.size(), 3);  // city, country, language: each once
  const QStringList up = db.Traced([&] { SetLinkedComboBoxValue(*City, 100); });
  EXPECT_EQ(up.size(), 4);  // two for each list below the top, which is where the circle closes
  // A list that is its own parent.
  SetPropValue(Language, QStringLiteral("dbParentCombo"), TVariant(QStringLiteral("cbLanguage")));
  EXPECT_EQ(db.Traced([&] { RefillLinkedComboBoxes(*Language); }).size(), 0);
  SetLinkedComboBoxValue(*Language, 1);
}

TEST_P(LinkedLookups, ARefreshReachesTheListsOfItsTableOnEveryForm) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreateTables(db);
  auto* other = new TAForm(Application);
  other->SetName(QStringLiteral("frmOther"));
  TdbComboBox* otherCountry = List("cbCountry", "cities.id_countries", "name", "", other);
  TdbComboBox* otherLanguage = List("cbLanguage", "x.id_languages", "name", "", other);
  Country->dbUpdate();
  otherCountry->dbUpdate();
  otherLanguage->dbUpdate();
  db.Connection().Execute(QStringLiteral("INSERT INTO countries (id, name) VALUES (3, 'Ísland')"));
  db.Connection().Execute(QStringLiteral("INSERT INTO languages (id, name, id_countries) VALUES (4, 'Íslenska', 3)"));
  Country->SetdbItemID(2);

  // Letter case does not count; the linked lists of the table and the other table stay.
  const QStringList statements = db.Traced([&] { FillDictionaries(QStringLiteral("COUNTRIES")); });
  EXPECT_EQ(statements.size(), 2);
  EXPECT_EQ(ItemTexts(*Country), QStringList({"", "Norway", "Россия", "Ísland"}));
  EXPECT_EQ(Country->dbItemID(), 2);  // the selection stays
  EXPECT_EQ(ItemTexts(*otherCountry), ItemTexts(*Country));
  EXPECT_EQ(ItemTexts(*otherLanguage).size(), 4);

  // No table: every list without a parent.
  EXPECT_EQ(db.Traced([&] { FillDictionaries(QString()); }).size(), 3);
  EXPECT_EQ(ItemTexts(*otherLanguage).size(), 5);
  EXPECT_TRUE(ItemTexts(*Language).isEmpty());
  delete other;
}

INSTANTIATE_TEST_SUITE_P(Dialects, LinkedLookups, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
