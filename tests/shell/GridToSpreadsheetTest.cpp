// The grid-to-spreadsheet action: the workbook it writes, read back by openpyxl as a spreadsheet
// program would read it (cell values and kinds, formats, the grey bordered header, hidden columns
// left out, hostile texts kept as text), the record grid's plain load on SQLite exported as a
// whole, the format masks in workbook terms, and the action around it: the desktop's program
// looked up through a fake xdg-mime on PATH, the opener called with the file, the message when
// there is no program, and quiet ends without a grid.
#include <gtest/gtest.h>

#include "../data/SqlTestDatabase.h"
#include "../support/PeerProcess.h"
#include "data/Lang.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "shell/GridToSpreadsheet.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace kelvat::test;

namespace {

const QString Peer = QStringLiteral(KELVAT_SOURCE_DIR "/tests/shell/workbook_peer.py");
// The MIME type of an .xlsx workbook. The action is expected to ask xdg-mime for the default
// program of exactly this type.
const QString SpreadsheetType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// QApplication keeps referring to argc and argv for as long as it lives, so they are static. An
// application that already exists is reused, since a process may have only one, and the one made
// here is not deleted.
void EnsureApplication() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

// The workbook as openpyxl reads it.
class TWorkbook {
public:
  // Runs the peer script on the file, waits up to 30 seconds and parses the JSON it prints. If the
  // script does not start, or prints no JSON object, FRoot stays empty and Valid() is false. Its
  // error output is kept for the test's failure message, so tests check Valid() before reading
  // cells.
  explicit TWorkbook(const QString& fileName) {
    QProcess peer;
    peer.start(DebianPython(), {Peer, fileName});
    peer.waitForFinished(30000);
    const QByteArray out = peer.readAllStandardOutput();
    FError = QString::fromUtf8(peer.readAllStandardError());
    FRoot = QJsonDocument::fromJson(out).object();
  }
  bool Valid() const { return !FRoot.isEmpty(); }
  QString Error() const { return FError; }
  int Rows() const { return FRoot[QLatin1String("rows")].toInt(); }
  int Columns() const { return FRoot[QLatin1String("columns")].toInt(); }
  QString Get(const char* key) const { return FRoot[QLatin1String(key)].toString(); }
  // A cell by its reference ("B3").
  QJsonObject Cell(const QString& ref) const {
    // Takes a single column letter, so columns A to Z only. "B3" gives column 1 and row 2, which
    // index the script's array of rows and then the cells in that row.
    const int col = ref[0].unicode() - 'A';
    const int row = ref.mid(1).toInt() - 1;
    return FRoot[QLatin1String("cells")].toArray()[row].toArray()[col].toObject();
  }
  QJsonValue Value(const QString& ref) const { return Cell(ref)[QLatin1String("value")]; }
  QString Type(const QString& ref) const { return Cell(ref)[QLatin1String("type")].toString(); }
  QString Format(const QString& ref) const { return Cell(ref)[QLatin1String("format")].toString(); }
  QString Fill(const QString& ref) const { return Cell(ref)[QLatin1String("fill")].toString(); }
  bool Shrink(const QString& ref) const { return Cell(ref)[QLatin1String("shrink")].toBool(); }
  QStringList Borders(const QString& ref) const {
    QStringList sides;
    for (const QJsonValue& side : Cell(ref)[QLatin1String("borders")].toArray()) sides << side.toString();
    return sides;
  }

private:
  QJsonObject FRoot;
  QString FError;
};

// The reverse of TWorkbook::Cell, from indexes that count from 0: Ref(1, 2) is "B3". It too makes
// one letter, so col must stay below 26.
QString Ref(int col, int row) { return QChar(char16_t('A' + col)) + QString::number(row + 1); }

// All four sides are expected to have the same style, so the order in which the script lists them
// does not matter.
const QStringList Thin = {QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"),
                          QStringLiteral("thin")};

// Gives each test its own folder, form and grid, with fixed format settings. PATH, TMPDIR and
// FormatSettings are shared by the whole process, so SetUp saves them before changing them and
// TearDown puts them back. A test that changes other shared state must restore it itself.
class GridToSpreadsheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    SetLanguageFor(false, nullptr, nullptr);
    FSavedFormats = FormatSettings;
    FormatSettings = TFormatSettings::Invariant();
    // In a Delphi date mask the slash stands for DateSeparator, so with the dot set below, dates
    // are expected as day.month.year. The fixed settings keep the expected formats independent of
    // the machine's locale.
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.DateSeparator = QLatin1Char('.');
    ASSERT_TRUE(FDir.isValid());
    FSavedPath = qgetenv("PATH");
    // The run's private folder goes below the test's own, which takes it away afterwards.
    FSavedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FDir.path()));
    FForm.SetName(QStringLiteral("frmAccounts"));
    // The form owns the grid, so the fixture does not delete it. The name matters as well, because
    // the action test finds the grid through the form's FindComponent.
    FGrid = new TdbStringGridEx(&FForm);
    FGrid->SetName(QStringLiteral("grdAccounts"));
  }
  void TearDown() override {
    qputenv("PATH", FSavedPath);
    qputenv("TMPDIR", FSavedTemp);
    FormatSettings = FSavedFormats;
  }

  // An xdg-mime first on PATH that notes its arguments and names desktopFile as the program.
  void FakeDesktop(const QString& desktopFile, int exitCode = 0) {
    const QString bin = FDir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/xdg-mime"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // QString::arg fills only numbered places, so the shell's own %s stays as it is. The two texts
    // are filled in one call and the exit code goes to the remaining %3. The script writes one
    // argument per line to ArgsFile(), and with an empty desktopFile it prints just a blank line.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nprintf '%s\\n' '%2'\nexit %3\n")
                     .arg(ArgsFile(), desktopFile)
                     .arg(exitCode)
                     .toUtf8());
    // Closing writes the buffered text out, which must happen before the action runs the script.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Built from the saved PATH and not the current one, so repeated calls in one test do not pile
    // up, and a PATH set by an earlier case is replaced. The real programs stay reachable behind
    // the fake one.
    qputenv("PATH", QFile::encodeName(bin) + ':' + FSavedPath);
  }
  QString ArgsFile() const { return FDir.filePath(QStringLiteral("xdg-mime-args")); }
  QStringList FakeDesktopArgs() const {
    QFile file(ArgsFile());
    // No file means that the fake xdg-mime was not run, which comes back as an empty list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  template <class Column = TNxCustomColumn>
  Column* AddColumn(TColumnKind kind, const QString& caption) {
    // The cast is unchecked: Column must be the class that Add makes for this kind, as
    // TNxNumberColumn is for ckNumber. The default base class suits tests that need only the
    // common members.
    return static_cast<Column*>(FGrid->Columns()->Add(kind, caption));
  }
  // Adds the hidden, untitled KEY column that stands for the record id. Tests call it after adding
  // their other columns, so the indexes of those do not shift, and exports are expected to leave
  // it out.
  void AddIdColumn() {
    TNxCustomColumn* id = AddColumn(ckText, QString());
    id->FieldName = QStringLiteral("KEY");
    id->SetVisible(false);
  }
  // Calls the writer directly, without the desktop lookup or the opener. The file name is fixed,
  // so a second export in the same test replaces the first; the returned TWorkbook has already
  // read everything it needs.
  TWorkbook Export() {
    const QString file = FDir.filePath(QStringLiteral("grid.xlsx"));
    WriteGridWorkbook(*FGrid, file);
    return TWorkbook(file);
  }

  QTemporaryDir FDir;
  QByteArray FSavedPath, FSavedTemp;
  TFormatSettings FSavedFormats;
  TForm FForm{nullptr};
  TdbStringGridEx* FGrid = nullptr;
};

