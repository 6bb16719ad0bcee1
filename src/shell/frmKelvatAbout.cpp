// The About box.
#include "shell/frmKelvatAbout.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInterface.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The product's artwork, drawn rather than shipped: a gradient tile with the initial.
QByteArray Artwork(int width, int height) {
  // A fresh QImage holds undefined pixels, so the fill has to cover the whole rectangle before the
  // letter goes on top.
  QImage image(width, height, QImage::Format_ARGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  gradient.setColorAt(1, QColor(0x4f, 0x9d, 0xd9));
  painter.fillRect(image.rect(), gradient);
  QFont font(QStringLiteral("Sans Serif"));
  // The letter takes half the tile's height: at the 330 pixels of Image1 that is 165.
  font.setPixelSize(height / 2);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("K"));
  // Painting has to end before the image is written out below.
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace

const TClassInfo& TfrmKelvatAbout::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrmKelvatAbout>(QStringLiteral("TfrmKelvatAbout"), &TForm::StaticClassInfo())
          .Method(QStringLiteral("Button1Click"), &TfrmKelvatAbout::Button1Click)
          .Method(QStringLiteral("LinkLabel1LinkClick"), &TfrmKelvatAbout::LinkLabel1LinkClick)
          .Build();
  return info;
}

QString TfrmKelvatAbout::WebAddress() { return QStringLiteral("https://kelvat.example.org/"); }

// The child controls are created with this form as owner, which frees them, so the handlers may
// capture this.
TfrmKelvatAbout::TfrmKelvatAbout(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmKelvatAbout"));
  SetCaption(QStringLiteral("About"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(BorderIconSet(biSystemMenu));
  SetPosition(poScreenCenter);
  SetClientWidth(591);
  SetClientHeight(408);

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetParent(this);
  // DoShow draws the artwork at exactly this size, 225 by 330, so changing these bounds changes
  // the picture too.
  Image1->SetBounds(16, 16, 225, 330);

  LinkLabel1 = new TLinkLabel(this);
  LinkLabel1->SetName(QStringLiteral("LinkLabel1"));
  LinkLabel1->SetParent(this);
  LinkLabel1->SetBounds(260, 24, 315, 19);
  LinkLabel1->SetCaption(
      QStringLiteral("<a href=\"%1\">Pellvane Designer</a> applications, runtime 1.0").arg(WebAddress()));
  LinkLabel1->OnLinkClick = [this](TObject* sender, const QString& link, TSysLinkType type) {
    LinkLabel1LinkClick(sender, link, type);
  };

  Label1 = new TLabel(this);
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetParent(this);
  Label1->SetBounds(260, 52, 315, 40);
  Label1->SetWordWrap(true);
  Label1->SetCaption(
      QStringLiteral("Runs the forms, tables, scripts and reports of a designer "
                     "application folder as they are."));

  Bevel1 = new TPanel(this);
  Bevel1->SetName(QStringLiteral("Bevel1"));
  Bevel1->SetParent(this);
  // A lowered panel 2 pixels high shows as a line. It lies between the picture, which ends at 16 +
  // 330 = 346, and the button at 372.
  Bevel1->SetBounds(16, 358, 559, 2);
  Bevel1->SetBevelOuter(bvLowered);
  Bevel1->SetShowCaption(false);

  Button1 = new TButton(this);
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetParent(this);
  // The right edge, 500 + 75 = 575, is also that of the line (16 + 559) and of the texts (260 +
  // 315).
  Button1->SetBounds(500, 372, 75, 25);
  Button1->SetCaption(QStringLiteral("OK"));
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TfrmKelvatAbout::DoShow() {
  // Drawn on the first showing, so that start-up does not pay for a box it may never show.
  if (!FArtworkDrawn) {
    // Set before drawing, so the artwork is tried once, even if loading it throws.
    FArtworkDrawn = true;
    Image1->Picture()->LoadFromData(Artwork(Image1->Width(), Image1->Height()), "PNG");
  }
  // The base runs last and so finds the picture in place.
  TForm::DoShow();
}

void TfrmKelvatAbout::Button1Click(TObject* Sender) {
  Q_UNUSED(Sender);
  Close();
}

void TfrmKelvatAbout::LinkLabel1LinkClick(TObject* Sender, const QString& Link, TSysLinkType LinkType) {
  Q_UNUSED(Sender);
  Q_UNUSED(Link);
  Q_UNUSED(LinkType);
  // Link is ignored: the caption's href and the page opened both come from WebAddress, so they
  // cannot drift apart.
  UI().OpenDocument(WebAddress());
}
