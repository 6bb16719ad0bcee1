// Page controls with tab sheets, date-time pickers and month calendars.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
  KELVAT_CLASS(TTabSheet)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  // Setting it makes the sheet a page of that control (its Parent too).
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* value);
  // Among the page control's pages; -1 without one.
  int PageIndex() const;
  void SetPageIndex(int value);
  // An invisible tab has no tab and cannot be active.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  int TabIndex() const;  // among the visible tabs, -1 when hidden
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }

  void SetParent(TWinControl* value) override;

protected:
  void TextChanged() override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
};

KELVAT_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)

class TPageControl : public TWinControl {
  KELVAT_CLASS(TPageControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Making a page active in code fires neither OnChanging nor OnChange.
  void SetActivePage(TTabSheet* value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  // Among the visible tabs.
  int TabIndex() const;
  void SetTabIndex(int value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value) { FMultiLine = value; }
  // The next visible page after current, wrapping.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  // The user's click on a tab: OnChanging (which may refuse), the switch, then OnChange.
  void UserSelectTab(int tabIndex);

  // Where the sheets sit, in the control's client coordinates.
  QRect DisplayRect() const;

  TNotifyEvent OnChange;
  TCloseQueryEvent OnChanging;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void BoundsChanged(bool resized) override;
  QRect AlignRect() const override { return DisplayRect(); }
  void AlignControls() override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void UpdateTabs();
  void ShowActivePage();

  QList<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TTabPosition FTabPosition = tpTop;
  bool FMultiLine = false;
  QWidget* FTabBar = nullptr;
};

KELVAT_ENUM(TDateTimeKind, dtkDate, dtkTime, dtkDateTime)
KELVAT_ENUM(TDTDateFormat, dfShort, dfLong)

class TDateTimePicker : public TWinControl {
  KELVAT_CLASS(TDateTimePicker)
public:
  explicit TDateTimePicker(TComponent* AOwner);

  // One value: Date is its date part, Time its time part. Changes made in code do not fire
  // OnChange (as on the original platform); the user's edits do.
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime value);
  TDateTime Date() const;
  void SetDate(TDateTime value);
  TDateTime Time() const;
  void SetTime(TDateTime value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat value);
  // A custom display format in the class library's letters ("dd.MM.yyyy", "HH:mm"); '' for the
  // locale's.
  QString Format() const { return FFormat; }
  void SetFormat(const QString& value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime value) { FMinDate = value; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime value) { FMaxDate = value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

  // The user's edit in the widget.
  void UserChange(TDateTime value);

protected:
  virtual void Change();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;

private:
  void PushValue();
  TDateTime FDateTime = 0;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  QString FFormat;
  bool FShowCheckbox = false;
  bool FChecked = true;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
};

class TMonthCalendar : public TWinControl {
  KELVAT_CLASS(TMonthCalendar)
public:
  explicit TMonthCalendar(TComponent* AOwner);

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime value) { FMinDate = value; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime value) { FMaxDate = value; }
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool value);

  // The user's click on a day: Date changes, then OnClick.
  void UserClick(TDateTime value);

protected:
  bool ClickFromMouse() const override { return false; }
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;

private:
  TDateTime FDate = 0;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  bool FWeekNumbers = false;
};
