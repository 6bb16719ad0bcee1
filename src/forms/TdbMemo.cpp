// TdbMemo's type information, SQL literal, select-all key and forms.xml grammar.
#include "forms/TdbMemo.h"

#include "data/SqlDialect.h"
#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"

#include <QPlainTextEdit>

namespace {
// The memo turns its text into an SQL literal for the bound column and adds a select-all key to
// the plain editor. Table, field and default value are only kept here for other code to read. This
// list of event names is shared by the type information and the attribute loader.
const char* const MemoProcedures[] = {
    "dbOnChange", "dbOnClick",     "dbOnDoubleClick", "dbOnEnter",      "dbOnExit",      "dbOnKeyDown", "dbOnKeyPress",
    "dbOnKeyUp",  "dbOnMouseDown", "dbOnMouseEnter",  "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbMemo)
KELVAT_REGISTER_GRAMMAR(TdbMemo, "TdbMemo", LoadMemoAttributes)
const TClassInfo& TdbMemo::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TdbMemo>(QStringLiteral("TdbMemo"), &TMemo::StaticClassInfo())
                                     .Creatable()
                                     .Field(QStringLiteral("dbTable"), &TdbMemo::FTable)
                                     .Field(QStringLiteral("dbField"), &TdbMemo::FField)
                                     .Field(QStringLiteral("dbDefaultValue"), &TdbMemo::FDefaultValue)
                                     .String(QStringLiteral("sqlValue"), &TdbMemo::sqlValue, nullptr)
                                     .Group([](auto& b) { PublishScriptProcedures(b, MemoProcedures); })
                                     .Field(QStringLiteral("CharCase"), &TdbMemo::FCharCase)
                                     .Field(QStringLiteral("HideSelection"), &TdbMemo::FHideSelection)
                                     .Build();
  return info;
}

// An empty memo yields NULL rather than an empty string literal, so the two cannot be told apart
// in the column. Text such as abc becomes 'abc', with its special characters escaped first.
QString TdbMemo::sqlValue() const {
  const QString text = Text();
  if (text.isEmpty()) return QStringLiteral("NULL");
  return QLatin1Char('\'') + EscapeSQLString(text) + QLatin1Char('\'');
}

void TdbMemo::KeyPress(QChar& key) {
  TMemo::KeyPress(key);
  // The base class runs first and gets the key by reference, so a key it replaced is judged by its
  // new value. Ctrl+A arrives as character 1, A being the first letter.
  if (key.unicode() != 1) return;  // Ctrl+A
  // The cast gives null when there is no widget or it is of another kind, and the key then does
  // nothing more.
  if (auto* widget = qobject_cast<QPlainTextEdit*>(Handle())) widget->selectAll();
}

void LoadMemoAttributes(TdbMemo& memo, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  memo.SetParent(parent);
  r.Name(memo);
  r.Geometry(memo);
  r.Anchors(memo);
  memo.SetReadOnly(r.Boolean("ReadOnly", false));
  // Only stored: the text shown at the start comes from the Text attribute below.
  memo.FDefaultValue = r.Text("dbDefaultValue");
  memo.FTable = r.Text("dbTable");
  memo.FField = r.Text("dbField");
  memo.FCharCase = TEditCharCase(StrToEditCharCase(r.Text("CharCase")));
  memo.FHideSelection = r.Boolean("HideSelection", true);
  memo.SetMaxLength(r.Integer("MaxLength", 0));
  memo.SetScrollBars(TScrollStyle(StrToScrollStyle(r.Text("ScrollBars"))));
  memo.SetText(r.Text("Text"));
  memo.SetWantReturns(r.Boolean("WantReturns", true));
  memo.SetWantTabs(r.Boolean("WantTabs", false));
  memo.SetWordWrap(r.Boolean("WordWrap", true));
  r.ScriptProcedures(memo, MemoProcedures);
}
