// The one drawing of prepared pages: a page painted with QPainter at any resolution, used by the
// preview, the printer and PDF alike.
#pragma once

#include "platform/report/PreparedPages.h"

class QPainter;
class QPagedPaintDevice;

// Paints one page with its top-left corner at the painter's origin; scale is device pixels per
// template pixel (device DPI / 96).
void PaintPreparedPage(QPainter& painter, const TPreparedPage& page, double scale);
// Writes every page to a paged device (PDF writer, printer), each at its own paper size and
// orientation. False when the device cannot be painted on or there is no page.
bool PaintPreparedPages(QPagedPaintDevice& device, const TPreparedReport& pages);
// The same pages as a PDF file.
bool WritePreparedPdf(const QString& path, const TPreparedReport& pages, const QString& title = QString());
