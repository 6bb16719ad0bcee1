// TdbEdit's type information, number filters, currency display, SQL literal and forms.xml
// grammar.
#include "forms/TdbEdit.h"

#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"

#include "platform/vcl/WidgetBridge.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace {
// Keeps a field's number inside the edit's own text and converts that text between its formatted,
// bare and SQL forms. Typed keys pass KeyPress first; each text change from the widget then
// reaches TextEdited, which sends whatever was not a filtered key through PasteInto and
// NumberFilter. Value parses the text and Refresh writes it back formatted, so no separate copy of
// the number exists. Focus events switch a currency edit between the two looks. Parsing and
// formatting share the process-wide FormatSettings, so a separator may change only together with
// the text written under it.
const char* const EditProcedures[] = {
    "dbOnChange", "dbOnClick",     "dbOnDoubleClick", "dbOnEnter",      "dbOnExit",      "dbOnKeyDown", "dbOnKeyPress",
    "dbOnKeyUp",  "dbOnMouseDown", "dbOnMouseEnter",  "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp"};
const QStringList EditOperators = {QStringLiteral("="), QStringLiteral(">"),  QStringLiteral(">="),
                                   QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("%s%"),
                                   QStringLiteral("s%")};
// The filtered text, also when it is what the model held already (a paste of letters only).
void PushFilteredText(const TdbEdit& c, QLineEdit& w) {
  // QLineEdit::setText moves the cursor to the end and drops the selection and undo history, so it
  // is called only when the widget shows something else.
  if (w.text() != c.EditText()) w.setText(c.EditText());
}
}  // namespace

