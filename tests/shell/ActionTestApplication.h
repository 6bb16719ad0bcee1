// The frame of the action-button tests: a fixture application folder copied into a temporary
// folder, the real main form with recorded start-up stages, its schema created on the database
// under test (SQLite or the MariaDB server, by the test's parameter) and the forms loaded by the
// real form loader; the runtime's globals are reset afterwards.
#pragma once

#include "../data/SqlTestDatabase.h"
#include "../platform/vcl/VclTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/SchemaBuilder.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/FormLoader.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "RecordingInitStages.h"
#include "shell/frmMainKelvat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

template <class C>
C* Control(TForm* form, const char* name) {
  auto* control = form ? dynamic_cast<C*>(form->FindComponent(QString::fromLatin1(name))) : nullptr;
  EXPECT_NE(control, nullptr) << name;
  return control;
}

class TActionTestApplication : public ::testing::TestWithParam<bool> {
protected:
  // Copies the fixture's files and its Report folder, if any, and makes the main form.
  void SetUpApplication(const QString& fixtureFolder) {
    TestApp();
    for (const QString& name : QDir(fixtureFolder).entryList(QDir::Files))
      QFile::copy(fixtureFolder + "/" + name, Dir.filePath(name));
    const QDir reports(fixtureFolder + QStringLiteral("/Report"));
    if (reports.exists()) {
      QDir(Dir.path()).mkdir(QStringLiteral("Report"));
      for (const QString& name : reports.entryList(QDir::Files))
        QFile::copy(reports.filePath(name), Dir.filePath("Report/" + name));
    }
    Main = new TfrmMainKelvat(Application);
    Main->SetArguments({QStringLiteral("/opt/kelvat/kelvat"), Dir.path()});
    auto stages = std::make_unique<TRecordingInitStages>();
    Stages = stages.get();
    Main->SetStages(std::move(stages));
  }
  void TearDown() override {
    while (Screen->FormCount() > 0) delete Screen->Forms(Screen->FormCount() - 1);
    FreeQueryDataSets();
    FreeTableDefinitions();
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
    DatabaseFile.clear();
  }
  // The tables of the application's tables.ini on the database under test, then rows, then forms.
  void OpenApplication(kelvat::test::TSqlTestDatabase& db, std::initializer_list<const char*> rows) {
    Db = &db;
    LoadTablesIni(Dir.filePath(QStringLiteral("tables.ini")));
    for (const TSchemaStatement& statement : BuildSchema(Dir.filePath(QStringLiteral("tables.ini")), QString()))
      db.Connection().Execute(statement.Sql);
    DatabaseFile = Dir.filePath(QStringLiteral("sqlite.db"));
    for (const char* sql : rows) db.Connection().Execute(QString::fromUtf8(sql));
    LoadForms(Main, Dir.filePath(QStringLiteral("forms.xml")));
  }
  TAForm* Form(const char* name) const {
    auto* form = dynamic_cast<TAForm*>(Application->FindComponent(QString::fromLatin1(name)));
    EXPECT_NE(form, nullptr) << name;
    return form;
  }
  // The script procedures the clicks ran, in order.
  QStringList AfterClicks() const {
    QStringList calls;
    for (const QString& entry : Stages->Log)
      if (entry.startsWith(QLatin1String("CallScriptProcedure"))) calls << entry;
    return calls;
  }

  QTemporaryDir Dir;
  TScopedRecorder UI;
  TfrmMainKelvat* Main = nullptr;
  TRecordingInitStages* Stages = nullptr;
  kelvat::test::TSqlTestDatabase* Db = nullptr;
};
