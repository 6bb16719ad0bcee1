// The real kelvat on an application whose settings.ini selects MySQL, under the test X display:
// the login dialog comes up with the server, port, user and database from settings.ini, the test
// types the password into it and presses Enter as a user would, and the program connects to the
// test server and creates the application's tables there before its main window appears.
#include "TestServers.h"
#include "X11Windows.h"
#include "platform/db/DataSet.h"
#include "platform/db/MySQLConnection.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString Database = QStringLiteral("kelvat_login_e2e");

// Runs xdotool with arguments, feeding it input on stdin (so that no secret is on a command line).
bool XDoTool(const QString& display, const QStringList& arguments, const QByteArray& input = {}) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForStarted(5000)) return false;
  tool.write(input);
  tool.closeWriteChannel();
  return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

TEST(LoginEndToEnd, TypedPasswordConnectsAndCreatesTheSchema) {
  KELVAT_REQUIRE_DISPLAY(displayName);
  KELVAT_REQUIRE_MYSQL(server);
  TMySQLConnection admin;
  admin.SetServer(server.Host);
  admin.SetPort(server.Port);
  admin.SetUsername(server.User);
  admin.SetPassword(server.Password);
  admin.Connect();
  admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + Database);
  admin.ExecSQL(QStringLiteral("CREATE DATABASE ") + Database);

  QTemporaryDir app;
  ASSERT_TRUE(app.isValid());
  const QDir fixture(QStringLiteral(KELVAT_FIXTURES "/login/mysqlapp"));
  for (const QString& file : fixture.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(fixture.filePath(file), app.filePath(file)));
  QFile::setPermissions(app.filePath(QStringLiteral("settings.ini")), QFile::ReadOwner | QFile::WriteOwner);
  {
    QSettings ini(app.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("mysql/host"), server.Host);
    ini.setValue(QStringLiteral("mysql/port"), server.Port);
    ini.setValue(QStringLiteral("mysql/username"), server.User);
    ini.setValue(QStringLiteral("mysql/database"), Database);
  }

  TX11Display display(displayName);
  ASSERT_TRUE(display.IsOpen()) << "cannot open " << displayName.toStdString();
  QProcess kelvat;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), displayName);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.filePath(QStringLiteral(".config")));
  environment.remove(QStringLiteral("KELVAT_REGISTRY_FILE"));
  kelvat.setProcessEnvironment(environment);
  kelvat.setProcessChannelMode(QProcess::ForwardedChannels);
  kelvat.start(QStringLiteral(KELVAT_BINARY_DIR "/src/app/kelvat"), {app.path()});
  ASSERT_TRUE(kelvat.waitForStarted(10000));
  auto stop = qScopeGuard([&] {
    if (kelvat.state() != QProcess::NotRunning) {
      kelvat.kill();
      kelvat.waitForFinished(5000);
    }
  });

  const unsigned long login = display.WaitForWindowOf(kelvat, QStringLiteral("Connect"));
  ASSERT_NE(login, 0u) << "no login dialog appeared";
  // The password field is the first empty one, so it has the focus; Enter is the Connect button.
  const QString id = QString::number(login);
  ASSERT_TRUE(XDoTool(displayName, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
  ASSERT_TRUE(XDoTool(displayName,
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                       QStringLiteral("--file"), QStringLiteral("-")},
                      server.Password.toUtf8()));
  ASSERT_TRUE(XDoTool(displayName, {QStringLiteral("key"), QStringLiteral("Return")}));

  const unsigned long main = display.WaitForWindowOf(kelvat, QStringLiteral("Login test application"));
  ASSERT_NE(main, 0u) << "no main window after the login";
  auto tables = admin.Query(QStringLiteral("SHOW TABLES FROM ") + Database);
  QStringList names;
  for (tables->First(); !tables->Eof(); tables->Next()) names << tables->Fields(0).AsString();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));
  // The choice was saved, the password not in the clear.
  QFile saved(app.filePath(QStringLiteral("settings.ini")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("database=" + Database.toUtf8()));
  if (!server.Password.isEmpty()) EXPECT_FALSE(text.contains(server.Password.toUtf8()));

  display.RequestClose(main);
  ASSERT_TRUE(kelvat.waitForFinished(20000)) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(kelvat.exitCode(), 0);
  admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + Database);
}

}  // namespace
