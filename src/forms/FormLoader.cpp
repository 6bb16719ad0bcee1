// The form-definition loader: forms.xml onto the main form and the further forms, in the order in
// which the attributes take effect (the main form gets its controls before its remaining
// attributes, a further form after them).
#include "forms/FormLoader.h"

#include <QDir>

#include "forms/ControlLoader.h"
#include "forms/FormsDocument.h"
#include "forms/PropertyConverters.h"
#include "forms/StartupFlags.h"
#include "forms/TAForm.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"

namespace {

const char* const ScriptHandlerNames[] = {
    "dbOnClick",      "dbOnClose",      "dbOnDoubleClick", "dbOnKeyDown", "dbOnKeyPress", "dbOnKeyUp", "dbOnMouseDown",
    "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp", "dbOnResize",   "dbOnShow",
};

// Form events and the main form's relays that answer them; OnClose last, since the main form
// keeps its own close handler.
const struct {
  const char* Event;
  const char* Relay;
} FormRelays[] = {
    {"OnClick", "OnDefaultClick"},           {"OnDblClick", "OnDefaultDblClick"},
    {"OnKeyDown", "OnDefaultKeyDown"},       {"OnKeyPress", "OnDefaultKeyPress"},
    {"OnKeyUp", "OnDefaultKeyUp"},           {"OnMouseDown", "OnDefaultMouseDown"},
    {"OnMouseEnter", "OnDefaultMouseEnter"}, {"OnMouseLeave", "OnDefaultMouseLeave"},
    {"OnMouseMove", "OnDefaultMouseMove"},   {"OnMouseUp", "OnDefaultMouseUp"},
    {"OnResize", "OnDefaultResize"},         {"OnShow", "OnDefaultShow"},
    {"OnClose", "OnDefaultClose"},
};

const QString DisableConnectDialogDirective = QStringLiteral("{$MySQL disable_connectdialog}");

// Whether the instance's class publishes the property (the first step of a dotted path). Asked
// directly of the class, since the general look-up reports a missing name by an exception and a
// definition names several properties the runtime does not model on every form.
bool Publishes(const TPersistent* instance, const QString& path) {
  const qsizetype dot = path.indexOf(QLatin1Char('.'));
  return instance->ClassInfo().FindProperty(dot < 0 ? path : path.left(dot)) != nullptr;
}

// Prefixes an error raised while loading with where it happened, keeping its class.
void AddLocation(Exception& e, const QString& where) { e.SetMessage(where + QStringLiteral(": ") + e.Message()); }

// Applies one form element's attributes to one form through the type information. A property
// that the form class does not publish is passed over, so a definition never fails on an
// attribute the runtime does not model; an error raised by a setter names its attribute.
class TFormReader {
public:
  TFormReader(TAForm* form, const pugi::xml_node& element) : FForm(form), FElement(element) {}

  QString Text(const char* attribute) const { return AttrText(FElement, attribute); }

  void Set(const char* attribute, const char* property, const TVariant& value) {
    const QString name = QString::fromLatin1(property);
    if (!Publishes(FForm, name)) return;
    try {
      SetPropValue(FForm, name, value);
    } catch (Exception& e) {
      AddLocation(e, QStringLiteral("attribute \"%1\"").arg(QString::fromLatin1(attribute)));
      throw;
    }
  }
  void SetInt(const char* attribute, const char* property, int defaultValue) {
    Set(attribute, property, TVariant(TextToIntDef(Text(attribute), defaultValue)));
  }
  void SetBool(const char* attribute, const char* property, bool defaultValue) {
    Set(attribute, property, TVariant(TextToBoolDef(Text(attribute), defaultValue)));
  }
  void SetEnum(const char* attribute, int (*convert)(const QString&)) {
    Set(attribute, attribute, TVariant(convert(Text(attribute))));
  }

  void ClientSize() {
    SetInt("Width", "ClientWidth", 640);
    SetInt("Height", "ClientHeight", 480);
  }

  void Position() { SetEnum("Position", StrToPosition); }

  void Color() {
    const QString name = QStringLiteral("Color");
    const int current = Publishes(FForm, name) ? GetPropValue(FForm, name).ToInteger() : 0;
    Set("Color", "Color", TVariant(TextToColorDef(Text("Color"), current)));
  }

  void Caption() { Set("Caption", "Caption", TVariant(Text("Caption"))); }

  // From AlphaBlend to WindowState: the attributes both kinds of form read in the same order.
  void Appearance() {
    SetBool("AlphaBlend", "AlphaBlend", false);
    SetInt("AlphaBlendValue", "AlphaBlendValue", 255);
    SetBool("AutoScroll", "AutoScroll", false);
    SetEnum("BiDiMode", StrToBiDiMode);
    QString icons = Text("BorderIcons");
    if (icons.isEmpty()) icons = QStringLiteral("[biSystemMenu,biMinimize]");
    Set("BorderIcons", "BorderIcons", TVariant(int(StrToSet(SetTypeOf<TBorderIcon>(), icons))));
    SetEnum("BorderStyle", StrToFormBorderStyle);
    SetInt("MaxHeight", "Constraints.MaxHeight", 0);
    SetInt("MaxWidth", "Constraints.MaxWidth", 0);
    SetInt("MinHeight", "Constraints.MinHeight", 0);
    SetInt("MinWidth", "Constraints.MinWidth", 0);
    Set("Cursor", "Cursor", TVariant(StrToCursor(Text("Cursor"))));
    SetBool("KeyPreview", "KeyPreview", false);
    SetBool("TransparentColor", "TransparentColor", false);
    SizingRule();
    ClientSize();
    SetEnum("WindowState", StrToWindowState);
  }