// ---- the workbook -----------------------------------------------------------------------------

TEST_F(GridToSpreadsheetTest, CellsKeepTheirValuesByTheirColumnsKind) {
  // Grid columns count from 0 in the order they are added, hidden ones included: Secret is 1,
  // Amount 2, Day 3, At 4, Customer 5, No 6 and KEY 7. In the workbook the shown ones close up, so
  // Amount becomes B and No becomes F.
  auto* code = AddColumn(ckText, QStringLiteral("Code"));
  AddColumn(ckText, QStringLiteral("Secret"))->SetVisible(false);
  auto* amount = AddColumn<TNxNumberColumn>(ckNumber, QStringLiteral("Amount"));
  amount->SetFormatMask(QStringLiteral("#,##0.00"));
  // The text before the number goes into the cell's format as a quoted part, giving "$"#,##0.00,
  // while the cell's value stays the bare number 1234.5.
  amount->SetTextBefore(QStringLiteral("$"));
  AddColumn(ckDate, QStringLiteral("Day"));
  AddColumn(ckTime, QStringLiteral("At"));
  auto* customer = AddColumn<TNxListColumn>(ckList, QStringLiteral("Customer"));
  // The grid cells hold an item's position counted from 0, not the number given here: the first
  // row stores 1 and is expected as Bob, the second stores 0 and is expected as Ann.
  customer->AddItem(QStringLiteral("Ann"), 1);
  customer->AddItem(QStringLiteral("Bob"), 2);
  AddColumn(ckIncrement, QStringLiteral("No"));
  AddIdColumn();
  const TDateTime day = EncodeDate(2024, 3, 5);
  // A TDateTime counts days, with the time of day as the fraction, so a date and a time can simply
  // be added. In the same way the 0.5 in the first row is noon, expected as 12:00:00 in D2.
  const TDateTime stamp = day + EncodeTime(13, 45, 10, 0);

  struct TRow {
    TCellValue Code, Amount, Day, At, Customer;
  };
  // Entry r is checked on worksheet row r + 2, because the header takes row 1: the first entry is
  // row 2 and the wholly empty last one is row 9. The integer 1234567890123456 has 16 digits, one
  // more than a spreadsheet number keeps, so B3 is expected as text. The date 0 means no date and
  // must leave C4 empty.
  const TRow rows[] = {
      {TCellValue::Text(QStringLiteral("007")), TCellValue::Float(1234.5), TCellValue::DateTime(day),
       TCellValue::DateTime(0.5), TCellValue::Integer(1)},
      {TCellValue::Text(QStringLiteral("1234567890123456")), TCellValue::Integer(1234567890123456),
       TCellValue::DateTime(stamp), TCellValue(), TCellValue::Integer(0)},
      {TCellValue::Text(QStringLiteral("1-2")), TCellValue::Integer(-7), TCellValue::DateTime(0), TCellValue(),
       TCellValue()},
      {TCellValue::Text(QStringLiteral("=A1+1")), TCellValue::Text(QStringLiteral("n/a")), TCellValue(), TCellValue(),
       TCellValue()},
      {TCellValue::Text(QStringLiteral("+1")), TCellValue(), TCellValue(), TCellValue(), TCellValue()},
      {TCellValue::Text(QStringLiteral("-1")), TCellValue(), TCellValue(), TCellValue(), TCellValue()},
      {TCellValue::Text(QStringLiteral("@SUM(A1:A2)")), TCellValue(), TCellValue(), TCellValue(), TCellValue()},
      {TCellValue(), TCellValue(), TCellValue(), TCellValue(), TCellValue()},
  };
  FGrid->AddRow(int(std::size(rows)));
  for (int r = 0; r < int(std::size(rows)); ++r) {
    // Column 6 is given no value here: the row-number column counts the rows itself, so F2 is 1
    // and F9 is 8. The hidden columns 1 and 7 are filled so that they would show up if they
    // slipped into the workbook.
    FGrid->SetCell(0, r, rows[r].Code);
    FGrid->SetCell(1, r, TCellValue::Text(QStringLiteral("hidden")));
    FGrid->SetCell(2, r, rows[r].Amount);
    FGrid->SetCell(3, r, rows[r].Day);
    FGrid->SetCell(4, r, rows[r].At);
    FGrid->SetCell(5, r, rows[r].Customer);
    FGrid->SetCell(7, r, TCellValue::Text(QString::number(100 + r)));
  }
  // The references below rely on Code being the first column and so becoming A.
  ASSERT_EQ(code->Index(), 0);

  const TWorkbook book = Export();
  ASSERT_TRUE(book.Valid()) << book.Error().toStdString();
  // Eight grid rows and the header make nine.
  EXPECT_EQ(book.Rows(), 9);
  EXPECT_EQ(book.Columns(), 6);  // the hidden column and the id column are left out

  // The separator is quoted, so that a spreadsheet program shows the dot as plain text and does
  // not read it as part of a number format.
  const QString dateFormat = QStringLiteral("dd\".\"mm\".\"yyyy");
  // Type is openpyxl's letter for the kind of cell: s for text, d for a date or time, n for a
  // number. An empty cell also has n, so it is recognised by its null value together with n.
  struct TExpected {
    const char* Ref;
    QJsonValue Value;
    const char* Type;
    QString Format;
  };
  // A column's format goes only to cells that are written as values. A cell that becomes text or
  // stays empty has General even in a formatted column, as B3, B5, B6 and C4 show.
  const TExpected expected[] = {
      {"A1", QStringLiteral("Code"), "s", QStringLiteral("General")},
      {"B1", QStringLiteral("Amount"), "s", QStringLiteral("General")},
      {"C1", QStringLiteral("Day"), "s", QStringLiteral("General")},
      {"D1", QStringLiteral("At"), "s", QStringLiteral("General")},
      {"E1", QStringLiteral("Customer"), "s", QStringLiteral("General")},
      {"F1", QStringLiteral("No"), "s", QStringLiteral("General")},
      // Texts stay the texts they are: no number, date or formula is made of them.
      {"A2", QStringLiteral("007"), "s", QStringLiteral("General")},
      {"A3", QStringLiteral("1234567890123456"), "s", QStringLiteral("General")},
      {"A4", QStringLiteral("1-2"), "s", QStringLiteral("General")},
      {"A5", QStringLiteral("=A1+1"), "s", QStringLiteral("General")},
      {"A6", QStringLiteral("+1"), "s", QStringLiteral("General")},
      {"A7", QStringLiteral("-1"), "s", QStringLiteral("General")},
      {"A8", QStringLiteral("@SUM(A1:A2)"), "s", QStringLiteral("General")},
      {"A9", QJsonValue(), "n", QStringLiteral("General")},
      // Numbers are values in the column's format; one too long for a number keeps its digits.
      {"B2", 1234.5, "n", QStringLiteral("\"$\"#,##0.00")},
      {"B3", QStringLiteral("1234567890123456"), "s", QStringLiteral("General")},
      {"B4", -7, "n", QStringLiteral("\"$\"#,##0.00")},
      {"B5", QStringLiteral("n/a"), "s", QStringLiteral("General")},
      {"B6", QJsonValue(), "n", QStringLiteral("General")},
      // Dates are values in the user's date format; a time of day adds the time; zero shows nothing.
      {"C2", QStringLiteral("2024-03-05T00:00:00"), "d", dateFormat},
      {"C3", QStringLiteral("2024-03-05T13:45:10"), "d", dateFormat + QStringLiteral(" hh:mm:ss")},
      {"C4", QJsonValue(), "n", QStringLiteral("General")},
      {"D2", QStringLiteral("12:00:00"), "d", QStringLiteral("hh:mm:ss")},
      // List columns give the item's text, the row-number column the row's number.
      {"E2", QStringLiteral("Bob"), "s", QStringLiteral("General")},
      {"E3", QStringLiteral("Ann"), "s", QStringLiteral("General")},
      {"E4", QJsonValue(), "n", QStringLiteral("General")},
      {"F2", 1, "n", QStringLiteral("General")},
      {"F9", 8, "n", QStringLiteral("General")},
  };
  for (const TExpected& e : expected) {
    const QString ref = QString::fromLatin1(e.Ref);
    SCOPED_TRACE(e.Ref);
    // On failure the whole cell is printed, so a wrong kind or format can be seen next to the
    // value.
    EXPECT_EQ(book.Value(ref), e.Value) << QJsonDocument(book.Cell(ref)).toJson().toStdString();
    EXPECT_EQ(book.Type(ref), QString::fromLatin1(e.Type));
    EXPECT_EQ(book.Format(ref), e.Format);
  }

  // The header is grey; the whole table is bordered and shrunk to fit; A1 is the current cell.
  for (int c = 0; c < 6; ++c) {
    // The loops take in the empty cells too, such as those of row 9: borders and shrinking belong
    // to the whole rectangle, not just to cells with a value.
    for (int r = 0; r < 9; ++r) {
      const QString ref = Ref(c, r);
      SCOPED_TRACE(ref.toStdString());
      // The colour is written as alpha, red, green and blue: FF is opaque and C8 is 200, so this
      // is a light grey. Below the header no fill is expected, which reads as an empty string.
      EXPECT_EQ(book.Fill(ref), r == 0 ? QStringLiteral("FFC8C8C8") : QString());
      EXPECT_EQ(book.Borders(ref), Thin);
      EXPECT_TRUE(book.Shrink(ref));
    }
  }
  EXPECT_EQ(book.Get("active"), QStringLiteral("A1"));
  EXPECT_EQ(book.Get("selection"), QStringLiteral("A1"));
}

