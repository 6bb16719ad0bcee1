// Page controls, tab sheets, date-time pickers and month calendars, with their Qt bridges.
#include "platform/vcl/ComCtrls.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextCharFormat>
#include <algorithm>
#include <cmath>

namespace {
// Thickness of the tab strip in pixels: its height when the tabs are at the top or bottom, its
// width when they are at a side. DisplayRect and UpdateTabs both build on it, so the pages and the
// bar keep clear of each other only while the two agree.
constexpr int TabHeight = 24;
}

// ---- TTabSheet --------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTabSheet)
const TClassInfo& TTabSheet::StaticClassInfo() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. TabIndex is given to scripts without a setter, because it follows from the page order
  // and the visible tabs.
  static const TClassInfo info =
      TClassBuilder<TTabSheet>(QStringLiteral("TTabSheet"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TTabSheet::Caption, &TTabSheet::SetCaption)
          .Object<TPageControl>(QStringLiteral("PageControl"), &TTabSheet::PageControl, &TTabSheet::SetPageControl)
          .Integer(QStringLiteral("PageIndex"), &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
          .Boolean(QStringLiteral("TabVisible"), &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
          .Integer(QStringLiteral("ImageIndex"), &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex)
          .Script(TScriptMembersOf<TTabSheet>().Property(QStringLiteral("TabIndex"), QStringLiteral("Integer"),
                                                         &TTabSheet::TabIndex, nullptr))
          .Build();
  return info;
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  // A sheet starts hidden; ShowActivePage shows it once it is its control's active page.
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // Takes the sheet out of the control's page list, which would otherwise hold a pointer to a
  // destroyed object. The pointer is null here when the page control was destroyed first, since
  // its destructor detaches its pages.
  if (FPageControl) FPageControl->RemovePage(this);
}

// Joining a page control and getting a parent are one operation, so both go through SetParent;
// null detaches the sheet.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

// Keeps the parent and the page list in step. A parent that is not a page control leaves the sheet
// an ordinary child, with FPageControl null and no tab.
void TTabSheet::SetParent(TWinControl* value) {
  auto* pageControl = dynamic_cast<TPageControl*>(value);
  if (FPageControl && FPageControl != pageControl) {
    TPageControl* old = FPageControl;
    // Cleared before RemovePage, so that code running during the removal already sees the sheet as
    // detached.
    FPageControl = nullptr;
    old->RemovePage(this);
  }
  TWinControl::SetParent(value);
  if (pageControl && FPageControl != pageControl) {
    // Must be set before InsertPage: that may make this sheet the active page, and SetActivePage
    // ignores a sheet whose FPageControl is not the control itself.
    FPageControl = pageControl;
    pageControl->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const {
  // The cast is there because the list holds non-const pointers; the search only compares them. A
  // sheet with no page control gives -1.
  return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TTabSheet*>(this))) : -1;
}

void TTabSheet::SetPageIndex(int value) {
  if (!FPageControl) return;
  QList<TTabSheet*>& pages = FPageControl->FPages;
  // Out-of-range positions go to the nearest end: with three pages, 7 becomes 2 and -5 becomes 0.
  // The list holds at least this sheet, so the upper bound is never below 0.
  const int target = std::clamp(value, 0, int(pages.size()) - 1);
  const int from = PageIndex();
  if (from == target) return;
  // Read before the move, while the list still matches the bar. Page and tab positions differ once
  // a page is hidden: with A, hidden B and C, C has page index 2 but tab index 1.
  const int oldTab = TabIndex();
  pages.move(from, target);
  // The tab moves with its page; the bar keeps its selection instead of being built again.
  auto* bar = qobject_cast<QTabBar*>(FPageControl->FTabBar);
  if (bar && oldTab >= 0) {
    TWidgetBridge::TUpdate guard(*FPageControl);
    bar->moveTab(oldTab, TabIndex());
    // The active tab may have shifted even if another page was moved, so the selection is taken
    // again from the model.
    bar->setCurrentIndex(FPageControl->TabIndex());
  } else {
    // A sheet with a hidden tab has nothing to move in the bar, so the bar is refreshed from the
    // page list instead.
    FPageControl->UpdateTabs();
  }
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == FTabVisible) return;
  FTabVisible = value;
  if (!FPageControl) return;
  // An active page that loses its tab hands over to the next page with a visible one, wrapping
  // past the end, or to no page if none is left. Making a tab visible again does not activate its
  // page.
  if (!value && FPageControl->ActivePage() == this)
    FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
  FPageControl->UpdateTabs();
}

// Counts the visible tabs that come before this sheet. A hidden tab, or a sheet outside a page
// control, gives -1, so callers can tell it from a real position.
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
  // The bar holds copies of the captions, so a changed caption reaches it through a rebuild.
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
          .Enumeration(QStringLiteral("TabPosition"), EnumTypeOf<TTabPosition>(), &TPageControl::TabPosition,
                       &TPageControl::SetTabPosition)
          .Boolean(QStringLiteral("MultiLine"), &TPageControl::MultiLine, &TPageControl::SetMultiLine)
          .Enumeration(QStringLiteral("Style"), &TPageControl::Style, &TPageControl::SetStyle)
          .Field(QStringLiteral("HotTrack"), &TPageControl::FHotTrack)
          .Field(QStringLiteral("RaggedRight"), &TPageControl::FRaggedRight)
          .Field(QStringLiteral("ScrollOpposite"), &TPageControl::FScrollOpposite)
          .Event(QStringLiteral("OnChange"), &TPageControl::OnChange)
          .Event(QStringLiteral("OnChanging"), &TPageControl::OnChanging)
          .Script(
              TScriptMembersOf<TPageControl>()
                  .Method(
                      QStringLiteral("procedure SelectNextPage(GoForward: Boolean; CheckTabVisible: Boolean = True)"),
                      &TPageControl::SelectNextPage)
                  .Method(
                      QStringLiteral(
                          "function FindNextPage(CurPage: TTabSheet; GoForward, CheckTabVisible: Boolean): TTabSheet"),
                      &TPageControl::FindNextPage)
                  .Property(QStringLiteral("PageCount"), QStringLiteral("Integer"), &TPageControl::PageCount, nullptr)
                  .IndexProperty(QStringLiteral("Pages"), QStringLiteral("Integer"), QStringLiteral("TTabSheet"),
                                 &TPageControl::Pages, nullptr))
          .Build();
  return info;
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  // Sheets destroyed after this point find a null FPageControl and do not call RemovePage on a
  // control that is going away.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  // Unlike SetActivePageIndex, which takes a bad index as no page, this raises an error that names
  // the index.
  if (index < 0 || index >= FPages.size()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FPages.at(index);
}

// Sheets of another control and sheets with a hidden tab are ignored; null is accepted and leaves
// no page shown. No event is raised here: OnChanging and OnChange come from SelectNextPage and
// UserSelectTab, so setting the page from code stays silent.
void TPageControl::SetActivePage(TTabSheet* value) {
  if (value && value->FPageControl != this) return;
  if (value && !value->TabVisible()) return;
  FActivePage = value;
  ShowActivePage();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? int(FPages.indexOf(FActivePage)) : -1; }

void TPageControl::SetActivePageIndex(int value) {
  // An index outside the list clears the active page.
  SetActivePage(value >= 0 && value < FPages.size() ? FPages.at(value) : nullptr);
}

int TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(int value) {
  // Hidden pages report -1, so the check for a negative value keeps -1 from matching one of them.
  // A position without a tab leaves the active page as it is.
  for (TTabSheet* page : FPages)
    if (page->TabIndex() == value && value >= 0) {
      SetActivePage(page);
      return;
    }
}

void TPageControl::SetTabPosition(TTabPosition value) {
  FTabPosition = value;
  // The page area depends on the side the tabs are on, so the pages are laid out again as well as
  // the bar.
  Realign();
  UpdateTabs();
}

// Walks the list as a ring from current and returns the first other page that qualifies, or null
// if there is none. With three pages, going forward from index 2 gives (2 + 1) % 3 = 0, and going
// back from 0 gives (0 - 1 + 3) % 3 = 2.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  if (FPages.isEmpty()) return nullptr;
  const int n = int(FPages.size());
  int start = current ? int(FPages.indexOf(current)) : -1;
  // With no current page, or one not in the list, the start is placed so that the first step lands
  // on the first page going forward, or on the last going back.
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  // n steps bring the walk back to its start. The current page is skipped even then, so a control
  // with a single page has no next page.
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
    // The handler can clear allow, and then neither the page nor the tab changes.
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
  // The click asks for no change, so no event is raised; the rebuild sets the bar back to the
  // model's tab.
  if (!target || target == FActivePage) {
    UpdateTabs();
    return;
  }
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) {
    // The handler refused, so the bar is brought back in line with the page that stays active.
    UpdateTabs();
    return;
  }
  // The page changes before OnChange runs, so the handler reads the new ActivePage.
  SetActivePage(target);
  if (OnChange) OnChange(this);
}

