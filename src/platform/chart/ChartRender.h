// Inside the chart library: the one road from a chart's model to a Qt Charts drawing, for the
// view on the form and for every output (bitmap, SVG, printer, preview).
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class QChart;
class QPainter;
class TChart;

// Fills target with the chart's title, legend, axes and series (what it held before goes).
// size is the drawing's size in pixels, which markers measured in axis units need.
void BuildChart(TChart& chart, QChart& target, QSizeF size);

// Draws the chart at its size into the painter's rectangle target, scaled to fit it; antialiased
// for printing and vector output, not for bitmaps, whose colours stay exact.
void PaintChart(TChart& chart, QPainter& painter, const QRectF& target, bool antialiased);
QImage ChartImage(TChart& chart);
QByteArray ChartSvg(TChart& chart);