KELVAT_REGISTER_CLASS(TdbEdit)
KELVAT_REGISTER_GRAMMAR(TdbEdit, "TdbEdit", LoadEditAttributes)
const TClassInfo& TdbEdit::StaticClassInfo() {
  // Built once, on the first call. The currency settings are published through their setters, not
  // as plain fields, because a change has to reformat the text; IsEmpty and sqlValue have no
  // setter and are computed on reading.
  static const TClassInfo info =
      TClassBuilder<TdbEdit>(QStringLiteral("TdbEdit"), &TMaskEdit::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbTable"), &TdbEdit::FTable)
          .Field(QStringLiteral("dbField"), &TdbEdit::FField)
          .Field(QStringLiteral("dbFilter"), &TdbEdit::FFilter)
          .Field(QStringLiteral("dbDefaultValue"), &TdbEdit::FDefaultValue)
          .Field(QStringLiteral("dbIncremSearch"), &TdbEdit::FIncremSearch)
          .Field(QStringLiteral("NumbersOnly"), &TdbEdit::FNumbersOnly)
          .IdentInteger(
              QStringLiteral("dbDefaultFontColor"), QStringLiteral("TColor"),
              [](const TdbEdit* e) { return e->FDefaultFontColor; },
              [](TdbEdit* e, int v) { e->FDefaultFontColor = v; }, &ColorToString, &StringToColor)
          .Set(
              QStringLiteral("dbDefaultFontStyle"), SetTypeOf<TFontStyle>(),
              [](const TdbEdit* e) { return e->FDefaultFontStyle; },
              [](TdbEdit* e, unsigned v) { e->FDefaultFontStyle = v; })
          .IdentInteger(
              QStringLiteral("dbDefaultCursor"), QStringLiteral("TCursor"),
              [](const TdbEdit* e) { return e->FDefaultCursor; }, [](TdbEdit* e, int v) { e->FDefaultCursor = v; },
              &CursorToString, &StringToCursor)
          .Boolean(QStringLiteral("IsEmpty"), &TdbEdit::IsEmpty, nullptr)
          .String(QStringLiteral("sqlValue"), &TdbEdit::sqlValue, nullptr)
          .Group([](auto& b) { PublishScriptProcedures(b, EditProcedures); })
          .Boolean(QStringLiteral("dbCurrency"), &TdbEdit::dbCurrency, &TdbEdit::SetdbCurrency)
          .Integer(QStringLiteral("dbAccuracy"), &TdbEdit::dbAccuracy, &TdbEdit::SetdbAccuracy)
          .String(QStringLiteral("dbSuffix"), &TdbEdit::dbSuffix, &TdbEdit::SetdbSuffix)
          .String(QStringLiteral("dbPrefix"), &TdbEdit::dbPrefix, &TdbEdit::SetdbPrefix)
          .Boolean(QStringLiteral("dbThousandSeparator"), &TdbEdit::dbThousandSeparator,
                   &TdbEdit::SetdbThousandSeparator)
          .String(
              QStringLiteral("DecimalSeparator"), [](const TdbEdit* e) { return QString(e->DecimalSeparator()); },
              [](TdbEdit* e, const QString& v) {
                // A string that is not exactly one character long is ignored; SetDecimalSeparator
                // then turns down anything but a comma or a point.
                if (v.size() == 1) e->SetDecimalSeparator(v.at(0));
              })
          .Float(QStringLiteral("Value"), &TdbEdit::Value, &TdbEdit::SetValue)
          .Field(QStringLiteral("AutoSize"), &TdbEdit::FAutoSize)
          .Build();
  return info;
}

TdbEdit::TdbEdit(TComponent* AOwner) : TMaskEdit(AOwner) {
  FFilter.clear();
  Refresh();
  SetParentFont(true);
}

QChar TdbEdit::DecimalSeparator() const { return FormatSettings.DecimalSeparator; }

// Switching on formats the present text at once. Switching off only moves the alignment back and
// leaves the text as it stands.
void TdbEdit::SetdbCurrency(bool value) {
  FCurrencyEnabled = value;
  SetAlignment(value ? taRightJustify : taLeftJustify);
  if (value) Refresh();
}

// Refresh reads the number back from the shown text, so digits once rounded away do not return:
// 1.256 shown with accuracy 2 becomes "1.26", and a later accuracy of 3 gives "1.260".
void TdbEdit::SetdbAccuracy(int value) {
  FFormatAccuracy = value;
  if (FCurrencyEnabled) Refresh();
}

void TdbEdit::SetdbSuffix(const QString& value) {
  FFormatSuffix = value;
  // While currency display is off the suffix is only stored; SetdbCurrency(true) brings it into
  // the text.
  if (FCurrencyEnabled) Refresh();
}

void TdbEdit::SetdbPrefix(const QString& value) {
  FFormatPrefix = value;
  if (FCurrencyEnabled) Refresh();
}

// Refresh looks at FloatFormat, not at the flag, so both must change together. ffNumber groups the
// digits as in "1,234.50", ffFixed gives "1234.50".
void TdbEdit::SetdbThousandSeparator(bool value) {
  FThousandSeparator = value;
  FloatFormat = value ? ffNumber : ffFixed;
  if (FCurrencyEnabled) Refresh();
}

// Works only on a currency edit. With "." as decimal and "," as thousands separator, 1234.5 and
// the new value "," go through these steps: the text becomes "1234,5", the thousands separator
// ".", the decimal one ",", and with grouping on Refresh shows "1.234,50".
void TdbEdit::SetDecimalSeparator(QChar value) {
  const QChar old = FormatSettings.DecimalSeparator;
  if (!FCurrencyEnabled || value == old || (value != QLatin1Char(',') && value != QLatin1Char('.'))) return;
  // Value must run before FormatSettings changes, because the present text can be parsed only with
  // the separator it was written with.
  QString text = FloatToStr(Value(), FormatSettings);
  if (const int at = text.indexOf(old); at >= 0) text[at] = value;
  // Grouping with the new decimal separator would make "1,234,50" of 1234.5: the thousands
  // separator takes the old decimal one instead.
  if (FormatSettings.ThousandSeparator == value) FormatSettings.ThousandSeparator = old;
  FormatSettings.DecimalSeparator = value;
  SetText(text);
  Refresh();
}

QString TdbEdit::NumberFilter(const QString& text, bool separatorSeen, bool noMinus) const {
  QString source = text;
  // Suffix and prefix go first, since they may hold digits or separators that the loop would keep.
  // With prefix "$", suffix " m2" and "." as separator, "$-1,234.50 m2" is cut to "-1,234.50" and
  // filtered to "-1234.50".
  if (!FFormatSuffix.isEmpty() && source.endsWith(FFormatSuffix)) source.chop(FFormatSuffix.size());
  if (!FFormatPrefix.isEmpty() && source.startsWith(FFormatPrefix)) source.remove(0, FFormatPrefix.size());
  const QChar separator = DecimalSeparator();
  QString result;
  for (int i = 0; i < source.size(); ++i) {
    const QChar c = source.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) result += c;
    else if (c == separator && !separatorSeen) {
      // Position 0 counts after the prefix is cut, which is how a minus standing behind the prefix
      // is still found. The flag is a local copy, so setting it limits only the rest of this text
      // to digits.
      result += c;
      separatorSeen = true;
    } else if (c == QLatin1Char('-') && i == 0 && !noMinus) result += c;
  }
  return result;
}

// Never fails: a text that cannot be parsed, such as a lone "-", counts as 0. A currency text is
// reduced to its bare number first, and ".5" is completed to "0.5"; otherwise the text is parsed
// as it stands.
double TdbEdit::Value() const {
  QString text = Text();
  if (FCurrencyEnabled) {
    text = NumberFilter(text, false, false);
    if (text.isEmpty()) text = QStringLiteral("0");
    else if (text.startsWith(DecimalSeparator())) text.prepend(QLatin1Char('0'));
  }
  return StrToFloatDef(text, 0, FormatSettings);
}