// The area left for pages: the control less the tab strip on its side and a margin of 4 pixels all
// round. At the default 289 by 193 with tabs on top this is x 4, y 28, width 281, height 161. A
// control too small for that gives a size of 0 rather than a negative one.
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
  // Hidden pages are placed too, so a page already has its size when it becomes active.
  for (TTabSheet* page : FPages) {
    page->PlaceInternally(r.x(), r.y(), r.width(), r.height());
  }
  TWinControl::AlignControls();
}

void TPageControl::InsertPage(TTabSheet* page) {
  // A second insertion of the same sheet does nothing, so a page has one place in the list.
  if (FPages.contains(page)) return;
  FPages.append(page);
  Realign();
  // The first page with a visible tab becomes active by itself. Otherwise the present choice is
  // applied again, which keeps the newcomer hidden.
  if (!FActivePage && page->TabVisible()) SetActivePage(page);
  else ShowActivePage();
  UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
  if (!FPages.contains(page)) return;
  // The successor is looked up while the page is still in the list, because FindNextPage starts
  // from its position. Removing active C from A, B, C leads on to A when A's tab is visible.
  TTabSheet* next = FActivePage == page ? FindNextPage(page, true, true) : FActivePage;
  FPages.removeAll(page);
  // Dropped before SetActivePage, so the control does not refer to the removed page, which may be
  // in its destructor.
  if (FActivePage == page) FActivePage = nullptr;
  SetActivePage(next);
  UpdateTabs();
}

