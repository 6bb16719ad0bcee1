// TdbDateTimePicker's type information, SQL literals and forms.xml grammar.
#include "forms/TdbDateTimePicker.h"

#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"
#include "forms/TdbMonthCalendar.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Used for publishing and for loading, so both know the same events.
const char* const PickerProcedures[] = {"dbOnChange", "dbOnClick",      "dbOnCloseUp",   "dbOnDropDown",
                                        "dbOnEnter",  "dbOnExit",       "dbOnKeyDown",   "dbOnKeyPress",
                                        "dbOnKeyUp",  "dbOnMouseEnter", "dbOnMouseLeave"};
// A kind of this class only: the underlying control is set to dtkDate, and the difference lives in
// FKind, which Now and DisplayFormat compare with this text.
const QString MonthYearKind = QStringLiteral("dtkMonthYear");
}  // namespace

KELVAT_REGISTER_CLASS(TdbDateTimePicker)
KELVAT_REGISTER_GRAMMAR(TdbDateTimePicker, "TdbDateTimePicker", LoadDateTimePickerAttributes)
const TClassInfo& TdbDateTimePicker::StaticClassInfo() {
  // Writing dbKind from a script changes only the stored text, and with it Now and DisplayFormat;
  // the control's own kind and date mode are set by the loader alone.
  static const TClassInfo info =
      TClassBuilder<TdbDateTimePicker>(QStringLiteral("TdbDateTimePicker"), &TDateTimePicker::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbTable"), &TdbDateTimePicker::FTable)
          .Field(QStringLiteral("dbField"), &TdbDateTimePicker::FField)
          .Field(QStringLiteral("dbCalendarControl"), &TdbDateTimePicker::FCalendarControl)
          .String(QStringLiteral("dbStringDateTime"), &TdbDateTimePicker::dbStringDateTime,
                  &TdbDateTimePicker::SetdbStringDateTime)
          .Field(QStringLiteral("dbFilter"), &TdbDateTimePicker::FFilter)
          .Field(QStringLiteral("dbDefaultChecked"), &TdbDateTimePicker::FDefaultChecked)
          .Field(QStringLiteral("dbIncremSearch"), &TdbDateTimePicker::FIncremSearch)
          .Field(QStringLiteral("dbKind"), &TdbDateTimePicker::FKind)
          .String(QStringLiteral("sqlDateTime"), &TdbDateTimePicker::dbGetDateTime, nullptr)
          .String(QStringLiteral("sqlDate"), &TdbDateTimePicker::dbGetDate, nullptr)
          .String(QStringLiteral("sqlTime"), &TdbDateTimePicker::dbGetTime, nullptr)
          .Group([](auto& b) { PublishScriptProcedures(b, PickerProcedures); })
          .Build();
  return info;
}

TdbDateTimePicker::TdbDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) { SetParentFont(true); }

// Gives the date even when the picker is unchecked, where dbGetDateTime gives NULL.
QString TdbDateTimePicker::dbStringDateTime() const { return QuoteSQLDate(SQLDateTimeToStr(DateTime())); }

void TdbDateTimePicker::SetdbStringDateTime(const QString& value) {
  // Parsed with the SQL settings, not the user's regional ones. The conversion comes first, so
  // text that can't be read raises before the picker is changed.
  SetDateTime(StrToDateTime(value, SQLDateTimeSettings()));
}

QString TdbDateTimePicker::dbGetDateTime() const {
  return Checked() ? QuoteSQLDate(SQLDateTimeToStr(DateTime())) : QStringLiteral("NULL");
}

QString TdbDateTimePicker::dbGetDate() const {
  return Checked() ? QuoteSQLDate(SQLDateToStr(DateTime())) : QStringLiteral("NULL");
}

QString TdbDateTimePicker::dbGetTime() const {
  // TimeOf drops the day before the value is formatted: 2024-05-17 14:30 becomes about 0.604, the
  // clock time on day zero. The date-and-time formatter is used here, not a time-only one.
  return Checked() ? QuoteSQLDate(SQLDateTimeToStr(TimeOf(DateTime()))) : QStringLiteral("NULL");
}

