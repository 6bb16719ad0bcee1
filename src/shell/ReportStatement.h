// The statement of a report button without SQL of its own (adbReportNoSQL): a SELECT of the
// button's field list, shown as the user's locale writes dates, times and Booleans, over the button's
// table and the tables its fields and search controls touch, with the conditions of its form's
// search controls, its own record, its filter and its order.
#pragma once

#include <QString>

class TdbButton;

// Reads the search controls named in dbListControls on the button's form, with what the search
// does to them: an edit whose text must be a whole number and is none is told so and cleared,
// and pickers and calendars are cut to their day or time of day.
QString BuildReportStatement(TdbButton& button);
