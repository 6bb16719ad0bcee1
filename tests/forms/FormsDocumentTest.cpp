// Reading the designer's XML: the encodings it may declare, escapes in attributes, what is
// skipped, and the messages of a file that cannot be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "forms/FormsDocument.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Writes each 16-bit unit low byte first, so U+041A becomes 1A 04. The optional mark FF FE comes
// before the text. A character outside the basic plane is two units and takes four bytes.
QByteArray Utf16Le(const QString& text, bool bom) {
  QByteArray out;
  if (bom) out.append("\xFF\xFE", 2);
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}

// The Caption of the first form under "main".
QString FirstCaption(const QByteArray& bytes) {
  // Takes the first child whatever its element name, so the cases can use a short "f" element.
  TFormsDocument doc;
  doc.LoadFromBytes(bytes, QStringLiteral("forms.xml"));
  return AttrText(doc.Main().first_child(), "Caption");
}

struct TEncodingCase {
  const char* Name;
  QByteArray Bytes;
  QString Caption;
};

TEST(FormsDocument, ReadsEveryEncodingTheDesignerWrites) {
  const QString cyr = QString::fromUtf8("Клиенты");
  // The rows decode to the same seven-letter word, except the single-quoted one, where the byte CA
  // alone gives one letter; that row also has spaces around the equals sign and the alias cp1251.
  // The last row has neither a mark nor a declared encoding, so the byte pattern is all there is
  // to recognise UTF-16 by.
  const TEncodingCase cases[] = {
      {"utf-8 declared",
       QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><main><f Caption=\"") + cyr.toUtf8() + "\"/></main>", cyr},
      {"utf-8 with byte-order mark", QByteArray("\xEF\xBB\xBF<main><f Caption=\"") + cyr.toUtf8() + "\"/></main>", cyr},
      {"no declaration", QByteArray("<main><f Caption=\"") + cyr.toUtf8() + "\"/></main>", cyr},
      {"windows-1251",
       QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<main><f Caption=\"") +
           QByteArray("\xCA\xEB\xE8\xE5\xED\xF2\xFB") + "\"/></main>",
       cyr},
      {"single-quoted encoding",
       QByteArray("<?xml version='1.0' encoding = 'cp1251' ?><main><f Caption=\"\xCA\"/></main>"),
       QString::fromUtf8("К")},
      {"utf-16 with byte-order mark",
       Utf16Le(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><main><f Caption=\"") + cyr +
                   QStringLiteral("\"/></main>"),
               true),
       cyr},
      {"utf-16 without byte-order mark",
       Utf16Le(QStringLiteral("<?xml version=\"1.0\"?><main><f Caption=\"") + cyr + QStringLiteral("\"/></main>"),
               false),
       cyr},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstCaption(c.Bytes), c.Caption) << c.Name;
}

TEST(FormsDocument, AttributeEscapesAndLineBreaks) {
  // Character references keep their line breaks: &#13;&#10; stays a carriage return and a line
  // feed, in decimal or hexadecimal. The same two characters typed literally first become one line
  // feed and then one space. An empty attribute gives empty text.
  const struct {
    const char* Attr;
    QString Expected;
  } cases[] = {
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", QStringLiteral("a & b <c> \"d\" 'e'")},
      {"one&#13;&#10;two", QStringLiteral("one\r\ntwo")},
      {"one&#xD;&#xA;two", QStringLiteral("one\r\ntwo")},
      {"tab&#9;stop", QStringLiteral("tab\tstop")},
      // A literal line break inside an attribute is normalised to one space, as XML requires.
      {"one\r\ntwo", QStringLiteral("one two")},
      {"", QString()},
  };
  for (const auto& c : cases) {
    // Attr goes into the document as it stands, so a row must already be escaped; a bare double
    // quote would end the attribute early.
    const QByteArray xml = QByteArray("<main><f Caption=\"") + c.Attr + "\"/></main>";
    EXPECT_EQ(FirstCaption(xml), c.Expected) << c.Attr;
  }
}

TEST(FormsDocument, SkipsCommentsInstructionsAndDoctypeWithoutExpandingEntities) {
  const QByteArray xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE main [ <!ENTITY big \"expanded\"> <!ENTITY ext SYSTEM \"file:///etc/passwd\"> ]>\n"
      "<main>\n  <!-- a comment -->\n  <?designer hint?>\n"
      "  <frmA Caption=\"&big;&ext;\"/>\n  <frmB/>\n</main>\n";
  TFormsDocument doc;
  doc.LoadFromBytes(xml, QStringLiteral("forms.xml"));
  QStringList names;
  // Walks all child nodes, so a comment or instruction that was kept would appear as an extra
  // entry in the list.
  for (pugi::xml_node n : doc.Main().children()) names << NodeName(n);
  EXPECT_EQ(names, (QStringList{"frmA", "frmB"}));
  // Entity references a DTD declares are left as written: nothing is expanded or fetched.
  EXPECT_EQ(AttrText(doc.Main().first_child(), "Caption"), QStringLiteral("&big;&ext;"));
  // A missing attribute reads as empty text and raises no error.
  EXPECT_EQ(AttrText(doc.Main().first_child(), "Absent"), QString());
}

TEST(FormsDocument, ErrorsNameTheFileAndWhereItWentWrong) {
  // The directory and the files written into it are removed when the test ends.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The file is closed when the lambda returns, so its bytes are on disk before the document reads
  // them. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  };
  const struct {
    const char* Name;
    QString Path;
    QString Fragment;
  } cases[] = {
      {"missing", dir.filePath("absent.xml"), QStringLiteral("the file does not exist")},
      {"not well-formed", write("bad.xml", "<main>\n  <frmA Caption=\"x\">\n</main>\n"),
       QStringLiteral("not well-formed XML at line 3, column 3")},
      {"empty", write("empty.xml", ""), QStringLiteral("not well-formed XML at line 1, column 1")},
      {"unknown encoding", write("enc.xml", "<?xml version=\"1.0\" encoding=\"klingon-8\"?><main/>"),
       QStringLiteral("unknown encoding \"klingon-8\"")},
      {"invalid bytes",
       write("bytes.xml", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><main><f Caption=\"\xC0\"/></main>"),
       QStringLiteral("is not valid in the encoding")},
      {"no main", write("nomain.xml", "<forms><frmA/></forms>"),
       QStringLiteral("the top-level element \"main\" is missing")},
  };
  for (const auto& c : cases) {
    try {
      TFormsDocument doc;
      doc.LoadFromFile(c.Path);
      // Called inside the try as well, so a document that parses but has no main element is
      // covered whichever of the two calls raises the error.
      doc.Main();
      // Reached when neither call raised an error; without it such a row would pass unnoticed.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(c.Fragment)) << c.Name << ": " << e.Message().toStdString();
      // The message has to open with the path in the platform's own separators, so the expected
      // path is converted in the same way.
      EXPECT_TRUE(e.Message().startsWith(QDir::toNativeSeparators(c.Path)))
          << c.Name << ": " << e.Message().toStdString();
    }
  }
}

}  // namespace
