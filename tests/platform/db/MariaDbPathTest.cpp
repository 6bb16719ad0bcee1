// Proves the path to the MariaDB test server: Connector/C connects over TCP and runs a query.
#include <gtest/gtest.h>
#include <mysql.h>

#include "TestServers.h"

// Uses the plain C API without the driver classes, so a failure here points to the server or the
// client library.
TEST(MariaDbPath, ConnectsAndQueries) {
  KELVAT_REQUIRE_MYSQL(server);
  MYSQL* db = mysql_init(nullptr);
  ASSERT_NE(db, nullptr);
  unsigned int timeout = 5;
  mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const QByteArray host = server.Host.toUtf8(), user = server.User.toUtf8(), password = server.Password.toUtf8();
  // No default database is passed, which is why DATABASE() IS NULL yields 1 below.
  ASSERT_NE(mysql_real_connect(db, host.constData(), user.constData(), password.constData(), nullptr,
                               static_cast<unsigned>(server.Port), nullptr, 0),
            nullptr)
      << mysql_error(db);
  ASSERT_EQ(mysql_query(db, "SELECT 6 * 7, DATABASE() IS NULL"), 0) << mysql_error(db);
  MYSQL_RES* res = mysql_store_result(db);
  ASSERT_NE(res, nullptr);
  MYSQL_ROW row = mysql_fetch_row(res);
  ASSERT_NE(row, nullptr);
  // The text protocol delivers columns as strings, so the number 42 is compared as text.
  EXPECT_STREQ(row[0], "42");
  EXPECT_STREQ(row[1], "1");
  mysql_free_result(res);
  mysql_close(db);
}
