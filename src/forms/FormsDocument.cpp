// Reading the designer's XML: encoding detection and conversion with iconv, then pugixml.
#include "forms/FormsDocument.h"

#include <iconv.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

[[noreturn]] void RaiseDocumentError(const QString& fileName, const QString& what) {
  throw EXMLDocError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), what));
}

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
  if (bytes.size() < qsizetype(prefix.size())) return false;
  qsizetype i = 0;
  for (unsigned char c : prefix)
    if (static_cast<unsigned char>(bytes[i++]) != c) return false;
  return true;
}

// The encoding named by the declaration at the very start of an ASCII-compatible document, or
// an empty text when there is no declaration or it names none.
QByteArray DeclaredEncoding(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0) return {};
  const QByteArray decl = bytes.left(end);
  const qsizetype key = decl.indexOf("encoding");
  if (key < 0) return {};
  qsizetype i = key + 8;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const char quote = decl[i];
  const qsizetype close = decl.indexOf(quote, i + 1);
  if (close < 0) return {};
  return decl.mid(i + 1, close - i - 1).trimmed();
}

bool IsUtf8Name(const QByteArray& name) {
  const QByteArray lower = name.toLower();
  return lower == "utf-8" || lower == "utf8";
}

QByteArray Convert(const QByteArray& bytes, const QByteArray& from, const QString& fileName) {
  iconv_t cd = iconv_open("UTF-8", from.constData());
  if (cd == reinterpret_cast<iconv_t>(-1))
    RaiseDocumentError(fileName, QStringLiteral("unknown encoding \"%1\"").arg(QString::fromLatin1(from)));
  QByteArray out;
  out.resize(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char* outPtr = out.data();
  size_t outLeft = size_t(out.size());
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) continue;
    if (errno == E2BIG) {
      const qsizetype used = outPtr - out.data();
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = size_t(out.size() - used);
      continue;
    }
    const qsizetype at = bytes.size() - qsizetype(inLeft);
    iconv_close(cd);
    RaiseDocumentError(
        fileName, QStringLiteral("byte %1 is not valid in the encoding \"%2\"").arg(at).arg(QString::fromLatin1(from)));
  }
  iconv_close(cd);
  out.resize(outPtr - out.data());
  return out;
}

// Line and column (both from 1, the column in characters) of a byte offset in UTF-8 text.
std::pair<int, int> LineAndColumn(const QByteArray& utf8, qsizetype offset) {
  int line = 1;
  int column = 1;
  for (qsizetype i = 0; i < offset && i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

QByteArray XmlBytesToUtf8(const QByteArray& bytes, const QString& fileName) {
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return bytes.mid(3);
  if (StartsWith(bytes, {0xFF, 0xFE})) return Convert(bytes.mid(2), "UTF-16LE", fileName);
  if (StartsWith(bytes, {0xFE, 0xFF})) return Convert(bytes.mid(2), "UTF-16BE", fileName);
  // UTF-16 without a byte-order mark still begins with "<?" in its own byte order.
  if (StartsWith(bytes, {'<', 0, '?', 0})) return Convert(bytes, "UTF-16LE", fileName);
  if (StartsWith(bytes, {0, '<', 0, '?'})) return Convert(bytes, "UTF-16BE", fileName);
  const QByteArray declared = DeclaredEncoding(bytes);
  if (declared.isEmpty() || IsUtf8Name(declared)) return bytes;
  return Convert(bytes, declared, fileName);
}

unsigned TFormsDocument::ParseOptions() {
  // parse_default without doctype nodes: a DOCTYPE is skipped unread, so no entity it declares
  // is ever expanded and nothing it points to is fetched.
  return pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_cdata;
}

void TFormsDocument::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists()) RaiseDocumentError(fileName, QStringLiteral("the file does not exist"));
  if (!file.open(QIODevice::ReadOnly))
    RaiseDocumentError(fileName, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    RaiseDocumentError(fileName, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
  LoadFromBytes(bytes, fileName);
}

void TFormsDocument::LoadFromBytes(const QByteArray& bytes, const QString& fileName) {
  FFileName = fileName;
  // Parsed in place: the document's texts point into this buffer, which lives as long as it.
  FBuffer = XmlBytesToUtf8(bytes, fileName);
  const pugi::xml_parse_result result =
      FDocument.load_buffer_inplace(FBuffer.data(), size_t(FBuffer.size()), ParseOptions(), pugi::encoding_utf8);
  if (!result) {
    // Parsing rewrote the buffer up to the error, so lines are counted in a fresh copy.
    const auto [line, column] = LineAndColumn(XmlBytesToUtf8(bytes, fileName), qsizetype(result.offset));
    RaiseDocumentError(fileName, QStringLiteral("not well-formed XML at line %1, column %2: %3")
                                     .arg(line)
                                     .arg(column)
                                     .arg(QString::fromUtf8(result.description())));
  }
}

pugi::xml_node TFormsDocument::Main() const {
  const pugi::xml_node main = FDocument.document_element();
  if (!main || std::strcmp(main.name(), "main") != 0)
    RaiseDocumentError(FFileName, QStringLiteral("the top-level element \"main\" is missing"));
  return main;
}
