// The data-bound edit: its key filter, its paste filter on every path into the widget, the
// currency display, Value, the SQL literal in both dialects, the empty test of masked edits, and
// the forms.xml rows of the edit.
#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "forms/TAForm.h"
#include "forms/TdbEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/UserInterface.h"
#include "platform/vcl/WidgetBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>

namespace {

// A key press and release as the window system delivers them to the focused widget.
void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  // sendEvent handles the event before it returns, so events on the stack live long enough. A key
  // with no text, such as Shift+Insert, arrives with an empty string.
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Qt's key codes for letters are the upper-case ones, so 'a' goes out as key 0x41 with the text
// "a". Digits and '/' have no case and stay as they are.
void KeyClicks(QWidget* widget, const char* text) {
  for (const char* p = text; *p; ++p)
    KeyClick(widget, QChar(*p).toUpper().unicode(), Qt::NoModifier, QString(QChar(*p)));
}

// In a mouse event the held buttons are the state after the event, so the press lists the middle
// button and the release lists none.
void MiddleClick(QWidget* widget) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, {});
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::MiddleButton, {}, {});
  QApplication::sendEvent(widget, &release);
}

class EditControls : public ::testing::Test {
protected:
  // QApplication keeps a reference to argc and to the argv array, so all three are static and
  // outlive this call. Qt allows one application object per process, hence the qApp check, and the
  // object stays for the later suites.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "edit_controls_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  // FormatSettings is global and the tests below overwrite its separators. It is saved first, then
  // set to a point and a comma, so the machine's locale has no influence on the expected texts.
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    FormatSettings.ThousandSeparator = QLatin1Char(',');
    Form = std::make_unique<TAForm>(nullptr);
  }
  // The form goes first, while Documents still holds the parsed XML its controls were made from.
  // After that the global separators and the dialect are put back, so no test depends on the one
  // before it.
  void TearDown() override {
    Form.reset();
    FormatSettings = FSaved;
    SetDialect(false);
  }

  // Makes an edit the way a form is loaded: the element's name finds the grammar, the grammar's
  // class creates the control with the form as owner, and Apply sets the attributes. The cast is
  // unchecked, so the element must be one whose grammar creates a TdbEdit. Null comes back, with a
  // failure recorded, when the name has no grammar.
  TdbEdit* Load(const char* xml) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml));
    const pugi::xml_node element = doc->first_child();
    const TControlGrammar* grammar = FindControlGrammar(QString::fromUtf8(element.name()));
    EXPECT_NE(grammar, nullptr);
    if (!grammar) return nullptr;
    auto* edit = static_cast<TdbEdit*>(grammar->ClassInfo().Create(Form.get()));
    grammar->Apply(edit, Form.get(), element);
    // A pugi node is only a handle into its document, so the document is kept until the test ends.
    Documents.push_back(std::move(doc));
    return edit;
  }

  // Types key as the class library does: the key filter, then the character into the text.
  static void Type(TdbEdit& edit, QChar key) {
    const QChar result = edit.DoKeyPress(key);
    if (result.isNull() || result.unicode() < 32) return;
    QString text = edit.Text();
    text.insert(edit.SelStart(), result);
    const int caret = edit.SelStart() + 1;
    edit.SetText(text);
    edit.SetSelStart(caret);
  }

  // The global settings as they were before the test, written back by TearDown.
  TFormatSettings FSaved;
  std::unique_ptr<TAForm> Form;
  // Owns every document parsed by Load. The members are destroyed after TearDown has run, so the
  // form is gone before these are.
  std::vector<std::unique_ptr<pugi::xml_document>> Documents;
};