void TdbEdit::SetValue(double value) {
  SetText(FloatToStr(value, FormatSettings));
  if (FCurrencyEnabled) Refresh();
}

// Formatting twice does no harm, because Value strips what an earlier call added: "1234.5" with
// grouping, accuracy 2 and suffix " EUR" becomes "1,234.50 EUR" and stays so. An empty text stays
// empty, which keeps "no value" distinct from 0. The currency flag is not tested here; the setters
// and the focus handling test it before they call.
void TdbEdit::Refresh() {
  if (Text().isEmpty()) return;
  QString text = FloatToStrF(Value(), FloatFormat, 18, FFormatAccuracy, FormatSettings);
  if (!FFormatSuffix.isEmpty()) text += FFormatSuffix;
  if (!FFormatPrefix.isEmpty()) text.prepend(FFormatPrefix);
  SetText(text);
}

bool TdbEdit::IsEmpty() const {
  const QString mask = EditMask();
  if (mask.isEmpty()) return Text().isEmpty();
  const QStringList parts = mask.split(QLatin1Char(';'));
  // The second part of a mask tells whether its literals belong to Text. With "1", or without that
  // part, an untouched edit still has a text, so it is compared with the one recorded by the
  // loader; otherwise Text itself is empty.
  const bool literalsKept = parts.size() < 2 || parts.at(1) == QLatin1String("1");
  return literalsKept ? EditText() == FEmptyEditMask : Text().isEmpty();
}

QString TdbEdit::sqlValue() const {
  const QString text = Text();
  // An edit that holds only its mask's literals and blanks has no value either.
  if (text.isEmpty() || (IsMasked() && IsEmpty())) return QStringLiteral("NULL");
  if (Numeric()) {
    // Only a currency edit carries affixes and grouping, so only its text is filtered. A result
    // without digits fails the parse below and ends as NULL, where Value would give 0.
    QString number = FCurrencyEnabled ? NumberFilter(text, false, false) : text;
    if (number.startsWith(DecimalSeparator())) number.prepend(QLatin1Char('0'));
    double value = 0;
    // A text that still is no number has no value, rather than a silent 0.
    if (!TryStrToFloat(number, value, FormatSettings)) return QStringLiteral("NULL");
    // The literal must not follow the user's separators: "1,50" typed with a decimal comma is
    // written as 1.5.
    return FloatToStr(value, TFormatSettings::Invariant());
  }
  return QLatin1Char('\'') + EscapeSQLString(text) + QLatin1Char('\'');
}

// A null key means that the key is swallowed. Comma and point both stand for the decimal separator
// in use, so "." enters "," where the comma is set, and a second one is dropped. A minus passes
// only at the start of a text that has none.
void TdbEdit::KeyPress(QChar& key) {
  if (Numeric() && !key.isNull()) {
    const ushort code = key.unicode();
    const QString text = Text();
    if (code == 3 || code == 8 || code == 22 || code == 26 || (code >= '0' && code <= '9')) {
      // passes as typed
    } else if (code == ',' || code == '.') {
      if (text.contains(DecimalSeparator())) key = QChar();
      else key = DecimalSeparator();
    } else if (code == '-') {
      if (SelStart() != 0 || text.contains(QLatin1Char('-'))) key = QChar();
    } else {
      key = QChar();
    }
  }
  TMaskEdit::KeyPress(key);
  // Recorded after the base call, because the key is passed by reference and may come back
  // changed; TextEdited must compare with the final one.
  FTypedKey = key;
}

QString TdbEdit::PasteInto(const QString& base, int caret, QString inserted, int& newCaret) const {
  const QChar separator = DecimalSeparator();
  const bool separatorSeen = base.contains(separator);
  const bool noMinus = base.contains(QLatin1Char('-')) && caret != 0;
  // Either sign in the pasted text is taken as the decimal separator: "12.5" goes in as "12,5"
  // where the comma is set.
  if (separator == QLatin1Char(',')) inserted.replace(QLatin1Char('.'), QLatin1Char(','));
  else inserted.replace(QLatin1Char(','), QLatin1Char('.'));
  QString filtered = NumberFilter(inserted, separatorSeen, noMinus);
  QString head = base;
  if (!noMinus && caret != 0) {
    if (const int at = filtered.indexOf(QLatin1Char('-')); at >= 0) filtered.remove(at, 1);
  } else if (caret == 0) {
    // A paste at the start replaces the sign, since nothing may stand before a minus: "-12" pasted
    // before "-5" gives "-125". At any other position it is the pasted minus that goes.
    if (const int at = head.indexOf(QLatin1Char('-')); at >= 0) head.remove(at, 1);
  }
  QString result = head;
  result.insert(caret, filtered);
  newCaret = caret + int(filtered.size());
  if (result.startsWith(separator)) {
    result.prepend(QLatin1Char('0'));
    // The added zero shifts the caret: ".5" pasted into an empty edit gives "0.5" with the caret
    // at 3, not 2.
    ++newCaret;
  }
  return result;
}

