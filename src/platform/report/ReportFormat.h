// A value as a memo shows it: through the memo's display format (numbers, dates and times,
// Booleans) when the value is of that kind, else in the class library's default text.
#pragma once

#include "platform/report/ReportObjects.h"
#include "platform/rtl/Variant.h"

QString FormatReportValue(const TVariant& value, const TfrxDisplayFormat& format, bool hideZeros = false);