  // A sizeable form gets the sizeable border and the maximise box whatever BorderStyle and
  // BorderIcons said; a form that is not sizeable cannot keep the sizeable tool-window border.
  void SizingRule() {
    if (TextToBoolDef(Text("Sizeable"), false)) {
      Set("Sizeable", "BorderStyle", TVariant(int(bsSizeable)));
      Set("Sizeable", "BorderIcons",
          TVariant(int(BorderIconSet(biSystemMenu) | BorderIconSet(biMinimize) | BorderIconSet(biMaximize))));
    } else if (FForm->BorderStyle() == bsSizeToolWin) {
      Set("Sizeable", "BorderStyle", TVariant(int(bsSingle)));
    }
  }

  void ScriptHandlers() {
    for (const char* name : ScriptHandlerNames) Set(name, name, TVariant(Text(name)));
  }

private:
  TAForm* FForm;
  pugi::xml_node FElement;
};

// Points the form's events at the main form's relays. A relay the main form does not publish,
// or an event the form class lacks, is left unwired: that event then does nothing.
void WireFormEvents(TAForm* form, TAForm* mainForm, bool withClose) {
  const TClassInfo& relays = mainForm->ClassInfo();
  for (const auto& r : FormRelays) {
    const QString event = QString::fromLatin1(r.Event);
    if (!withClose && event == QLatin1String("OnClose")) continue;
    const QString relay = QString::fromLatin1(r.Relay);
    if (!relays.FindMethod(relay) || !Publishes(form, event)) continue;
    SetMethodProp(form, event, mainForm, relay);
  }
}

void LoadFormControlsAndTabs(TAForm* form, const pugi::xml_node& element, TAForm* mainForm) {
  LoadFormControls(form, element, mainForm);
  ActivatePageTabs(form);
}

void LoadMainForm(TAForm* mainForm, const pugi::xml_node& element) {
  TFormReader reader(mainForm, element);
  reader.Position();
  reader.ClientSize();
  ScriptEnabled = TextToBoolDef(reader.Text("ScriptEnabled"), false);
  if (ScriptEnabled && reader.Text("Directives").contains(DisableConnectDialogDirective)) DisableConnectDialog = true;
  LoadFormControlsAndTabs(mainForm, element, mainForm);
  reader.Caption();
  mainForm->SetName(NodeName(element));
  reader.Color();
  reader.Appearance();
  reader.SetEnum("DefaultMonitor", StrToDefaultMonitor);
  reader.ScriptHandlers();
  WireFormEvents(mainForm, mainForm, false);
}

void LoadFurtherForm(TAForm* mainForm, const pugi::xml_node& element) {
  auto* form = new TAForm(Application);
  TFormReader reader(form, element);
  reader.Set("", "PopupMode", TVariant(QStringLiteral("pmExplicit")));
  form->SetName(NodeName(element));
  reader.Position();
  reader.Color();
  reader.Caption();
  reader.ClientSize();
  reader.Appearance();
  reader.ScriptHandlers();
  WireFormEvents(form, mainForm, true);
  form->SetTabStop(false);
  LoadFormControlsAndTabs(form, element, mainForm);
}

// Text under "main" where a form element belongs, as the name it would give the form.
void RefuseNonElement(const pugi::xml_node& node) {
  if (node.type() == pugi::node_element) return;
  throw EComponentError(QStringLiteral("text where a form element belongs: \"%1\"")
                            .arg(QString::fromUtf8(node.value()).trimmed().left(40)));
}

}  // namespace

void LoadForms(TAForm* mainForm, const QString& fileName) {
  TFormsDocument document;
  document.LoadFromFile(fileName);
  const pugi::xml_node main = document.Main();
  int index = 0;
  for (pugi::xml_node element : main.children()) {
    try {
      RefuseNonElement(element);
      if (index == 0) LoadMainForm(mainForm, element);
      else LoadFurtherForm(mainForm, element);
    } catch (Exception& e) {
      AddLocation(e, QStringLiteral("%1: form \"%2\"")
                         .arg(QDir::toNativeSeparators(fileName),
                              element.type() == pugi::node_element ? NodeName(element) : QStringLiteral("#text")));
      throw;
    }
    ++index;
  }
}

void ActivatePageTabs(TComponent* form) {
  for (TComponent* component : form->ComponentList()) {
    if (!component->InheritsFrom(QStringLiteral("TdbPageControl"))) continue;
    SetPropValue(component, QStringLiteral("TabIndex"), GetPropValue(component, QStringLiteral("dbTabIndex")));
  }
}
