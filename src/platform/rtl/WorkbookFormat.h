// The class library's number and date format masks ("#,##0.00", "dd/mm/yyyy hh:nn") as workbook
// number formats; text before and after a number goes into every section as literal text.
#pragma once

#include <QString>

QString NumberMaskToWorkbookFormat(const QString& mask, const QString& textBefore, const QString& textAfter);
QString DateMaskToWorkbookFormat(const QString& mask);
