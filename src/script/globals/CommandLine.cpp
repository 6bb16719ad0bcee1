// The command-line split of OpenFile's parameter text.
#include "script/globals/CommandLine.h"

namespace kelvat::globals {

QStringList SplitWindowsCommandLine(const QString& text) {
  QStringList result;
  QString current;
  bool inArgument = false, quoted = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    if (!quoted && (c == u' ' || c == u'\t')) {
      if (inArgument) result << current;
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    // Set before the character is looked at, so a bare pair of quotes still counts as an argument
    // and yields an empty string.
    inArgument = true;
    if (c == u'\\') {
      qsizetype slashes = 0;
      while (i < n && text[i] == u'\\') ++slashes, ++i;
      if (i < n && text[i] == u'"') {
        // Three backslashes before a quote add one backslash and a literal quote; two add one
        // backslash and leave the quote for the next pass, which toggles grouping.
        current += QString(slashes / 2, u'\\');
        if (slashes % 2) {
          current += u'"';
          ++i;
        }
      } else {
        current += QString(slashes, u'\\');
      }
      continue;
    }
    if (c == u'"') {
      // The part stays quoted here: "a""b" gives a"b as one argument.
      if (quoted && i + 1 < n && text[i + 1] == u'"') {
        current += u'"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  // Ends the last argument, which no separator follows, even when its quote was never closed.
  if (inArgument) result << current;
  return result;
}

}  // namespace kelvat::globals
