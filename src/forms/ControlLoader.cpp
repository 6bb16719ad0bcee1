// The control loader: one pass over a form's or container's child elements. Each element name
// selects a class (its grammar is registered beside the class); the loader creates the control,
// applies the class's own attributes, points its events at the main form's relays by name, applies
// the attributes every control shares, descends into the element's children, and finally sets the
// tab order of the windowed controls it placed in this parent.
#include "forms/ControlLoader.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <vector>

#include "forms/ControlGrammar.h"
#include "forms/FormsDocument.h"
#include "forms/PropertyConverters.h"
#include "forms/TAForm.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"

namespace {

// Which of the shared attributes a class takes.
enum TCommonGroup : unsigned {
  cgFont = 1u << 0,      // FontName, FontSize, FontColor, FontStyle
  cgWindowed = 1u << 1,  // TabStop and a place in the tab-order list
  cgVisible = 1u << 2,   // dbVisible
  cgAlignment = 1u << 3,
  cgBevels = 1u << 4,  // BevelInner, BevelOuter, BevelKind
  cgBorderStyle = 1u << 5,
  cgPanel = 1u << 6,     // the panel's own defaults of bevels and border
  cgEditLook = 1u << 7,  // keeps its font colour, style and cursor as its normal look
};

enum TDefaultColor { dcNone, dcButtonFace, dcWindow };

struct TEventRelay {
  QString Event;
  QString Relay;
};

// One row of the class table: the element name, the shared attributes the class takes, and its
// events with the relay methods that answer them.
struct TControlClass {
  unsigned Groups = 0;
  TDefaultColor Color = dcNone;
  std::vector<TEventRelay> Events;
};

// The events that go to the relay named after them ("OnClick" to "OnDefaultClick"), then the
// ones that go to a relay of their own.
std::vector<TEventRelay> Relays(std::initializer_list<const char*> defaults,
                                std::initializer_list<std::pair<const char*, const char*>> own = {}) {
  std::vector<TEventRelay> events;
  for (const char* event : defaults) {
    const QString name = QString::fromLatin1(event);
    events.push_back({name, QStringLiteral("OnDefault") + name.mid(2)});
  }
  for (const auto& [event, relay] : own) events.push_back({QString::fromLatin1(event), QString::fromLatin1(relay)});
  return events;
}

const QHash<QString, TControlClass>& ClassTable() {
  static const QHash<QString, TControlClass> table = [] {
    const unsigned win = cgWindowed | cgVisible;
    const unsigned editLike = cgFont | win | cgAlignment | cgBevels | cgBorderStyle;
    QHash<QString, TControlClass> t;
    t.insert(QStringLiteral("TdbButton"),
             {cgFont | win, dcNone,
              Relays({"OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter",
                      "OnMouseLeave", "OnMouseMove", "OnMouseUp"},
                     {{"OnClick", "OnButtonClick"}})});
    t.insert(QStringLiteral("TdbEdit"),
             {editLike | cgEditLook, dcWindow,
              Relays({"OnClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                      "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"},
                     {{"OnChange", "OnEditChange"}, {"OnDblClick", "OnEditDblClick"}})});
    const auto editCountEvents =
        Relays({"OnChange", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"});
    t.insert(QStringLiteral("TdbEditCount"), {editLike, dcWindow, editCountEvents});
    t.insert(QStringLiteral("TdbMemo"), {editLike, dcWindow, editCountEvents});
    t.insert(QStringLiteral("TdbCheckBox"),
             {cgFont | win, dcNone,
              Relays({"OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter",
                      "OnMouseLeave", "OnMouseMove", "OnMouseUp"},
                     {{"OnClick", "OnCheckBoxClick"}})});
    t.insert(QStringLiteral("TdbDateTimePicker"),
             {cgFont | win | cgBevels, dcNone,
              Relays({"OnClick", "OnDropDown", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                      "OnMouseEnter", "OnMouseLeave"},
                     {{"OnChange", "OnDateTimePickerChange"}, {"OnCloseUp", "OnDateTimePickerCloseUp"}})});
    t.insert(QStringLiteral("TdbMonthCalendar"), {win, dcNone,
                                                  Relays({"OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
                                                          "OnKeyUp", "OnMouseEnter", "OnMouseLeave"},
                                                         {{"OnClick", "OnMonthCalendarOnClick"}})});
    t.insert(QStringLiteral("TdbComboBox"),
             {cgFont | win | cgBevels, dcWindow,
              Relays({"OnClick", "OnCloseUp", "OnDblClick", "OnDropDown", "OnEnter", "OnExit", "OnKeyDown",
                      "OnKeyPress", "OnKeyUp", "OnMouseEnter", "OnMouseLeave"},
                     {{"OnChange", "OnComboChange"}})});
    t.insert(QStringLiteral("TdbStringGrid"),
             {cgFont | win, dcWindow,
              Relays({"OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                      "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnResize"},
                     {{"OnAfterSort", "OnGridAfterSort"},
                      {"OnCellClick", "OnGridCellClick"},
                      {"OnCellDblClick", "OnGridCellDoubleClick"},
                      {"OnClick", "OnStringGridOnClick"},
                      {"OnColumnResize", "OnGridColumnResize"},
                      {"OnFooterClick", "OnGridFooterClick"},
                      {"OnHeaderClick", "OnGridHeaderClick"},
                      {"OnHeaderDblClick", "OnGridHeaderDoubleClick"},
                      {"OnLoadProgress", "OnGridLoadProgress"},
                      {"OnSortColumn", "OnGridSortColumn"}})});
    const auto pictureEvents =
        Relays({"OnClick", "OnDblClick", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"});
    t.insert(QStringLiteral("TdbLabel"), {cgFont | cgVisible | cgAlignment, dcButtonFace, pictureEvents});
    t.insert(QStringLiteral("TdbPanel"),
             {win | cgAlignment | cgBevels | cgBorderStyle | cgPanel, dcButtonFace,
              Relays({"OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown", "OnMouseEnter", "OnMouseLeave",
                      "OnMouseMove", "OnMouseUp", "OnResize"})});
    t.insert(QStringLiteral("TdbGroupBox"), {cgFont | win, dcNone,
                                             Relays({"OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown",
                                                     "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"})});
    t.insert(QStringLiteral("TdbPageControl"),
             {cgFont | win, dcNone,
              Relays({"OnChange", "OnChanging", "OnEnter", "OnExit", "OnMouseDown", "OnMouseEnter", "OnMouseLeave",
                      "OnMouseMove", "OnMouseUp", "OnResize"})});
    // A sheet's visibility and place are its page control's business (TabVisible, PageIndex).
    t.insert(QStringLiteral("TdbTabSheet"), {0, dcNone,
                                             Relays({"OnEnter", "OnExit", "OnMouseDown", "OnMouseEnter", "OnMouseLeave",
                                                     "OnMouseMove", "OnMouseUp", "OnResize"})});
    t.insert(QStringLiteral("TdbImage"), {cgVisible, dcNone, pictureEvents});
    t.insert(QStringLiteral("TdbImageDataBase"), {cgVisible, dcNone, pictureEvents});
    t.insert(QStringLiteral("TdbFileToDatabase"),
             {editLike, dcWindow,
              Relays({"OnChange", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                      "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnLeftButtonClick",
                      "OnRightButtonClick"})});
    return t;
  }();
  return table;
}

// What one class's controls need of the type information, looked up once per class and relay
// object: the published properties the shared attributes write, and each wired event with the
// relay method that answers it. A form holds thousands of controls of a dozen classes.
struct TResolvedClass {
  const TPropInfo* Alignment = nullptr;
  const TPropInfo* BevelInner = nullptr;
  const TPropInfo* BevelOuter = nullptr;
  const TPropInfo* BevelKind = nullptr;
  const TPropInfo* BorderStyle = nullptr;
  const TPropInfo* DefaultFontColor = nullptr;
  const TPropInfo* DefaultFontStyle = nullptr;
  const TPropInfo* DefaultCursor = nullptr;
  struct TWired {
    const TPropInfo* Event;
    const TMethodInfo* Relay;
    QString EventKey;  // the event's name as the control keeps it, made once for every control
  };
  std::vector<TWired> Events;
};

// An event the class does not have, or a relay of another type than its event, is an error in the
// class table or the relay and ends loading; a relay the object does not publish leaves its event
// unwired.
TResolvedClass ResolveClass(const TClassInfo& info, const TControlClass& row, const TPersistent* relays) {
  TResolvedClass r;
  r.Alignment = info.FindProperty(QStringLiteral("Alignment"));
  r.BevelInner = info.FindProperty(QStringLiteral("BevelInner"));
  r.BevelOuter = info.FindProperty(QStringLiteral("BevelOuter"));
  r.BevelKind = info.FindProperty(QStringLiteral("BevelKind"));
  r.BorderStyle = info.FindProperty(QStringLiteral("BorderStyle"));
  r.DefaultFontColor = info.FindProperty(QStringLiteral("dbDefaultFontColor"));
  r.DefaultFontStyle = info.FindProperty(QStringLiteral("dbDefaultFontStyle"));
  r.DefaultCursor = info.FindProperty(QStringLiteral("dbDefaultCursor"));
  if (!relays) return r;
  for (const TEventRelay& e : row.Events) {
    const TMethodInfo* relay = relays->ClassInfo().FindMethod(e.Relay);
    if (!relay) continue;
    const TPropInfo* event = info.FindProperty(e.Event);
    if (!event || event->Kind != TTypeKind::tkMethod)
      throw EPropertyError(QStringLiteral("%1 has no event %2").arg(info.ClassName(), e.Event));
    if (relay->Type != event->EventType && relay->Type->SlotType != event->EventType->SlotType)
      throw EPropertyError(
          QStringLiteral("Incompatible types: %1 and %2").arg(event->EventType->Name, relay->Type->Name));
    r.Events.push_back({event, relay, event->Name.toLower()});
  }
  return r;
}

const TResolvedClass& Resolved(const TClassInfo& info, const TControlClass& row, const TPersistent* relays) {
  static QHash<QPair<const TClassInfo*, const TClassInfo*>, TResolvedClass> cache;
  const auto key = qMakePair(&info, relays ? &relays->ClassInfo() : nullptr);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, ResolveClass(info, row, relays));
  return *it;
}

void SetIfPublished(TControl& control, const TPropInfo* property, const TVariant& value) {
  if (property) SetPropValue(&control, *property, value);
}

void WireEvents(TControl& control, const TResolvedClass& resolved, TObject* relays) {
  for (const auto& [event, relay, key] : resolved.Events) {
    event->SetHandler(&control, relay->Bind(relays));
    control.SetEventMethodName(key, relay->Name);
  }
}

struct TTabEntry {
  QString Order;
  QString Name;
};

void ApplyCommonAttributes(TControl& control, const TControlClass& row, const TResolvedClass& resolved,
                           const TAttributeReader& r, std::vector<TTabEntry>& tabList) {
  control.SetEnabled(r.Boolean("dbEnabled", true));
  if (row.Groups & cgFont) {
    TFont* font = control.Font();
    if (const QString name = r.Text("FontName"); !name.isEmpty()) font->SetName(name);
    font->SetSize(r.Integer("FontSize", 8));
    font->SetColor(TextToColorDef(r.Text("FontColor"), 0));
    font->SetStyle(TFontStyles(r.Integer("FontStyle", 0)) & 0xFu);
    if (row.Groups & cgEditLook) {
      SetIfPublished(control, resolved.DefaultFontColor, TVariant(int(font->Color())));
      SetIfPublished(control, resolved.DefaultFontStyle, TVariant(int(font->Style())));
    }
  }
  if (row.Groups & cgWindowed) {
    static_cast<TWinControl&>(control).SetTabStop(r.ExactTrue("TabStop"));
    tabList.push_back({r.Text("TabOrder"), control.Name()});
  }
  if (row.Groups & cgVisible) control.SetVisible(r.Boolean("dbVisible", true));
  control.SetCursor(StrToCursor(r.Text("Cursor")));
  if (row.Groups & cgEditLook) SetIfPublished(control, resolved.DefaultCursor, TVariant(control.Cursor()));
  control.SetBiDiMode(TBiDiMode(StrToBiDiMode(r.Text("BiDiMode"))));
  TSizeConstraints* limits = control.Constraints();
  limits->SetMaxHeight(r.Integer("MaxHeight", 0));
  limits->SetMinHeight(r.Integer("MinHeight", 0));
  limits->SetMaxWidth(r.Integer("MaxWidth", 0));
  limits->SetMinWidth(r.Integer("MinWidth", 0));
  const bool isPanel = row.Groups & cgPanel;
  if (row.Groups & cgAlignment)
    SetIfPublished(control, resolved.Alignment, TVariant(StrToAlignment(r.Text("Alignment"))));
  if (row.Groups & cgBevels) {
    SetIfPublished(control, resolved.BevelInner, TVariant(StrToBevelCut(r.Text("BevelInner"), false, isPanel)));
    SetIfPublished(control, resolved.BevelOuter, TVariant(StrToBevelCut(r.Text("BevelOuter"), true, isPanel)));
    SetIfPublished(control, resolved.BevelKind, TVariant(StrToBevelKind(r.Text("BevelKind"))));
  }
  if (row.Groups & cgBorderStyle)
    SetIfPublished(control, resolved.BorderStyle, TVariant(StrToBorderStyle(r.Text("BorderStyle"), isPanel)));
  if (row.Color != dcNone)
    control.SetColor(TextToColorDef(r.Text("Color"), row.Color == dcButtonFace ? clBtnFace : clWindow));
  control.SetHint(r.Text("Hint"));
  control.SetShowHint(r.Boolean("ShowHint", false));
}

// The parent's direct windowed child of that name, letter case ignored.
TWinControl* WindowedChild(TWinControl* parent, const QString& name) {
  for (TControl* child : parent->ControlList()) {
    auto* windowed = dynamic_cast<TWinControl*>(child);
    if (windowed && windowed->Name().compare(name, Qt::CaseInsensitive) == 0) return windowed;
  }
  return nullptr;
}

// Sorted by number, equal numbers in document order, so that the order is the same on every run.
// Each control then moves to its number's place among its parent's windowed controls, which
// leaves the ones without a usable number after those with one. A control whose number equals
// the one before takes the place after it: moved to the same place, it would go in front of it
// and turn a run of equal numbers round.
void SetTabOrders(TWinControl* parent, std::vector<TTabEntry>& tabList) {
  std::stable_sort(tabList.begin(), tabList.end(), [](const TTabEntry& a, const TTabEntry& b) {
    return TabOrderNumber(a.Order) < TabOrderNumber(b.Order);
  });
  TComponent* form = dynamic_cast<TAForm*>(parent) ? parent : parent->Owner();
  if (!form) return;
  bool first = true;
  int place = 0;
  for (const TTabEntry& entry : tabList) {
    const int number = TabOrderNumber(entry.Order);
    place = first ? number : std::max(number, place + 1);
    first = false;
    if (auto* control = dynamic_cast<TWinControl*>(form->FindComponent(entry.Name))) control->SetTabOrder(place);
  }
}

// One child element: its control, and the controls of its own children.
void LoadControl(TWinControl* parent, TComponent* owner, const pugi::xml_node& child, TObject* relays,
                 std::vector<TTabEntry>& tabList) {
  const QString elementName = NodeName(child);
  const TControlGrammar* grammar = FindControlGrammar(elementName);
  const auto row = ClassTable().constFind(elementName);
  TControl* control = nullptr;
  if (grammar && row != ClassTable().constEnd() && (!grammar->AcceptsParent || grammar->AcceptsParent(parent))) {
    control = static_cast<TControl*>(grammar->ClassInfo().Create(owner));
    const TAttributeReader reader(child);
    grammar->Apply(control, parent, child);
    const TResolvedClass& resolved = Resolved(control->ClassInfo(), *row, dynamic_cast<TPersistent*>(relays));
    WireEvents(*control, resolved, relays);
    ApplyCommonAttributes(*control, *row, resolved, reader, tabList);
  }
  // The children of a created control are its own; only an element that created nothing may
  // stand for a container already there, and only when it names one.
  TWinControl* container = nullptr;
  if (control) {
    container = dynamic_cast<TWinControl*>(control);
  } else if (const QString name = AttrText(child, "Name"); !name.isEmpty()) {
    container = WindowedChild(parent, name);
  }
  if (container) LoadFormControls(container, child, relays);
}

}  // namespace

int TabOrderNumber(const QString& text) {
  const int comma = int(text.indexOf(QLatin1Char(',')));
  return TextToIntDef(comma < 0 ? text : text.left(comma), 999);
}

void LoadFormControls(TWinControl* parent, const pugi::xml_node& element, TObject* relays) {
  if (!relays && Application) relays = Application->MainForm();
  // The controls of a form belong to the form; a container's go to the container's owner, which
  // is its form.
  TComponent* owner = dynamic_cast<TAForm*>(parent) ? parent : parent->Owner();
  std::vector<TTabEntry> tabList;
  for (const pugi::xml_node child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString elementName = NodeName(child);
    try {
      LoadControl(parent, owner, child, relays, tabList);
    } catch (Exception& e) {
      const QString name = AttrText(child, "Name");
      e.SetMessage(QStringLiteral("%1 \"%2\": ").arg(elementName, name) + e.Message());
      throw;
    }
  }
  SetTabOrders(parent, tabList);
}