// DoKeyPress returns the key to insert, which may differ from the one pressed: with ',' as the
// decimal separator, '.' comes back as ','. A null character means the key is swallowed. The
// decision depends on the text and the caret as well as the key, so a row gives all three.
TEST_F(EditControls, KeyFilter) {
  const struct {
    bool Currency, NumbersOnly;
    QChar Separator;
    const char* Text;
    // Matters for the sign: '-' passes at 0 in "12" but not at 1.
    int Caret;
    QChar Key;
    QChar Expected;  // null: swallowed
  } cases[] = {
      {true, false, '.', "12", 2, '5', '5'},
      {true, false, '.', "12", 2, QChar(3), QChar(3)},    // Ctrl+C
      {true, false, '.', "12", 2, QChar(8), QChar(8)},    // Backspace
      {true, false, '.', "12", 2, QChar(22), QChar(22)},  // Ctrl+V
      {true, false, '.', "12", 2, QChar(26), QChar(26)},  // Ctrl+Z
      {true, false, '.', "12", 2, QChar(24), QChar()},    // Ctrl+X
      {true, false, '.', "12", 2, QChar(1), QChar()},     // Ctrl+A
      {true, false, '.', "12", 2, 'a', QChar()},
      {true, false, '.', "12", 2, ' ', QChar()},
      {true, false, ',', "12", 2, '.', ','},  // either separator key gives the decimal one
      {true, false, '.', "12", 2, ',', '.'},
      {true, false, ',', "1,2", 3, ',', QChar()},  // a second separator
      {true, false, ',', "1,2", 3, '.', QChar()},
      {false, true, '.', "", 0, '-', '-'},
      {false, true, '.', "12", 0, '-', '-'},
      {false, true, '.', "12", 1, '-', QChar()},   // not at the start
      {false, true, '.', "-12", 0, '-', QChar()},  // a second sign
      {false, true, '.', "12", 2, 'x', QChar()},
      {false, false, '.', "12", 2, 'x', 'x'},  // a plain edit takes any key
      {false, false, '.', "12", 2, ',', ','},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " key " << int(c.Key.unicode()) << " separator "
                                    << char(c.Separator.unicode()));
    FormatSettings.DecimalSeparator = c.Separator;
    // The two separators must differ, so grouping takes whichever of the two characters the
    // decimal separator leaves free.
    FormatSettings.ThousandSeparator = c.Separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    TdbEdit edit(nullptr);
    edit.SetText(QString::fromLatin1(c.Text));
    edit.SetdbCurrency(c.Currency);
    edit.SetNumbersOnly(c.NumbersOnly);
    // The text is set again after the flags, so that the key meets exactly the row's text whatever
    // the flags did to it. The caret comes last because it refers to this final text.
    edit.SetText(QString::fromLatin1(c.Text));
    edit.SetSelStart(c.Caret);
    EXPECT_EQ(edit.DoKeyPress(c.Key), c.Expected);
  }
}