void TdbDateTimePicker::Now() {
  // The leading :: picks the global function; the plain name would mean this method.
  const TDateTime now = ::Now();
  // A month-and-year picker goes to the first of the month at midnight, so 2024-05-17 14:30 is
  // stored as 2024-05-01 00:00 and no unseen day or time gets into the SQL value.
  SetDateTime(FKind == MonthYearKind ? StartOfTheMonth(now) : now);
}

namespace {
// A date part joined to a time of day, also for dates before 1899-12-30, whose fraction counts
// forward from midnight while the integer part is negative.
TDateTime Combine(TDateTime date, TDateTime time) {
  // 1899-12-28 is -2, and 06:00 is 0.25. The result must be -2.25; adding would give -1.75, which
  // reads as 1899-12-29 18:00.
  const TDateTime day = DateOf(date);
  const TDateTime clock = TimeOf(time);
  return day >= 0 ? day + clock : day - clock;
}
}  // namespace

bool TdbDateTimePicker::TakeCalendarDate() {
  TComponent* form = Owner();
  TComponent* calendar = form && !FCalendarControl.isEmpty() ? form->FindComponent(FCalendarControl) : nullptr;
  // Only the date is taken over; the picker keeps its own time of day. A missing control, or one
  // of another class, makes both casts null, and the method returns false with the value
  // unchanged.
  if (auto* other = dynamic_cast<TdbDateTimePicker*>(calendar)) SetDateTime(Combine(other->DateTime(), DateTime()));
  else if (auto* month = dynamic_cast<TdbMonthCalendar*>(calendar)) SetDateTime(Combine(month->Date(), DateTime()));
  else return false;
  return true;
}

QString TdbDateTimePicker::DisplayFormat() const {
  // A month-and-year picker shows no day unless its format asks for one.
  if (Format().isEmpty() && FKind == MonthYearKind) return QStringLiteral("MMMM yyyy");
  return TDateTimePicker::DisplayFormat();
}

void LoadDateTimePickerAttributes(TdbDateTimePicker& picker, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  picker.SetParent(parent);
  picker.SetShowCheckbox(true);
  picker.SetChecked(false);
  r.Name(picker);
  r.Geometry(picker);
  r.Anchors(picker);
  // The text is kept as written, since dtkMonthYear has no counterpart in the control. A text
  // matching none of the three branches leaves the control's kind as it was.
  picker.FKind = r.Text("Kind");
  if (picker.FKind == QLatin1String("dtkTime")) {
    picker.SetKind(dtkTime);
  } else if (picker.FKind == QLatin1String("dtkDate")) {
    picker.SetKind(dtkDate);
  } else if (picker.FKind == MonthYearKind) {
    picker.SetKind(dtkDate);
    picker.SetDateMode(dmUpDown);
    // Needs FKind to be set already, as that is what makes Now choose the first of the month.
    picker.Now();
  }
  picker.SetFormat(r.Text("Format"));
  picker.FFilter = r.Operator("dbFilter", DateOperators);
  picker.SetDateFormat(TDTDateFormat(r.NameList("DateFormat", EnumTypeOf<TDTDateFormat>(), picker.DateFormat())));
  // The present mode is the fallback, so the dmUpDown set above for month and year holds unless
  // the element names another one. This line must therefore stay after the kind branches.
  picker.SetDateMode(TDTDateMode(r.NameList("DateMode", EnumTypeOf<TDTDateMode>(), picker.DateMode())));
  picker.FTable = r.Text("dbTable");
  picker.FField = r.Text("dbField");
  picker.FCalendarControl = r.Text("dbCalendarControl");
  picker.FIncremSearch = r.Text("dbIncremSearch");
  picker.FDefaultChecked = r.Boolean("dbDefaultChecked", false);
  // Follows the call to Now, so dbDefaultChecked decides the opening check. While it is off,
  // sqlDateTime, sqlDate and sqlTime give NULL.
  picker.SetChecked(picker.FDefaultChecked);
  picker.SetCalAlignment(TDTCalAlignment(StrToCalAlignment(r.Text("CalAlignment"))));
  picker.SetShowCheckbox(r.Boolean("ShowCheckbox", true));
  r.ScriptProcedures(picker, PickerProcedures);
}
