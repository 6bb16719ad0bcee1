// The date-time text form shared by both drivers' parameter binding.
#include "platform/db/DbValue.h"

QString DbDateTimeText(TDateTime value) {
  int year, month, day, hour, min, sec, msec;
  DecodeDateTime(value, year, month, day, hour, min, sec, msec);
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, min, sec, msec);
}
