// The QR-code view: its codes drawn on pages at two zooms and read back by zbarimg, its size in
// report units whatever it is drawn on, and a text it cannot encode.
#include "ReportTestSupport.h"

#include "platform/report/QRcode.h"
#include "platform/report/ReportRender.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QImage>
#include <QPainter>
#include <QSet>

namespace {

class ReportQRCode : public TReportTest {
protected:
  void SetUp() override {
    OpenRows({QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"),
              QStringLiteral(
                  "INSERT INTO t VALUES (1, 'First record'), (2, 'Вторая запись'), (3, NULL), (4, 'Fourth 4444')")},
             QStringLiteral("SELECT * FROM t ORDER BY id"));
  }

  // The first page drawn at a zoom, as a PNG file.
  QString Render(double zoom) {
    const TPreparedPage& page = Report->PreparedPages().Pages.first();
    QImage image(QSize(int(page.Width * zoom), int(page.Height * zoom)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreparedPage(painter, page, zoom);
    painter.end();
    const QString path = Dir.filePath(QStringLiteral("page-%1.png").arg(zoom));
    EXPECT_TRUE(image.save(path));
    return path;
  }

  // Every code zbarimg finds in a picture.
  QSet<QString> Decoded(const QString& png) {
    const QString out =
        RunTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                            QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"), png});
    QSet<QString> codes;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) codes.insert(line);
    return codes;
  }

  const TPreparedItem* Item(const QString& name, int nth = 0) const {
    for (const TPreparedItem& item : Report->PreparedPages().Pages.first().Items)
      if (item.Name == name && nth-- == 0) return &item;
    return nullptr;
  }
};

TEST_F(ReportQRCode, CodesScanAtTwoZoomsAndKeepTheirSizeInReportUnits) {
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("qr.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const TPreparedItem* fixed = Item(QStringLiteral("FixedCode"));
  ASSERT_NE(fixed, nullptr);
  const int modules = EncodeQRCode(QStringLiteral("Kelvat prints QR codes 0123456789"), qrAuto, 2).Size;
  EXPECT_EQ(fixed->Rect.size(), QSizeF(modules * 2, modules * 2));
  // The record without a name has no code: its view prints nothing.
  const QSet<QString> expected = {QStringLiteral("Kelvat prints QR codes 0123456789"), QStringLiteral("First record"),
                                  QStringLiteral("Вторая запись"), QStringLiteral("Fourth 4444"),
                                  QStringLiteral("Set by the script")};
  for (double zoom : {1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    EXPECT_EQ(Decoded(Render(zoom)), expected);
    // Drawing never gives the view device pixels for its size.
    EXPECT_EQ(fixed->Rect.size(), QSizeF(modules * 2, modules * 2));
    auto* view = dynamic_cast<TfrxQRcode*>(Report->FindObject(QStringLiteral("FixedCode")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Width(), modules * 2);
  }
  // At zoom 2 a module is twice as wide: the first dark run of the finder square is 7 modules.
  for (double zoom : {1.0, 2.0}) {
    const QImage image(Render(zoom));
    const QPoint corner = (fixed->Rect.topLeft() * zoom).toPoint() + QPoint(4, 4) * zoom;  // past the quiet zone
    int run = 0;
    while (qGray(image.pixel(corner.x() + run, corner.y() + 1)) < 128) ++run;
    EXPECT_EQ(run, int(7 * 2 * zoom)) << zoom;
  }
  // The script's code is sized by the module size it set.
  const TPreparedItem* scripted = Item(QStringLiteral("ScriptCode"));
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(scripted->Rect.width(),
            std::trunc(EncodeQRCode(QStringLiteral("Set by the script"), qrAuto, 2).Size * 3.0));
}

TEST(QRcodeView, SizeIsModulesTimesModuleSizeTruncated) {
  TComponent owner(nullptr);
  struct {
    const char* Margin;
    const char* PixelSize;
    double Side;
  } cases[] = {
      {"2", "2", 25 * 2},                         // a version 1 code (21 modules) with its quiet zone of 2
      {"2", "2.5", 62},                           // 25 x 2.5 = 62.5, cut
      {"0", "1", 21},       {"-1", "2", 29 * 2},  // out of range: the encoder's quiet zone of 4
      {"101", "2", 29 * 2},
  };
  for (const auto& c : cases) {
    TfrxQRcode view(&owner);
    view.SetAttribute(QStringLiteral("Text"), QStringLiteral("12345"));
    view.SetAttribute(QStringLiteral("CodeParams.Margin"), QString::fromLatin1(c.Margin));
    view.SetAttribute(QStringLiteral("CodeParams.PixelSize"), QString::fromLatin1(c.PixelSize));
    view.GetData(TVariant());
    EXPECT_EQ(view.Width(), c.Side) << c.Margin << " " << c.PixelSize;
    EXPECT_EQ(view.Height(), c.Side) << c.Margin << " " << c.PixelSize;
  }
  // A new view shows its default text with the default settings.
  TfrxQRcode fresh(&owner);
  EXPECT_EQ(fresh.Text(), u"Pellvane");
  EXPECT_EQ(fresh.CodeParams()->Margin(), 2);
  EXPECT_EQ(fresh.CodeParams()->PixelSize(), 2.0);
  EXPECT_EQ(fresh.CodeParams()->Encoding(), qrAuto);
  const QList<TfrxObjectItem> objects = ReportObjectList();
  const auto qr = std::find_if(objects.begin(), objects.end(),
                               [](const TfrxObjectItem& i) { return i.ElementName == u"TfrxQRcode"; });
  ASSERT_NE(qr, objects.end());
  EXPECT_EQ(qr->Description, u"QR code");
  EXPECT_EQ(qr->ToolBitmap.size(), QSize(16, 16));
}

// A text the code cannot hold (or not in its encoding) prints the frame only and is told once a
// preparation, however many rows print it.
TEST_F(ReportQRCode, ATextItCannotEncodeDrawsTheFrameAndIsToldOnce) {
  struct {
    QString Text;
    const char* Encoding;
    const char* Message;
  } cases[] = {
      {QString(3000, QLatin1Char('x')), "qrAuto", "Code: the text is too long for a QR code."},
      {QStringLiteral("12a"), "qrNumeric", "Code: the text cannot be written in the QR code's encoding qrNumeric."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Encoding);
    ASSERT_TRUE(Report->LoadFromString(
        QStringLiteral(
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Data\" Height=\"100\" "
            "DataSetName=\"Report\">"
            "<TfrxQRcode Name=\"Code\" Left=\"0\" Top=\"0\" Width=\"90\" Height=\"80\" Frame.Typ=\"15\" Text=\"%1\" "
            "CodeParams.Encoding=\"%2\"/></TfrxMasterData></TfrxReportPage></TfrxReport>")
            .arg(c.Text, QLatin1String(c.Encoding))));
    TScopedRecorder ui;
    for (int run = 1; run <= 2; ++run) {
      ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
      EXPECT_EQ(ui->Messages(), QStringList(run, QString::fromUtf8(c.Message)));
    }
    const TPreparedItem* item = Item(QStringLiteral("Code"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Paint);
    EXPECT_EQ(item->Frame.Typ, 15u);
    EXPECT_EQ(item->Rect.size(), QSizeF(90, 80));
    EXPECT_NE(Item(QStringLiteral("Code"), 3), nullptr);  // every row printed its frame
  }
}

}  // namespace
