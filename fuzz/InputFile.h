// The targets whose code reads a file by name get their input as that file: written afresh for
// every input into one temporary folder of the run.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

inline QTemporaryDir& FuzzFolder() {
  static QTemporaryDir folder;
  return folder;
}

// The path of fileName in the run's folder, holding the input; empty when it cannot be written.
inline QString WriteInputFile(const QString& fileName, const uint8_t* data, size_t size) {
  const QString path = FuzzFolder().filePath(fileName);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
    return QString();
  return path;
}
