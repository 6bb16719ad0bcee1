// A parameter text split into arguments by the rules programs on the designer's system use for
// their command line: blanks and tabs separate; double quotes group; 2n backslashes before a quote
// give n backslashes and the quote groups, 2n+1 give n and a literal quote; two quotes inside a
// quoted part give one literal quote; other backslashes are literal.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvat::globals {

QStringList SplitWindowsCommandLine(const QString& text);

}  // namespace kelvat::globals