// The results are those of filtering the merged text and not the clipboard alone. "-7" pasted into
// "15" at 1 would give "1-75"; the sign is not at the start, so "175" remains. Pasted at 0 it
// gives "-715", where the sign may stay. "9" before "-15" pushes the old sign off the start, which
// leaves "915".
TEST_F(EditControls, PasteFilter) {
  const struct {
    bool Currency;
    QChar Separator;
    const char* Text;
    int SelStart, SelLength;
    const char* Clipboard;
    const char* Expected;
    // The caret ends behind what survived of the paste, not behind the raw clipboard length.
    // "2.25" pasted at 3 into "1.5" loses its point, so the caret lands at 3 + 3 = 6. An added
    // zero counts too: ".5" becomes "0.5" with the caret at 3.
    int Caret;
  } cases[] = {
      {true, '.', "", 0, 0, "1.234,5", "1.2345", 6},  // commas turned into points, the first kept
      {true, ',', "", 0, 0, "1.234,5", "1,2345", 6},
      {true, '.', "15", 1, 0, "-7", "175", 2},  // a sign inside the text is dropped
      {true, '.', "15", 0, 0, "-7", "-715", 2},
      {true, '.', "-15", 0, 0, "9", "915", 1},               // at the start the text's own sign goes
      {true, '.', "1.5", 3, 0, "2.25", "1.5225", 6},         // the text has its separator already
      {true, '.', "", 0, 0, ".5", "0.5", 3},                 // a leading separator gets its zero
      {true, '.', "12", 2, 0, "$ 1,000 USD", "121.000", 7},  // grouping reads as a separator
      {true, '.', "12345", 1, 3, "9", "195", 2},             // the selection is replaced
      {true, '.', "12", 2, 0, "abc", "12", 2},
      {false, '.', "", 0, 0, "12a3", "123", 3},  // numbers-only filters pastes too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " + " << c.Clipboard);
    FormatSettings.DecimalSeparator = c.Separator;
    FormatSettings.ThousandSeparator = c.Separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // One row needs the currency filter and the others differ only in the flag, so the element is
    // chosen by it; both kinds run through the same steps.
    auto* edit = Load(c.Currency ? "<TdbEdit Width='200' Height='22' dbCurrency='1'/>"
                                 : "<TdbEdit Width='200' Height='22' NumbersOnly='1'/>");
    Form->Show();
    // The paste below acts on the Qt widget directly, so the filter has to work without any key
    // event reaching the control.
    auto* widget = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(widget, nullptr);
    edit->SetText(QString::fromLatin1(c.Text));
    widget->setSelection(c.SelStart, c.SelLength);
    // A row with no selected characters describes just an insertion point.
    if (c.SelLength == 0) widget->setCursorPosition(c.SelStart);
    QApplication::clipboard()->setText(QString::fromLatin1(c.Clipboard));
    widget->paste();  // the context menu's and Shift+Insert's path
    // The control and its widget are both compared, since a filter that corrected only one of them
    // would leave the user seeing a different text from the one that is stored.
    EXPECT_EQ(edit->Text(), QString::fromLatin1(c.Expected));
    EXPECT_EQ(widget->text(), QString::fromLatin1(c.Expected));
    EXPECT_EQ(widget->cursorPosition(), c.Caret);
    // All rows share one form, so each edit is removed before the next row loads its own.
    delete edit;
  }
}

