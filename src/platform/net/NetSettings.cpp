// The one settings object of the internet layer.
#include "platform/net/NetSettings.h"

#include "platform/rtl/IniFile.h"

// Keeps a single TNetSettings for the process, built with its defaults on first use, and
// overwrites its fields from an ini section. NetSettings hands out a reference to the live object,
// so what ReadNetSettings stores is seen by later readers.
TNetSettings& NetSettings() {
  static TNetSettings settings;
  return settings;
}

void ReadNetSettings(const TCustomIniFile& ini) {
  const QString section = QStringLiteral("Internet");
  TNetSettings& settings = NetSettings();
  const struct {
    const char* Key;
    QString* Value;
  } texts[] = {{"CAFile", &settings.CAFile},
               {"TurboSmsEndpoint", &settings.TurboSmsEndpoint},
               {"TurboSmsNamespace", &settings.TurboSmsNamespace},
               {"ClickatellAddress", &settings.ClickatellAddress}};
  // The current value doubles as the default, so a key that is absent leaves its field alone.
  for (const auto& text : texts) *text.Value = ini.ReadString(section, QString::fromLatin1(text.Key), *text.Value);
  settings.AllowHttpGateways = ini.ReadBool(section, QStringLiteral("AllowHttpGateways"), settings.AllowHttpGateways);
}