void TPageControl::ShowActivePage() {
  // This is where the rule of one visible page at most is kept; a null active page hides them all.
  for (TTabSheet* page : FPages) page->SetVisible(page == FActivePage);
  UpdateTabs();
}

// Rebuilds the whole bar from the page list, which is the one source for tabs, captions and
// selection. Without a widget it does nothing, and InitWidget fills the bar later.
void TPageControl::UpdateTabs() {
  auto* bar = qobject_cast<QTabBar*>(FTabBar);
  if (!bar) return;
  // Removing and adding tabs makes Qt report a changed current tab. The guard marks this as the
  // model's own update, so the handlers set in CreateWidget do not take it for the user's.
  TWidgetUpdate guard(this);
  while (bar->count() > 0) bar->removeTab(0);
  for (TTabSheet* page : FPages)
    if (page->TabVisible()) bar->addTab(page->Caption());
  bar->setCurrentIndex(TabIndex());
  switch (FTabPosition) {
    case tpBottom:
      bar->setShape(QTabBar::RoundedSouth);
      // At 289 by 193 the bar starts at y 167, two pixels below the page area, which ends at 165.
      bar->setGeometry(2, Height() - TabHeight - 2, Width() - 4, TabHeight);
      break;
    case tpLeft:
      bar->setShape(QTabBar::RoundedWest);
      bar->setGeometry(2, 2, TabHeight, Height() - 4);
      break;
    case tpRight:
      bar->setShape(QTabBar::RoundedEast);
      bar->setGeometry(Width() - TabHeight - 2, 2, TabHeight, Height() - 4);
      break;
    default:
      bar->setShape(QTabBar::RoundedNorth);
      bar->setGeometry(2, 2, Width() - 4, TabHeight);
      break;
  }
}

