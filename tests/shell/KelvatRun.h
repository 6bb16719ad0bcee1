// How the end-to-end tests start the real kelvat: where the binary is and the environment it runs
// in on the test X display.
#pragma once

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

inline QString KelvatBinary() {
  for (const char* folder : {"/src/app/", "/src/shell/"}) {
    const QString path = QStringLiteral(KELVAT_BINARY_DIR) + QLatin1String(folder) + QStringLiteral("kelvat");
    if (QFileInfo(path).isExecutable()) return path;
  }
  return QString();
}

// The test's own environment on the display, with the user's configuration in configHome.
inline QProcessEnvironment KelvatEnvironment(const QString& display, const QString& configHome) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  // The X keyboard library copies bounded, unterminated names with strndup, which is sound but
  // fails the sanitizer's strict string checks; the rest of the sanitizer stays on.
  QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
  asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
  if (!asan.isEmpty()) environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
  return environment;
}
