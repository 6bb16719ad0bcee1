// What the record grid's database tests share: the application object, the case's own tables.ini
// loaded for each run, and statements written once for both dialects.
#pragma once

#include "../data/TablesTestSupport.h"
#include "data/Lang.h"
#include "data/TableDefinitions.h"
#include "forms/TdbStringGridEx.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

namespace kelvat::test {

inline void EnsureGridApplication() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

// A statement as MySQL reads it, in the dialect of the run: on SQLite every ` becomes ", and ~
// stands for the dialect's date quote (' or ").
inline QString InDialect(QString sql, bool mysql) {
  sql.replace(QLatin1Char('~'), mysql ? QLatin1Char('\'') : QLatin1Char('"'));
  if (!mysql) sql.replace(QLatin1Char('`'), QLatin1Char('"'));
  return sql;
}

// Parameterised by the dialect (true: MySQL).
class TGridTablesTest : public ::testing::TestWithParam<bool> {
protected:
  explicit TGridTablesTest(QByteArray tablesIni) : FTablesIni(std::move(tablesIni)) {}
  void SetUp() override {
    EnsureGridApplication();
    SetLanguageFor(false, nullptr, nullptr);
    ASSERT_TRUE(Dir.isValid());
    TablesPath = WriteTablesIni(Dir, FTablesIni);
    LoadTablesIni(TablesPath);
  }
  void TearDown() override {
    SetGridChangeHook(nullptr);
    FreeTableDefinitions();
  }

  QTemporaryDir Dir;
  QString TablesPath;

private:
  QByteArray FTablesIni;
};

}  // namespace kelvat::test
