// Display formats: "%2.2f"-style formats go through Format, picture formats ("#,##0.00")
// through FormatFloat; dates through FormatDateTime; Booleans as "False text,True text".
#include "platform/report/ReportFormat.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <cmath>

// Turns a variant into the text a report shows. The value is read as the kind the format asks for,
// a number, a date or a Boolean, and then formatted; when it can't be read that way, or the format
// string doesn't serve, the plain default text is used instead. Numbers held as strings are parsed
// with the invariant settings, independent of the separators chosen for output.
bool ReportValueAsNumber(const TVariant& v, double& out) {
  if (v.IsNumeric()) {
    out = v.ToDouble();
    return true;
  }
  if (v.IsString()) return TryStrToFloat(Trim(v.ToString()), out, TFormatSettings::Invariant());
  return false;
}

// A number is taken directly as a date value; out is meaningful only when the result is true.
bool ReportValueAsDate(const TVariant& v, TDateTime& out) {
  if (v.VarType() == varDate) {
    out = v.ToDateTime();
    return true;
  }
  if (v.IsString()) {
    const QString t = Trim(v.ToString());
    // The whole text must match a pattern: "2024-03-05 14:30" passes the third, and a date alone
    // gives midnight. Text in other forms goes to TryStrToDateTime.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
      const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
      if (d.isValid()) {
        out = EncodeDateTime(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                             d.time().second(), d.time().msec());
        return true;
      }
    }
    return TryStrToDateTime(t, out);
  }
  if (v.IsNumeric()) {
    out = v.ToDouble();
    return true;
  }
  return false;
}

namespace {

QString DefaultText(const TVariant& v) {
  if (v.VarType() == varDate) {
    const TDateTime d = v.ToDateTime();
    // No fraction means a date alone, and a whole part of 0 a time alone: 0.5 shows only the time.
    // Exactly 0 counts as a date, as this test comes first.
    if (d == std::trunc(d)) return DateToStr(d);
    if (std::trunc(d) == 0) return TimeToStr(d);
    return DateTimeToStr(d);
  }
  return VarToStr(v);
}

}  // namespace

QString FormatReportValue(const TVariant& value, const TfrxDisplayFormat& format, bool hideZeros) {
  if (value.IsEmpty() || value.IsNull()) return QString();
  double number = 0;
  // Applies to numeric variants only; a string "0" is still shown.
  if (hideZeros && value.IsNumeric() && value.ToDouble() == 0) return QString();
  switch (format.Kind) {
    case fkNumeric:
      if (ReportValueAsNumber(value, number) && !format.FormatStr.isEmpty()) {
        // Works on a copy, so the format's separators don't change the global settings. Only the
        // first character of each is used.
        TFormatSettings settings = FormatSettings;
        if (!format.DecimalSeparator.isEmpty()) settings.DecimalSeparator = format.DecimalSeparator[0];
        if (!format.ThousandSeparator.isEmpty()) settings.ThousandSeparator = format.ThousandSeparator[0];
        if (format.FormatStr.contains(QLatin1Char('%'))) {
          // %d wants an integer; the others a float.
          const bool integer =
              format.FormatStr.contains(QLatin1Char('d')) || format.FormatStr.contains(QLatin1Char('x'));
          // The cast drops the fraction: 2.7 under "%d" is passed as 2.
          return Format(format.FormatStr, {integer ? TVariant(qint64(number)) : TVariant(number)}, settings);
        }
        return FormatFloat(format.FormatStr, number, settings);
      }
      break;
    case fkDateTime: {
      TDateTime d = 0;
      if (ReportValueAsDate(value, d) && !format.FormatStr.isEmpty()) return FormatDateTime(format.FormatStr, d);
      break;
    }
    case fkBoolean: {
      // The false text comes first: with "No,Yes" a true value gives "Yes". Anything but exactly
      // two texts falls back to the default text.
      const QStringList texts = format.FormatStr.split(QLatin1Char(','));
      if (texts.size() == 2) {
        bool b = false;
        // Numbers and numeric strings are true when not 0; other text must be readable as a
        // Boolean, or the default text is shown.
        if (value.VarType() == varBoolean) b = value.ToBoolean();
        else if (ReportValueAsNumber(value, number)) b = number != 0;
        else if (!TryStrToBool(value.ToString(), b)) break;
        return b ? texts[1] : texts[0];
      }
      break;
    }
    case fkText: break;
  }
  return DefaultText(value);
}
