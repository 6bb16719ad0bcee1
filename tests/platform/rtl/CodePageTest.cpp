// The ANSI code page: chosen from the locale, and text converted both ways without loss for the
// characters the page has.
#include "platform/rtl/CodePage.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping from a locale to an ANSI code page and the conversions built on it. Explicit
// page numbers are passed first, so those checks don't depend on the machine. The last checks go
// through the process-wide ANSI page, which they set themselves and then set again from the system
// locale.
TEST(CodePage, FromTheLocale) {
  EXPECT_EQ(CodePageForLocale(QLocale(QLocale::Russian, QLocale::Russia)), 1251);
  EXPECT_EQ(CodePageForLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)), 1251);
  EXPECT_EQ(CodePageForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 1252);
  EXPECT_EQ(CodePageForLocale(QLocale(QLocale::German, QLocale::Germany)), 1252);
  EXPECT_EQ(CodePageForLocale(QLocale::c()), 1252);
}

TEST(CodePage, ConvertsBothWays) {
  const QString russian = QString::fromUtf8("Привет, Ёжик! №5");
  QByteArray cp1251 = EncodeCodePage(russian, 1251);
  // The literal is split before the 5 because a hex escape takes every hex digit that follows, so
  // \xB95 would be read as one escape.
  EXPECT_EQ(cp1251, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6\xE8\xEA! \xB9"
                               "5"));
  EXPECT_EQ(DecodeCodePage(cp1251, 1251), russian);
  const QString western = QString::fromUtf8("Café €5 – “ok”");
  QByteArray cp1252 = EncodeCodePage(western, 1252);
  EXPECT_EQ(cp1252, QByteArray("Caf\xE9 \x80"
                               "5 \x96 \x93ok\x94"));
  EXPECT_EQ(DecodeCodePage(cp1252, 1252), western);
  // A character the page lacks becomes a question mark, while the euro sign has its own byte.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("Ж€"), 1252), QByteArray("?\x80"));
  EXPECT_EQ(DecodeCodePage(QByteArray("\x81"), 1252), QString(QChar(0x81)));
  // Every byte survives a round trip through either page.
  for (int cp : {1251, 1252}) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(EncodeCodePage(DecodeCodePage(all, cp), cp), all) << cp;
  }
  bool bom = false;
  EXPECT_EQ(DecodeUtf8OrAnsi(QByteArray("\xEF\xBB\xBFok"), &bom), QStringLiteral("ok"));
  EXPECT_TRUE(bom);
  SetAnsiCodePage(1251);
  // 0xCF opens a two-byte UTF-8 sequence, but 0xF0 cannot continue it, so the bytes are read in
  // the ANSI page.
  EXPECT_EQ(DecodeUtf8OrAnsi(QByteArray("\xCF\xF0\xE8")), QString::fromUtf8("При"));
  EXPECT_EQ(AnsiEncode(QString::fromUtf8("Да")), QByteArray("\xC4\xE0"));
  SetAnsiCodePage(CodePageForLocale(QLocale::system()));
}

}  // namespace