TEST_F(GridToSpreadsheetTest, EmptyGridGivesTheGreyBorderedHeaderAlone) {
  AddColumn(ckText, QStringLiteral("Name"));
  // The line break in the caption must survive within one header cell, without starting a second
  // row.
  AddColumn(ckNumber, QStringLiteral("Two\nlines"));
  AddIdColumn();
  const TWorkbook book = Export();
  ASSERT_TRUE(book.Valid()) << book.Error().toStdString();
  EXPECT_EQ(book.Rows(), 1);
  EXPECT_EQ(book.Columns(), 2);
  EXPECT_EQ(book.Value(QStringLiteral("A1")), QJsonValue(QStringLiteral("Name")));
  EXPECT_EQ(book.Value(QStringLiteral("B1")), QJsonValue(QStringLiteral("Two\nlines")));
  for (const QString ref : {QStringLiteral("A1"), QStringLiteral("B1")}) {
    EXPECT_EQ(book.Fill(ref), QStringLiteral("FFC8C8C8"));
    EXPECT_EQ(book.Borders(ref), Thin);
  }
}

TEST_F(GridToSpreadsheetTest, RecordGridLoadedFromItsStatementExportsItsShownColumns) {
  KELVAT_OPEN_SQL_DATABASE(db, false);
  db.Connection().Execute(QStringLiteral(
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, code TEXT, account TEXT, note TEXT, amount REAL, qty INTEGER, "
      "card INTEGER)"));
  // Account numbers are text and must keep their leading zeros. The card number is stored as an
  // integer, but its 16 digits are too many for a spreadsheet number, so F2 is expected as text,
  // while the quantity 3 stays a number. The NULL amount must give an empty cell and not zero.
  db.Connection().Execute(
      QStringLiteral("INSERT INTO accounts VALUES (41, '007', '4000123412341234', '1-2', 12.5, 3, 5500987698769876), "
                     "(42, 'B', '0000000000000001', '=HYPERLINK(\"http://x\")', NULL, NULL, NULL)"));
  // The order fixes record 41 on worksheet row 2 and record 42 on row 3. The id is used only for
  // sorting and is not among the six selected fields, hence the six columns expected below.
  FGrid->FSQL = QStringLiteral("SELECT code, account, note, amount, qty, card FROM accounts ORDER BY id");
  FGrid->dbSQLExecute();
  ASSERT_EQ(FGrid->RowCount(), 2);

  const TWorkbook book = Export();
  ASSERT_TRUE(book.Valid()) << book.Error().toStdString();
  EXPECT_EQ(book.Columns(), 6);  // never the record id
  // A default QJsonValue is null, which stands for an empty cell.
  const QJsonValue none;
  const QList<QPair<const char*, QJsonValue>> expected = {
      {"A1", QStringLiteral("code")},
      {"E1", QStringLiteral("qty")},
      {"A2", QStringLiteral("007")},
      {"B2", QStringLiteral("4000123412341234")},
      {"C2", QStringLiteral("1-2")},
      {"D2", 12.5},
      {"E2", 3},
      {"B3", QStringLiteral("0000000000000001")},
      {"C3", QStringLiteral("=HYPERLINK(\"http://x\")")},
      {"D3", none},
      {"F2", QStringLiteral("5500987698769876")},
  };
  for (const auto& [ref, value] : expected) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(book.Value(QString::fromLatin1(ref)), value);
  }
  // The value alone does not settle this, since openpyxl can also give a formula's own text as its
  // value. A formula would have kind f, so s shows that the cell holds plain text.
  EXPECT_EQ(book.Type(QStringLiteral("C3")), QStringLiteral("s"));
  EXPECT_EQ(book.Type(QStringLiteral("D2")), QStringLiteral("n"));
}

