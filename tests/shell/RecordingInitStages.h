// A fake of the start-up stages for tests: every call is logged as "Stage(argument)" in order,
// and the answers the start-up sequence branches on are plain fields the test sets.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "shell/InitStages.h"

#include <QStringList>
#include <functional>

// Replaces the start-up stages with recorders, so a test can run the start-up sequence without a
// database, forms or a script engine. Stages that return an answer read it from a field, and
// stages that can fail throw when their field says so. An entry is appended before the throw, so a
// failing stage still shows up as the last thing attempted. Fields are read at the moment of the
// call, so they must be set before the sequence reaches that stage. The script stage can itself
// change the connection state that is reported later.
class TRecordingInitStages : public IInitStages {
public:
  QStringList Log;

  bool SettingsInAppData = false;
  QString SpecialFolder;
  bool IsMySQL = false;
  QString Server;  // [Options] server
  bool ConnectRaisesDatabaseError = false;
  bool ConnectRaisesOther = false;
  bool LoginRaises = false;
  bool Connected = false;       // MySQL connection state after the login
  bool ScriptConnects = false;  // the script opens the MySQL connection
  QStringList Schema{"CREATE TABLE a", "CREATE TABLE b"};
  // Compared with the whole statement text, in both ExecSQLite and ExecMySQLQuery, so one field
  // serves either database.
  QString FailingStatement;  // this statement raises
  bool ProbeRaises = false;
  // Applies to CallScriptProcedure and CallScriptFunction alike; the name must match exactly,
  // including case.
  QString FailingProcedure;  // calling this script procedure raises a script error
  // What the script's function does with its arguments, as a var parameter would (none: nothing).
  std::function<void(const QString& name, QList<TVariant>& arguments)> ScriptFunction;

  // The log without the given stages, for tests that look at one stretch.
  QStringList Without(const QStringList& stages) const {
    QStringList result;
    // Compares only the part before the first bracket, so the caller passes bare names:
    // "UseDatabaseFile" drops "UseDatabaseFile(a.db)" whatever its argument. An entry without a
    // bracket is compared whole.
    for (const QString& entry : Log)
      if (!stages.contains(entry.section(QLatin1Char('('), 0, 0))) result.append(entry);
    return result;
  }
  QStringList Names() const {
    QStringList result;
    for (const QString& entry : Log) result.append(entry.section(QLatin1Char('('), 0, 0));
    return result;
  }

