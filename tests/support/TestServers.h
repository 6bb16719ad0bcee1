// Where the test services started by scripts/test are, and how a test asks for them.
// A test that needs a service it cannot find skips, except under CI, where the run must fail.
#pragma once

#include <QString>
#include <optional>

namespace kelvat::test {

struct TMySqlServer {
  QString Host;
  int Port = 0;
  QString User;
  QString Password;
  QString Socket;
};

// The MariaDB server of this test run, from KELVAT_TEST_MYSQL_*; empty when none was started.
std::optional<TMySqlServer> MySqlTestServer();

// True when the suite runs under CI, where a missing service is a failure, not a skip.
bool RunningUnderCI();

// The X display of this test run (KELVAT_TEST_DISPLAY), empty when none was started.
QString TestDisplay();

}  // namespace kelvat::test

// Skips the current test when the MariaDB server is absent, or fails it under CI.
#define KELVAT_REQUIRE_MYSQL(var)                                                  \
  auto var##Opt = ::kelvat::test::MySqlTestServer();                               \
  if (!var##Opt) {                                                                 \
    if (::kelvat::test::RunningUnderCI()) FAIL() << "MariaDB test server missing"; \
    GTEST_SKIP() << "no MariaDB test server (run through scripts/test)";           \
  }                                                                                \
  const ::kelvat::test::TMySqlServer& var = *var##Opt

// Same for the X display used by the end-to-end tests.
#define KELVAT_REQUIRE_DISPLAY(var)                                           \
  const QString var = ::kelvat::test::TestDisplay();                          \
  if (var.isEmpty()) {                                                        \
    if (::kelvat::test::RunningUnderCI()) FAIL() << "test X display missing"; \
    GTEST_SKIP() << "no test X display (run through scripts/test)";           \
  }
