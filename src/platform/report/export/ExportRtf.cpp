// The rich-text export: each page one borderless table on the grid of its views' edges (cells
// merged across and down as the views span them), with the views' fonts, colours, frames as cell
// borders and fills as cell shading, and a new section, on a new page, for every page. The texts
// stay in the document's body in reading order, where a word processor finds and converts them;
// frames positioned on the page would not be.
#include "platform/report/export/ReportExports.h"

#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/ExportStyle.h"

#include <QSaveFile>

namespace {

int Twips(double pixels) { return qRound(pixels * 15); }  // 1440 to the inch, 96 pixels to the inch

class TRtfWriter {
public:
  QByteArray Write(const TPreparedReport& pages) {
    QByteArray body;
    for (int i = 0; i < pages.Count(); ++i) {
      const TPreparedPage& page = pages.Pages[i];
      const int w = Twips(page.Width), h = Twips(page.Height);
      if (i > 0) body += "\\sect";
      body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(w) + "\\pghsxn" + QByteArray::number(h) +
              "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0" + (page.Landscape ? "\\lndscpsxn" : "") + "\n";
      const TExportGrid grid = BuildExportGrid({&page}, /*fromOrigin=*/true);
      for (int r = 0; r < grid.RowCount(); ++r) body += Row(grid, r);
      body += "\\pard\\plain\\fs2\\par\n";
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < FFonts.size(); ++i)
      out += "{\\f" + QByteArray::number(i) + "\\fnil " + Escape(QString(FFonts[i]).remove(QLatin1Char(';'))) + ";}";
    out += "}\n{\\colortbl;";
    for (const QColor& c : FColors)
      out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ";";
    out += "}\n";
    if (!pages.Pages.isEmpty())
      out += "\\paperw" + QByteArray::number(Twips(pages.Pages[0].Width)) + "\\paperh" +
             QByteArray::number(Twips(pages.Pages[0].Height)) + "\\margl0\\margr0\\margt0\\margb0\n";
    return out + body + "}\n";
  }

private:
  QStringList FFonts;
  QList<QColor> FColors;

  int Font(const QString& family) {
    int i = int(FFonts.indexOf(family));
    if (i < 0) {
      i = int(FFonts.size());
      FFonts.append(family);
    }
    return i;
  }
  int Color(TColor c) {
    const QColor colour = ExportColor(c);
    int i = int(FColors.indexOf(colour));
    if (i < 0) {
      i = int(FColors.size());
      FColors.append(colour);
    }
    return i + 1;  // entry 0 is the automatic colour
  }

  // Text as RTF: the control characters escaped, everything beyond ASCII as \u with "?" for
  // readers that know no Unicode, line breaks as \line.
  static QByteArray Escape(const QString& text) {
    QByteArray out;
    for (QChar ch : text) {
      const ushort u = ch.unicode();
      if (u == '\\' || u == '{' || u == '}') {
        out += '\\';
        out += char(u);
      } else if (u == '\n') {
        out += "\\line ";
      } else if (u == '\t') {
        out += "\\tab ";
      } else if (u >= 0x20 && u < 0x80) {
        out += char(u);
      } else if (u >= 0x20) {
        out += "\\u" + QByteArray::number(qint16(u)) + "?";
      }
    }
    return out;
  }

  QByteArray Borders(const TPreparedItem& item) {
    QByteArray out;
    const char* sides[] = {"\\clbrdrl", "\\clbrdrr", "\\clbrdrt", "\\clbrdrb"};
    const int colour = Color(item.Frame.Color);
    for (int i = 0; i < 4; ++i)
      if (item.Frame.Typ & (1u << i))
        out += QByteArray(sides[i]) + "\\brdrs\\brdrw" + QByteArray::number(std::max(1, Twips(item.Frame.Width))) +
               "\\brdrcf" + QByteArray::number(colour);
    if (item.Fill != clNone) out += "\\clcbpat" + QByteArray::number(Color(item.Fill));
    out += item.VAlign == vaTop ? "\\clvertalt" : item.VAlign == vaBottom ? "\\clvertalb" : "\\clvertalc";
    return out;
  }

  // A picture as a PNG inside the cell, shown at the view's size.
  static QByteArray Picture(const TPreparedItem& item) {
    const QByteArray png = ExportPicturePng(item, 2, false);
    return "\\pard\\intbl\\plain{\\pict\\pngblip\\picw" + QByteArray::number(qRound(item.Rect.width() * 2)) + "\\pich" +
           QByteArray::number(qRound(item.Rect.height() * 2)) + "\\picwgoal" +
           QByteArray::number(Twips(item.Rect.width())) + "\\pichgoal" + QByteArray::number(Twips(item.Rect.height())) +
           "\n" + png.toHex() + "}\\cell\n";
  }

  QByteArray Text(const TExportCell& cell) {
    const TPreparedItem& item = *cell.Item;
    if (ExportAsPicture(item)) return Picture(item);
    QByteArray out = "\\pard\\intbl";
    out += item.HAlign == haRight    ? "\\qr"
           : item.HAlign == haCenter ? "\\qc"
           : item.HAlign == haBlock  ? "\\qj"
                                     : "\\ql";
    out += "\\plain\\f" + QByteArray::number(Font(item.Font.family())) + "\\fs" +
           QByteArray::number(qRound(ExportFontPoints(item) * 2)) + "\\cf" + QByteArray::number(Color(item.FontColor));
    if (item.Font.bold()) out += "\\b";
    if (item.Font.italic()) out += "\\i";
    if (item.Font.underline()) out += "\\ul";
    if (item.Font.strikeOut()) out += "\\strike";
    return out + " " + Escape(cell.Text) + "\\cell\n";
  }

  // One table row: its cells' definitions (borders, merges, right edges), then their texts.
  QByteArray Row(const TExportGrid& grid, int r) {
    QByteArray defs =
        "\\trowd\\trgaph0\\trleft0\\trpaddl0\\trpaddr0\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3"
        "\\trrh-" +
        QByteArray::number(std::max(1, Twips(grid.RowHeight(r)))) + "\n";
    QByteArray texts;
    for (int c = 0; c < grid.ColCount();) {
      const TExportCell* start = grid.CellAt(r, c);
      const TExportCell* cover = start ? start : grid.CoveredBy(r, c);
      int span = 1;
      if (cover) {
        span = cover->ColSpan - (c - cover->Col);
        defs += Borders(*cover->Item);
        if (cover->RowSpan > 1) defs += cover->Row == r ? "\\clvmgf" : "\\clvmrg";
      }
      defs += "\\cellx" + QByteArray::number(Twips(grid.ColEdges[c + span] - grid.ColEdges.first())) + "\n";
      texts += start ? Text(*start) : QByteArray("\\pard\\intbl\\plain\\fs2\\cell\n");
      c += span;
    }
    return defs + texts + "\\row\n";
  }
};

}  // namespace

bool TfrxRTFExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  TRtfWriter writer;
  QSaveFile file(FileName());
  if (file.open(QIODevice::WriteOnly)) {
    file.write(writer.Write(pages));
    if (file.commit()) return true;
  }
  FErrorText = QStringLiteral("Cannot write file \"%1\".").arg(FileName());
  return false;
}