  void SetLanguage() override { Log << "SetLanguage"; }
  // Not logged, so text lookups don't disturb the expected order; the angle brackets let a test
  // see which name was asked for.
  QString LangText(const QString& name) override { return "<" + name + ">"; }
  bool IsSettingsInAppData() override {
    Log << "IsSettingsInAppData";
    return SettingsInAppData;
  }
  QString GetSpecialFolderPath(int folderId) override {
    Log << QString("GetSpecialFolderPath(%1)").arg(folderId);
    return SpecialFolder;
  }
  void UseSettingsDir(const QString& dir) override { Log << "UseSettingsDir(" + dir + ")"; }
  // The form pointer is neither logged nor used; only the XML argument can be checked.
  void LoadForms(TAForm*, const QString& formsXml) override { Log << "LoadForms(" + formsXml + ")"; }
  void LoadGridsSettings() override { Log << "LoadGridsSettings"; }
  void DecompressPictures(const QString& pack, const QString& prefix) override {
    Log << "DecompressPictures(" + pack + "," + prefix + ")";
  }
  bool ReadMySQLSettings() override {
    Log << "ReadMySQLSettings";
    return IsMySQL;
  }
  void UseIdentifierQuote(const QString& quote) override { Log << "UseIdentifierQuote(" + quote + ")"; }
  QString ReadOptionsSettings() override {
    Log << "ReadOptionsSettings";
    return Server;
  }
  void ShowOptionsDialog() override { Log << "ShowOptionsDialog"; }
  void HideDatabaseLocationTab() override { Log << "HideDatabaseLocationTab"; }
  void UseDatabaseFile(const QString& file) override { Log << "UseDatabaseFile(" + file + ")"; }
  void OpenSQLiteDatabase(const QString& file) override { Log << "OpenSQLiteDatabase(" + file + ")"; }
  void ConnectSQLite() override {
    Log << "ConnectSQLite";
    // Tested first, so this error wins when both connect flags are set.
    if (ConnectRaisesDatabaseError) throw EDatabaseError("unable to open database file");
    if (ConnectRaisesOther) throw EInvalidOperation("not a database error");
  }
  void ExecSQLite(const QString& sql) override {
    Log << "ExecSQLite(" + sql + ")";
    if (sql == FailingStatement) throw EDatabaseError("near \"x\": syntax error");
  }
  void OpenSQLiteQuery(const QString& sql) override {
    Log << "OpenSQLiteQuery(" + sql + ")";
    if (ProbeRaises) throw EDatabaseError("database disk image is malformed");
  }
  void MySQLLogin() override {
    Log << "MySQLLogin";
    // A login that succeeds leaves Connected as it is; the test sets the state that MySQLConnected
    // will report.
    if (LoginRaises) throw Exception("Access denied");
  }
  bool MySQLConnected() override {
    Log << "MySQLConnected";
    return Connected;
  }
  void ExecMySQLQuery(const QString& sql) override {
    Log << "ExecMySQLQuery(" + sql + ")";
    if (sql == FailingStatement) throw EDatabaseError("Table definition is wrong");
  }
  void DisconnectMySQL() override { Log << "DisconnectMySQL"; }
  void RunScript() override {
    Log << "RunScript";
    // Only ever switches the state on; with ScriptConnects false, a value set by the test survives
    // the script.
    if (ScriptConnects) Connected = true;
  }
  // Each statement of Schema is the table named by its last word.
  QList<TSchemaStatement> BuildCreateTableSQL(const QString& tablesIni, const QString& table) override {
    Log << "BuildCreateTableSQL(" + tablesIni + "," + table + ")";
    QList<TSchemaStatement> statements;
    // "CREATE TABLE a" becomes the name "a", the full statement and an empty third member. The
    // table argument is only logged, so the whole Schema comes back whichever table is asked for.
    for (const QString& sql : Schema) statements.append({sql.section(' ', -1), sql, QString()});
    return statements;
  }
  void LoadTablesIni(const QString& tablesIni) override { Log << "LoadTablesIni(" + tablesIni + ")"; }
  void RegisterReportFunctions() override { Log << "RegisterReportFunctions"; }
  void FillDictionaries(const QString& table) override { Log << "FillDictionaries(" + table + ")"; }
  void OpenErrorChannel() override { Log << "OpenErrorChannel"; }
  void CloseErrorChannel() override { Log << "CloseErrorChannel"; }
  void CreateScriptRunner() override { Log << "CreateScriptRunner"; }
  void FreeScriptRunner() override { Log << "FreeScriptRunner"; }
  void CallScriptProcedure(const QString& name, const QStringList& arguments) override {
    // The comma after the name is written even without arguments, giving
    // "CallScriptProcedure(Name,)".
    Log << "CallScriptProcedure(" + name + "," + arguments.join(",") + ")";
    if (name == FailingProcedure) throw Exception("Not enough actual parameters");
  }
  TVariant CallScriptFunction(const QString& name, QList<TVariant>& arguments) override {
    QStringList texts;
    // Texts are taken before ScriptFunction runs, so the log holds the values passed in, not those
    // it leaves behind.
    for (const TVariant& argument : arguments) texts << argument.ToString();
    Log << "CallScriptFunction(" + name + "," + texts.join(",") + ")";
    if (name == FailingProcedure) throw Exception("Not enough actual parameters");
    // Works on the caller's own list, so its changes reach the caller; the return value is Null
    // regardless.
    if (ScriptFunction) ScriptFunction(name, arguments);
    return TVariant::Null();
  }
  void SaveGridsSettings() override { Log << "SaveGridsSettings"; }
  void FreeTableDefinitions() override { Log << "FreeTableDefinitions"; }
  void FreeReportDataSets() override { Log << "FreeReportDataSets"; }
};