QWidget* TPageControl::CreateWidget(QWidget* parentWidget) {
  auto* widget = new QWidget(parentWidget);
  auto* bar = new QTabBar(widget);
  bar->setDrawBase(true);
  FTabBar = bar;
  // A choice of page is taken from the click signal alone; currentChanged also fires when tabs are
  // added, removed or moved.
  QObject::connect(bar, &QTabBar::tabBarClicked, [this](int index) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, index] { UserSelectTab(index); });
  });
  QObject::connect(bar, &QTabBar::currentChanged, [this, bar](int) {
    // Qt moves the tab before asking; the model's choice is put back.
    if (UpdatingWidget()) return;
    TWidgetUpdate guard(this);
    // After an accepted click the model already has this tab, so nothing moves; after a refused
    // one the old tab returns.
    bar->setCurrentIndex(TabIndex());
  });
  return widget;
}

void TPageControl::InitWidget() { UpdateTabs(); }

void TPageControl::BoundsChanged(bool resized) {
  TWinControl::BoundsChanged(resized);
  // The bar is placed by hand and not by a layout, so each change of bounds has to place it again.
  UpdateTabs();
}

// ---- TDateTimePicker --------------------------------------------------------------------------

QString PickerFormatToQt(const QString& format) {
  // Scans the format in runs of equal characters. Known runs become Qt fields; all other text
  // gathers in literal and is written out just before the next field, so the order is kept. For
  // example, d 'de' MMMM becomes d' de 'MMMM.
  QString out;
  QString literal;
  auto flushLiteral = [&] {
    // Only letters can be Qt's fields; they go between quotes, a quote doubled inside them.
    const bool plain = std::none_of(literal.cbegin(), literal.cend(),
                                    [](QChar ch) { return ch.isLetter() || ch == QLatin1Char('\''); });
    // Separators such as dots, colons and spaces pass unquoted, and empty text adds nothing, not
    // even a pair of quotes.
    if (plain) out += literal;
    else
      out += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    literal.clear();
  };
  for (int i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == QLatin1Char('\'')) {
      // Quoted text up to the closing quote; two quotes stand for one, inside or outside.
      ++i;
      // A quote that is never closed takes the rest of the format as text.
      while (i < format.size()) {
        if (format[i] != QLatin1Char('\'')) {
          literal += format[i++];
        } else if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
          literal += QLatin1Char('\'');
          i += 2;
        } else {
          ++i;
          break;
        }
      }
      // The index already stands behind the quoted text, so the run handling below must not
      // advance it again.
      continue;
    }
    int run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    QString field;
    switch (c.unicode()) {
      // Runs longer than Qt knows are cut: ddddd gives dddd.
      case 'd': field = QString(std::min(run, 4), QLatin1Char('d')); break;
      case 'M': field = QString(std::min(run, 4), QLatin1Char('M')); break;
      // One or two letters give the two-digit year, three or more the four-digit one.
      case 'y': field = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      // Qt's h follows the AM/PM field when the format has one, as the picker's does.
      case 'h': field = run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
      case 'H': field = run >= 2 ? QStringLiteral("HH") : QStringLiteral("H"); break;
      case 'm':
      // Minutes can be written with m or n; the capital M above is the month.
      case 'n': field = run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"); break;
      case 's': field = run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
      // A run of any length gives a single AM/PM field.
      case 't': field = QStringLiteral("AP"); break;
      default: break;
    }
    if (field.isEmpty()) {
      // A letter that is no field is shown as it stands, so it joins the text and gets quoted with
      // it.
      literal += format.mid(i, run);
    } else {
      flushLiteral();
      out += field;
    }
    i += run;
  }
  // Text after the last field has no later field to write it out.
  flushLiteral();
  return out;
}

namespace {

// The picker's widget is a frame holding its check box and its editor; the box takes no focus of
// its own, so the editor is the one place keys and focus arrive.
QCheckBox* PickerBox(QWidget& w) { return w.findChild<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly); }
QDateTimeEdit* PickerEdit(QWidget& w) { return w.findChild<QDateTimeEdit*>(QString(), Qt::FindDirectChildrenOnly); }

