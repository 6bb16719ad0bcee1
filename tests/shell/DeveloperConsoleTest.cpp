// The developer console's listing of a result and its Create Tables loop.
#include "shell/DeveloperConsole.h"

#include "RecordingInitStages.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <gtest/gtest.h>

#include "QtPrint.h"

TEST(DeveloperConsole, ListsTheResult) {
  struct Case {
    const char* name;
    TConsoleResult result;
    QStringList lines;
  };
  // The listing is the row count, each column name on its own line, then one line per row with a
  // bar after each value. The empty second value of row 2 therefore still shows, as "2||". Without
  // rows, NO RESULT takes their place.
  const Case cases[] = {
      {"empty result", {{"id", "name"}, {}}, {"No:0", "id", "name", "NO RESULT"}},
      {"rows", {{"id", "name"}, {{"1", "Анна"}, {"2", ""}}}, {"No:2", "id", "name", "1|Анна|", "2||"}},
      {"no columns", {{}, {}}, {"No:0", "NO RESULT"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleResultLines(c.result), c.lines) << c.name;
}

TEST(DeveloperConsole, CreateTablesStopsAtTheFirstFailure) {
  TScopedRecorder recorder;
  TRecordingInitStages stages;
  stages.Schema = {"CREATE TABLE a", "CREATE TABLE b", "CREATE TABLE c"};
  // The failing statement itself is still logged, because it was tried. The third is not run and
  // appears only as a skipped table in the message.
  stages.FailingStatement = "CREATE TABLE b";
  CreateDeveloperTables(stages, "/dev/tables.ini");
  EXPECT_EQ(stages.Log, QStringList({"BuildCreateTableSQL(/dev/tables.ini,)", "ExecSQLite(CREATE TABLE a)",
                                     "ExecSQLite(CREATE TABLE b)"}));
  // value(0) gives an empty call when no message was shown, so the check fails instead of reading
  // past the end of the list.
  EXPECT_EQ(recorder->CallsOf("ShowMessage").value(0).Text,
            "Exception raised with message: /dev/tables.ini, table \"b\": near \"x\": syntax error\r"
            "Tables skipped: c");
}

TEST(DeveloperConsole, TablesIniComesFromTheDeveloperSetting) {
  // The environment belongs to the whole process, so the variable is cleared first to reach the
  // fallback and again at the end so that later tests do not see it.
  qunsetenv("KELVAT_DEVELOPER_TABLES_INI");
  EXPECT_EQ(DeveloperTablesIni("/apps/a/"), "/apps/a/tables.ini");
  qputenv("KELVAT_DEVELOPER_TABLES_INI", "/home/dev/tables.ini");
  EXPECT_EQ(DeveloperTablesIni("/apps/a/"), "/home/dev/tables.ini");
  qunsetenv("KELVAT_DEVELOPER_TABLES_INI");
}
