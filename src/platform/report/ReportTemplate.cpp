// Reading and writing the template's XML: every element becomes an object that keeps its
// attributes in order and its child elements, whatever its class, so what is read is written back.
#include "platform/report/Report.h"

#include "platform/rtl/CodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

namespace {

QString Text(const char* s) { return QString::fromUtf8(s); }

void ReadElement(const pugi::xml_node& node, TfrxComponent& object, TComponent* owner) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    const QString name = Text(a.name());
    const QString value = Text(a.value());
    object.AddAttribute(name, value);
    if (name == u"Name") {
      // A name the component model refuses (taken, not an identifier) stays as an attribute only.
      try {
        object.SetName(value);
      } catch (const Exception&) {}
    }
  }
  QString text;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) {
      TfrxComponent* c = CreateReportObject(Text(child.name()), owner);
      object.AddObject(c);
      ReadElement(child, *c, owner);
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += Text(child.value());
    }
  }
  object.SetElementText(text);
}

void ReadAll(TfrxComponent& object) {
  for (TfrxComponent* c : object.Objects()) ReadAll(*c);
  object.ReadAttributes();
}

void WriteElement(pugi::xml_node& node, const TfrxComponent& object) {
  for (const auto& [name, value] : object.Attributes())
    node.append_attribute(name.toUtf8().constData()).set_value(value.toUtf8().constData());
  if (!object.ElementText().isEmpty())
    node.append_child(pugi::node_pcdata).set_value(object.ElementText().toUtf8().constData());
  for (const TfrxComponent* c : object.Objects()) {
    pugi::xml_node child = node.append_child(c->ElementName().toUtf8().constData());
    WriteElement(child, *c);
  }
}

}  // namespace

bool TfrxReport::LoadFromString(const QString& xml) { return LoadFromBytes(xml.toUtf8(), /*declarationChecked=*/true); }

bool TfrxReport::LoadFromBytes(const QByteArray& original, bool declarationChecked) {
  QByteArray bytes = original;
  // A template declared in a Windows code page ("windows-1251") is read through that code page;
  // the XML library itself reads UTF-8, UTF-16 and Latin-1 only.
  if (!declarationChecked) {
    static const QRegularExpression declared(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](?:windows-|cp)(\\d{3,4})[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = declared.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch() && IsSupportedCodePage(m.captured(1).toInt())) {
      QString text = DecodeCodePage(bytes, m.captured(1).toInt());
      // The declaration then names what the text now is.
      const qsizetype end = text.indexOf(QLatin1String("?>"));
      static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"'][^\"']*[\"']"));
      if (end > 0) text.replace(0, end, text.left(end).replace(encoding, QStringLiteral("encoding=\"utf-8\"")));
      bytes = text.toUtf8();
    }
  }
  pugi::xml_document doc;
  // Attribute values keep their line breaks (a memo's text); the declaration names the encoding.
  const unsigned options = pugi::parse_default & ~pugi::parse_wconv_attribute;
  if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), options)) return false;
  const pugi::xml_node root = doc.document_element();
  if (QString::fromUtf8(root.name()).compare(QLatin1String("TfrxReport"), Qt::CaseInsensitive) != 0) return false;
  Clear();
  ClearAttributes();
  // The report's own name belongs to the component, not to the template.
  const QString ownName = Name();
  ReadElement(root, *this, FTemplate);
  if (Name() != ownName) SetName(ownName);
  ReadAll(*this);
  return true;
}

bool TfrxReport::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (!LoadFromBytes(file.readAll())) return false;
  FFileName = path;
  return true;
}

QString TfrxReport::SaveToString() const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  decl.append_attribute("standalone") = "no";
  pugi::xml_node root = doc.append_child("TfrxReport");
  WriteElement(root, *this);
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n") +
         QString::fromStdString(out.str());
}

bool TfrxReport::SaveToFile(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(SaveToString().toUtf8());
  return file.commit();
}

TfrxComponent* TfrxReport::CreateObject(const QString& elementName, TfrxComponent* parent,
                                        const QList<QPair<QString, QString>>& attributes) {
  TfrxComponent* object = CreateReportObject(elementName, FTemplate);
  for (const auto& [name, value] : attributes) {
    object->AddAttribute(name, value);
    if (name == u"Name") object->SetName(value);
  }
  (parent ? parent : this)->AddObject(object);
  object->ReadAttributes();
  return object;
}

void TfrxReport::DeleteObject(TfrxComponent* object) {
  if (!object || object == this) return;
  for (TfrxComponent* child : QList<TfrxComponent*>(object->Objects())) DeleteObject(child);
  if (TfrxComponent* parent = object->Parent()) parent->RemoveObject(object);
  delete object;
}

QString TfrxReport::UniqueName(const QString& base) const {
  for (int i = 1;; ++i) {
    const QString name = base + QString::number(i);
    if (!FindObject(name)) return name;
  }
}