// This and the following Push functions each copy one aspect of the picker to its widget. A setter
// runs those it affects; InitWidget runs them all.
void PushPickerFormat(const TDateTimePicker& c, QWidget& w) {
  if (QDateTimeEdit* e = PickerEdit(w)) e->setDisplayFormat(PickerFormatToQt(c.DisplayFormat()));
}
void PushPickerMode(const TDateTimePicker& c, QWidget& w) {
  // Qt shows a drop-down arrow with the pop-up on and spin buttons with it off; a picker for times
  // alone has no use for a calendar.
  if (QDateTimeEdit* e = PickerEdit(w)) e->setCalendarPopup(c.Kind() != dtkTime && c.DateMode() == dmComboBox);
}
void PushPickerValue(const TDateTimePicker& c, QWidget& w) {
  // Date and time are both written, even if the format shows just one of them.
  if (QDateTimeEdit* e = PickerEdit(w)) e->setDateTime(DateTimeToQDateTime(c.DateTime()));
}
void PushPickerCheckbox(const TDateTimePicker& c, QWidget& w) {
  if (QCheckBox* b = PickerBox(w)) b->setVisible(c.ShowCheckbox());
}
void PushPickerChecked(const TDateTimePicker& c, QWidget& w) {
  // Setting the box from code does not raise clicked, the signal that leads to UserCheck, so this
  // cannot come back as a user's change.
  if (QCheckBox* b = PickerBox(w)) b->setChecked(c.Checked());
  if (QDateTimeEdit* e = PickerEdit(w)) e->setEnabled(c.Checked());
}
const TWidgetPush<TDateTimePicker, QWidget> PickerPushes[] = {PushPickerFormat, PushPickerMode, PushPickerValue,
                                                              PushPickerCheckbox, PushPickerChecked};

// Tells the picker when its calendar pop-up opens and closes. The editor makes the pop-up, as a
// window of its own among its children, only when it first needs one.
class TPickerPopupWatcher : public QObject {
public:
  // The editor owns the watcher, so the two go together.
  TPickerPopupWatcher(TDateTimePicker* picker, QObject* editor) : QObject(editor), FPicker(picker) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Two stages share this filter: on the editor it waits for new children and attaches itself to
    // them, and on those children it reports showing and hiding. A child may still be under
    // construction when it is announced, so whether it is a window is asked later.
    if (watched == parent()) {
      if (event->type() == QEvent::ChildAdded)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
          child->installEventFilter(this);
      return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The editor's ordinary children are watched as well, but they are not windows and are passed
    // over here.
    if (!w || !w->isWindow()) return false;
    if (event->type() == QEvent::Show) CallSafely(FPicker, [this] { FPicker->UserDropDown(); });
    else if (event->type() == QEvent::Hide) CallSafely(FPicker, [this] { FPicker->UserCloseUp(); });
    // The filter only observes; false lets the event go on to its receiver.
    return false;
  }

private:
  TDateTimePicker* FPicker;
};

}  // namespace

