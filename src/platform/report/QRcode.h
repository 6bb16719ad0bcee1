// TfrxQRcode: the report view that prints its text, or a data field's value, as a QR code
// (libqrencode). The code is drawn as filled squares at the device's resolution, so it scans at
// any zoom and in print; the view's size stays in report units, the modules times the module size.
#pragma once

#include "platform/report/ReportObjects.h"
#include "platform/rtl/TypeInfo.h"

#include <memory>
#include <vector>

KELVAT_ENUM(TQRCodeEncoding, qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM)

class TQRcodeParams : public TPersistent {
  KELVAT_CLASS(TQRcodeParams)
public:
  // Quiet zone in modules; the encoder keeps 4 for a value outside 0 to 100.
  int Margin() const { return FMargin; }
  void SetMargin(int v) { FMargin = v; }
  // One module's size in report pixels at scale 1.
  double PixelSize() const { return FPixelSize; }
  void SetPixelSize(double v) { FPixelSize = v; }
  TQRCodeEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TQRCodeEncoding v) { FEncoding = v; }

private:
  int FMargin = 2;
  double FPixelSize = 2.0;
  TQRCodeEncoding FEncoding = qrAuto;
};

// The modules of an encoded text, the quiet zone included; empty when the text cannot be encoded
// (Error says why).
struct TQRMatrix {
  int Size = 0;
  std::vector<bool> Dark;  // row by row
  enum TError { qeNone, qeTooLong, qeInvalid } Error = qeNone;
  bool IsDark(int row, int col) const { return Dark[size_t(row) * size_t(Size) + size_t(col)]; }
};
TQRMatrix EncodeQRCode(const QString& text, TQRCodeEncoding encoding, int margin);

class TfrxQRcode : public TfrxView {
  KELVAT_CLASS(TfrxQRcode)
public:
  explicit TfrxQRcode(TComponent* AOwner);
  ~TfrxQRcode() override;
  void ReadAttributes() override;
  QString Text() const { return FText; }
  void SetText(const QString& v) { FText = v; }
  TQRcodeParams* CodeParams() const { return FParams.get(); }
  static QString GetDescription() { return QStringLiteral("QR code"); }

  // A bound view takes the field's value as its text (an empty text for a null value); the code is
  // encoded then, and the view takes the code's size.
  void GetData(const TVariant& fieldValue) override;
  std::function<void(QPainter&, const QRectF&, double, double)> Paint() const override;

private:
  QString FText;
  std::unique_ptr<TQRcodeParams> FParams;
  std::shared_ptr<const TQRMatrix> FMatrix;  // of the last data step, shared with prepared pages
  bool FReported = false;                    // a text it cannot encode was reported this preparation
};
