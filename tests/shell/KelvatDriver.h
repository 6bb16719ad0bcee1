// Driving the real kelvat as its user would: a click at a point of a window, typing into a field,
// waiting for a window of a title to open, settle or go, and the rows of the application's SQLite
// file, which the program writes from its own event loop.
#pragma once

#include "KelvatSession.h"

#include "platform/db/DataSet.h"
#include "platform/db/SQLiteConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>

// Copies a folder with everything below it.
inline void CopyFolder(const QDir& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (entry.isDir()) CopyFolder(QDir(entry.filePath()), to + "/" + entry.fileName());
    else QFile::copy(entry.filePath(), to + "/" + entry.fileName());
  }
}

class TKelvatDriver : public TKelvatSession {
protected:
  // Starts kelvat on the application folder and gives its main window of the title once it
  // stays in place; 0 when none opened.
  unsigned long StartKelvat(const QString& mainTitle) {
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(KelvatEnvironment(FDisplayName, FOut.filePath(".config")));
    FProcess->setStandardErrorFile(FOut.filePath("errors.txt"));
    FProcess->setWorkingDirectory(FOut.path());
    FProcess->start(KelvatBinary(), {FApp.path()});
    if (!FProcess->waitForStarted(10000)) return 0;
    const unsigned long window = FDisplay->WaitForWindowOf(*FProcess, mainTitle);
    if (window) WaitUntilPlaced(window);
    return window;
  }
  // A left click at a point of a window.
  // (Without --sync: a move to where the pointer already is would wait for ever.)
  bool ClickAt(unsigned long window, int x, int y) const {
    if (!XDoTool({"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y)}))
      return false;
    QThread::msleep(100);
    return XDoTool({"click", "1"});
  }
  // Waits until a window that just appeared keeps its place: it is centred after it is mapped.
  void WaitUntilPlaced(unsigned long window) const {
    QRect last = FDisplay->WindowRect(window);
    QElapsedTimer timer;
    timer.start();
    for (int still = 0; still < 5 && timer.elapsed() < 10000;) {
      QThread::msleep(100);
      const QRect now = FDisplay->WindowRect(window);
      still = now == last ? still + 1 : 0;
      last = now;
    }
  }
  // Clicks a button that opens a window of the title and waits for it. A window that has just
  // appeared may not take clicks yet, so the click is repeated a few times while nothing opens.
  unsigned long ClickForWindow(unsigned long window, int x, int y, const QString& title) const {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (!ClickAt(window, x, y)) return 0;
      if (const unsigned long opened = FDisplay->WaitForWindowOf(*FProcess, title, 4000)) {
        WaitUntilPlaced(opened);
        return opened;
      }
    }
    return 0;
  }
  bool TypeInto(unsigned long window, int x, int y, const QString& text) const {
    return ClickAt(window, x, y) && XDoTool({"key", "ctrl+a"}) && XDoTool({"type", "--delay", "30", text});
  }
  // The rows of a query on the application's database file, each row's columns joined by "|".
  QStringList Rows(const QString& sql) const {
    TSQLiteConnection connection(FApp.filePath(QStringLiteral("sqlite.db")));
    connection.Open();
    QStringList rows;
    auto result = connection.Query(sql);
    for (result->First(); !result->Eof(); result->Next()) {
      QStringList columns;
      for (int i = 0; i < result->FieldCount(); ++i) columns << result->Fields(i).AsString();
      rows << columns.join('|');
    }
    return rows;
  }
  // Waits until the query gives the rows (the program writes from its own event loop).
  bool WaitForRows(const QString& sql, const QStringList& expected) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
      if (Rows(sql) == expected) return true;
      QThread::msleep(100);
    }
    return false;
  }
  // Waits until the process shows no window of the title any more.
  bool WaitUntilGone(const QString& title) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
      bool shown = false;
      for (unsigned long window : FDisplay->WindowsOf(FProcess->processId()))
        shown = shown || FDisplay->WindowTitle(window) == title;
      if (!shown) return true;
      QThread::msleep(50);
    }
    return false;
  }
  std::string Errors() const {
    QFile file(FOut.filePath(QStringLiteral("errors.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
};
