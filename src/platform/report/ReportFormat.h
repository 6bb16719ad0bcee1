// A value as a memo shows it: through the memo's display format (numbers, dates and times,
// Booleans) when the value is of that kind, else in the class library's default text.
#pragma once

#include "platform/report/ReportObjects.h"
#include "platform/rtl/Variant.h"

QString FormatReportValue(const TVariant& value, const TfrxDisplayFormat& format, bool hideZeros = false);
// The value as a number (numbers, and texts that read as one) or as a date (dates, and the texts
// databases give for them: "2024-03-01", "2024-03-01 12:30:00"); false when it is neither.
bool ReportValueAsNumber(const TVariant& value, double& out);
bool ReportValueAsDate(const TVariant& value, TDateTime& out);
