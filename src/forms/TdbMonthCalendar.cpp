// TdbMonthCalendar's type information, SQL literal and forms.xml grammar.
#include "forms/TdbMonthCalendar.h"

#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The calendar exchanges its selected day with the rest of the program as date and time text in
// the SQL format, and keeps the filter operator and search setting read from forms.xml. The type
// information and the attribute loader share this list of event names.
const char* const CalendarProcedures[] = {"dbOnClick", "dbOnDoubleClick", "dbOnEnter",
                                          "dbOnExit",  "dbOnKeyDown",     "dbOnKeyPress",
                                          "dbOnKeyUp", "dbOnMouseEnter",  "dbOnMouseLeave"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbMonthCalendar)
KELVAT_REGISTER_GRAMMAR(TdbMonthCalendar, "TdbMonthCalendar", LoadMonthCalendarAttributes)
const TClassInfo& TdbMonthCalendar::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbMonthCalendar>(QStringLiteral("TdbMonthCalendar"), &TMonthCalendar::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbTable"), &TdbMonthCalendar::FTable)
          .Field(QStringLiteral("dbField"), &TdbMonthCalendar::FField)
          .String(QStringLiteral("dbStringDateTime"), &TdbMonthCalendar::dbStringDateTime,
                  &TdbMonthCalendar::SetdbStringDateTime)
          .Field(QStringLiteral("dbFilter"), &TdbMonthCalendar::FFilter)
          .Field(QStringLiteral("dbIncremSearch"), &TdbMonthCalendar::FIncremSearch)
          .String(QStringLiteral("sqlValue"), &TdbMonthCalendar::sqlValue, nullptr)
          .Group([](auto& b) { PublishScriptProcedures(b, CalendarProcedures); })
          .Build();
  return info;
}

// The calendar picks whole days, so the time part is a fixed midnight, added before the text is
// quoted.
QString TdbMonthCalendar::dbStringDateTime() const {
  return QuoteSQLDate(SQLDateToStr(Date()) + QStringLiteral(" 00:00:00.000"));
}

void TdbMonthCalendar::SetdbStringDateTime(const QString& value) {
  TDateTime date = 0;
  // Text that cannot be parsed gives date 0, which is 30 December 1899 in TDateTime, and raises no
  // error. Assigning 0 again keeps the result independent of what a failed parse left in the
  // variable. The fixed SQL settings keep the user's regional date format out of it.
  if (!TryStrToDateTime(value, date, SQLDateTimeSettings())) date = 0;
  SetDate(date);
}

void LoadMonthCalendarAttributes(TdbMonthCalendar& calendar, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  calendar.SetParent(parent);
  r.Name(calendar);
  r.Geometry(calendar);
  r.Anchors(calendar);
  // The operator is read against the list for dates, not taken as free text like the attributes
  // below.
  calendar.FFilter = r.Operator("dbFilter", DateOperators);
  calendar.FTable = r.Text("dbTable");
  calendar.FField = r.Text("dbField");
  calendar.FIncremSearch = r.Text("dbIncremSearch");
  calendar.SetAutoSize(r.Boolean("AutoSize", false));
  calendar.SetBorderWidth(r.Integer("BorderWidth", 0));
  // The range has an effect only when MultiSelect is on; the fallback of 31 days covers the
  // longest month.
  calendar.SetMaxSelectRange(r.Integer("MaxSelectRange", 31));
  calendar.SetMultiSelect(r.Boolean("MultiSelect", false));
  calendar.SetShowToday(r.Boolean("ShowToday", true));
  calendar.SetShowTodayCircle(r.Boolean("ShowTodayCircle", true));
  calendar.SetWeekNumbers(r.Boolean("WeekNumbers", false));
  r.ScriptProcedures(calendar, CalendarProcedures);
}