TEST_F(GridToSpreadsheetTest, FormatMasksInWorkbookTerms) {
  struct TNumberCase {
    const char* Mask;
    const char* Before;
    const char* After;
    const char* Expected;
  };
  // Before and After are put around each section of the mask. For "0.00;(0.00)" with $ and USD,
  // the positive section becomes "$"0.00 "USD", and in the negative one the $ and the bracket join
  // into a single quoted part, "$(". Spaces stay outside the quotes. A quote mark within a text
  // cannot be quoted, so a"b is split into "a", an escaped quote and "b". An empty mask stays
  // empty by itself, but needs General once a text is added.
  const TNumberCase numbers[] = {
      {"", "", "", ""},
      {"#,##0.00", "", "", "#,##0.00"},
      {"0.000E+00", "", "", "0.000E+00"},
      {"", "", " kg", "General \"kg\""},
      {"0.00;(0.00)", "$", " USD", "\"$\"0.00 \"USD\";\"$(\"0.00\")\" \"USD\""},
      {"0'%'", "", "", "0\"%\""},  // a percent sign is text, not a hundredfold
      {"0 \"pcs\"", "", "", "0 \"pcs\""},
      {"#", "a\"b", "", "\"a\"\\\"\"b\"#"},
  };
  for (const TNumberCase& c : numbers) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(
        NumberMaskToWorkbookFormat(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Before), QString::fromUtf8(c.After)),
        QString::fromUtf8(c.Expected));
  }
  struct TDateCase {
    const char* Mask;
    const char* Expected;
  };
  // Minutes are nn in the grid's masks but mm in a workbook, and an mm that follows the hour also
  // means minutes, as in "h:mm am/pm". Milliseconds change from zzz to 000. The masks ddddd and c
  // are shorthands that take their parts from FormatSettings: the short date, and the short date
  // followed by the long time.
  const TDateCase dates[] = {
      {"dd/mm/yyyy hh:nn", "dd\".\"mm\".\"yyyy hh:mm"},
      {"yyyy-mm-dd", "yyyy-mm-dd"},
      {"hh:nn:ss.zzz", "hh:mm:ss.000"},
      {"h:mm am/pm", "h:mm AM/PM"},
      {"d mmmm yy", "d mmmm yy"},
      {"'Day' d, dddd", "\"Day\" d\",\" dddd"},
      {"ddddd", "dd\".\"mm\".\"yyyy"},
      {"c", "dd\".\"mm\".\"yyyy hh:mm:ss"},
  };
  for (const TDateCase& c : dates) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(DateMaskToWorkbookFormat(QString::fromUtf8(c.Mask)), QString::fromUtf8(c.Expected));
  }
}