void TdbEdit::TextEdited(const QString& text) {
  if (!Numeric() || IsMasked()) {
    TMaskEdit::TextEdited(text);
    return;
  }
  // Whatever path put the text in (keys, Ctrl+V, Shift+Insert, the context menu, the middle
  // button, a drop), the part that changed is what was inserted: it goes through the paste filter.
  const QString old = EditText();
  int head = 0;
  while (head < old.size() && head < text.size() && old.at(head) == text.at(head)) ++head;
  // The tail may not overlap the head. For "11" changed to "111" the head is 2 and the tail must
  // stay 0, which leaves "1" as inserted; an unlimited tail of 2 would make the length negative.
  int tail = 0;
  while (tail < old.size() - head && tail < text.size() - head &&
         old.at(old.size() - 1 - tail) == text.at(text.size() - 1 - tail))
    ++tail;
  const QString inserted = text.mid(head, text.size() - head - tail);
  // A key the key filter let through goes in as typed.
  const QChar typed = FTypedKey;
  // Cleared on every pass, so that one key press vouches for one change only and a later paste of
  // the same character is filtered.
  FTypedKey = QChar();
  if (inserted.isEmpty() || (inserted.size() == 1 && inserted.at(0) == typed)) {
    TMaskEdit::TextEdited(text);
    return;
  }
  // A replaced selection is already gone from the base, so its separator does not count. With "."
  // set, "3,7" pasted over ".5" in "12.5" leaves base "12" and gives "123.7" with the caret at 5.
  const QString base = old.left(head) + old.right(tail);
  int caret = head;
  const QString result = PasteInto(base, head, inserted, caret);
  SetEditText(result);
  PushWidget(*this, PushFilteredText);
  // Must come after the push, because setting the widget's text moves its cursor to the end.
  SetSelStart(caret);
}

bool TdbEdit::WidgetEvent(QObject* watched, QEvent* event) {
  const bool handled = TMaskEdit::WidgetEvent(watched, event);
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched == Handle() &&
      FCurrencyEnabled) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching windows or opening a popup such as the context menu does not end the editing, so
    // the text is left alone; reformatting it would shift caret and selection under the user.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return handled;
    if (event->type() == QEvent::FocusIn) {
      // Turns "1,234.50 EUR" into "1234.50" for editing. An empty edit is skipped here and in
      // Refresh, so merely passing through it leaves it empty.
      if (!Text().isEmpty()) SetText(NumberFilter(Text(), false, false));
    } else {
      Refresh();
    }
  }
  return handled;
}

void LoadEditAttributes(TdbEdit& edit, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  edit.SetParent(parent);
  r.Name(edit);
  r.Geometry(edit);
  r.Anchors(edit);
  edit.SetReadOnly(r.Boolean("ReadOnly", false));
  edit.FNumbersOnly = r.Boolean("NumbersOnly", false);
  edit.SetdbCurrency(r.Boolean("dbCurrency", false));
  edit.SetdbAccuracy(r.Integer("dbAccuracy", 2));
  edit.SetdbPrefix(r.Text("dbPrefix"));
  edit.SetdbSuffix(r.Text("dbSuffix"));
  edit.SetdbThousandSeparator(r.Boolean("dbThousandSeparator", false));
  edit.FDefaultValue = r.Text("dbDefaultValue");
  edit.SetEditMask(r.Text("dbEditMask"));
  // Has to stand between SetEditMask and SetText: IsEmpty needs the look of the mask with nothing
  // filled in.
  edit.FEmptyEditMask = edit.EditText();
  edit.FIncremSearch = r.Text("dbIncremSearch");
  edit.FFilter = r.Operator("dbFilter", EditOperators);
  edit.FTable = r.Text("dbTable");
  edit.FField = r.Text("dbField");
  edit.SetAutoSelect(r.Boolean("AutoSelect", true));
  edit.FAutoSize = r.Boolean("AutoSize", true);
  edit.SetCharCase(TEditCharCase(StrToEditCharCase(r.Text("CharCase"))));
  edit.SetMaxLength(r.Integer("MaxLength", 0));
  const QString password = r.Text("PasswordChar");
  // Only the first character counts; an empty attribute gives the null character.
  edit.SetPasswordChar(password.isEmpty() ? QChar() : password.at(0));
  edit.SetTextHint(r.Text("TextHint"));
  edit.SetText(r.Text("Text"));
  r.ScriptProcedures(edit, EditProcedures);
}
