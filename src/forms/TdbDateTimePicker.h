// TdbDateTimePicker: a date or time picker bound to a field. Its value reaches SQL as a quoted
// date-time, date or time literal of the dialect in use, or NULL while its check box is shown and
// unchecked; record loading writes the database's date text into dbStringDateTime.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ComCtrls.h"

#include <pugixml.hpp>

class TdbDateTimePicker : public TDateTimePicker, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbDateTimePicker)
public:
  explicit TdbDateTimePicker(TComponent* AOwner);

  QString dbTable() const { return FTable; }
  QString dbField() const { return FField; }
  QString dbFilter() const { return FFilter; }
  // A picker or calendar on the same form whose date joins this picker's time in a search.
  QString dbCalendarControl() const { return FCalendarControl; }
  bool dbDefaultChecked() const { return FDefaultChecked; }
  // The kind as forms.xml names it; "dtkMonthYear" is a date picker for a month and its year.
  QString dbKind() const { return FKind; }

  // The value as "yyyy-mm-dd hh:nn:ss.000" between the dialect's date quotes, NULL included never.
  // Writing reads the database's text ("yyyy-mm-dd" with an optional "hh:nn:ss.zzz") and raises
  // EConvertError for anything else.
  QString dbStringDateTime() const;
  void SetdbStringDateTime(const QString& value);
  // The literals of the value, its date and its time of day (on 1899-12-30); "NULL" while the
  // box is shown and unchecked.
  QString dbGetDateTime() const;
  QString dbGetDate() const;
  QString dbGetTime() const;

  // The current moment; a month-and-year picker takes the first of the current month at midnight.
  void Now();
  // The value becomes the date of the picker or month calendar of its form that
  // dbCalendarControl names, joined to the picker's own time of day; false, with the value left
  // as it is, when that names neither.
  bool TakeCalendarDate();

  QString DisplayFormat() const override;

private:
  friend void LoadDateTimePickerAttributes(TdbDateTimePicker& picker, TWinControl* parent,
                                           const pugi::xml_node& element);
  QString FCalendarControl;
  bool FDefaultChecked = false;
  QString FKind;
};

void LoadDateTimePickerAttributes(TdbDateTimePicker& picker, TWinControl* parent, const pugi::xml_node& element);
