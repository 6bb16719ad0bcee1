// The standard controls: label, button, edit, memo, check box, radio button, combo box, group box.
// Their OnChange/OnClick follow the class library's rules for changes made in code: an edit's or
// memo's OnChange fires for them, a check box's and radio button's OnClick fires when Checked is
// set, a combo box's OnChange never does (only the user's choice or typing raises it).
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UserInterface.h"

class TLabel : public TGraphicControl {
  KELVAT_CLASS(TLabel)
public:
  explicit TLabel(TComponent* AOwner);

  // With AutoSize (the default) the label takes the size of its text in its font.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;
  void FontChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  void TreeLoaded() override;

private:
  void AdjustSize();
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = true;
  TWinControl* FFocusControl = nullptr;
};

// What the push-button family shares: the Caption shown on the widget, WordWrap, and the click
// taken from the widget's own signal rather than from the mouse (so Space and accelerators click
// too). Button, bit button, check box and radio button derive from it; the speed button, a
// graphic control, takes its click the same way through ConnectWidgetClick (WidgetBridge.h).
class TButtonControl : public TWinControl {
  KELVAT_CLASS(TButtonControl)
public:
  explicit TButtonControl(TComponent* AOwner);

  // A wrapped caption breaks at its carriage returns and at the control's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);

protected:
  bool ClickFromMouse() const override { return false; }
  // The widget was clicked: a button clicks, a check box toggles.
  virtual void WidgetClicked() { Click(); }
  void TextChanged() override;

private:
  bool FWordWrap = false;
};

class TButton : public TButtonControl {
  KELVAT_CLASS(TButton)
public:
  explicit TButton(TComponent* AOwner);

  // Default: Enter on the form clicks it; Cancel: Escape does. The button tells its form.
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  // A non-zero ModalResult is handed to the parent form when clicked, which ends its modal loop.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }

  void Click() override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void ParentChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Return on the focused button clicks it.
  void KeyPress(QChar& key) override;

private:
  void TellForm();
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = 0;
  TForm* FRoleForm = nullptr;  // the form that knows this button's roles
};

KELVAT_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)

class TEdit : public TWinControl, public TEditBevels {
  KELVAT_CLASS(TEdit)
public:
  explicit TEdit(TComponent* AOwner);

  // Text is the window text; a change (in code or by the user) fires OnChange.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  QString TextHint() const { return FTextHint; }
  void SetTextHint(const QString& value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool value) { FNumbersOnly = value; }

  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  QString SelText() const;
  // Replaces the selection (or inserts at the caret); the caret ends after the new text.
  void SetSelText(const QString& value);
  void SelectAll();
  void Clear() { SetText(QString()); }
  int GetTextLen() const { return int(Text().size()); }
  // The selection through the user-interaction service's clipboard.
  void CopyToClipboard() const;
  void CutToClipboard();
  void PasteFromClipboard();
  // Set when the user changes the text; only code clears it.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  TNotifyEvent OnChange;

protected:
  // Fires OnChange; derived edits (the data-bound ones) hook here.
  virtual void Change();
  // The user changed the widget's text (typing, cutting, dropping): the base applies CharCase.
  virtual void TextEdited(const QString& text);
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;
  void KeyPress(QChar& key) override;

private:
  int FMaxLength = 0;
  bool FReadOnly = false;
  QChar FPasswordChar;
  TEditCharCase FCharCase = ecNormal;
  TAlignment FAlignment = taLeftJustify;
  QString FTextHint;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FNumbersOnly = false;
  int FSelStart = 0;
  int FSelLength = 0;
  bool FModified = false;
};

KELVAT_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

class TMemo : public TWinControl, public TEditBevels {
  KELVAT_CLASS(TMemo)
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  // Lines and Text are one value: Text is Lines.Text without its last line break. A change of
  // Lines reaches the widget and OnChange at once (once for a BeginUpdate/EndUpdate bracket).
  TStringList* Lines() const { return FLines; }
  void SetLines(const TStringList* value);
  QString Text() const { return FText; }
  void SetText(const QString& value);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantsKey(quint16 key) const override {
    return (key == VK_RETURN && FWantReturns) || (key == VK_TAB && FWantTabs);
  }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  void Clear() { SetText(QString()); }

