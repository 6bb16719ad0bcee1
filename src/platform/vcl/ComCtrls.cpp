// Page controls, tab sheets, date-time pickers and month calendars, with their Qt bridges.
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTabBar>
#include <cmath>

namespace {
constexpr int TabHeight = 24;
}

// ---- TTabSheet --------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTabSheet)
const TClassInfo& TTabSheet::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTabSheet>(QStringLiteral("TTabSheet"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TTabSheet::Caption, &TTabSheet::SetCaption)
          .Object<TPageControl>(QStringLiteral("PageControl"), &TTabSheet::PageControl, &TTabSheet::SetPageControl)
          .Integer(QStringLiteral("PageIndex"), &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
          .Boolean(QStringLiteral("TabVisible"), &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
          .Integer(QStringLiteral("ImageIndex"), &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex)
          .Build();
  return info;
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

void TTabSheet::SetParent(TWinControl* value) {
  auto* pageControl = dynamic_cast<TPageControl*>(value);
  if (FPageControl && FPageControl != pageControl) {
    TPageControl* old = FPageControl;
    FPageControl = nullptr;
    old->RemovePage(this);
  }
  TWinControl::SetParent(value);
  if (pageControl && FPageControl != pageControl) {
    FPageControl = pageControl;
    pageControl->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const { return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TTabSheet*>(this))) : -1; }

void TTabSheet::SetPageIndex(int value) {
  if (!FPageControl) return;
  QList<TTabSheet*>& pages = FPageControl->FPages;
  const int target = std::clamp(value, 0, int(pages.size()) - 1);
  pages.move(PageIndex(), target);
  FPageControl->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == FTabVisible) return;
  FTabVisible = value;
  if (!FPageControl) return;
  if (!value && FPageControl->ActivePage() == this)
    FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
  FPageControl->UpdateTabs();
}

int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int index = 0;
  for (TTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::TextChanged() {
  if (FPageControl) FPageControl->UpdateTabs();
}

// ---- TPageControl -----------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TPageControl)
const TClassInfo& TPageControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TPageControl>(QStringLiteral("TPageControl"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Object<TTabSheet>(QStringLiteral("ActivePage"), &TPageControl::ActivePage, &TPageControl::SetActivePage)
          .Integer(QStringLiteral("ActivePageIndex"), &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex)
          .Integer(QStringLiteral("TabIndex"), &TPageControl::TabIndex, &TPageControl::SetTabIndex)
          .Enumeration(QStringLiteral("TabPosition"), EnumTypeOf<TTabPosition>(), &TPageControl::TabPosition, &TPageControl::SetTabPosition)
          .Boolean(QStringLiteral("MultiLine"), &TPageControl::MultiLine, &TPageControl::SetMultiLine)
          .Event(QStringLiteral("OnChange"), &TPageControl::OnChange)
          .Event(QStringLiteral("OnChanging"), &TPageControl::OnChanging)
          .Build();
  return info;
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= FPages.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FPages.at(index);
}

void TPageControl::SetActivePage(TTabSheet* value) {
  if (value && value->FPageControl != this) return;
  if (value && !value->TabVisible()) return;
  FActivePage = value;
  ShowActivePage();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? int(FPages.indexOf(FActivePage)) : -1; }

void TPageControl::SetActivePageIndex(int value) {
  SetActivePage(value >= 0 && value < FPages.size() ? FPages.at(value) : nullptr);
}

int TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(int value) {
  for (TTabSheet* page : FPages)
    if (page->TabIndex() == value && value >= 0) {
      SetActivePage(page);
      return;
    }
}

void TPageControl::SetTabPosition(TTabPosition value) {
  FTabPosition = value;
  Realign();
  UpdateTabs();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  if (FPages.isEmpty()) return nullptr;
  const int n = int(FPages.size());
  int start = current ? int(FPages.indexOf(current)) : -1;
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TTabSheet* page = FPages.at(i);
    if (page != current && (!checkTabVisible || page->TabVisible())) return page;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  if (TTabSheet* next = FindNextPage(FActivePage, goForward, checkTabVisible)) {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(next);
    if (OnChange) OnChange(this);
  }
}

void TPageControl::UserSelectTab(int tabIndex) {
  TTabSheet* target = nullptr;
  for (TTabSheet* page : FPages)
    if (page->TabIndex() == tabIndex) target = page;
  if (!target || target == FActivePage) {
    UpdateTabs();
    return;
  }
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) {
    UpdateTabs();
    return;
  }
  SetActivePage(target);
  if (OnChange) OnChange(this);
}

QRect TPageControl::DisplayRect() const {
  const int w = Width(), h = Height();
  switch (FTabPosition) {
    case tpBottom: return QRect(4, 4, std::max(0, w - 8), std::max(0, h - TabHeight - 8));
    case tpLeft: return QRect(TabHeight + 4, 4, std::max(0, w - TabHeight - 8), std::max(0, h - 8));
    case tpRight: return QRect(4, 4, std::max(0, w - TabHeight - 8), std::max(0, h - 8));
    default: return QRect(4, TabHeight + 4, std::max(0, w - 8), std::max(0, h - TabHeight - 8));
  }
}

void TPageControl::AlignControls() {
  const QRect r = DisplayRect();
  for (TTabSheet* page : FPages) {
    page->PlaceInternally(r.x(), r.y(), r.width(), r.height());
  }
  TWinControl::AlignControls();
}

void TPageControl::InsertPage(TTabSheet* page) {
  if (FPages.contains(page)) return;
  FPages.append(page);
  Realign();
  if (!FActivePage && page->TabVisible()) SetActivePage(page);
  else ShowActivePage();
  UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
  if (!FPages.contains(page)) return;
  TTabSheet* next = FActivePage == page ? FindNextPage(page, true, true) : FActivePage;
  FPages.removeAll(page);
  if (FActivePage == page) FActivePage = nullptr;
  SetActivePage(next);
  UpdateTabs();
}

void TPageControl::ShowActivePage() {
  for (TTabSheet* page : FPages) page->SetVisible(page == FActivePage);
  UpdateTabs();
}

void TPageControl::UpdateTabs() {
  auto* bar = qobject_cast<QTabBar*>(FTabBar);
  if (!bar) return;
  TWidgetUpdate guard(this);
  while (bar->count() > 0) bar->removeTab(0);
  for (TTabSheet* page : FPages)
    if (page->TabVisible()) bar->addTab(page->Caption());
  bar->setCurrentIndex(TabIndex());
  switch (FTabPosition) {
    case tpBottom: bar->setShape(QTabBar::RoundedSouth); bar->setGeometry(2, Height() - TabHeight - 2, Width() - 4, TabHeight); break;
    case tpLeft: bar->setShape(QTabBar::RoundedWest); bar->setGeometry(2, 2, TabHeight, Height() - 4); break;
    case tpRight: bar->setShape(QTabBar::RoundedEast); bar->setGeometry(Width() - TabHeight - 2, 2, TabHeight, Height() - 4); break;
    default: bar->setShape(QTabBar::RoundedNorth); bar->setGeometry(2, 2, Width() - 4, TabHeight); break;
  }
}

QWidget* TPageControl::CreateWidget(QWidget* parentWidget) {
  auto* widget = new QWidget(parentWidget);
  auto* bar = new QTabBar(widget);
  bar->setDrawBase(true);
  FTabBar = bar;
  QObject::connect(bar, &QTabBar::tabBarClicked, [this](int index) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, index] { UserSelectTab(index); });
  });
  QObject::connect(bar, &QTabBar::currentChanged, [this, bar](int) {
    // Qt moves the tab before asking; the model's choice is put back.
    if (UpdatingWidget()) return;
    TWidgetUpdate guard(this);
    bar->setCurrentIndex(TabIndex());
  });
  return widget;
}

