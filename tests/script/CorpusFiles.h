// The script corpora's files: the scripts of a fixtures folder by name, and a fixture's text.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <string>
#include <vector>

// The NAME of every NAME.pas in the folder, in name order.
inline std::vector<std::string> CorpusScripts(const QString& folder) {
  std::vector<std::string> out;
  for (const QString& f : QDir(folder).entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name))
    out.push_back(f.chopped(4).toStdString());
  return out;
}

// The file's text as UTF-8; empty when it cannot be read.
inline QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
