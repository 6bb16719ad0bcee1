// The real kelvat under the test X display on the library example, driven as its user would with
// the mouse and the keyboard: a new book typed in and saved, opened again from the grid, changed
// and saved, then deleted after the question was first answered No. The database file is read
// after each step.
#include "KelvatSession.h"

#include "platform/db/DataSet.h"
#include "platform/db/SQLiteConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString ExampleFolder = QStringLiteral(KELVAT_SOURCE_DIR "/examples/library");

void CopyFolder(const QDir& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (entry.isDir())
      CopyFolder(QDir(entry.filePath()), to + "/" + entry.fileName());
    else
      QFile::copy(entry.filePath(), to + "/" + entry.fileName());
  }
}

class ActionsEndToEnd : public TKelvatSession {
protected:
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

TEST_F(ActionsEndToEnd, ABookIsAddedOpenedChangedAndDeletedFromItsButtons) {
  CopyFolder(QDir(ExampleFolder), FApp.path());
  FProcess = std::make_unique<QProcess>();
  FProcess->setProcessEnvironment(KelvatEnvironment(FDisplayName, FOut.filePath(".config")));
  FProcess->setStandardErrorFile(FOut.filePath("errors.txt"));
  FProcess->setWorkingDirectory(FOut.path());
  FProcess->start(KelvatBinary(), {FApp.path()});
  ASSERT_TRUE(FProcess->waitForStarted(10000));
  const unsigned long library = FDisplay->WaitForWindowOf(*FProcess, QStringLiteral("Library"));
  ASSERT_NE(library, 0u) << "no main window; errors: " << Errors();
  WaitUntilPlaced(library);
  // The main window's menu bar lies above the form's client area.
  const int menu = FDisplay->WindowRect(library).height() - 520;
  ASSERT_GE(menu, 0);
  ASSERT_LT(menu, 60);
  const int buttonsY = menu + 440 + 8 + 13;
  const int firstRowY = menu + 76 + 30;
  const QString books = QStringLiteral("SELECT id, title, year FROM books ORDER BY id");

  // New book: typed in and saved; the form closes.
  unsigned long book = ClickForWindow(library, 58, buttonsY, QStringLiteral("Book"));
  ASSERT_NE(book, 0u) << "menu " << menu << Errors();
  ASSERT_TRUE(TypeInto(book, 250, 76, QStringLiteral("Kelvat Handbook")));
  ASSERT_TRUE(TypeInto(book, 155, 166, QStringLiteral("2024")));
  ASSERT_TRUE(ClickAt(book, 474, 533));
  ASSERT_TRUE(WaitForRows(books, {"1|Kelvat Handbook|2024"})) << Rows(books).join(',').toStdString() << Errors();
  ASSERT_TRUE(WaitUntilGone(QStringLiteral("Book")));

  // The grid shows it: its first row opens it, changed and saved it is updated in place.
  ASSERT_TRUE(ClickAt(library, 60, firstRowY));
  book = ClickForWindow(library, 166, buttonsY, QStringLiteral("Book"));
  ASSERT_NE(book, 0u) << Errors();
  ASSERT_TRUE(TypeInto(book, 250, 76, QStringLiteral("Kelvat Guide")));
  ASSERT_TRUE(ClickAt(book, 474, 533));
  ASSERT_TRUE(WaitForRows(books, {"1|Kelvat Guide|2024"})) << Rows(books).join(',').toStdString() << Errors();
  ASSERT_TRUE(WaitUntilGone(QStringLiteral("Book")));

  // Delete asks; No keeps the book, Yes removes it.
  for (const bool yes : {false, true}) {
    ASSERT_TRUE(ClickAt(library, 60, firstRowY));
    const unsigned long question = ClickForWindow(library, 274, buttonsY, QStringLiteral("Confirm"));
    ASSERT_NE(question, 0u) << Errors();
    ASSERT_TRUE(XDoTool({"windowfocus", "--sync", QString::number(question)}));
    // Yes is the default button; Tab moves to No, and space presses the button with the focus.
    if (!yes) ASSERT_TRUE(XDoTool({"key", "Tab"}));
    ASSERT_TRUE(XDoTool({"key", "space"}));
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("Confirm")));
    if (!yes) {
      QThread::msleep(300);
      EXPECT_EQ(Rows(books), QStringList({"1|Kelvat Guide|2024"}));
    }
  }
  ASSERT_TRUE(WaitForRows(books, {})) << Rows(books).join(',').toStdString() << Errors();

  FDisplay->RequestClose(library);
  ASSERT_TRUE(FProcess->waitForFinished(20000)) << Errors();
  EXPECT_EQ(FProcess->exitCode(), 0) << Errors();
}

}  // namespace
