// The settings of the internet layer for the run: which certificate authorities are trusted
// and where the SMS gateways are. Start-up reads them from the [Internet] section of
// settings.ini (keys named as the fields); tests point them at their local peers.
#pragma once

#include <QString>

class TCustomIniFile;

struct TNetSettings {
  // A file of trusted CA certificates (PEM); empty means the system's store.
  QString CAFile;
  // The SOAP gateway: its endpoint and the namespace its operations live in.
  QString TurboSmsEndpoint = QStringLiteral("https://turbosms.in.ua/api/soap.html");
  QString TurboSmsNamespace = QStringLiteral("http://turbosms.in.ua/api/Turbo");
  // The form-post gateway's base address (scheme and host).
  QString ClickatellAddress = QStringLiteral("https://api.clickatell.com");
  // An SMS gateway reached over plain http would carry the account's password in the clear, so
  // such an address is refused unless this is set.
  bool AllowHttpGateways = false;
};

TNetSettings& NetSettings();
// Takes each key present in the [Internet] section; absent keys keep their values.
void ReadNetSettings(const TCustomIniFile& ini);
