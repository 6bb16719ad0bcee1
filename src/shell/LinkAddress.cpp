// The web address of an edit's link text.
#include "shell/LinkAddress.h"

#include <QUrl>

bool IsLinkText(const QString& text) {
  return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

QString LinkAddress(const QString& text) {
  if (!IsLinkText(text)) return QString();
  // Blanks after the address are the typist's; inside it they would make it more than one word.
  const QString address = text.trimmed();
  for (const QChar c : address)
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return QString();
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return QString();
  const QString scheme = url.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QString();
  return url.toString(QUrl::FullyEncoded);
}
