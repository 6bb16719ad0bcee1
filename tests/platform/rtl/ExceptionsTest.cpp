// Exceptions carry their class name as data, so a class made by a later layer is reported and
// matched by name like the built-in ones.
#include "platform/rtl/Exceptions.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

KELVAT_DECLARE_EXCEPTION(EMyLayerError, EDatabaseError)

TEST(Exceptions, ClassNameAncestryAndMessage) {
  try {
    throw EDivByZero(QStringLiteral("Division by zero"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), QStringLiteral("EDivByZero"));
    EXPECT_EQ(e.Message(), QStringLiteral("Division by zero"));
    EXPECT_STREQ(e.what(), "Division by zero");
    EXPECT_TRUE(e.InheritsFrom(QStringLiteral("EIntError")));
    EXPECT_TRUE(e.InheritsFrom(QStringLiteral("exception")));
    EXPECT_FALSE(e.InheritsFrom(QStringLiteral("EMathError")));
  }
  EMyLayerError mine(QString::fromUtf8("\u041E\u0448\u0438\u0431\u043A\u0430"));
  EXPECT_EQ(mine.ClassName(), QStringLiteral("EMyLayerError"));
  EXPECT_EQ(mine.Ancestry(), QStringList({"EMyLayerError", "EDatabaseError", "Exception"}));
  EXPECT_EQ(QString::fromUtf8(mine.what()), mine.Message());
  // A class known only by name at run time (a script's own class) still derives from a real one.
  EDatabaseError named(QStringLiteral("EScriptError"), QStringLiteral("m"));
  EXPECT_EQ(named.ClassName(), QStringLiteral("EScriptError"));
  EXPECT_TRUE(named.InheritsFrom(QStringLiteral("EDatabaseError")));
  try {
    Abort();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Operation aborted"));
  }
}

}  // namespace