KELVAT_REGISTER_CLASS(TDateTimePicker)
const TClassInfo& TDateTimePicker::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDateTimePicker>(QStringLiteral("TDateTimePicker"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Group(EditBevelProperties<TDateTimePicker>)
          .Float(QStringLiteral("DateTime"), &TDateTimePicker::DateTime, &TDateTimePicker::SetDateTime,
                 QStringLiteral("TDateTime"))
          .Float(QStringLiteral("Date"), &TDateTimePicker::Date, &TDateTimePicker::SetDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("Time"), &TDateTimePicker::Time, &TDateTimePicker::SetTime, QStringLiteral("TTime"))
          .Enumeration(QStringLiteral("Kind"), EnumTypeOf<TDateTimeKind>(), &TDateTimePicker::Kind,
                       &TDateTimePicker::SetKind)
          .Enumeration(QStringLiteral("DateFormat"), EnumTypeOf<TDTDateFormat>(), &TDateTimePicker::DateFormat,
                       &TDateTimePicker::SetDateFormat)
          .Enumeration(QStringLiteral("DateMode"), &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode)
          .Enumeration(QStringLiteral("CalAlignment"), &TDateTimePicker::CalAlignment,
                       &TDateTimePicker::SetCalAlignment)
          .String(QStringLiteral("Format"), &TDateTimePicker::Format, &TDateTimePicker::SetFormat)
          .Boolean(QStringLiteral("ShowCheckbox"), &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox)
          .Boolean(QStringLiteral("Checked"), &TDateTimePicker::Checked, &TDateTimePicker::SetChecked)
          .Float(QStringLiteral("MinDate"), &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate,
                 QStringLiteral("TDate"))
          .Float(QStringLiteral("MaxDate"), &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate,
                 QStringLiteral("TDate"))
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
  // Writes the model and the widget without raising OnChange, which is kept for the user's
  // changes.
  FDateTime = value;
  PushWidget(*this, PushPickerValue);
}

// The whole part of the value counts days and the fraction is the time of day: 45000.75 holds day
// 45000 at 18:00.
TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

// Takes the day from value and keeps the present time: with 45000.75 stored, setting 45010.5 gives
// 45010.75.
void TDateTimePicker::SetDate(TDateTime value) { SetDateTime(std::trunc(value) + (FDateTime - std::trunc(FDateTime))); }

TDateTime TDateTimePicker::Time() const { return FDateTime - std::trunc(FDateTime); }

// The reverse of SetDate: with 45000.75 stored, setting 45010.25 gives 45000.25.
void TDateTimePicker::SetTime(TDateTime value) { SetDateTime(std::trunc(FDateTime) + (value - std::trunc(value))); }

void TDateTimePicker::SetKind(TDateTimeKind value) {
  FKind = value;
  // The kind decides both the default format and whether there is a calendar, so the whole widget
  // is set again.
  InitWidget();
}
void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
  FDateFormat = value;
  PushWidget(*this, PushPickerFormat);
}
void TDateTimePicker::SetFormat(const QString& value) {
  FFormat = value;
  InitWidget();
}
void TDateTimePicker::SetDateMode(TDTDateMode value) {
  FDateMode = value;
  PushWidget(*this, PushPickerMode);
}
void TDateTimePicker::SetCalAlignment(TDTCalAlignment value) { FCalAlignment = value; }

void TDateTimePicker::SetShowCheckbox(bool value) {
  FShowCheckbox = value;
  PushWidget(*this, PushPickerCheckbox);
  // Pushed again as well, so that the editor's enabled state follows Checked() under the new
  // setting.
  PushWidget(*this, PushPickerChecked);
}

void TDateTimePicker::SetChecked(bool value) {
  FChecked = value;
  PushWidget(*this, PushPickerChecked);
}