void TPageControl::InitWidget() { UpdateTabs(); }

void TPageControl::BoundsChanged(bool resized) {
  TWinControl::BoundsChanged(resized);
  UpdateTabs();
}

// ---- TDateTimePicker --------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TDateTimePicker)
const TClassInfo& TDateTimePicker::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDateTimePicker>(QStringLiteral("TDateTimePicker"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Float(QStringLiteral("DateTime"), &TDateTimePicker::DateTime, &TDateTimePicker::SetDateTime, QStringLiteral("TDateTime"))
          .Float(QStringLiteral("Date"), &TDateTimePicker::Date, &TDateTimePicker::SetDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("Time"), &TDateTimePicker::Time, &TDateTimePicker::SetTime, QStringLiteral("TTime"))
          .Enumeration(QStringLiteral("Kind"), EnumTypeOf<TDateTimeKind>(), &TDateTimePicker::Kind, &TDateTimePicker::SetKind)
          .Enumeration(QStringLiteral("DateFormat"), EnumTypeOf<TDTDateFormat>(), &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat)
          .String(QStringLiteral("Format"), &TDateTimePicker::Format, &TDateTimePicker::SetFormat)
          .Boolean(QStringLiteral("ShowCheckbox"), &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox)
          .Boolean(QStringLiteral("Checked"), &TDateTimePicker::Checked, &TDateTimePicker::SetChecked)
          .Float(QStringLiteral("MinDate"), &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("MaxDate"), &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate, QStringLiteral("TDate"))
          .Event(QStringLiteral("OnChange"), &TDateTimePicker::OnChange)
          .Event(QStringLiteral("OnCloseUp"), &TDateTimePicker::OnCloseUp)
          .Event(QStringLiteral("OnDropDown"), &TDateTimePicker::OnDropDown)
          .Build();
  return info;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 186, 21);
  FDateTime = QDateTimeToDateTime(QDateTime::currentDateTime());
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  FDateTime = value;
  PushValue();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

void TDateTimePicker::SetDate(TDateTime value) {
  SetDateTime(std::trunc(value) + (FDateTime - std::trunc(FDateTime)));
}

TDateTime TDateTimePicker::Time() const { return FDateTime - std::trunc(FDateTime); }

void TDateTimePicker::SetTime(TDateTime value) {
  SetDateTime(std::trunc(FDateTime) + (value - std::trunc(value)));
}

void TDateTimePicker::SetKind(TDateTimeKind value) { FKind = value; InitWidget(); }
void TDateTimePicker::SetDateFormat(TDTDateFormat value) { FDateFormat = value; InitWidget(); }
void TDateTimePicker::SetFormat(const QString& value) { FFormat = value; InitWidget(); }
void TDateTimePicker::SetShowCheckbox(bool value) { FShowCheckbox = value; }
void TDateTimePicker::SetChecked(bool value) { FChecked = value; }

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::UserChange(TDateTime value) {
  if (value == FDateTime) return;
  FDateTime = value;
  Change();
}

void TDateTimePicker::PushValue() {
  if (auto* e = qobject_cast<QDateTimeEdit*>(Handle())) {
    TWidgetUpdate guard(this);
    e->setDateTime(DateTimeToQDateTime(FDateTime));
  }
}

QWidget* TDateTimePicker::CreateWidget(QWidget* parentWidget) {
  auto* edit = new QDateTimeEdit(parentWidget);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& value) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, value] {
      TDateTime v = QDateTimeToDateTime(value);
      // Each kind edits only its own part of the value.
      if (FKind == dtkDate) v = std::trunc(v) + (FDateTime - std::trunc(FDateTime));
      else if (FKind == dtkTime) v = std::trunc(FDateTime) + (v - std::trunc(v));
      UserChange(v);
    });
  });
  return edit;
}

