// The SQL literals of the check box, the date picker and the month calendar in both dialects,
// and their dbStringDateTime, under a locale whose time separator is ":" and one whose is "."
// (this binary also runs with LC_ALL=fi_FI.UTF-8, so the settings built from the locale at start
// are Finnish there): a literal always has ":" in its time, which is all the reading side takes.
#include "data/DatabaseGlobals.h"
#include "data/SqlDialect.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbMonthCalendar.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct TLocaleCase {
  const char* Name;
  TFormatSettings (*Settings)();
  QChar TimeSeparator;
};

const TLocaleCase Locales[] = {
    {"C", [] { return TFormatSettings::Invariant(); }, QLatin1Char(':')},
    {"fi_FI", [] { return TFormatSettings::Create(QLocale(QLocale::Finnish, QLocale::Finland)); }, QLatin1Char('.')},
};

class ChoiceControlSqlTest : public ::testing::TestWithParam<TLocaleCase> {
protected:
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings = GetParam().Settings();
    // The fixture means something only if the locale really separates its times so.
    ASSERT_EQ(FormatSettings.TimeSeparator, GetParam().TimeSeparator);
  }
  void TearDown() override {
    FormatSettings = FSaved;
    SetDialect(false);
  }
  TFormatSettings FSaved;
};

// 2017-03-05 14:07:09.250
TDateTime Sample() { return EncodeDateTime(2017, 3, 5, 14, 7, 9, 250); }

