// Prepared pages written to and read from an XML file of their own: every item with what its
// drawing needs; pictures as PNG in base64; a custom view's drawing turned into a picture.
#include "platform/report/PreparedPages.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

namespace {

// Writes prepared pages as one XML tree and rebuilds them from it. SaveToFile walks pages, items
// and lines, keeping geometry and settings in attributes, and text lines and pictures as element
// content. LoadFromFile looks the same names up again, so a name or code number changed on one
// side must change on the other. Loading fills a local list that replaces Pages in the last step,
// and saving replaces the target file only on commit, so a failure halfway loses neither.
const char* RootName = "KelvatPreparedReport";

// The buffer writes straight into bytes; base64 then gives plain ASCII that can stand as XML text.
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toBase64();
}

void Set(pugi::xml_node& n, const char* name, const QString& value) {
  n.append_attribute(name).set_value(value.toUtf8().constData());
}
// Kinds, flags and colours come through here too: a 32-bit integer is exact in a double and prints
// without a decimal point, so as_int reads it back.
void Set(pugi::xml_node& n, const char* name, double value) { n.append_attribute(name).set_value(value); }
// A missing attribute reads as an empty string here and as def in Number, not as an error.
QString Text(const pugi::xml_node& n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }
double Number(const pugi::xml_node& n, const char* name, double def = 0) { return n.attribute(name).as_double(def); }

}  // namespace

