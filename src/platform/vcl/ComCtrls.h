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
KELVAT_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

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
  // How the tabs look; Qt draws one kind of tab, so these are kept for the program to read.
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle value) { FStyle = value; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool value) { FRaggedRight = value; }
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool value) { FScrollOpposite = value; }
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
  TTabStyle FStyle = tsTabs;
  bool FHotTrack = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  QWidget* FTabBar = nullptr;
};

KELVAT_ENUM(TDateTimeKind, dtkDate, dtkTime, dtkDateTime)
KELVAT_ENUM(TDTDateFormat, dfShort, dfLong)
// A drop-down calendar or up-down arrows.
KELVAT_ENUM(TDTDateMode, dmComboBox, dmUpDown)
// The side of the control the drop-down calendar lines up with.
KELVAT_ENUM(TDTCalAlignment, dtaLeft, dtaRight)

class TDateTimePicker : public TWinControl, public TEditBevels {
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
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode value);
  TDTCalAlignment CalAlignment() const { return FCalAlignment; }
  void SetCalAlignment(TDTCalAlignment value);
  // The check box sits in front of the editor, part of the same control; unchecked, the editor
  // is greyed and the value stands for none. Without the box there is always a value, so Checked
  // reads true. Setting Checked in code fires nothing.
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool value);
  bool Checked() const { return FChecked || !FShowCheckbox; }
  void SetChecked(bool value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime value) { FMinDate = value; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime value) { FMaxDate = value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

  // The user's edit in the widget, and the user's click on the check box (both fire OnChange).
  void UserChange(TDateTime value);
  void UserCheck(bool value);
  // The calendar pop-up opened (OnDropDown) or closed (OnCloseUp).
  void UserDropDown();
  void UserCloseUp();
  // Drops the calendar down (as the F4 key does on the original platform); a time or up-down
  // picker has none.
  void DropDown();
  // The display format in the class library's letters: Format, or the kind's own when empty.
  virtual QString DisplayFormat() const;

protected:
  virtual void Change();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  bool WidgetEvent(QObject* watched, QEvent* event) override;

private:
  TDateTime FDateTime = 0;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  QString FFormat;
  TDTDateMode FDateMode = dmComboBox;
  TDTCalAlignment FCalAlignment = dtaLeft;
  bool FShowCheckbox = false;
  bool FChecked = true;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
};

// Month: 1 to 12; MonthBoldInfo: bit n - 1 for day n of that month to be shown in bold.
using TOnGetMonthInfoEvent = std::function<void(TObject* Sender, quint32 Month, quint32& MonthBoldInfo)>;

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
  // Kept for the program to read; the calendar selects one day and always shows today.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value) { FAutoSize = value; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value) { FBorderWidth = value; }
  int MaxSelectRange() const { return FMaxSelectRange; }
  void SetMaxSelectRange(int value) { FMaxSelectRange = value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value) { FMultiSelect = value; }
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool value) { FShowToday = value; }
  bool ShowTodayCircle() const { return FShowTodayCircle; }
  void SetShowTodayCircle(bool value) { FShowTodayCircle = value; }

  // The user's click on a day: Date changes, then OnClick.
  void UserClick(TDateTime value);
  // Sets the bits of the days (1 to 31; others are left out) in a month's bold-day mask.
  static void BoldDays(const QList<quint32>& days, quint32& monthBoldInfo);

  // Asked for the months the calendar shows (the page's and the two it shows days of), in
  // order, whenever it shows a page.
  TOnGetMonthInfoEvent OnGetMonthInfo;
  // The days of month (1 to 12) OnGetMonthInfo marks bold; 0 without a handler.
  quint32 MonthBoldInfo(int month);

protected:
  bool ClickFromMouse() const override { return false; }
  bool WidgetEvent(QObject* watched, QEvent* event) override;
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;

private:
  TDateTime FDate = 0;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  bool FWeekNumbers = false;
  bool FAutoSize = false;
  int FBorderWidth = 0;
  int FMaxSelectRange = 31;
  bool FMultiSelect = false;
  bool FShowToday = true;
  bool FShowTodayCircle = true;
  // Marks the bold days of the page the widget shows.
  void ShowBoldDays();
};

KELVAT_EVENT_TYPE(TOnGetMonthInfoEvent, "Sender", "Month", "MonthBoldInfo")

// A display format in the picker's letters (d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH,
// m mm or n nn for minutes, s ss, t tt, 'quoted text') as the format Qt's date-time editor takes;
// every other character is kept as literal text.
QString PickerFormatToQt(const QString& format);
