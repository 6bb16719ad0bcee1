// Reads arbitrary bytes as a report template: what loads must save and load again to the same
// objects and attributes, and every memo text must split into parts and translate without fault.
#include "platform/report/Report.h"
#include "platform/report/ReportExpr.h"

#include <cstddef>
#include <cstdint>

namespace {

// Compares the two trees depth first. The child counts are compared before the loop, so indexing b
// by a's positions stays in range.
bool Same(const TfrxComponent& a, const TfrxComponent& b) {
  if (a.ElementName() != b.ElementName() || a.Attributes() != b.Attributes() ||
      a.Objects().size() != b.Objects().size())
    return false;
  for (int i = 0; i < a.Objects().size(); ++i)
    if (!Same(*a.Objects()[i], *b.Objects()[i])) return false;
  return true;
}

// Each reference found gets the next number from a counter, so fields and aggregates are numbered
// apart, from 0, and afresh for every component. The two callbacks capture these locals by
// reference, so refs must not outlive the call.
void Scan(const TfrxComponent& c) {
  TExpressionRefs refs;
  int fields = 0, aggregates = 0;
  refs.Field = [&](const QString&, const QString&) { return fields++; };
  refs.Aggregate = [&](const QString&, const QStringList&) { return aggregates++; };
  for (const auto& [name, value] : c.Attributes())
    for (const TTextPart& p : SplitExpressions(value, QStringLiteral("["), QStringLiteral("]")))
      if (p.IsExpression) TranslateExpression(p.Text, refs, true);
  for (const TfrxComponent* child : c.Objects()) Scan(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TfrxReport report(nullptr);
  if (!report.LoadFromBytes(bytes)) return 0;
  TfrxReport again(nullptr);
  // The order matters here: Same runs only once the saved text has loaded, so it compares two
  // complete reports.
  if (!again.LoadFromString(report.SaveToString()) || !Same(report, again)) __builtin_trap();
  Scan(report);
  TExpressionRefs refs;
  refs.Field = [](const QString&, const QString&) { return 0; };
  refs.Aggregate = [](const QString&, const QStringList&) { return 0; };
  const QString script = TranslateScript(report.ScriptText(), refs);
  const int main = MainBlockOffset(script);
  // An offset equal to the script's length is accepted; only one beyond the end traps.
  if (main > script.size()) __builtin_trap();
  return 0;
}
