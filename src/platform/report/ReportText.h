// How a memo's text is laid out: the font as the template gives it, lines broken by the font's
// metrics at 96 DPI, and the line height. Preparation breaks the lines once; every output paints
// those same lines, so a page looks alike in the preview, on paper and in PDF.
#pragma once

#include "platform/vcl/Graphics.h"

#include <QFont>
#include <QStringList>

// A QFont for the template font (point size, styles), without hinting so widths do not depend on
// the device.
QFont ReportFont(const TFont& font);
// The lines of text within width (template pixels): paragraphs at line breaks, then words wrapped
// when wordWrap is set (a word wider than the line is cut between characters).
// With wrapped, each line is marked when its paragraph goes on in the next line (what justified
// text spreads out).
QStringList BreakLines(const QString& text, const QFont& font, double width, bool wordWrap,
                       QList<bool>* wrapped = nullptr);
// Height of one line in template pixels: the font's height plus the extra spacing.
double ReportLineHeight(const QFont& font, double lineSpacing);
// Width of a text in template pixels.
double ReportTextWidth(const QString& text, const QFont& font);
