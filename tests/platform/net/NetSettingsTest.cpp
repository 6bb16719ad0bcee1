// The [Internet] section of settings.ini: keys present replace the defaults, absent ones keep them.
#include "platform/net/NetSettings.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

// Writes an ini file with three [Internet] keys, reads it into the program-wide NetSettings(), and
// compares the result with the file and with a newly built TNetSettings, which holds the defaults.
TEST(NetSettingsTest, TheInternetSectionOverridesOnlyWhatItNames) {
  const TNetSettings saved = NetSettings();
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("settings.ini"));
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "[Options]\r\nDBMS=sqlite\r\n[Internet]\r\nCAFile=/etc/kelvat/ca.pem\r\n"
      "ClickatellAddress=https://sms.example.test\r\nAllowHttpGateways=1\r\n");
  file.close();
  ReadNetSettings(TIniFile(fileName));
  EXPECT_EQ(NetSettings().CAFile, QStringLiteral("/etc/kelvat/ca.pem"));
  EXPECT_EQ(NetSettings().ClickatellAddress, QStringLiteral("https://sms.example.test"));
  EXPECT_TRUE(NetSettings().AllowHttpGateways);
  EXPECT_EQ(NetSettings().TurboSmsEndpoint, TNetSettings().TurboSmsEndpoint);
  EXPECT_TRUE(TNetSettings().TurboSmsEndpoint.startsWith(QLatin1String("https://")));
  EXPECT_FALSE(TNetSettings().AllowHttpGateways);
  // The settings are shared by the whole program, so the copy taken at the start goes back for the
  // tests that follow.
  NetSettings() = saved;
}
