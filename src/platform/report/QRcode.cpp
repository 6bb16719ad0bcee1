// The QR-code view: encoding through libqrencode, its drawing as one filled square a dark module,
// and its place in the engine's object list.
#include "platform/report/QRcode.h"

#include "platform/vcl/UserInterface.h"

#include <QPainter>
#include <cerrno>
#include <cmath>
#include <memory>
#include "platform/report/QRencodeLibrary.h"

namespace {

// Turns a view's text into a square of modules and draws that square in black and white.
// ReadAttributes restores the settings and drops the old matrix; GetData encodes the current text,
// sizes the view and keeps the new matrix; Paint returns a function that shares ownership of it,
// so a prepared page can still draw its code after the view has moved on to another row. GetData
// has to run before Paint, which otherwise returns an empty function.
struct TQRcodeFree {
  void operator()(QRcode* c) const { QRcode_free(c); }
};
// unique_ptr calls a deleter only for a non-null pointer, so a failed allocation or encoding frees
// nothing.
struct TQRinputFree {
  void operator()(QRinput* i) const { QRinput_free(i); }
};

// The tool picture of the designer's palette: a small code with its three finder squares.
QImage ToolBitmap() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Each square is painted over the one before, so the order black, white, black makes the ring
  // and its centre.
  for (const QPoint corner : {QPoint(1, 1), QPoint(10, 1), QPoint(1, 10)}) {
    p.fillRect(QRect(corner, QSize(5, 5)), Qt::black);
    p.fillRect(QRect(corner + QPoint(1, 1), QSize(3, 3)), Qt::white);
    p.fillRect(QRect(corner + QPoint(2, 2), QSize(1, 1)), Qt::black);
  }
  for (const QPoint dot : {QPoint(8, 8), QPoint(10, 10), QPoint(12, 9), QPoint(9, 12), QPoint(13, 13), QPoint(11, 13)})
    p.fillRect(QRect(dot, QSize(2, 2)), Qt::black);
  return image;
}

// The initialiser runs for its effect while statics are set up. ToolBitmap paints on a QImage
// because that, unlike a QPixmap, needs no application object yet.
const bool Registered = [] {
  RegisterReportObject({QStringLiteral("TfrxQRcode"), TfrxQRcode::GetDescription(), ToolBitmap()},
                       [](TComponent* owner) { return new TfrxQRcode(owner); });
  return true;
}();

}  // namespace

KELVAT_REGISTER_CLASS(TQRcodeParams)
const TClassInfo& TQRcodeParams::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TQRcodeParams>(QStringLiteral("TQRcodeParams"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("Margin"), &TQRcodeParams::Margin, &TQRcodeParams::SetMargin)
          .Float(QStringLiteral("PixelSize"), &TQRcodeParams::PixelSize, &TQRcodeParams::SetPixelSize)
          .Enumeration(QStringLiteral("Encoding"), EnumTypeOf<TQRCodeEncoding>(), &TQRcodeParams::Encoding,
                       &TQRcodeParams::SetEncoding)
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxQRcode)
const TClassInfo& TfrxQRcode::StaticClassInfo() {
  // CodeParams is given a getter and no setter: the parameters are edited in place and the object
  // is not replaced.
  static const TClassInfo info = TClassBuilder<TfrxQRcode>(QStringLiteral("TfrxQRcode"), &TfrxView::StaticClassInfo())
                                     .String(QStringLiteral("Text"), &TfrxQRcode::Text, &TfrxQRcode::SetText)
                                     .Object<TQRcodeParams>(QStringLiteral("CodeParams"), &TfrxQRcode::CodeParams)
                                     .Build();
  return info;
}