// An explicit Format wins over Kind and DateFormat. Otherwise the kind picks the parts:
// dtkDateTime with dfLong gives d MMMM yyyy HH:mm:ss. The result is still in the picker's
// notation; PushPickerFormat translates it for Qt.
QString TDateTimePicker::DisplayFormat() const {
  if (!FFormat.isEmpty()) return FFormat;
  if (FKind == dtkTime) return QStringLiteral("HH:mm:ss");
  QString format = FDateFormat == dfLong ? QStringLiteral("d MMMM yyyy") : QStringLiteral("dd.MM.yyyy");
  if (FKind == dtkDateTime) format += QStringLiteral(" HH:mm:ss");
  return format;
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::UserChange(TDateTime value) {
  // A value equal to the stored one raises no OnChange. The value is stored without a push, since
  // the editor it came from already shows it.
  if (value == FDateTime) return;
  FDateTime = value;
  Change();
}

void TDateTimePicker::UserDropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::DropDown() {
  // Only a shown picker has a calendar to drop. The editor opens it from its arrow, which lies
  // at its right end: a press there is the one road in.
  if (QWidget* w = Handle())
    if (QDateTimeEdit* e = PickerEdit(*w); e && e->calendarPopup()) {
      // Four pixels in from the right edge at half height: an editor 160 by 21 is pressed at (156,
      // 10.5).
      const QPointF at(e->width() - 4, e->height() / 2.0);
      QMouseEvent press(QEvent::MouseButtonPress, at, e->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      // sendEvent delivers before it returns, so the event can live on the stack.
      QCoreApplication::sendEvent(e, &press);
    }
}

void TMonthCalendar::BoldDays(const QList<quint32>& days, quint32& monthBoldInfo) {
  // Day n sets bit n - 1, the layout ShowBoldDays reads: days 1, 3 and 31 give 0x40000005. Other
  // numbers are skipped, which also keeps the shift within 32 bits. Bits already set in
  // monthBoldInfo stay.
  for (quint32 day : days)
    if (day >= 1 && day <= 31) monthBoldInfo |= 1u << (day - 1);
}

void TDateTimePicker::UserCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::UserCheck(bool value) {
  if (value == Checked()) return;
  // Goes through the setter so that the editor is enabled or disabled along with the box.
  SetChecked(value);
  Change();
}

QWidget* TDateTimePicker::CreateWidget(QWidget* parentWidget) {
  auto* frame = new QWidget(parentWidget);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* box = new QCheckBox(frame);
  box->setFocusPolicy(Qt::NoFocus);
  auto* edit = new QDateTimeEdit(frame);
  layout->addWidget(box);
  // The stretch gives the editor all the spare width; the box keeps its own.
  layout->addWidget(edit, 1);
  // Focus given to the frame goes on to the editor.
  frame->setFocusProxy(edit);
  edit->installEventFilter(new TPickerPopupWatcher(this, edit));
  QObject::connect(box, &QCheckBox::clicked, [this](bool checked) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, checked] { UserCheck(checked); });
  });
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& value) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, value] {
      // The editor reports a full date and time, including a part its format does not show; that
      // part is replaced from the stored value. For dtkDate, 45010 from the editor over a stored
      // 45000.75 becomes 45010.75.
      TDateTime v = QDateTimeToDateTime(value);
      // Each kind edits only its own part of the value.
      if (FKind == dtkDate) v = std::trunc(v) + (FDateTime - std::trunc(FDateTime));
      else if (FKind == dtkTime) v = std::trunc(FDateTime) + (v - std::trunc(v));
      UserChange(v);
    });
  });
  return frame;
}

void TDateTimePicker::InitWidget() { PushWidget(*this, PickerPushes); }

// Qt passes a key or mouse event that a child ignores up to its parent. Such an event reaches the
// frame a second time, and handling it again would raise the script's events twice.
bool TDateTimePicker::WidgetEvent(QObject* watched, QEvent* event) {
  // What the box or the editor passed up to the frame has been seen on its way already.
  if (watched == Handle()) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // Keys go to the widget with the focus, so a key seen on the frame while another widget
        // has the focus came up from a child.
        if (QApplication::focusWidget() != Handle()) return false;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // A child under the pointer means the event came up from it. On the bare frame, such as
        // the gap between box and editor, it is handled normally.
        if (Handle()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
        break;
      default: break;
    }
  }
  return TWinControl::WidgetEvent(watched, event);
}

// ---- TMonthCalendar ---------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TMonthCalendar)
const TClassInfo& TMonthCalendar::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TMonthCalendar>(QStringLiteral("TMonthCalendar"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Float(QStringLiteral("Date"), &TMonthCalendar::Date, &TMonthCalendar::SetDate, QStringLiteral("TDate"))
          .Float(QStringLiteral("MinDate"), &TMonthCalendar::MinDate, &TMonthCalendar::SetMinDate,
                 QStringLiteral("TDate"))
          .Float(QStringLiteral("MaxDate"), &TMonthCalendar::MaxDate, &TMonthCalendar::SetMaxDate,
                 QStringLiteral("TDate"))
          .Boolean(QStringLiteral("WeekNumbers"), &TMonthCalendar::WeekNumbers, &TMonthCalendar::SetWeekNumbers)
          .Field(QStringLiteral("AutoSize"), &TMonthCalendar::FAutoSize)
          .Field(QStringLiteral("BorderWidth"), &TMonthCalendar::FBorderWidth)
          .Field(QStringLiteral("MaxSelectRange"), &TMonthCalendar::FMaxSelectRange)
          .Field(QStringLiteral("MultiSelect"), &TMonthCalendar::FMultiSelect)
          .Field(QStringLiteral("ShowToday"), &TMonthCalendar::FShowToday)
          .Field(QStringLiteral("ShowTodayCircle"), &TMonthCalendar::FShowTodayCircle)
          .Event(QStringLiteral("OnGetMonthInfo"), &TMonthCalendar::OnGetMonthInfo)
          .Build();
  return info;
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 225, 160);
  // The calendar holds whole days, so the time of day is cut off here, in SetDate and in
  // UserClick.
  FDate = std::trunc(QDateTimeToDateTime(QDateTime::currentDateTime()));
}