  // Selection positions count in Text, each line break as its two characters.
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  QString SelText() const;
  void SetSelText(const QString& value);
  void SelectAll();
  int GetTextLen() const { return int(FText.size()); }
  void CopyToClipboard() const;
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

protected:
  virtual void Change();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void KeyPress(QChar& key) override;

private:
  void SelectInWidget();
  int FSelStart = 0;
  int FSelLength = 0;
  void LinesChanged();
  // Takes text as the memo's: the widget shows it and OnChange fires, when it differs.
  void TextTaken(const QString& text);

  TStringList* FLines;
  QString FText;               // Lines' text as the widget and OnChange last saw it
  bool FWritingLines = false;  // the memo itself is writing Lines from its text
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  int FMaxLength = 0;
  TAlignment FAlignment = taLeftJustify;
  TBorderStyle FBorderStyle = bsSingle;
};

KELVAT_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

class TCheckBox : public TButtonControl {
  KELVAT_CLASS(TCheckBox)
public:
  explicit TCheckBox(TComponent* AOwner);

  // Setting Checked or State to a different value fires OnClick, as the user's click does.
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  // The user's click: unchecked -> checked -> (grayed when allowed) -> unchecked.
  void Toggle();

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void WidgetClicked() override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TRadioButton : public TButtonControl {
  KELVAT_CLASS(TRadioButton)
public:
  explicit TRadioButton(TComponent* AOwner);

  // Checking one unchecks the other radio buttons of the same parent and fires OnClick.
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value) { FAlignment = value; }

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;
  void WidgetClicked() override;

private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

KELVAT_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

class TComboBox : public TWinControl, public TEditBevels {
  KELVAT_CLASS(TComboBox)
public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  // The widget's list follows Items at once (once for a BeginUpdate/EndUpdate bracket).
  TStringList* Items() const { return FItems; }
  void SetItems(const TStringList* value);
  // -1 for no selection; setting it (or Text, or Items) in code never fires OnChange.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  QString Text() const;
  void SetText(const QString& value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool value) { FAutoComplete = value; }
  // Shown greyed in an empty edit part.
  QString TextHint() const { return FTextHint; }
  void SetTextHint(const QString& value);
  // The caret in the edit part; a drop-down list has none and reads 0.
  int SelStart() const;
  void SetSelStart(int value);
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // Empties the items and the text; combo boxes that keep state beside their items clear it too.
  virtual void Clear();

  // The user's choice in the list: OnClick, then OnSelect (OnChange when OnSelect is not assigned);
  // the user's typing: OnChange. The bridge calls these; tests may too.
  void UserSelect(int index);
  void UserType(const QString& text);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

protected:
  bool ClickFromMouse() const override { return false; }
  virtual void Change();
  virtual void Select();
  // The list opens (before it shows) and has closed: OnDropDown and OnCloseUp.
  virtual void DropDown();
  virtual void CloseUp();
  // Brings the widget's list and selection to Items and ItemIndex; a combo box whose widget
  // reads its items through a model of its own resets that model instead.
  virtual void PushItems();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;

private:
  friend class TComboBoxWidget;
  void ItemsChanged();

  TStringList* FItems;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  int FMaxLength = 0;
  bool FAutoComplete = true;
  // Kept for the forms that set them; the widget has no equivalent.
  bool FAutoCloseUp = false;
  bool FAutoDropDown = false;
  int FAutoCompleteDelay = 500;
  TEditCharCase FCharCase = ecNormal;
  QString FTextHint;
  int FSelStart = 0;
};

class TGroupBox : public TWinControl {
  KELVAT_CLASS(TGroupBox)
public:
  explicit TGroupBox(TComponent* AOwner);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void TextChanged() override;
  QRect AlignRect() const override;
};
