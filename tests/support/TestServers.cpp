// Reads the test services' whereabouts from the environment that scripts/test sets.
#include "TestServers.h"

#include <QtGlobal>

namespace kelvat::test {

std::optional<TMySqlServer> MySqlTestServer() {
  const QString port = qEnvironmentVariable("KELVAT_TEST_MYSQL_PORT");
  if (port.isEmpty()) return std::nullopt;
  TMySqlServer s;
  s.Host = qEnvironmentVariable("KELVAT_TEST_MYSQL_HOST", QStringLiteral("127.0.0.1"));
  s.Port = port.toInt();
  s.User = qEnvironmentVariable("KELVAT_TEST_MYSQL_USER");
  s.Password = qEnvironmentVariable("KELVAT_TEST_MYSQL_PASSWORD");
  s.Socket = qEnvironmentVariable("KELVAT_TEST_MYSQL_SOCKET");
  return s;
}

// Any non-empty value counts, even "false" or "0".
bool RunningUnderCI() { return !qEnvironmentVariable("CI").isEmpty(); }

QString TestDisplay() { return qEnvironmentVariable("KELVAT_TEST_DISPLAY"); }

}  // namespace kelvat::test