void TDateTimePicker::InitWidget() {
  auto* e = qobject_cast<QDateTimeEdit*>(Handle());
  if (!e) return;
  TWidgetUpdate guard(this);
  QString format = FFormat;
  format.replace(QLatin1String("tt"), QLatin1String("AP"));
  if (format.isEmpty()) {
    if (FKind == dtkTime) format = QStringLiteral("HH:mm:ss");
    else if (FDateFormat == dfLong) format = QStringLiteral("d MMMM yyyy");
    else format = QStringLiteral("dd.MM.yyyy");
    if (FKind == dtkDateTime) format += QStringLiteral(" HH:mm:ss");
  }
  e->setDisplayFormat(format);
  e->setCalendarPopup(FKind != dtkTime);
  e->setDateTime(DateTimeToQDateTime(FDateTime));
}

// ---- TMonthCalendar ---------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TMonthCalendar)
const TClassInfo& TMonthCalendar::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMonthCalendar>(QStringLiteral("TMonthCalendar"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Float(QStringLiteral("Date"), &TMonthCalendar::Date, &TMonthCalendar::SetDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("MinDate"), &TMonthCalendar::MinDate, &TMonthCalendar::SetMinDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("MaxDate"), &TMonthCalendar::MaxDate, &TMonthCalendar::SetMaxDate, QStringLiteral("TDate"))
          .Boolean(QStringLiteral("WeekNumbers"), &TMonthCalendar::WeekNumbers, &TMonthCalendar::SetWeekNumbers)
          .Build();
  return info;
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 225, 160);
  FDate = std::trunc(QDateTimeToDateTime(QDateTime::currentDateTime()));
}

void TMonthCalendar::SetDate(TDateTime value) {
  FDate = std::trunc(value);
  if (auto* c = qobject_cast<QCalendarWidget*>(Handle())) {
    TWidgetUpdate guard(this);
    c->setSelectedDate(DateTimeToQDate(FDate));
  }
}

void TMonthCalendar::SetWeekNumbers(bool value) {
  FWeekNumbers = value;
  InitWidget();
}

void TMonthCalendar::UserClick(TDateTime value) {
  FDate = std::trunc(value);
  Click();
}

QWidget* TMonthCalendar::CreateWidget(QWidget* parentWidget) {
  auto* calendar = new QCalendarWidget(parentWidget);
  QObject::connect(calendar, &QCalendarWidget::clicked, [this](QDate date) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, date] { UserClick(QDateToDateTime(date)); });
  });
  return calendar;
}

void TMonthCalendar::InitWidget() {
  auto* c = qobject_cast<QCalendarWidget*>(Handle());
  if (!c) return;
  TWidgetUpdate guard(this);
  c->setVerticalHeaderFormat(FWeekNumbers ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
  c->setSelectedDate(DateTimeToQDate(FDate));
}
