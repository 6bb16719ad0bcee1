// The web address an edit shows as a link: a text that begins with "http://" or "https://"
// (letter case counts) takes the link look, and its double click opens it with the desktop.
#pragma once

#include <QString>

// True when the text begins with one of the two link prefixes.
bool IsLinkText(const QString& text);
// The text as one http or https address in its encoded form, ready for the desktop's opener;
// empty when the text is not one well-formed address with a host (blanks or control characters
// inside it, another scheme, a malformed address), so that nothing else is ever opened.
QString LinkAddress(const QString& text);
