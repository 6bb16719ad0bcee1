// Every declaration text of the runtime's script interface, as the designer's interface writes
// them (irregular ones included), registers: its name, parameter count and defaults come out right.
#include "platform/pascal/Engine.h"
#include "platform/pascal/Routine.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

TEST(PascalDeclarations, EveryInterfaceTextRegisters) {
  QFile f(QStringLiteral(KELVAT_FIXTURES "/pascal/declarations.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 200);
  TPascalEngine e;
  e.Host().AddEnum(QStringLiteral("TBestFitMode"), QStringLiteral("bfBoth, bfCells, bfHeader"));
  const QRegularExpression head(QStringLiteral(R"(^\w+\s+(\w+)\s*(?:\((.*)\))?)"));
  for (const QString& text : lines) {
    SCOPED_TRACE(text.toStdString());
    const kelvat::pascal::TRoutine* r = nullptr;
    try {
      r = e.Host().AddMethod(text);
    } catch (const TScriptError& err) {
      ADD_FAILURE() << err.Message.toStdString() << " at " << err.Col;
      continue;
    }
    auto m = head.match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(r->Name, m.captured(1));
    // Parameters: one per name before each ":" group; a default after "=".
    int count = 0, defaults = 0;
    QString params = m.captured(2);
    if (int close = params.lastIndexOf(u')'); close >= 0 && params.indexOf(u'(') < 0) params = params.left(close);
    for (const QString& group : params.split(u';', Qt::SkipEmptyParts)) {
      QString names = group.section(u':', 0, 0);
      names.remove(QRegularExpression(QStringLiteral(R"(\b(const|var|out)\b)")));
      int n = int(names.split(u',', Qt::SkipEmptyParts).size());
      count += n;
      if (group.contains(u'=')) defaults += n;
    }
    ASSERT_EQ(int(r->Params.size()), count);
    int seen = 0;
    for (const auto& p : r->Params) seen += p.Default ? 1 : 0;
    EXPECT_EQ(seen, defaults);
    // A function (or a procedure written with a result type) returns something.
    bool hasResult = text.startsWith(QStringLiteral("function")) ||
                     QRegularExpression(QStringLiteral(R"(\)\s*:\s*\w+)")).match(text).hasMatch();
    EXPECT_EQ(r->Result != nullptr, hasResult);
  }
}
