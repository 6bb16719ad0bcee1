// The real kelvat under the test X display on the library example, driven as its user would with
// the mouse and the keyboard: a new book typed in and saved, opened again from the grid, changed
// and saved, then deleted after the question was first answered No. The database file is read
// after each step.
#include "KelvatDriver.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString ExampleFolder = QStringLiteral(KELVAT_SOURCE_DIR "/examples/library");

using ActionsEndToEnd = TKelvatDriver;

TEST_F(ActionsEndToEnd, ABookIsAddedOpenedChangedAndDeletedFromItsButtons) {
  CopyFolder(QDir(ExampleFolder), FApp.path());
  const unsigned long library = StartKelvat(QStringLiteral("Library"));
  ASSERT_NE(library, 0u) << "no main window; errors: " << Errors();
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