// ---- the action -------------------------------------------------------------------------------

TEST_F(GridToSpreadsheetTest, ActionOpensTheWrittenWorkbookWithTheDesktop) {
  FakeDesktop(QStringLiteral("calc.desktop"));
  AddColumn(ckText, QStringLiteral("Code"));
  AddIdColumn();
  FGrid->AddRow();
  FGrid->SetCell(0, 0, TCellValue::Text(QStringLiteral("=1+1")));
  // Records what the action asks of the user interface, so the test can check the message and open
  // calls, and lets the test choose the answer to the open call further down.
  TScopedRecorder ui;

  EXPECT_TRUE(GridToSpreadsheet(&FForm, FForm.FindComponent(QStringLiteral("grdAccounts"))));
  // The lookup must be exactly "xdg-mime query default" with the workbook type; the fake script
  // noted one argument per line.
  EXPECT_EQ(FakeDesktopArgs(), (QStringList{QStringLiteral("query"), QStringLiteral("default"), SpreadsheetType}));
  EXPECT_TRUE(ui->Messages().isEmpty());
  const QList<TUICall> opened = ui->CallsOf(QStringLiteral("OpenDocument"));
  ASSERT_EQ(opened.size(), 1);
  const QFileInfo file(opened[0].Text);
  EXPECT_EQ(file.absolutePath(), PrivateTempFolder());
  // TMPDIR points to the test's folder, so the private folder must lie directly in it.
  EXPECT_EQ(QFileInfo(PrivateTempFolder()).absolutePath(), QFileInfo(FDir.path()).absoluteFilePath());
  EXPECT_EQ(file.suffix(), QStringLiteral("xlsx"));
  const TWorkbook book(file.absoluteFilePath());
  ASSERT_TRUE(book.Valid()) << book.Error().toStdString();
  // Reads the very file that was handed to the opener, so it is known to be complete by the time
  // it is opened.
  EXPECT_EQ(book.Value(QStringLiteral("A2")), QJsonValue(QStringLiteral("=1+1")));

  // A desktop that cannot open the file is an error the user sees, not a silent success.
  ui->AnswerOpenDocument(false);
  // The lookup still finds a program here, so it is the refused opening that raises the error. A
  // missing program gives a message and false instead, as the next test checks.
  EXPECT_THROW(GridToSpreadsheet(&FForm, FGrid), EFOpenError);
}

