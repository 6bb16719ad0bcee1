// Text metrics at the template's 96 DPI, measured on an image of that resolution.
#include "platform/report/ReportText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace {

// A device of 96 DPI, so metrics come out in template pixels whatever the screen.
const QPaintDevice& Device96() {
  static const QImage image = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    i.setDotsPerMeterX(qRound(96 / 0.0254));
    i.setDotsPerMeterY(qRound(96 / 0.0254));
    return i;
  }();
  return image;
}

// Metrics by font: a report uses a handful of fonts over thousands of memos. Preparation runs on
// the GUI thread only.
const QFontMetricsF& Metrics(const QFont& font) {
  static QHash<QString, QFontMetricsF> cache;
  const QString key = font.key();
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) {
    if (cache.size() > 256) cache.clear();
    it = cache.insert(key, QFontMetricsF(font, &Device96()));
  }
  return *it;
}

}  // namespace

QFont ReportFont(const TFont& font) {
  QFont f(font.Name());
  f.setPointSizeF(font.Size() > 0 ? font.Size() : 10);
  const TFontStyles s = font.Style();
  f.setBold(s & FontStyle(fsBold));
  f.setItalic(s & FontStyle(fsItalic));
  f.setUnderline(s & FontStyle(fsUnderline));
  f.setStrikeOut(s & FontStyle(fsStrikeOut));
  f.setHintingPreference(QFont::PreferNoHinting);
  // Ligatures would turn "fi" into one glyph that a PDF reader then copies as one character.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

double ReportTextWidth(const QString& text, const QFont& font) { return Metrics(font).horizontalAdvance(text); }

double ReportLineHeight(const QFont& font, double lineSpacing) { return Metrics(font).height() + lineSpacing; }

QStringList BreakLines(const QString& text, const QFont& font, double width, bool wordWrap, QList<bool>* wrapped) {
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  if (wrapped) wrapped->fill(false, paragraphs.size());
  if (!wordWrap) return paragraphs;
  if (wrapped) wrapped->clear();
  const QFontMetricsF& fm = Metrics(font);
  QStringList lines;
  for (const QString& paragraph : paragraphs) {
    const qsizetype first = lines.size();
    if (fm.horizontalAdvance(paragraph) <= width) {
      lines.append(paragraph);
      if (wrapped) wrapped->append(false);
      continue;
    }
    QString line;
    int i = 0;
    const int n = int(paragraph.size());
    while (i < n) {
      // The next word with the blanks before it.
      int j = i;
      while (j < n && paragraph[j] == QLatin1Char(' ')) ++j;
      while (j < n && paragraph[j] != QLatin1Char(' ')) ++j;
      const QString word = paragraph.mid(i, j - i);
      if (fm.horizontalAdvance(line + word) <= width) {
        line += word;
      } else if (!line.isEmpty()) {
        lines.append(line);
        line = word.trimmed();
      } else {
        line = word.trimmed();
      }
      // A word alone wider than the line: cut it where it no longer fits.
      while (!line.isEmpty() && fm.horizontalAdvance(line) > width) {
        int k = 1;
        while (k < line.size() && fm.horizontalAdvance(line.left(k + 1)) <= width) ++k;
        lines.append(line.left(k));
        line = line.mid(k);
      }
      i = j;
    }
    // A word cut to the end leaves nothing over; an empty paragraph stays one empty line.
    if (!line.isEmpty() || lines.size() == first) lines.append(line);
    if (wrapped)
      for (qsizetype k = first; k < lines.size(); ++k) wrapped->append(k + 1 < lines.size());
  }
  return lines;
}
