// TdbMonthCalendar: a month calendar bound to a date field. Its date always reaches SQL as that
// day at midnight; a text that is no date gives it the zero date (1899-12-30) instead of an error.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ComCtrls.h"

#include <pugixml.hpp>

class TdbMonthCalendar : public TMonthCalendar, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbMonthCalendar)
public:
  using TMonthCalendar::TMonthCalendar;

  QString dbTable() const { return FTable; }
  QString dbField() const { return FField; }
  QString dbFilter() const { return FFilter; }
  // "yyyy-mm-dd 00:00:00.000" between the dialect's date quotes; also sqlValue.
  QString dbStringDateTime() const;
  void SetdbStringDateTime(const QString& value);
  QString sqlValue() const { return dbStringDateTime(); }
};

void LoadMonthCalendarAttributes(TdbMonthCalendar& calendar, TWinControl* parent, const pugi::xml_node& element);
