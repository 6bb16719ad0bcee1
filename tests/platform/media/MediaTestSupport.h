// What the media tests share: the application object, a recorder, and wave files made on the
// spot.
#pragma once

#include "platform/vcl/RecorderUserInterface.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

// Gives the media tests one QApplication per program, a writer of wave files and the TMediaTest
// fixture. SetUp creates the application first, installs a recorder as the user interface, then
// fills a temporary folder with a short tone, a long tone and a text file named like a sound.
// TearDown removes the interface and handles the events still queued.
inline QApplication& MediaTestApp() {
  static int argc = 1;
  static char name[] = "kelvat_media_test";
  static char* argv[] = {name, nullptr};
  // QApplication keeps references to argc and argv, so they are static too.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A mono 16-bit PCM wave file of durationMs milliseconds of a 440 Hz tone.
inline void WriteWave(const QString& path, int durationMs) {
  const int rate = 8000, count = rate * durationMs / 1000;
  QByteArray data;
  auto put32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
  };
  auto put16 = [&](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data.append(b, 2);
  };
  data.append("RIFF");
  // Counts the bytes after this field: 36 of header and the samples. For 300 ms, count is 2400,
  // giving 4836.
  put32(36 + count * 2);
  data.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  data.append("data");
  put32(count * 2);
  for (int i = 0; i < count; ++i) put16(quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

class TMediaTest : public ::testing::Test {
protected:
  void SetUp() override {
    MediaTestApp();
    auto recorder = std::make_unique<TRecorderUserInterface>();
    // The pointer is taken before the move gives the recorder away; don't use it after TearDown.
    Recorder = recorder.get();
    SetUserInterface(std::move(recorder));
    ASSERT_TRUE(Dir.isValid());
    Short = Dir.filePath(QStringLiteral("short.wav"));
    Long = Dir.filePath(QStringLiteral("long.wav"));
    WriteWave(Short, 300);
    WriteWave(Long, 20000);
    NotMedia = Dir.filePath(QStringLiteral("notes.wav"));
    QFile notes(NotMedia);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are notes, not sound\n");
  }
  void TearDown() override {
    SetUserInterface(nullptr);
    QCoreApplication::processEvents();
  }
  TRecorderUserInterface* Recorder = nullptr;
  QTemporaryDir Dir;
  QString Short, Long, NotMedia;
};