void TMonthCalendar::SetDate(TDateTime value) {
  FDate = std::trunc(value);
  if (auto* c = qobject_cast<QCalendarWidget*>(Handle())) {
    // Keeps the selection set here from being taken for a click.
    TWidgetUpdate guard(this);
    c->setSelectedDate(DateTimeToQDate(FDate));
  }
}

void TMonthCalendar::SetWeekNumbers(bool value) {
  FWeekNumbers = value;
  InitWidget();
}

void TMonthCalendar::UserClick(TDateTime value) {
  // Stored before Click, so a handler reads the new date.
  FDate = std::trunc(value);
  Click();
}

quint32 TMonthCalendar::MonthBoldInfo(int month) {
  // Without a handler no day is bold; a handler fills the mask through its last argument.
  quint32 bold = 0;
  if (OnGetMonthInfo) OnGetMonthInfo(this, quint32(month), bold);
  return bold;
}

void TMonthCalendar::ShowBoldDays() {
  auto* c = qobject_cast<QCalendarWidget*>(Handle());
  if (!c) return;
  // A null date clears the formats of all days. This comes before the handler check, so bold days
  // also vanish once the handler is removed.
  c->setDateTextFormat(QDate(), QTextCharFormat());
  if (!OnGetMonthInfo) return;
  const QDate page(c->yearShown(), c->monthShown(), 1);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  // The grid also shows the last days of the month before and the first of the month after, so
  // three months are asked for. addMonths crosses the year: January's neighbours are December and
  // February.
  for (QDate first : {page.addMonths(-1), page, page.addMonths(1)}) {
    const quint32 days = MonthBoldInfo(first.month());
    // Stops at the month's real length, so a mask with bit 30 set does not spill from February
    // into March. Day 5 is bit 4 and lies four days after the first.
    for (int day = 1; day <= first.daysInMonth(); ++day)
      if (days & (1u << (day - 1))) c->setDateTextFormat(first.addDays(day - 1), bold);
  }
}

QWidget* TMonthCalendar::CreateWidget(QWidget* parentWidget) {
  auto* calendar = new QCalendarWidget(parentWidget);
  QObject::connect(calendar, &QCalendarWidget::clicked, [this](QDate date) {
    if (UpdatingWidget()) return;
    CallSafely(this, [this, date] { UserClick(QDateToDateTime(date)); });
  });
  // Turning the page brings other months into view, so the handler is asked again. UpdatingWidget
  // is not checked here, because a page turned by SetDate needs its bold days too.
  QObject::connect(calendar, &QCalendarWidget::currentPageChanged,
                   [this](int, int) { CallSafely(this, [this] { ShowBoldDays(); }); });
  return calendar;
}

bool TMonthCalendar::WidgetEvent(QObject* watched, QEvent* event) {
  // A handler the script assigned after the widget was made shows on the next showing.
  if (watched == Handle() && event->type() == QEvent::Show) ShowBoldDays();
  // The event still goes to the base class, whatever was done here.
  return TWinControl::WidgetEvent(watched, event);
}

void TMonthCalendar::InitWidget() {
  auto* c = qobject_cast<QCalendarWidget*>(Handle());
  if (!c) return;
  TWidgetUpdate guard(this);
  c->setVerticalHeaderFormat(FWeekNumbers ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
  // Selecting a date can turn the page, so it comes before ShowBoldDays, which reads the month on
  // show.
  c->setSelectedDate(DateTimeToQDate(FDate));
  ShowBoldDays();
}
