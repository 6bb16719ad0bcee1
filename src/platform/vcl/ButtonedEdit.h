// TButtonedEdit: an edit with a button inside each end, each drawn from the edit's image list with
// an image for its normal, hot (under the pointer) and disabled look, and a click event of its own.
#pragma once

#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

class TButtonedEdit;

// One of the two buttons. Image indexes point into the edit's Images; -1 is none (a hot or
// disabled look without an image of its own takes the normal one).
class TEditButton : public TPersistent {
  KELVAT_CLASS(TEditButton)
public:
  TEditButton(TButtonedEdit* edit, bool left) : FEdit(edit), FLeft(left) {}

  bool IsLeft() const { return FLeft; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { Set(FImageIndex, value); }
  int HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int value) { Set(FHotImageIndex, value); }
  int DisabledImageIndex() const { return FDisabledImageIndex; }
  void SetDisabledImageIndex(int value) { Set(FDisabledImageIndex, value); }
  // A button shows when Visible and it has an image.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { Set(FVisible, value); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { Set(FEnabled, value); }
  QString Hint() const { return FHint; }
  void SetHint(const QString& value) { Set(FHint, value); }
  void Assign(const TPersistent* source) override;

private:
  // Defined here: the inline setters above instantiate it in every file that calls them.
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  TButtonedEdit* FEdit;
  bool FLeft;
  int FImageIndex = -1;
  int FHotImageIndex = -1;
  int FDisabledImageIndex = -1;
  bool FVisible = false;
  bool FEnabled = true;
  QString FHint;
};

class TButtonedEdit : public TEdit {
  KELVAT_CLASS(TButtonedEdit)
public:
  explicit TButtonedEdit(TComponent* AOwner);
  ~TButtonedEdit() override;

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* value);
  TEditButton* LeftButton() const { return FLeftButton; }
  TEditButton* RightButton() const { return FRightButton; }
  // The user's click on a button that shows and is enabled: its event.
  void ButtonClick(bool left);

  TNotifyEvent OnLeftButtonClick;
  TNotifyEvent OnRightButtonClick;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TEditButton;
  void ButtonsChanged();
  TImageList* FImages = nullptr;
  TEditButton* FLeftButton;
  TEditButton* FRightButton;
};
