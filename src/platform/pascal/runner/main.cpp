// kelvat-pascal FILE.pas: runs a script with the standard routines and console Write/ReadLn.
// Errors print "MESSAGE at ROW:COL" to standard error and exit with status 1.
#include "platform/pascal/Engine.h"

#include "platform/rtl/FormatSettings.h"

#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

// Connects the script engine to the console: one file is loaded, compiled and executed, and what
// it writes gathers in one string that the writer fills and flush empties. The reader flushes
// first, so a prompt is visible before the program waits for input. The status is 2 for wrong
// usage, 1 for a failed load, compile or run, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvat-pascal FILE.pas\n");
    return 2;
  }
  QString path = QString::fromLocal8Bit(argv[1]);
  TPascalEngine engine;
  if (!engine.LoadFromFile(path)) {
    std::fprintf(stderr, "Cannot read %s\n", argv[1]);
    return 1;
  }
  engine.IncludePath() << QFileInfo(path).absolutePath();
  std::string out;
  auto flush = [&] {
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    out.clear();
  };
  engine.SetWriter([&](const QString& s) {
    out += s.toStdString();
    // The shift binds before the comparison, so the buffer goes out once it holds more than 65536
    // bytes.
    if (out.size() > 1 << 16) flush();
  });
  engine.SetReader([&](QString& line) {
    flush();
    std::string l;
    if (!std::getline(std::cin, l)) return false;
    line = QString::fromStdString(l);
    return true;
  });
  if (!engine.Compile()) {
    std::fprintf(stderr, "%s at %s\n", engine.ErrorMsg().toUtf8().constData(), engine.ErrorPos().toUtf8().constData());
    return 1;
  }
  try {
    engine.Execute();
  } catch (const TScriptError& e) {
    // Output written before the error goes out ahead of the message.
    flush();
    std::fprintf(stderr, "%s at %d:%d\n", e.Message.toUtf8().constData(), e.Row, e.Col);
    return 1;
  }
  flush();
  return 0;
}