TEST_F(GridToSpreadsheetTest, WithoutAProgramForSpreadsheetsTheUserIsTold) {
  // The grid needs a shown column, because without one the action ends with no message at all.
  AddColumn(ckText, QStringLiteral("Code"));
  struct TCase {
    const char* Name;
    std::function<void()> Desktop;
  };
  // Three ways for the lookup to find nothing. The first prints a blank name. The second prints a
  // usable name but exits with 5, so the exit code must count as well. The third points PATH at a
  // folder that is not created, so xdg-mime cannot be found. Each change is kept in a function and
  // made only when its turn comes, since they all set the same PATH.
  const TCase cases[] = {
      {"no default program", [&] { FakeDesktop(QString()); }},
      {"xdg-mime fails", [&] { FakeDesktop(QStringLiteral("calc.desktop"), 5); }},
      {"no xdg-mime", [&] { qputenv("PATH", QFile::encodeName(FDir.filePath(QStringLiteral("empty")))); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Desktop();
    // A new recorder for each case keeps the count of messages at one.
    TScopedRecorder ui;
    EXPECT_FALSE(GridToSpreadsheet(&FForm, FGrid));
    const QList<TUICall> shown = ui->CallsOf(QStringLiteral("MessageDlg"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Text, QStringLiteral("Your computer does not have Excel"));
    EXPECT_EQ(shown[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(shown[0].Icon, TMsgDlgType::mtInformation);
    EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(shown[0].Owner, &FForm);
    EXPECT_TRUE(ui->CallsOf(QStringLiteral("OpenDocument")).isEmpty());
  }
}

TEST_F(GridToSpreadsheetTest, WithoutAGridToExportTheActionEndsQuietly) {
  // A program is available, so a false result below can come only from the control that was
  // passed.
  FakeDesktop(QStringLiteral("calc.desktop"));
  auto* panel = new TPanel(&FForm);
  panel->SetName(QStringLiteral("pnlTotals"));
  TdbStringGridEx noShownColumn(&FForm);
  noShownColumn.Columns()->Add(ckText)->SetVisible(false);
  struct TCase {
    const char* Name;
    TComponent* Control;
  };
  // FindComponent gives null for an unknown name, so the first case passes a null control. FGrid
  // has had no column added in this test, while the last grid has one that is hidden; both leave
  // nothing to export.
  const TCase cases[] = {
      {"no such control", FForm.FindComponent(QStringLiteral("grdMissing"))},
      {"not a grid", panel},
      {"no columns", FGrid},
      {"no shown column", &noShownColumn},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScopedRecorder ui;
    EXPECT_FALSE(GridToSpreadsheet(&FForm, c.Control));
    // Stricter than looking for messages: no recorded call of any kind is allowed, so neither a
    // dialog nor an opened file.
    EXPECT_TRUE(ui->Calls().isEmpty());
  }
}

}  // namespace
