// DataSetToXML: a data set's rows saved as an XML data packet in UTF-8, the file format client
// data sets load: the fields with their packet types under METADATA, one ROW element per row
// whose attributes are the non-null values.
#include "script/globals/DataPacket.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

namespace kelvat::globals {

namespace {

// Pads with zeros on the left: 7 at width 2 gives "07".
QString Digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

QString PacketDate(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return Digits(y, 4) + Digits(m, 2) + Digits(d, 2);
}

// The milliseconds follow the seconds with no separator: 9:05:07 and 30 ms gives "09:05:07030".
QString PacketTime(TDateTime value) {
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  return Digits(h, 2) + u':' + Digits(n, 2) + u':' + Digits(s, 2) + Digits(ms, 3);
}

// Types not listed here count as text. SaveDataPacket compares the returned string to decide which
// fields get a WIDTH or SUBTYPE, so a changed spelling must be changed there too.
const char* PacketType(TFieldType type) {
  switch (type) {
    case ftInteger: return "i4";
    case ftLargeint: return "i8";
    case ftFloat: return "r8";
    case ftDate: return "date";
    case ftTime: return "time";
    case ftDateTime: return "dateTime";
    case ftBlob: return "bin.hex";
    default: return "string.uni";
  }
}

QString PacketValue(const TField& field) {
  switch (field.DataType()) {
    case ftDate: return PacketDate(field.AsDateTime());
    case ftTime: return PacketTime(field.AsDateTime());
    case ftDateTime: return PacketDate(field.AsDateTime()) + u'T' + PacketTime(field.AsDateTime());
    case ftBlob: return QString::fromLatin1(field.AsBytes().toBase64());
    case ftInteger:
    case ftLargeint: return QString::number(field.AsLargeInt());
    // Seventeen significant digits are enough for a double to read back as the same value.
    case ftFloat: return QString::number(field.AsFloat(), 'g', 17);
    default: return field.AsString();
  }
}

}  // namespace

// Goes through the rows twice, since the field widths under METADATA must be known before any row
// is written; the data set therefore has to allow a return to its first row. The whole document is
// built in memory, and the file is touched only at the end.
void SaveDataPacket(TDataSet& dataSet, const QString& fileName) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  declaration.append_attribute("standalone") = "yes";
  pugi::xml_node packet = doc.append_child("DATAPACKET");
  packet.append_attribute("Version") = "2.0";
  pugi::xml_node fields = packet.append_child("METADATA").append_child("FIELDS");
  // The text fields' widths are the longest value's bytes, as the packet needs one.
  const int count = dataSet.FieldCount();
  // Starting at 1 gives a text column with only nulls or empty values a WIDTH of 2 rather than 0.
  std::vector<int> widths(size_t(count), 1);
  if (count > 0) {
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
      for (int i = 0; i < count; ++i)
        if (!dataSet.Fields(i).IsNull() && std::string_view(PacketType(dataSet.Fields(i).DataType())) == "string.uni")
          widths[size_t(i)] = std::max(widths[size_t(i)], int(dataSet.Fields(i).AsString().size()));
  }
  for (int i = 0; i < count; ++i) {
    const TField& f = dataSet.Fields(i);
    pugi::xml_node node = fields.append_child("FIELD");
    node.append_attribute("attrname") = f.FieldName().toUtf8().constData();
    const char* type = PacketType(f.DataType());
    node.append_attribute("fieldtype") = type;
    // The widths were counted in UTF-16 units of two bytes each, so a longest value of "Anna"
    // gives 4 * 2 = 8.
    if (std::string_view(type) == "string.uni") node.append_attribute("WIDTH") = widths[size_t(i)] * 2;
    if (std::string_view(type) == "bin.hex") node.append_attribute("SUBTYPE") = "Binary";
  }
  // The parent of FIELDS is METADATA, so PARAMS becomes a sibling that follows FIELDS.
  fields.parent().append_child("PARAMS");
  pugi::xml_node rows = packet.append_child("ROWDATA");
  // Without columns the cursor is not moved and ROWDATA stays empty.
  if (count > 0) {
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
      pugi::xml_node row = rows.append_child("ROW");
      for (int i = 0; i < count; ++i) {
        const TField& f = dataSet.Fields(i);
        // A null is told from an empty text by its missing attribute; the empty text is written as
        // an attribute with no characters.
        if (f.IsNull()) continue;
        row.append_attribute(f.FieldName().toUtf8().constData()) = PacketValue(f).toUtf8().constData();
      }
    }
    dataSet.First();
  }
  std::ostringstream text;
  doc.save(text, "", pugi::format_raw, pugi::encoding_utf8);
  // Written beside the target and put in its place only when complete.
  QSaveFile file(fileName);
  const std::string bytes = text.str();
  // The order matters: commit runs only after every byte was accepted. If a step fails, the
  // exception leaves with the file uncommitted, and QSaveFile drops what was written and keeps an
  // existing target as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

}  // namespace kelvat::globals
