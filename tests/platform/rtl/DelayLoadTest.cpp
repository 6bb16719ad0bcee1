// Libraries opened on first use: a function found works as if linked; a missing library or
// function is an error naming it, raised at the call, and a later call may still succeed.
#include "platform/rtl/DelayLoad.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(DelayLoad, FunctionsOfAnOpenedLibrary) {
  static TDelayLoadedLibrary math("libm.so.6");
  EXPECT_DOUBLE_EQ(KELVAT_DELAYED(math, cos)(0.0), 1.0);
  EXPECT_DOUBLE_EQ(KELVAT_DELAYED(math, hypot)(3.0, 4.0), 5.0);
}

TEST(DelayLoad, MissingLibraryOrFunctionIsAnErrorNamingIt) {
  struct TCase {
    const char* Library;
    const char* Function;
    const char* Message;
  } cases[] = {
      {"libkelvat-absent.so.1", "f", "The library libkelvat-absent.so.1 could not be loaded: "},
      {"libm.so.6", "kelvat_absent_function", "The library libm.so.6 has no function kelvat_absent_function"},
  };
  for (const auto& c : cases) {
    TDelayLoadedLibrary library(c.Library);
    try {
      library.Symbol(c.Function);
      ADD_FAILURE() << c.Library << " " << c.Function;
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().startsWith(QString::fromLatin1(c.Message))) << error.Message().toStdString();
    }
  }
  // A failed look-up leaves the library usable for the functions it has.
  TDelayLoadedLibrary math("libm.so.6");
  EXPECT_THROW(math.Symbol("kelvat_absent_function"), Exception);
  EXPECT_NE(math.Symbol("cos"), nullptr);
}

}  // namespace