// The text becomes bytes for the chosen encoding, is encoded, and is copied into a larger square
// whose border stays light. On failure Size is 0 and Error is set, so check Error before using the
// modules.
TQRMatrix EncodeQRCode(const QString& text, TQRCodeEncoding encoding, int margin) {
  TQRMatrix m;
  if (margin < 0 || margin > 100) margin = 4;
  QByteArray data;
  QRencodeMode mode = QR_MODE_8;
  switch (encoding) {
    case qrAuto:
    case qrUTF8NoBOM: data = text.toUtf8(); break;
    case qrUTF8BOM: data = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    case qrISO88591: data = text.toLatin1(); break;
    // The library refuses characters that the numeric or alphanumeric mode lacks; a letter in
    // numeric mode ends as qeInvalid.
    case qrNumeric:
      data = text.toLatin1();
      mode = QR_MODE_NUM;
      break;
    case qrAlphanumeric:
      data = text.toLatin1();
      mode = QR_MODE_AN;
      break;
  }
  // errno is read after a failure, and a value left by an earlier call could pass for ERANGE.
  errno = 0;
  std::unique_ptr<QRcode, TQRcodeFree> code;
  if (encoding == qrAuto) {
    // The encoder splits the text into numeric, alphanumeric and byte parts as fits best.
    code.reset(QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
  } else {
    // Version 0 lets the library choose the smallest code that fits, and level L leaves the most
    // room for data.
    std::unique_ptr<QRinput, TQRinputFree> input(QRinput_new2(0, QR_ECLEVEL_L));
    if (input && QRinput_append(input.get(), mode, int(data.size()),
                                reinterpret_cast<const unsigned char*>(data.constData())) == 0)
      code.reset(QRcode_encodeInput(input.get()));
    else if (errno == 0) errno = EINVAL;
  }
  if (!code) {
    m.Error = errno == ERANGE ? TQRMatrix::qeTooLong : TQRMatrix::qeInvalid;
    return m;
  }
  const int width = code->width;
  // A code 21 modules wide with margin 2 gives 25.
  m.Size = width + 2 * margin;
  m.Dark.assign(size_t(m.Size) * size_t(m.Size), false);
  // The lowest bit of each byte is the module's colour. With Size 25 and margin 2, module (0, 0)
  // lands at index 2 * 25 + 2 = 52.
  for (int r = 0; r < width; ++r)
    for (int c = 0; c < width; ++c)
      m.Dark[size_t(r + margin) * size_t(m.Size) + size_t(c + margin)] = (code->data[r * width + c] & 1) != 0;
  return m;
}

TfrxQRcode::TfrxQRcode(TComponent* AOwner)
    : TfrxView(AOwner), FText(QStringLiteral("Pellvane")), FParams(std::make_unique<TQRcodeParams>()) {}

TfrxQRcode::~TfrxQRcode() = default;

void TfrxQRcode::ReadAttributes() {
  TfrxView::ReadAttributes();
  // A Text attribute that is present but empty stays empty; only a missing one brings the default.
  FText = HasAttribute(QStringLiteral("Text")) ? Attribute(QStringLiteral("Text")) : QStringLiteral("Pellvane");
  FParams->SetMargin(IntAttr(QStringLiteral("CodeParams.Margin"), 2));
  FParams->SetPixelSize(FloatAttr(QStringLiteral("CodeParams.PixelSize"), 2.0));
  // An unknown or missing name gives a negative index and falls back to qrAuto.
  const int encoding = EnumTypeOf<TQRCodeEncoding>().IndexOf(Attribute(QStringLiteral("CodeParams.Encoding")));
  FParams->SetEncoding(encoding >= 0 ? TQRCodeEncoding(encoding) : qrAuto);
  FMatrix.reset();
  FReported = false;  // each preparation starts from the attributes again
}

// An unbound view keeps the text it has and ignores fieldValue. The old matrix goes before the
// early returns, so a row with an empty or refused text does not show the previous row's code.
void TfrxQRcode::GetData(const TVariant& fieldValue) {
  if (!DataSetName().isEmpty() && !DataField().isEmpty())
    FText = fieldValue.IsNull() || fieldValue.IsEmpty() ? QString() : VarToStr(fieldValue);
  FMatrix.reset();
  if (FText.isEmpty()) return;
  auto matrix = std::make_shared<TQRMatrix>(EncodeQRCode(FText, FParams->Encoding(), FParams->Margin()));
  if (matrix->Error != TQRMatrix::qeNone) {
    // Only the frame prints; the reason is told once a preparation, not once a row.
    if (!FReported)
      UI().ShowMessage(matrix->Error == TQRMatrix::qeTooLong
                           ? QStringLiteral("%1: the text is too long for a QR code.").arg(Name())
                           : QStringLiteral("%1: the text cannot be written in the QR code's encoding %2.")
                                 .arg(Name(), EnumTypeOf<TQRCodeEncoding>().Names.value(int(FParams->Encoding()))));
    FReported = true;
    return;
  }
  // The size in report units, whatever the device it is drawn on later.
  const double side = std::trunc(matrix->Size * FParams->PixelSize());
  // 25 modules of 1.5 give 37.5, cut to 37.
  SetWidth(side);
  SetHeight(side);
  FMatrix = std::move(matrix);
}

// The function captures the matrix and the module size by value and nothing of the view, so later
// changes to the view do not reach it.
std::function<void(QPainter&, const QRectF&, double, double)> TfrxQRcode::Paint() const {
  if (!FMatrix) return {};
  const double pixelSize = FParams->PixelSize();
  return [matrix = FMatrix, pixelSize](QPainter& p, const QRectF& rect, double scaleX, double scaleY) {
    const int n = matrix->Size;
    // Module edges on whole device pixels: squares meet without seams or blurred borders.
    const double width = std::trunc(n * scaleX * pixelSize), height = std::trunc(n * scaleY * pixelSize);
    const double x0 = std::round(rect.left()), y0 = std::round(rect.top());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // White goes first, quiet zone included, so only dark modules are drawn below.
    p.fillRect(QRectF(x0, y0, width, height), Qt::white);
    for (int r = 0; r < n; ++r) {
      // A row's bottom is computed just as the next row's top, so they meet exactly. With n 25 and
      // height 53, row 0 spans 0 to 2, row 1 spans 2 to 4 and row 4 spans 8 to 11.
      const double top = y0 + std::round(r * height / n), bottom = y0 + std::round((r + 1) * height / n);
      for (int c = 0; c < n; ++c) {
        if (!matrix->IsDark(r, c)) continue;
        int run = 1;
        while (c + run < n && matrix->IsDark(r, c + run)) ++run;
        const double left = x0 + std::round(c * width / n), right = x0 + std::round((c + run) * width / n);
        p.fillRect(QRectF(left, top, right - left, bottom - top), Qt::black);
        // The loop adds the last step: a run of 4 from column 3 sets c to 6, and the next pass
        // starts at 7.
        c += run - 1;
      }
    }
    p.restore();
  };
}