TEST_P(ChoiceControlSqlTest, PickerLiteralsInBothDialects) {
  const struct {
    bool MySQL;
    bool ShowCheckbox;
    bool Checked;
    const char* DateTime;
    const char* Date;
    const char* Time;
    const char* StringDateTime;
  } cases[] = {
      {true, true, true, "'2017-03-05 14:07:09.000'", "'2017-03-05'", "'1899-12-30 14:07:09.000'",
       "'2017-03-05 14:07:09.000'"},
      {false, true, true, "\"2017-03-05 14:07:09.000\"", "\"2017-03-05\"", "\"1899-12-30 14:07:09.000\"",
       "\"2017-03-05 14:07:09.000\""},
      // Unchecked with the box shown: no value, but dbStringDateTime still writes it.
      {true, true, false, "NULL", "NULL", "NULL", "'2017-03-05 14:07:09.000'"},
      {false, true, false, "NULL", "NULL", "NULL", "\"2017-03-05 14:07:09.000\""},
      // Without its box a picker always holds a value, whatever Checked was set to.
      {true, false, false, "'2017-03-05 14:07:09.000'", "'2017-03-05'", "'1899-12-30 14:07:09.000'",
       "'2017-03-05 14:07:09.000'"},
      {false, false, false, "\"2017-03-05 14:07:09.000\"", "\"2017-03-05\"", "\"1899-12-30 14:07:09.000\"",
       "\"2017-03-05 14:07:09.000\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "MySQL " << c.MySQL << " box " << c.ShowCheckbox << " checked " << c.Checked);
    SetDialect(c.MySQL);
    TdbDateTimePicker picker(nullptr);
    picker.SetDateTime(Sample());
    picker.SetShowCheckbox(c.ShowCheckbox);
    picker.SetChecked(c.Checked);
    EXPECT_EQ(picker.dbGetDateTime(), c.DateTime);
    EXPECT_EQ(picker.dbGetDate(), c.Date);
    EXPECT_EQ(picker.dbGetTime(), c.Time);
    EXPECT_EQ(picker.dbStringDateTime(), c.StringDateTime);
    EXPECT_EQ(GetPropValue(&picker, "sqlDateTime").ToString(), c.DateTime);
    EXPECT_EQ(GetPropValue(&picker, "sqlDate").ToString(), c.Date);
    EXPECT_EQ(GetPropValue(&picker, "sqlTime").ToString(), c.Time);
    EXPECT_EQ(picker.Checked(), c.Checked || !c.ShowCheckbox);
  }
}

TEST_P(ChoiceControlSqlTest, CheckBoxAndCalendarLiterals) {
  for (bool mysql : {true, false}) {
    SetDialect(mysql);
    TdbCheckBox box(nullptr);
    const struct {
      TCheckBoxState State;
      const char* Sql;
    } states[] = {{cbChecked, "1"}, {cbUnchecked, "0"}, {cbGrayed, "NULL"}};
    for (const auto& s : states) {
      box.SetState(s.State);
      EXPECT_EQ(box.sqlValue(), s.Sql);
      EXPECT_EQ(GetPropValue(&box, "sqlValue").ToString(), s.Sql);
    }
    TdbMonthCalendar calendar(nullptr);
    calendar.SetDate(Sample());
    const QString expected = mysql ? "'2017-03-05 00:00:00.000'" : "\"2017-03-05 00:00:00.000\"";
    EXPECT_EQ(calendar.sqlValue(), expected);
    EXPECT_EQ(GetPropValue(&calendar, "dbStringDateTime").ToString(), expected);
  }
}

TEST_P(ChoiceControlSqlTest, StringDateTimeReadsTheDatabasesText) {
  SetDialect(true);
  const struct {
    const char* Text;
    bool Valid;
    TDateTime Expected;
  } cases[] = {
      {"2017-03-05", true, EncodeDate(2017, 3, 5)},
      {"2017-03-05 14:07:09.250", true, EncodeDateTime(2017, 3, 5, 14, 7, 9, 250)},
      {"2017-03-05 14:07:09", true, EncodeDateTime(2017, 3, 5, 14, 7, 9, 0)},
      {"", false, 0},
      {"05.03.2017", false, 0},
      {"2017-03-05 14.07.09.000", false, 0},  // what a Finnish text would have been
      {"2017-02-30", false, 0},
      {"yesterday", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TdbDateTimePicker picker(nullptr);
    picker.SetDateTime(Sample());
    TdbMonthCalendar calendar(nullptr);
    calendar.SetDate(Sample());
    if (c.Valid) {
      picker.SetdbStringDateTime(c.Text);
      EXPECT_TRUE(SameDateTime(picker.DateTime(), c.Expected));
    } else {
      EXPECT_THROW(picker.SetdbStringDateTime(c.Text), EConvertError);
      EXPECT_TRUE(SameDateTime(picker.DateTime(), Sample()));  // a bad text leaves the value
    }
    SetPropValue(&calendar, "dbStringDateTime", TVariant(QString(c.Text)));
    EXPECT_EQ(calendar.Date(), c.Valid ? DateOf(c.Expected) : 0.0);
  }
  // What the picker writes reads back as the same moment, to the second.
  TdbDateTimePicker picker(nullptr);
  picker.SetDateTime(Sample());
  QString written = picker.dbStringDateTime();
  written = written.mid(1, written.size() - 2);
  TdbDateTimePicker copy(nullptr);
  copy.SetdbStringDateTime(written);
  EXPECT_EQ(copy.dbStringDateTime(), picker.dbStringDateTime());
  EXPECT_TRUE(SameDateTime(SQLStrToDateTime(written), EncodeDateTime(2017, 3, 5, 14, 7, 9, 0)));
}

TEST_P(ChoiceControlSqlTest, NowOfAMonthAndYearPickerIsTheFirstOfTheMonth) {
  TdbDateTimePicker picker(nullptr);
  picker.Now();
  EXPECT_LT(std::abs(picker.DateTime() - ::Now()), 1.0 / SecsPerDay * 5);
  SetPropValue(&picker, "dbKind", TVariant(QStringLiteral("dtkMonthYear")));
  const TDateTime before = ::Now();
  picker.Now();
  EXPECT_EQ(picker.DateTime(), StartOfTheMonth(before));
  EXPECT_EQ(DayOf(picker.DateTime()), 1);
  EXPECT_EQ(TimeOf(picker.DateTime()), 0.0);
}

#ifdef KELVAT_FINNISH_RUN
// The run under LC_ALL=fi_FI.UTF-8 is worth something only if the locale's times really read so.
TEST(ChoiceControlSqlLocale, TheUsersLocaleSeparatesTimesWithAPoint) {
  EXPECT_EQ(TFormatSettings::Create().TimeSeparator, QLatin1Char('.'));
}
#define KELVAT_LOCALE_RUN FinnishUser
#else
#define KELVAT_LOCALE_RUN Locales
#endif

INSTANTIATE_TEST_SUITE_P(KELVAT_LOCALE_RUN, ChoiceControlSqlTest, ::testing::ValuesIn(Locales),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
