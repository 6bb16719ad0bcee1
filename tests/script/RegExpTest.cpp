// TRegExp against a table of patterns and subjects, each cross-checked with pcre2test's global
// match on the same library, plus the state rules of Exec and ExecNext.
#include "script/services/RegExp.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct TCase {
  const char* Pattern;
  const char* Subject;
  const char* Expected;  // matches split by "|", each its whole text and groups split by ","; "" for none
};

const TCase Cases[] = {
    {"(\\d+)-(\\d+)", "10-20 and 30-40", "10-20,10,20|30-40,30,40"},
    {"b+", "abbcb", "bb|b"},
    {"\\d+", "abc", ""},
    {"(a)|(b)", "xba", "b,,b|a,a,"},
    {"a*", "baaa", "|aaa|"},
    {"([а-я]+)-(\\d)", "дом-1 кот-2", "дом-1,дом,1|кот-2,кот,2"},
    {"x*", "😀😀", "||"},
    {".", "a😀", "a|😀"},
};

QString Walk(TRegExp& re) {
  QStringList matches;
  for (bool more = re.Exec(); more; more = re.ExecNext()) {
    QStringList parts = re.Match().ToQStringList();
    matches << parts.join(QLatin1Char(','));
  }
  return matches.join(QLatin1Char('|'));
}

// pcre2test's view of the same global match: "0:" lines start a match, unset groups are empty,
// and trailing unset groups, which pcre2test leaves out, are filled up to the pattern's groups.
QString Reference(const TCase& c, int groups, QString* failure = nullptr) {
  QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("input"));
  QFile file(input);
  file.open(QIODevice::WriteOnly);
  file.write(QByteArray("/") + c.Pattern + "/g,utf\n" + c.Subject +
             "\\=match_limit=" + QByteArray::number(RegExpMatchLimit) + "\n");
  file.close();
  QProcess pcre2test;
  pcre2test.start(QStringLiteral("pcre2test"), {QStringLiteral("-q"), QStringLiteral("-16"), input});
  pcre2test.waitForFinished(30000);
  const QStringList lines = QString::fromUtf8(pcre2test.readAllStandardOutput()).split(QLatin1Char('\n'));
  static const QRegularExpression groupLine(QStringLiteral("^\\s*(\\d+): (.*)$"));
  static const QRegularExpression escape(QStringLiteral("\\\\x\\{([0-9a-f]+)\\}"));
  QList<QStringList> matches;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("Failed:")) && failure) *failure = line;
    const auto m = groupLine.match(line);
    if (!m.hasMatch()) continue;
    const int group = m.captured(1).toInt();
    QString text = m.captured(2) == QLatin1String("<unset>") ? QString() : m.captured(2);
    for (auto e = escape.match(text); e.hasMatch(); e = escape.match(text)) {
      const char32_t code = char32_t(e.captured(1).toUInt(nullptr, 16));
      text.replace(e.capturedStart(), e.capturedLength(), QString::fromUcs4(&code, 1));
    }
    if (group == 0) matches << QStringList();
    while (matches.last().size() < group) matches.last() << QString();
    matches.last() << text;
  }
  QStringList result;
  for (QStringList& match : matches) {
    while (match.size() <= groups) match << QString();
    result << match.join(QLatin1Char(','));
  }
  return result.join(QLatin1Char('|'));
}

TEST(RegExpTest, MatchesAgreeWithPcre2test) {
  for (const TCase& c : Cases) {
    TRegExp re(QString::fromUtf8(c.Pattern));
    re.SetInputString(QString::fromUtf8(c.Subject));
    const QString ours = Walk(re);
    EXPECT_EQ(ours.toStdString(), c.Expected) << c.Pattern;
    const int groups = QString::fromUtf8(c.Expected).section(QLatin1Char('|'), 0, 0).count(QLatin1Char(','));
    EXPECT_EQ(Reference(c, groups).toStdString(), c.Expected) << "pcre2test on " << c.Pattern;
  }
}

TEST(RegExpTest, BacktrackingWithoutEndStopsWithAnError) {
  const TCase bomb{"(a+)+$", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", ""};
  TRegExp re(QString::fromUtf8(bomb.Pattern));
  re.SetInputString(QString::fromUtf8(bomb.Subject));
  try {
    re.Exec();
    FAIL() << "the match did not give up";
  } catch (const ERegularExpressionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error in regular expression: match limit exceeded"));
  }
  QString failure;
  Reference(bomb, 1, &failure);
  EXPECT_EQ(failure, QStringLiteral("Failed: error -47: match limit exceeded"));
  EXPECT_EQ(re.Match().Count(), 0);
}

TEST(RegExpTest, ExecAndExecNextKeepTheirState) {
  TRegExp re(QStringLiteral("(\\d+)-(\\d+)"));
  re.SetInputString(QStringLiteral("10-20 and 30-40"));
  ASSERT_TRUE(re.Exec());
  // A new input waits for the next Exec; ExecNext still walks the old one.
  re.SetInputString(QStringLiteral("no numbers"));
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.Match().ToQStringList(), (QStringList{"30-40", "30", "40"}));
  EXPECT_FALSE(re.ExecNext());
  EXPECT_EQ(re.Match().ToQStringList(), (QStringList{"30-40", "30", "40"}));
  // A failed Exec forgets the earlier matches.
  EXPECT_FALSE(re.Exec());
  EXPECT_EQ(re.Match().Count(), 0);
  EXPECT_FALSE(re.ExecNext());

  EXPECT_FALSE(TRegExp(QStringLiteral("дом")).Exec());
  TRegExp caseless(QStringLiteral("дом"), 1u << roIgnoreCase);
  caseless.SetInputString(QStringLiteral("ДОМ"));
  EXPECT_TRUE(caseless.Exec());
  // A lone surrogate in the text is matched as it is, not refused.
  TRegExp any(QStringLiteral("b"));
  any.SetInputString(QString(QChar(0xD800)) + QStringLiteral("b"));
  EXPECT_TRUE(any.Exec());
}

TEST(RegExpTest, AnInvalidPatternIsRefusedByTheConstructor) {
  try {
    TRegExp re(QStringLiteral("(ab"));
    FAIL();
  } catch (const ERegularExpressionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error in regular expression at offset 3: missing closing parenthesis"));
  }
}

}  // namespace
