// TImageList: a list of same-sized images that buttons and menus refer to by index.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

#include <QImage>
#include <QList>

KELVAT_ENUM(TColorDepth, cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)

class TImageList : public TComponent {
  KELVAT_CLASS(TImageList)
public:
  explicit TImageList(TComponent* AOwner);

  // Changing the size clears the list, as the class library does.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth value) { FColorDepth = value; }
  int Count() const { return int(FImages.size()); }

  // Adds the image scaled to the list's size; returns its index.
  int Add(const QImage& image);
  int Add(const TPicture* picture) { return Add(picture ? picture->Image() : QImage()); }
  // Raises EInvalidOperation "Invalid ImageList Index" outside 0..Count-1.
  void Delete(int index);
  void Clear();
  QImage Image(int index) const;
  // Copies entry index into bitmap; false when there is none.
  bool GetBitmap(int index, TBitmap* bitmap) const;

  TNotifyEvent OnChange;

private:
  int FWidth = 16;
  int FHeight = 16;
  TColorDepth FColorDepth = cd32Bit;
  QList<QImage> FImages;
};
