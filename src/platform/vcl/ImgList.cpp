// Image lists: same-sized images referred to by index.
#include "platform/vcl/ImgList.h"

// Keeps a list of images that all have the list's current width and height. Add fits each incoming
// image to that size, and changing either dimension empties the list, so stored entries cannot
// disagree with it. Adding, deleting and clearing fire OnChange. A bad index raises in Delete, but
// gives a null image from Image and false from GetBitmap.
KELVAT_REGISTER_CLASS(TImageList)
const TClassInfo& TImageList::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TImageList>(QStringLiteral("TImageList"), &TComponent::StaticClassInfo())
                                     .Creatable()
                                     .Integer(QStringLiteral("Width"), &TImageList::Width, &TImageList::SetWidth)
                                     .Integer(QStringLiteral("Height"), &TImageList::Height, &TImageList::SetHeight)
                                     .Enumeration(QStringLiteral("ColorDepth"), EnumTypeOf<TColorDepth>(),
                                                  &TImageList::ColorDepth, &TImageList::SetColorDepth)
                                     .Integer(QStringLiteral("Count"), &TImageList::Count, nullptr)
                                     .Event(QStringLiteral("OnChange"), &TImageList::OnChange)
                                     .Build();
  return info;
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TImageList::SetWidth(int value) {
  // Keeps the size at least 1, so 0 or a negative width becomes 1. Setting the current width again
  // returns below without losing the entries.
  value = std::max(1, value);
  if (value == FWidth) return;
  FWidth = value;
  Clear();
}

void TImageList::SetHeight(int value) {
  value = std::max(1, value);
  if (value == FHeight) return;
  FHeight = value;
  Clear();
}

int TImageList::Add(const QImage& image) {
  // A null image still takes a slot, as a fully transparent entry, so the indexes of later
  // additions stay in step.
  QImage entry = image.isNull() ? QImage(FWidth, FHeight, QImage::Format_ARGB32) : image;
  if (image.isNull()) entry.fill(Qt::transparent);
  // The aspect ratio is not kept: a 32x16 image in a 16x16 list is squeezed to half its width.
  if (entry.size() != QSize(FWidth, FHeight))
    entry = entry.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FImages.append(entry.convertToFormat(QImage::Format_ARGB32));
  if (OnChange) OnChange(this);
  return int(FImages.size()) - 1;
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= FImages.size()) throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
  // Later entries move down by one, so indexes held elsewhere may now name another image.
  FImages.removeAt(index);
  if (OnChange) OnChange(this);
}

void TImageList::Clear() {
  // Clearing an empty list fires no OnChange.
  if (FImages.isEmpty()) return;
  FImages.clear();
  if (OnChange) OnChange(this);
}

QImage TImageList::Image(int index) const {
  return index >= 0 && index < FImages.size() ? FImages.at(index) : QImage();
}

bool TImageList::GetBitmap(int index, TBitmap* bitmap) const {
  if (!bitmap || index < 0 || index >= FImages.size()) return false;
  // Goes through SetImage, so the bitmap's own OnChange fires; on failure the bitmap is left
  // untouched.
  bitmap->SetImage(FImages.at(index));
  return true;
}
