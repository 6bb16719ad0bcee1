// The HTML export: one page after the other, each a box of the paper's size in which every view is
// a box at its place with its font, colour, frame and fill; lines, shapes, pictures and views that
// paint themselves as PNG pictures drawn by the common page drawing.
#include "platform/report/export/ReportExports.h"

#include "platform/report/ReportRender.h"
#include "platform/report/export/ExportStyle.h"

#include <QSaveFile>

namespace {

QString Px(double v) { return QString::number(v, 'f', 2) + QStringLiteral("px"); }

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The item alone, drawn at twice the screen's density so it stays sharp when zoomed.
QString PictureOf(const TPreparedItem& item, QRectF& box) {
  return QStringLiteral("data:image/png;base64,") +
         QString::fromLatin1(ExportPicturePng(item, 2, true, &box).toBase64());
}

QString TextStyle(const TPreparedItem& item) {
  QString s = QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;line-height:%4;padding:%5 %6;")
                  .arg(QString(item.Font.family()).remove(QLatin1Char('\'')).remove(QLatin1Char(';')))
                  .arg(ExportFontPoints(item), 0, 'f', 1)
                  .arg(ExportColorName(item.FontColor))
                  .arg(Px(item.LineHeight))
                  .arg(Px(item.GapY), Px(item.GapX));
  if (item.Font.bold()) s += QStringLiteral("font-weight:bold;");
  if (item.Font.italic()) s += QStringLiteral("font-style:italic;");
  if (item.Font.underline() || item.Font.strikeOut())
    s += QStringLiteral("text-decoration:%1;")
             .arg(item.Font.underline() ? QStringLiteral("underline") : QStringLiteral("line-through"));
  const char* align[] = {"left", "right", "center", "justify"};
  s += QStringLiteral("text-align:%1;").arg(QLatin1String(align[item.HAlign]));
  if (item.VAlign != vaTop)
    s += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
             .arg(item.VAlign == vaBottom ? QStringLiteral("flex-end") : QStringLiteral("center"));
  if (item.Fill != clNone) s += QStringLiteral("background:%1;").arg(ExportColorName(item.Fill));
  const QString border = QStringLiteral("%1 solid %2").arg(Px(item.Frame.Width), ExportColorName(item.Frame.Color));
  const char* sides[] = {"left", "right", "top", "bottom"};
  for (int i = 0; i < 4; ++i)
    if (item.Frame.Typ & (1u << i)) s += QStringLiteral("border-%1:%2;").arg(QLatin1String(sides[i]), border);
  return s;
}

QString Html(const TPreparedReport& pages) {
  QString out = QStringLiteral(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>Report</title>\n<style>\n"
      "body{background:#808080;margin:0;padding:8px;}\n"
      ".page{position:relative;overflow:hidden;background:#ffffff;margin:0 auto 8px auto;}\n"
      ".view{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre;}\n"
      "@media print{body{background:none;padding:0;}.page{margin:0;break-after:page;}}\n"
      "</style>\n</head>\n<body>\n");
  for (int p = 0; p < pages.Count(); ++p) {
    const TPreparedPage& page = pages.Pages[p];
    out += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;\">\n")
               .arg(p + 1)
               .arg(Px(page.Width), Px(page.Height));
    for (const TPreparedItem& item : page.Items) {
      if (item.Kind == pkText) {
        // Lines as they were broken when the page was prepared, so the page looks as in the preview.
        QString lines;
        for (int i = 0; i < item.Lines.size(); ++i)
          lines += (i ? QStringLiteral("<br/>") : QString()) + Escaped(item.Lines[i]);
        out += QStringLiteral("<div class=\"view\" style=\"left:%1;top:%2;width:%3;height:%4;%5\">%6</div>\n")
                   .arg(Px(item.Rect.x()), Px(item.Rect.y()), Px(item.Rect.width()), Px(item.Rect.height()),
                        Escaped(TextStyle(item)), lines);
        continue;
      }
      QRectF box;
      const QString src = PictureOf(item, box);
      out +=
          QStringLiteral("<img class=\"view\" alt=\"%1\" src=\"%2\" style=\"left:%3;top:%4;width:%5;height:%6;\"/>\n")
              .arg(Escaped(item.Name), src, Px(box.x()), Px(box.y()), Px(box.width()), Px(box.height()));
    }
    out += QStringLiteral("</div>\n");
  }
  return out + QStringLiteral("</body>\n</html>\n");
}

}  // namespace

bool TfrxHTMLExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  QSaveFile file(FileName());
  if (file.open(QIODevice::WriteOnly)) {
    file.write(Html(pages).toUtf8());
    if (file.commit()) return true;
  }
  FErrorText = QStringLiteral("Cannot write file \"%1\".").arg(FileName());
  return false;
}