TEST_F(EditControls, ClipboardPastesThroughKeysAndTheMiddleButton) {
  auto* numbers = Load("<TdbEdit Width='200' Height='22' NumbersOnly='1'/>");
  auto* money = Load("<TdbEdit Top='30' Width='200' Height='22' dbCurrency='1' dbPrefix='$'/>");
  Form->Show();
  // Qt gives keyboard focus only inside the active window, and the focus changes below depend on
  // it.
  QApplication::setActiveWindow(WidgetOf(Form.get()));
  auto* numbersWidget = qobject_cast<QLineEdit*>(WidgetOf(numbers));
  auto* moneyWidget = qobject_cast<QLineEdit*>(WidgetOf(money));
  QApplication::clipboard()->setText(QStringLiteral("4x2.5y"));
  numbers->SetFocus();
  // Ctrl+V carries character 22 as its text, the same code the key filter lets through. The
  // clipboard's "4x2.5y" loses its letters and gives "42.5".
  KeyClick(numbersWidget, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(numbers->Text(), "42.5");
  // Shift+Insert has no character, so it reaches the paste without passing a key code to the
  // filter. The caret stands behind "42.5", and the second "42.5" adds only "425" because the text
  // already has a separator.
  KeyClick(numbersWidget, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(numbers->Text(), "42.5425");  // the second separator goes
  EXPECT_EQ(numbers->sqlValue(), "42.5425");
  money->SetFocus();
  QApplication::clipboard()->setText(QStringLiteral("$1234.5"));
  // The clipboard text includes the '$' that is also this edit's prefix. It is filtered out, and
  // while the edit has the focus the prefix is not shown, so only the number remains.
  KeyClick(moneyWidget, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(money->Text(), "1234.5");
  // Only some window systems, X11 among them, have a separate selection clipboard for the middle
  // button to paste from.
  if (QApplication::clipboard()->supportsSelection()) {
    QApplication::clipboard()->setText(QStringLiteral("9z"), QClipboard::Selection);
    MiddleClick(moneyWidget);
    EXPECT_FALSE(money->Text().contains('z'));
  }
  numbers->SetFocus();
  EXPECT_EQ(money->Text().toStdString(), "$1234.50");  // formatted again on leaving
}

// The mask has three parts split by semicolons: the pattern, whether literals stay in the text (1
// means they do), and the character that shows a blank.
TEST_F(EditControls, TypingIntoAMaskedEdit) {
  auto* edit = Load("<TdbEdit Width='200' Height='22' dbEditMask='!99/99/9999;1;_'/>");
  Form->Show();
  auto* widget = qobject_cast<QLineEdit*>(WidgetOf(edit));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(edit->EmptyEditMask(), "__/__/____");
  // Although the text holds slashes and underscores, an edit with nothing typed counts as empty
  // and gives NULL, not a quoted '__/__/____'.
  EXPECT_TRUE(edit->IsEmpty());
  EXPECT_EQ(edit->sqlValue(), "NULL");
  edit->SetFocus();
  widget->setCursorPosition(0);
  // Nine keys for eight places: the 'a' does not fit a digit place and is dropped without moving
  // the caret, and the slashes are stepped over without being typed.
  KeyClicks(widget, "05a032017");
  EXPECT_EQ(edit->Text(), "05/03/2017");
  EXPECT_FALSE(edit->IsEmpty());
  // The text goes into the literal as shown, slashes included; the edit does not rewrite it as an
  // SQL date.
  EXPECT_EQ(edit->sqlValue(), "'05/03/2017'");
}

// A row runs a number through the display and back. 1234.5 with accuracy 2, grouping, "$" and "
// USD" shows as "$1,234.50 USD"; the filter takes prefix, suffix and grouping off and leaves
// "1234.50".
TEST_F(EditControls, CurrencyDisplay) {
  const struct {
    int Accuracy;
    bool Thousands;
    const char* Prefix;
    const char* Suffix;
    double Value;
    const char* Formatted;
    const char* Bare;
  } cases[] = {
      {2, true, "$", " USD", 1234.5, "$1,234.50 USD", "1234.50"},
      {2, false, "$", " USD", 1234.5, "$1234.50 USD", "1234.50"},
      {0, true, "", "", 1234567.0, "1,234,567", "1234567"},
      {3, false, "", " kg", -2.5, "-2.500 kg", "-2.500"},
      {2, true, "EUR ", "", 0.5, "EUR 0.50", "0.50"},
      {1, false, "", "", 999.96, "1000.0", "1000.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Formatted);
    TdbEdit edit(nullptr);
    edit.SetdbCurrency(true);
    edit.SetdbAccuracy(c.Accuracy);
    edit.SetdbThousandSeparator(c.Thousands);
    edit.SetdbPrefix(QString::fromLatin1(c.Prefix));
    edit.SetdbSuffix(QString::fromLatin1(c.Suffix));
    // The number goes in after all settings, so the text is formatted with the complete set.
    edit.SetValue(c.Value);
    EXPECT_EQ(edit.Text(), QString::fromLatin1(c.Formatted));
    EXPECT_EQ(edit.NumberFilter(edit.Text(), false, false), QString::fromLatin1(c.Bare));
    // Value is read back from the displayed text, so it has the display's precision: 999.96 at one
    // decimal shows "1000.0" and then reads as 1000, not 999.96.
    EXPECT_DOUBLE_EQ(edit.Value(), QString::fromLatin1(c.Bare).toDouble());
    EXPECT_EQ(edit.dbPrefix(), QString::fromLatin1(c.Prefix));
    EXPECT_EQ(edit.dbSuffix(), QString::fromLatin1(c.Suffix));
  }
  // An empty currency edit stays empty on Refresh instead of turning into a formatted zero. Value
  // cannot tell empty from zero, as both give 0; sqlValue can, since it gives NULL.
  TdbEdit empty(nullptr);
  empty.SetdbCurrency(true);
  empty.Refresh();
  EXPECT_EQ(empty.Text(), "");
  EXPECT_EQ(empty.Value(), 0);
  EXPECT_EQ(empty.sqlValue(), "NULL");
}

TEST_F(EditControls, FocusShowsTheBareNumber) {
  auto* edit = Load(
      "<TdbEdit Width='200' Height='22' dbCurrency='1' dbThousandSeparator='1' dbPrefix='$' "
      "dbSuffix=' USD'/>");
  // A second edit is needed so that the focus has somewhere to go when it leaves the first.
  auto* other = Load("<TdbEdit Top='30' Width='200' Height='22'/>");
  Form->Show();
  QApplication::setActiveWindow(WidgetOf(Form.get()));
  // The focus is put elsewhere first, so that SetValue finds the edit unfocused and shows the full
  // format.
  other->SetFocus();
  edit->SetValue(1234.5);
  EXPECT_EQ(edit->Text(), "$1,234.50 USD");
  edit->SetFocus();
  // Entering removes prefix, suffix and grouping but keeps the fixed decimals. The SQL literal is
  // made from the number, not the text, so it has no trailing zero.
  EXPECT_EQ(edit->Text().toStdString(), "1234.50");
  EXPECT_EQ(edit->sqlValue(), "1234.5");
  other->SetFocus();
  EXPECT_EQ(edit->Text(), "$1,234.50 USD");
  // Entering and leaving must not turn an empty edit into a zero, which would make a value out of
  // none.
  edit->SetText("");
  edit->SetFocus();
  other->SetFocus();
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditControls, OneDecimalSeparatorForKeysFormatAndValue) {
  TdbEdit edit(nullptr);
  edit.SetdbCurrency(true);
  edit.SetValue(1234.5);
  EXPECT_EQ(edit.Text(), "1234.50");
  // The setter changes the global separator and also rewrites this edit's text: "1234.50" becomes
  // "1234,50" with the same Value. The SQL literal keeps its point, as SQL requires.
  edit.SetDecimalSeparator(',');
  EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
  EXPECT_EQ(edit.DecimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(edit.Text(), "1234,50");
  EXPECT_DOUBLE_EQ(edit.Value(), 1234.5);
  EXPECT_EQ(edit.sqlValue(), "1234.5");
  // Another edit made before the change, and a change made elsewhere, follow the same separator.
  TdbEdit later(nullptr);
  later.SetNumbersOnly(true);
  later.SetText("7");
  later.SetSelStart(1);
  // This edit never had a separator set on it, yet '.' turns into ',' because the filter reads the
  // global setting.
  EXPECT_EQ(later.DoKeyPress('.'), QLatin1Char(','));
  // Written straight to the global settings, past any edit. The edit reports the new separator all
  // the same, so it holds no copy of its own.
  FormatSettings.DecimalSeparator = QLatin1Char('.');
  FormatSettings.ThousandSeparator = QLatin1Char(',');
  EXPECT_EQ(edit.DecimalSeparator(), QLatin1Char('.'));
  edit.SetText("1234.50");
  EXPECT_DOUBLE_EQ(edit.Value(), 1234.5);
  // Grouping never takes the decimal separator's character.
  edit.SetdbThousandSeparator(true);
  // The comma is the grouping character at this point, so taking it for decimals forces grouping
  // onto the point. Otherwise 1234.5 would show as "1,234,50" and could not be read back.
  edit.SetDecimalSeparator(',');
  EXPECT_EQ(edit.Text(), "1.234,50");
  EXPECT_DOUBLE_EQ(edit.Value(), 1234.5);
  // Only "," and "." on a currency edit change it.
  edit.SetDecimalSeparator(';');
  EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
  // This edit has only NumbersOnly set and not dbCurrency, so even a valid separator is ignored.
  later.SetDecimalSeparator('.');
  EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
}

TEST_F(EditControls, SqlValue) {
  const struct {
    bool Currency, NumbersOnly;
    QChar Separator;
    const char* Text;
    // MySQL by default reads a backslash in a string as an escape, so it is doubled along with the
    // quote: a\' becomes a\\''. Left single, it would escape the first of the two quotes and the
    // second would end the string early. SQLite gives the backslash no meaning, so there only the
    // quote is doubled.
    const char* MySQL;
    const char* SQLite;
  } cases[] = {
      {false, false, '.', "", "NULL", "NULL"},
      {false, false, '.', "O'Brien", "'O''Brien'", "'O''Brien'"},
      {false, false, '.', "a\\'; DROP TABLE t; --", "'a\\\\''; DROP TABLE t; --'", "'a\\''; DROP TABLE t; --'"},
      {false, true, '.', "1234.5", "1234.5", "1234.5"},
      {false, true, ',', "1234,5", "1234.5", "1234.5"},
      {false, true, '.', "-", "NULL", "NULL"},  // still no number: no silent 0
      {false, true, '.', "12a", "NULL", "NULL"},
      {true, false, ',', "1.234,50 EUR", "1234.5", "1234.5"},
      {true, false, '.', "-", "NULL", "NULL"},
  };
  // In number edits the whole text must be a number: "12a" gives NULL and not 12. For "1.234,50
  // EUR" with a decimal comma, the suffix and the grouping point go, the comma becomes a point,
  // and 1234.5 results.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    FormatSettings.DecimalSeparator = c.Separator;
    FormatSettings.ThousandSeparator = c.Separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // The flag goes on while the edit is empty, so the text below stands as written.
    TdbEdit edit(nullptr);
    edit.SetNumbersOnly(c.NumbersOnly);
    edit.SetdbCurrency(c.Currency);
    edit.SetdbSuffix(QStringLiteral(" EUR"));
    edit.SetText(QString::fromLatin1(c.Text));
    // The same edit is asked under both dialects, so the literal must be built for the current
    // dialect at each call.
    for (bool mysql : {true, false}) {
      SetDialect(mysql);
      EXPECT_EQ(edit.sqlValue().toStdString(), mysql ? c.MySQL : c.SQLite) << mysql;
    }
  }
}

// Empty means that nothing was typed, whatever the mask shows. The middle part of the mask decides
// whether literals belong to the text, so the row with 0 puts in bare digits, "05032017", and the
// one with 1 the slashes too.
TEST_F(EditControls, IsEmptyAgainstTheEmptyMask) {
  const struct {
    const char* Mask;
    const char* Typed;  // the text put in after loading; null for none
    bool Empty;
  } cases[] = {
      {"", nullptr, true},
      {"", "x", false},
      {"!99/99/9999;1;_", nullptr, true},
      {"!99/99/9999;1;_", "05/03/2017", false},
      {"!99/99/9999;0;_", nullptr, true},
      {"!99/99/9999;0;_", "05032017", false},
      {"(999) 999-9999", nullptr, true},  // no second part: literals stay
      {"(999) 999-9999", "5551234567", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    // The mask goes into a single-quoted attribute unescaped, so a new row's mask must not contain
    // a single quote, '&' or '<'.
    const QString xml = QStringLiteral("<TdbEdit dbEditMask='%1'/>").arg(QString::fromLatin1(c.Mask));
    auto* edit = Load(xml.toUtf8().constData());
    if (c.Typed) edit->SetText(QString::fromLatin1(c.Typed));
    EXPECT_EQ(edit->IsEmpty(), c.Empty) << edit->EditText().toStdString();
    // Only the empty rows have their literal checked.
    if (c.Empty) {
      EXPECT_EQ(edit->sqlValue(), "NULL");
    }
  }
}

TEST_F(EditControls, AttributeRows) {
  // An element without attributes shows the defaults that loading gives, which need not be the
  // constructor's.
  auto* absent = Load("<TdbEdit/>");
  EXPECT_EQ(absent->Parent(), Form.get());
  EXPECT_FALSE(absent->ReadOnly());
  EXPECT_FALSE(absent->NumbersOnly());
  EXPECT_FALSE(absent->dbCurrency());
  EXPECT_EQ(absent->dbAccuracy(), 2);
  EXPECT_EQ(absent->dbFilter(), "=");  // the constructor's is empty
  EXPECT_TRUE(absent->AutoSelect());
  EXPECT_EQ(absent->CharCase(), ecNormal);
  EXPECT_EQ(absent->MaxLength(), 0);
  EXPECT_TRUE(absent->PasswordChar().isNull());
  EXPECT_EQ(absent->EditMask(), "");
  EXPECT_EQ(absent->EmptyEditMask(), "");
  EXPECT_EQ(GetPropText(absent, "AutoSize"), "True");
  EXPECT_EQ(absent->Alignment(), taLeftJustify);

  auto* edit = Load(R"(<TdbEdit Name="edPrice" Left="4" Top="5" Width="120" Height="21" dbAnchors="2222"
      ReadOnly="1" NumbersOnly="true" dbCurrency="1" dbAccuracy="3" dbPrefix="$" dbSuffix=" USD"
      dbThousandSeparator="1" dbDefaultValue="10" dbIncremSearch="btnFind" dbFilter="(=" dbTable="items"
      dbField="price" AutoSelect="0" AutoSize="0" CharCase="ecUpperCase" MaxLength="12" PasswordChar="*#"
      TextHint="price" Text="1234.5" dbOnChange="PriceChange" dbOnMouseUp="PriceUp" dbOnAfterClick="NotRead"/>)");
  EXPECT_EQ(edit->Name(), "edPrice");
  EXPECT_EQ(edit->BoundsRect(), QRect(4, 5, 120, 21));
  EXPECT_EQ(edit->Anchors(), akAll);
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_TRUE(edit->NumbersOnly());
  EXPECT_TRUE(edit->dbCurrency());
  // The element has no attribute for alignment: right alignment follows from the number settings,
  // while the bare edit above is left-aligned.
  EXPECT_EQ(edit->Alignment(), taRightJustify);
  EXPECT_EQ(edit->dbAccuracy(), 3);
  EXPECT_EQ(edit->dbPrefix(), "$");
  EXPECT_EQ(edit->dbSuffix(), " USD");
  EXPECT_TRUE(edit->dbThousandSeparator());
  EXPECT_EQ(edit->dbDefaultValue(), "10");
  EXPECT_EQ(edit->dbIncremSearch(), "btnFind");
  // A raw '<' is not allowed in an XML attribute value, so the filter is written with '(' and
  // loading turns "(=" into "<=".
  EXPECT_EQ(edit->dbFilter(), "<=");
  EXPECT_EQ(edit->dbTable(), "items");
  EXPECT_EQ(edit->dbField(), "price");
  EXPECT_FALSE(edit->AutoSelect());
  EXPECT_EQ(GetPropText(edit, "AutoSize"), "False");
  EXPECT_EQ(edit->CharCase(), ecUpperCase);
  EXPECT_EQ(edit->MaxLength(), 12);
  EXPECT_EQ(edit->PasswordChar(), QLatin1Char('*'));  // the first character of several
  EXPECT_EQ(edit->TextHint(), "price");
  // The loaded text stands as written. Three decimals, grouping, prefix and suffix are all set,
  // but they are not applied to it at this point.
  EXPECT_EQ(edit->Text(), "1234.5");
  EXPECT_EQ(edit->FOnChange, "PriceChange");
  EXPECT_EQ(edit->FOnMouseUp, "PriceUp");
  // An attribute that the edit's grammar does not read leaves its field empty, without an error.
  EXPECT_EQ(edit->FOnAfterClick, "");

  auto* other = Load(R"(<TdbEdit dbFilter="%s%" dbAccuracy="x" dbEditMask="!99/99/9999;1;_" Text="05/03/2017"/>)");
  EXPECT_EQ(other->dbFilter(), "%s%");
  // An accuracy that is not a number falls back to the default of 2.
  EXPECT_EQ(other->dbAccuracy(), 2);
  EXPECT_EQ(other->EmptyEditMask(), "__/__/____");  // taken before Text
  EXPECT_EQ(other->Text().toStdString(), "05/03/2017");
  EXPECT_FALSE(other->IsEmpty());
  // A filter word that is not recognised gives "=", the same as a missing attribute.
  EXPECT_EQ(Load(R"(<TdbEdit dbFilter="like"/>)")->dbFilter(), "=");
}

TEST_F(EditControls, PublishedSettings) {
  const TClassInfo& info = TdbEdit::StaticClassInfo();
  QStringList own;
  // Collects just the properties that the parent class does not have. The comparison is by order
  // as well as by name, so a property that is added, renamed or moved has to be changed in the
  // list too.
  for (const TPropInfo* p : info.Properties())
    if (!info.Parent()->FindProperty(p->Name)) own << p->Name;
  EXPECT_EQ(own, (QStringList{"dbTable",
                              "dbField",
                              "dbFilter",
                              "dbDefaultValue",
                              "dbIncremSearch",
                              "dbDefaultFontColor",
                              "dbDefaultFontStyle",
                              "dbDefaultCursor",
                              "IsEmpty",
                              "sqlValue",
                              "dbOnChange",
                              "dbOnClick",
                              "dbOnDoubleClick",
                              "dbOnEnter",
                              "dbOnExit",
                              "dbOnKeyDown",
                              "dbOnKeyPress",
                              "dbOnKeyUp",
                              "dbOnMouseDown",
                              "dbOnMouseEnter",
                              "dbOnMouseLeave",
                              "dbOnMouseMove",
                              "dbOnMouseUp",
                              "dbCurrency",
                              "dbAccuracy",
                              "dbSuffix",
                              "dbPrefix",
                              "dbThousandSeparator",
                              "DecimalSeparator",
                              "Value",
                              "AutoSize"}));
  // Created without an owner, so the unique_ptr alone frees it. No grammar is applied, which is
  // why dbFilter is empty here and not "=".
  std::unique_ptr<TComponent> edit(info.Create(nullptr));
  EXPECT_EQ(GetPropText(edit.get(), "dbFilter"), "");
  EXPECT_EQ(GetPropText(edit.get(), "dbAccuracy"), "2");
  EXPECT_EQ(GetPropText(edit.get(), "NumbersOnly"), "False");
  EXPECT_EQ(GetPropText(edit.get(), "DecimalSeparator"), QString(FormatSettings.DecimalSeparator));
  SetPropText(edit.get(), "NumbersOnly", "True");
  EXPECT_TRUE(static_cast<TdbEdit*>(edit.get())->NumbersOnly());
  // TdbEdit has its own NumbersOnly that hides the one of TEdit. Setting it by name must reach the
  // derived one and leave the base flag off.
  EXPECT_FALSE(static_cast<TdbEdit*>(edit.get())->TEdit::NumbersOnly());  // no numeric window style
  SetPropText(edit.get(), "dbDefaultFontColor", "clRed");
  EXPECT_EQ(GetPropText(edit.get(), "dbDefaultFontColor"), "clRed");
}

}  // namespace