bool TPreparedReport::SaveToFile(const QString& path) const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(RootName);
  // LoadFromFile accepts exactly this number, so both places must change together.
  root.append_attribute("Version") = 1;
  for (const TPreparedPage& page : Pages) {
    pugi::xml_node p = root.append_child("Page");
    Set(p, "Width", page.Width);
    Set(p, "Height", page.Height);
    Set(p, "PaperWidth", page.PaperWidthMM);
    Set(p, "PaperHeight", page.PaperHeightMM);
    Set(p, "Landscape", page.Landscape ? 1 : 0);
    for (const TPreparedItem& item : page.Items) {
      pugi::xml_node i = p.append_child("Item");
      // Copies, because the item itself must stay as it is; kind differing from item.Kind later
      // marks a view drawn here.
      TPreparedKind kind = item.Kind;
      QImage picture = item.Picture;
      if (kind == pkCustom) {
        // Drawn once at 300 DPI; the file keeps the picture.
        const double scale = 300 / 96.0;
        // The scale is 3.125, so an item of 96 by 48 becomes 300 by 150 pixels. At least one pixel
        // is kept each way, since an image of zero width or height would be null.
        picture = QImage(QSize(qMax(1, int(item.Rect.width() * scale)), qMax(1, int(item.Rect.height() * scale))),
                         QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        picture.fill(Qt::transparent);
        // Paint may be empty, as it is for a QR view without a code; the picture then stays
        // transparent. The painter ends with this block, before the picture is encoded.
        if (item.Paint) {
          QPainter painter(&picture);
          item.Paint(painter, QRectF(QPointF(0, 0), picture.size()), scale, scale);
        }
        kind = pkPicture;
      }
      Set(i, "Kind", int(kind));
      Set(i, "Name", item.Name);
      Set(i, "X", item.Rect.x());
      Set(i, "Y", item.Rect.y());
      Set(i, "W", item.Rect.width());
      Set(i, "H", item.Rect.height());
      Set(i, "FrameTyp", int(item.Frame.Typ));
      Set(i, "FrameWidth", item.Frame.Width);
      Set(i, "FrameColor", item.Frame.Color);
      Set(i, "Fill", item.Fill);
      // A line has no branch of its own: Rect, written above, already holds its two ends.
      if (kind == pkText) {
        Set(i, "Font", item.Font.toString());
        Set(i, "FontColor", item.FontColor);
        Set(i, "HAlign", int(item.HAlign));
        Set(i, "VAlign", int(item.VAlign));
        Set(i, "Rotation", item.Rotation);
        Set(i, "GapX", item.GapX);
        Set(i, "GapY", item.GapY);
        Set(i, "LineHeight", item.LineHeight);
        // The typed value the spreadsheet exports write: its kind, the value and its format.
        if (item.Value.IsNumeric() || item.Value.VarType() == varDate || item.Value.IsString()) {
          // 1 is a number, 2 a date, 3 a string. Dates are tested first, so they stay 2 whatever
          // IsNumeric says of them.
          Set(i, "ValueKind", item.Value.VarType() == varDate ? 2 : item.Value.IsNumeric() ? 1 : 3);
          // 17 significant digits are enough to bring a double back exactly.
          Set(i, "Value",
              item.Value.IsString() ? item.Value.ToString() : QString::number(item.Value.ToDouble(), 'g', 17));
          Set(i, "FormatKind", int(item.DisplayFormat.Kind));
          Set(i, "FormatStr", item.DisplayFormat.FormatStr);
        }
        for (int l = 0; l < item.Lines.size(); ++l) {
          pugi::xml_node line = i.append_child("Line");
          line.append_child(pugi::node_pcdata).set_value(item.Lines[l].toUtf8().constData());
          // value(l) gives false past the end, so Wrapped may be shorter than Lines.
          if (item.Wrapped.value(l)) line.append_attribute("Wrapped") = 1;
        }
      } else if (kind == pkShape) {
        Set(i, "Shape", int(item.Shape));
        Set(i, "Curve", item.Curve);
      } else if (kind == pkPicture) {
        // A view drawn above has the proportions of Rect except for rounding to whole pixels, so
        // it is stretched over Rect without keeping the ratio.
        Set(i, "Stretched", (kind == item.Kind ? item.Stretched : true) ? 1 : 0);
        Set(i, "KeepAspectRatio", (kind == item.Kind ? item.KeepAspectRatio : false) ? 1 : 0);
        Set(i, "Center", item.Center ? 1 : 0);
        if (!picture.isNull()) i.append_child(pugi::node_pcdata).set_value(Png(picture).constData());
      }
    }
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // A failed write is remembered by QSaveFile and makes commit return false.
  file.write(QByteArray::fromStdString(out.str()));
  return file.commit();
}

bool TPreparedReport::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  // The flag taken out would turn literal tabs and line breaks in attributes into spaces.
  if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_wconv_attribute))
    return false;
  const pugi::xml_node root = doc.child(RootName);
  // A missing Version reads as 0 and is refused as well.
  if (!root || root.attribute("Version").as_int() != 1) return false;
  QList<TPreparedPage> pages;
  for (const pugi::xml_node& p : root.children("Page")) {
    TPreparedPage page;
    page.Width = Number(p, "Width");
    page.Height = Number(p, "Height");
    page.PaperWidthMM = Number(p, "PaperWidth", 210);
    page.PaperHeightMM = Number(p, "PaperHeight", 297);
    page.Landscape = p.attribute("Landscape").as_int() != 0;
    for (const pugi::xml_node& i : p.children("Item")) {
      TPreparedItem item;
      const int kind = i.attribute("Kind").as_int();
      // An unknown kind skips that item and the rest still loads. pkCustom is skipped too, since a
      // file cannot bring back its Paint function.
      if (kind < pkText || kind > pkPicture) continue;
      item.Kind = TPreparedKind(kind);
      item.Name = Text(i, "Name");
      item.Rect = QRectF(Number(i, "X"), Number(i, "Y"), Number(i, "W"), Number(i, "H"));
      item.Frame.Typ = unsigned(i.attribute("FrameTyp").as_int()) & 15;
      item.Frame.Width = Number(i, "FrameWidth", 1);
      item.Frame.Color = i.attribute("FrameColor").as_int();
      item.Fill = i.attribute("Fill").as_int(clNone);
      if (item.Kind == pkText) {
        item.Font.fromString(Text(i, "Font"));
        item.Font.setHintingPreference(QFont::PreferNoHinting);
        item.Font.setStyleStrategy(QFont::PreferNoShaping);
        item.FontColor = i.attribute("FontColor").as_int();
        // Numbers outside the range move to its nearest end before the cast: 9 becomes 3 and -1
        // becomes 0.
        item.HAlign = TfrxHAlign(std::clamp(i.attribute("HAlign").as_int(), 0, 3));
        item.VAlign = TfrxVAlign(std::clamp(i.attribute("VAlign").as_int(), 0, 2));
        item.Rotation = i.attribute("Rotation").as_int();
        item.GapX = Number(i, "GapX", 2);
        item.GapY = Number(i, "GapY", 1);
        item.LineHeight = Number(i, "LineHeight");
        // The codes written by SaveToFile; with none of them the value stays unassigned.
        switch (i.attribute("ValueKind").as_int()) {
          case 1: item.Value = TVariant(Number(i, "Value")); break;
          case 2: item.Value = TVariant::FromDate(Number(i, "Value")); break;
          case 3: item.Value = TVariant(Text(i, "Value")); break;
          default: break;
        }
        item.DisplayFormat.Kind = TfrxFormatKind(std::clamp(i.attribute("FormatKind").as_int(), 0, 3));
        item.DisplayFormat.FormatStr = Text(i, "FormatStr");
        for (const pugi::xml_node& line : i.children("Line")) {
          // Both lists grow together, so Wrapped[l] belongs to Lines[l].
          item.Lines.append(QString::fromUtf8(line.child_value()));
          item.Wrapped.append(line.attribute("Wrapped").as_int() != 0);
        }
      } else if (item.Kind == pkShape) {
        item.Shape = TfrxShapeKind(std::clamp(i.attribute("Shape").as_int(), 0, 6));
        item.Curve = Number(i, "Curve");
      } else if (item.Kind == pkPicture) {
        // A missing attribute keeps the default of TPreparedItem: true here and for the ratio,
        // false for Center.
        item.Stretched = i.attribute("Stretched").as_int(1) != 0;
        item.KeepAspectRatio = i.attribute("KeepAspectRatio").as_int(1) != 0;
        item.Center = i.attribute("Center").as_int() != 0;
        // Empty or unreadable data gives a null picture, and the item is still added.
        item.Picture = QImage::fromData(QByteArray::fromBase64(QByteArray(i.child_value())));
      }
      page.Items.append(std::move(item));
    }
    pages.append(std::move(page));
  }
  Pages = std::move(pages);
  return true;
}
