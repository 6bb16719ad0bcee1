// Every published property of every registered class, written and read back by name (as text,
// the way the form loader does, and as a variant, the way scripts do); plus the errors of the
// type information and the published methods that events are wired to.
#include "VclTestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeView.h"

#include <algorithm>

// Declared only in this file: the enumeration and the class below register themselves, so the
// class is created by name and walked by the first test without being listed anywhere.
KELVAT_ENUM(TProbeMood, pmCalm, pmBusy, pmAsleep)

namespace {

// Settings shared by classes that have no common base, published as one group.
struct TProbeSettings {
  QString FTable;
  int FLimit = 0;
};

template <class C>
void ProbeSettingsGroup(TClassBuilder<C>& builder) {
  builder.Field(QStringLiteral("dbTable"), &TProbeSettings::FTable)
      .Field(QStringLiteral("dbLimit"), &TProbeSettings::FLimit);
}

class TSettingsProbe : public TGraphicControl, public TProbeSettings {
  KELVAT_CLASS(TSettingsProbe)
public:
  using TGraphicControl::TGraphicControl;
  bool FFlag = false;
  TProbeMood FMood = pmCalm;
  double FRatio = 0;
};

KELVAT_REGISTER_CLASS(TSettingsProbe)
const TClassInfo& TSettingsProbe::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSettingsProbe>(QStringLiteral("TSettingsProbe"), &TGraphicControl::StaticClassInfo())
          .Creatable()
          .Group(ProbeSettingsGroup<TSettingsProbe>)
          .Field(QStringLiteral("Flag"), &TSettingsProbe::FFlag)
          .Field(QStringLiteral("Mood"), &TSettingsProbe::FMood)
          .Field(QStringLiteral("Ratio"), &TSettingsProbe::FRatio)
          .Build();
  return info;
}

// A form publishing one relay method per event type, as the main form does for the loader.
class TRelayForm : public TForm {
  KELVAT_CLASS(TRelayForm)
public:
  using TForm::TForm;
  void RelayNotify(TObject*) { ++Calls; }
  void RelayKey(TObject*, quint16& key, TShiftState) {
    key = 0;
    ++Calls;
  }
  void RelayKeyPress(TObject*, QChar& key) {
    key = QLatin1Char('x');
    ++Calls;
  }
  void RelayMouse(TObject*, TMouseButton, TShiftState, int, int) { ++Calls; }
  void RelayMouseMove(TObject*, TShiftState, int, int) { ++Calls; }
  void RelayCloseQuery(TObject*, bool& canClose) {
    canClose = false;
    ++Calls;
  }
  void RelayClose(TObject*, TCloseAction& action) {
    action = caNone;
    ++Calls;
  }
  void RelayException(TObject*, Exception&) { ++Calls; }
  void RelayLink(TObject*, const QString&, TSysLinkType) { ++Calls; }
  void RelayWheel(TObject*, TShiftState, int, TPoint, bool& handled) {
    handled = true;
    ++Calls;
  }
  void RelayMonthInfo(TObject*, quint32, quint32& bold) {
    bold = 5;
    ++Calls;
  }
  void RelayExpanding(TObject*, TTreeNode*, bool& allow) {
    allow = false;
    ++Calls;
  }
  int Calls = 0;
};

const TClassInfo& TRelayForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRelayForm>(QStringLiteral("TRelayForm"), &TForm::StaticClassInfo())
                                     .Method(QStringLiteral("RelayNotify"), &TRelayForm::RelayNotify)
                                     .Method(QStringLiteral("RelayKey"), &TRelayForm::RelayKey)
                                     .Method(QStringLiteral("RelayKeyPress"), &TRelayForm::RelayKeyPress)
                                     .Method(QStringLiteral("RelayMouse"), &TRelayForm::RelayMouse)
                                     .Method(QStringLiteral("RelayMouseMove"), &TRelayForm::RelayMouseMove)
                                     .Method(QStringLiteral("RelayCloseQuery"), &TRelayForm::RelayCloseQuery)
                                     .Method(QStringLiteral("RelayClose"), &TRelayForm::RelayClose)
                                     .Method(QStringLiteral("RelayException"), &TRelayForm::RelayException)
                                     .Method(QStringLiteral("RelayLink"), &TRelayForm::RelayLink)
                                     .Method(QStringLiteral("RelayWheel"), &TRelayForm::RelayWheel)
                                     .Method(QStringLiteral("RelayMonthInfo"), &TRelayForm::RelayMonthInfo)
                                     .Method(QStringLiteral("RelayExpanding"), &TRelayForm::RelayExpanding)
                                     .Build();
  return info;
}

// The relay method of each event type.
QString RelayFor(const QString& eventType) {
  static const QHash<QString, QString> relays{
      {"TNotifyEvent", "RelayNotify"},
      {"TKeyEvent", "RelayKey"},
      {"TKeyPressEvent", "RelayKeyPress"},
      {"TMouseEvent", "RelayMouse"},
      {"TMouseMoveEvent", "RelayMouseMove"},
      {"TCloseQueryEvent", "RelayCloseQuery"},
      {"TCloseEvent", "RelayClose"},
      {"TExceptionEvent", "RelayException"},
      {"TSysLinkEvent", "RelayLink"},
      {"TMouseWheelEvent", "RelayWheel"},
      {"TOnGetMonthInfoEvent", "RelayMonthInfo"},
      {"TTVExpandingEvent", "RelayExpanding"},
  };
  return relays.value(eventType);
}

// Values for properties whose generic choice would not stand on its own (a reference needs a
// target, a date a date); everything else gets a value derived from its kind.
struct TOverride {
  const char* Property;
  const char* Text;
};
const TOverride Overrides[] = {
    {"Name", "Renamed1"},        {"PasswordChar", "*"},
    {"ActivePageIndex", "2"},    {"TabIndex", "1"},
    {"PageIndex", "0"},          {"TabOrder", "1"},
    {"PopupMenu", "Popup1"},     {"Menu", "MainMenu1"},
    {"FocusControl", "Target1"}, {"ActiveControl", "Target1"},
    {"PageControl", "Pages2"},   {"ActivePage", "Sheet3"},
    {"ModalResult", "6"},        {"ShortCut", "Ctrl+S"},
    {"Lines", "one\r\ntwo\r\n"}, {"Items", "a\r\nb\r\nc\r\n"},
    {"Images", "Images1"},       {"ParentChart", "Chart1"},
};

QString OverrideFor(const QString& property) {
  for (const TOverride& o : Overrides)
    if (property == QLatin1String(o.Property)) return QString::fromUtf8(o.Text);
  return QString();
}

// A text different from the current one, by the property's kind.
QString NextText(const TPersistent* instance, const TPropInfo* p) {
  const QString current = GetPropText(instance, p->Name);
  switch (p->Kind) {
    case TTypeKind::tkInteger:
      if (p->TypeName == QLatin1String("TColor")) return current == QLatin1String("clRed") ? "clBlue" : "clRed";
      if (p->TypeName == QLatin1String("TCursor"))
        return current == QLatin1String("crHandPoint") ? "crIBeam" : "crHandPoint";
      return QString::number(current.toInt() + 3);
    case TTypeKind::tkInt64: return QString::number(current.toLongLong() + 1234567890123LL);
    case TTypeKind::tkFloat:
      if (p->TypeName == QLatin1String("TDate")) return QStringLiteral("45000");
      if (p->TypeName == QLatin1String("TTime")) return QStringLiteral("0.25");
      return QStringLiteral("45000.5");
    case TTypeKind::tkString: return current + QStringLiteral(" Wert ä");
    case TTypeKind::tkBoolean: return current == QLatin1String("True") ? "False" : "True";
    case TTypeKind::tkEnumeration: {
      const QStringList& names = p->EnumType->Names;
      // Controls' BorderStyle knows only bsNone and bsSingle.
      if (p->TypeName == QLatin1String("TFormBorderStyle") && !dynamic_cast<const TForm*>(instance))
        return current == QLatin1String("bsNone") ? "bsSingle" : "bsNone";
      return names.at((names.indexOf(current) + 1) % names.size());
    }
    case TTypeKind::tkSet: {
      const unsigned mask = p->EnumType->StringToSet(current);
      return p->EnumType->SetToString(mask ^ 0x3u);
    }
    default: return QString();
  }
}

class PublishedProperties : public TVclTest {
protected:
  // A form holding a target of every reference property and the siblings that indexes need.
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TRelayForm(Application);
    Form->SetName(QStringLiteral("Host"));
    auto* popup = new TPopupMenu(Form);
    popup->SetName(QStringLiteral("Popup1"));
    (new TImageList(Form))->SetName(QStringLiteral("Images1"));
    auto* menu = new TMainMenu(Form);
    menu->SetName(QStringLiteral("MainMenu1"));
    auto* target = new TEdit(Form);
    target->SetName(QStringLiteral("Target1"));
    target->SetParent(Form);
    auto* pages2 = new TPageControl(Form);
    pages2->SetName(QStringLiteral("Pages2"));
    pages2->SetParent(Form);
    auto* sheet3 = new TTabSheet(Form);
    sheet3->SetName(QStringLiteral("Sheet3"));
    sheet3->SetPageControl(pages2);
    // A chart for the series to draw on, where the chart classes are linked in.
    if (const TClassInfo* chart = GetClass(QStringLiteral("TChart")))
      chart->Create(Form)->SetName(QStringLiteral("Chart1"));
  }

  // Puts a fresh instance of the class where its properties make sense.
  TPersistent* Place(const TClassInfo& info) {
    TComponent* c = info.Create(Form);
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
    if (auto* control = dynamic_cast<TControl*>(c)) {
      control->SetParent(Form);
      control->SetAlign(alNone);  // a bar aligns itself to the top, which fixes its bounds
    }
    if (auto* pages = dynamic_cast<TPageControl*>(c)) {
      // ActivePage must find a sheet of this control by the name the override gives.
      delete Form->FindComponent(QStringLiteral("Sheet3"));
      for (int i = 0; i < 3; ++i) (new TTabSheet(Form))->SetPageControl(pages);
      pages->Pages(2)->SetName(QStringLiteral("Sheet3"));
    }
    if (auto* sheet = dynamic_cast<TTabSheet*>(c))
      sheet->SetPageControl(static_cast<TPageControl*>(Form->FindComponent(QStringLiteral("Pages2"))));
    if (auto* combo = dynamic_cast<TComboBox*>(c)) combo->Items()->SetCommaText(QStringLiteral("a,b,c"));
    if (auto* speed = dynamic_cast<TSpeedButton*>(c)) speed->SetGroupIndex(1);
    return c;
  }

  TRelayForm* Form = nullptr;
};

TEST_F(PublishedProperties, EveryPropertyOfEveryClassWritesAndReadsBackByName) {
  int checked = 0;
  int renamed = 0;
  TFont font;  // not a component, reached through Font properties
  QList<QPair<TPersistent*, const TClassInfo*>> instances{{&font, &TFont::StaticClassInfo()}};
  for (const TClassInfo* info : RegisteredClasses())
    if (info->IsCreatable() && !info->InheritsFrom(QStringLiteral("TApplication"))) instances.append({nullptr, info});
  for (auto [instance, info] : instances) {
    if (!instance) instance = Place(*info);
    const bool isForm = dynamic_cast<TForm*>(instance) != nullptr;
    QList<const TPropInfo*> properties = info->Properties();
    // A form shown too early would refuse a reference to a control it cannot focus.
    if (isForm)
      std::stable_partition(properties.begin(), properties.end(),
                            [](const TPropInfo* p) { return p->Name != QLatin1String("Visible"); });
    for (const TPropInfo* p : properties) {
      SCOPED_TRACE((info->ClassName() + "." + p->Name).toStdString());
      if (p->IsReadOnly()) continue;
      if (isForm && p->Name == QLatin1String("TabOrder")) continue;  // a form has no siblings
      if (p->Kind == TTypeKind::tkMethod) {
        const QString relay = RelayFor(p->TypeName);
        ASSERT_FALSE(relay.isEmpty()) << "no relay for " << p->TypeName.toStdString();
        SetPropText(instance, p->Name, relay);  // found on the owner, as the form reader does
        EXPECT_TRUE(IsEventAssigned(instance, p->Name));
        EXPECT_EQ(GetPropText(instance, p->Name), relay);
        SetPropText(instance, p->Name, QString());
        EXPECT_FALSE(IsEventAssigned(instance, p->Name));
        ++checked;
        continue;
      }
      if (p->Kind == TTypeKind::tkClass && p->ClassType() && !p->SetText) {
        // An owned object (Font, Picture, Glyph) is written by copying another one.
        if (p->ClassType()->InheritsFrom(QStringLiteral("TFont"))) {
          TFont source;
          source.SetName(QStringLiteral("Arial"));
          source.SetSize(14);
          source.SetStyle(FontStyle(fsBold) | FontStyle(fsItalic));
          SetPropValue(instance, p->Name, TVariant(static_cast<TObject*>(&source)));
          EXPECT_EQ(GetPropText(instance, p->Name + ".Name"), QStringLiteral("Arial"));
          EXPECT_EQ(GetPropValue(instance, p->Name + ".Size").ToInteger(), 14);
          EXPECT_EQ(GetPropText(instance, p->Name + ".Style"), QStringLiteral("[fsBold,fsItalic]"));
        } else if (!p->ClassType()->InheritsFrom(QStringLiteral("TBitmap")) &&
                   !p->ClassType()->InheritsFrom(QStringLiteral("TPicture"))) {
          // Any other owned object (Constraints): its own properties by path, then back.
          auto* sub = dynamic_cast<TPersistent*>(GetPropValue(instance, p->Name).ToObject());
          ASSERT_NE(sub, nullptr);
          for (const TPropInfo* q : p->ClassType()->Properties()) {
            if (q->IsReadOnly() || q->Kind == TTypeKind::tkMethod || q->Kind == TTypeKind::tkClass) continue;
            const QString path = p->Name + QLatin1Char('.') + q->Name;
            const QString before = GetPropText(instance, path);
            const QString text = NextText(sub, q);
            SetPropText(instance, path, text);
            EXPECT_EQ(GetPropText(instance, path), text) << path.toStdString();
            SetPropText(instance, path, before);
          }
        } else {
          TBitmap source;
          QImage image(7, 5, QImage::Format_ARGB32);
          image.fill(Qt::red);
          source.SetImage(image);
          SetPropValue(instance, p->Name, TVariant(static_cast<TObject*>(&source)));
          EXPECT_EQ(GetPropValue(instance, p->Name + ".Width").ToInteger(), 7);
        }
        ++checked;
        continue;
      }
      QString text = OverrideFor(p->Name);
      if (p->Name == QLatin1String("Name")) text = QStringLiteral("Renamed%1").arg(++renamed);
      if (text.isEmpty()) text = NextText(instance, p);
      ASSERT_FALSE(text.isEmpty());
      SetPropText(instance, p->Name, text);
      EXPECT_EQ(GetPropText(instance, p->Name), text);
      ++checked;
    }
    if (auto* form = dynamic_cast<TForm*>(instance)) form->Hide();
  }
  EXPECT_GT(checked, 300);
}

TEST_F(PublishedProperties, VariantFormsFollowTheKinds) {
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  struct TCase {
    const char* Property;
    TVariant Written;
    TVariant Read;
  } cases[] = {
      {"Left", TVariant(12), TVariant(12)},
      {"Left", TVariant("34"), TVariant(34)},  // numbers arrive as text from scripts too
      {"Visible", TVariant(false), TVariant(false)},
      {"Align", TVariant("alClient"), TVariant(int(alClient))},
      {"Align", TVariant(int(alTop)), TVariant(int(alTop))},
      {"Anchors", TVariant("[akLeft,akBottom]"), TVariant(int(AnchorSet(akLeft) | AnchorSet(akBottom)))},
      {"Color", TVariant("clBtnFace"), TVariant(clBtnFace)},
      {"Color", TVariant(0x00FF01), TVariant(0x00FF01)},
      {"Cursor", TVariant(int(crHandPoint)), TVariant(-21)},
      {"Font.Color", TVariant("clRed"), TVariant(clRed)},
      {"Text", TVariant(42), TVariant("42")},
      {"Tag", TVariant(qint64(1) << 40), TVariant(qint64(1) << 40)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Property);
    SetPropValue(edit, QString::fromUtf8(c.Property), c.Written);
    EXPECT_EQ(GetPropValue(edit, QString::fromUtf8(c.Property)), c.Read);
  }
  EXPECT_EQ(GetPropText(edit, QStringLiteral("Color")), QStringLiteral("$0000FF01"));
  EXPECT_EQ(GetPropValue(edit, QStringLiteral("Font")).ToObject(), edit->Font());
}

TEST_F(PublishedProperties, ErrorsNameTheProblem) {
  auto* edit = new TEdit(Form);
  struct TCase {
    const char* Property;
    const char* Text;
    const char* Message;
  } cases[] = {
      {"NoSuch", "1", "Unknown property: 'NoSuch'"},
      {"Font.NoSuch", "1", "Unknown property: 'Font.NoSuch'"},
      {"Align", "alSideways", "Invalid property value"},
      {"Anchors", "[akLeft,akNowhere]", "Invalid property value"},
      {"Left", "twelve", "Invalid property value"},
      {"Visible", "perhaps", "Invalid property value"},
      {"PopupMenu", "NoSuchMenu", "Invalid property value"},
      {"OnClick", "NoSuchMethod", "Method NoSuchMethod not found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Property);
    try {
      SetPropText(edit, QString::fromUtf8(c.Property), QString::fromUtf8(c.Text));
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  try {
    SetMethodProp(edit, QStringLiteral("OnKeyDown"), Form, QStringLiteral("RelayNotify"));
    ADD_FAILURE() << "incompatible method accepted";
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Incompatible types: TKeyEvent and TNotifyEvent"));
  }
  EXPECT_THROW(SetPropValue(new TImageList(Form), QStringLiteral("Count"), TVariant(3)), EPropertyError);
  EXPECT_THROW(FindClass(QStringLiteral("TNoSuchControl")), EClassNotFound);
}

TEST_F(PublishedProperties, ClassesAreFoundAndCreatedByName) {
  const TClassInfo& info = FindClass(QStringLiteral("tbutton"));
  EXPECT_EQ(info.ClassName(), QStringLiteral("TButton"));
  EXPECT_TRUE(info.InheritsFrom(QStringLiteral("TWinControl")));
  TComponent* button = info.Create(Form);
  EXPECT_EQ(button->Owner(), Form);
  EXPECT_EQ(button->ClassName(), QStringLiteral("TButton"));
  EXPECT_TRUE(button->InheritsFrom(QStringLiteral("TControl")));
  EXPECT_FALSE(button->InheritsFrom(QStringLiteral("TEdit")));
  // Derived classes keep their ancestors' properties, declared once.
  int lefts = 0;
  for (const TPropInfo* p : FindClass(QStringLiteral("TBitBtn")).Properties())
    if (p->Name == QLatin1String("Caption")) ++lefts;
  EXPECT_EQ(lefts, 1);
}

TEST_F(PublishedProperties, ADeclaredClassRegistersItselfWithItsFieldsEnumerationsAndGroups) {
  const TClassInfo* info = GetClass(QStringLiteral("TSettingsProbe"));
  ASSERT_NE(info, nullptr);
  auto* probe = static_cast<TSettingsProbe*>(info->Create(Form));
  // Fields are read and written in place, the group's as well as the class's own.
  SetPropText(probe, QStringLiteral("dbTable"), QStringLiteral("orders"));
  EXPECT_EQ(probe->FTable, QStringLiteral("orders"));
  probe->FLimit = 7;
  EXPECT_EQ(GetPropValue(probe, QStringLiteral("dbLimit")), TVariant(7));
  SetPropText(probe, QStringLiteral("Mood"), QStringLiteral("pmAsleep"));
  EXPECT_EQ(probe->FMood, pmAsleep);
  SetPropValue(probe, QStringLiteral("Flag"), TVariant(true));
  EXPECT_TRUE(probe->FFlag);
  EXPECT_EQ(info->FindProperty(QStringLiteral("Ratio"))->Kind, TTypeKind::tkFloat);

  // Each enumeration is written once: its type information carries the names in the form the
  // script's registration takes them, and the registry lists it.
  const TEnumTypeInfo& mood = EnumTypeOf<TProbeMood>();
  EXPECT_EQ(info->FindProperty(QStringLiteral("Mood"))->EnumType, &mood);
  EXPECT_EQ(mood.Name, QStringLiteral("TProbeMood"));
  EXPECT_EQ(mood.MembersText(), QStringLiteral("pmCalm,pmBusy,pmAsleep"));
  const TEnumTypeInfo& anchors = SetTypeOf<TAnchorKind>();
  EXPECT_EQ(anchors.Name, QStringLiteral("TAnchors"));
  EXPECT_EQ(anchors.Element, &EnumTypeOf<TAnchorKind>());
  const QList<const TEnumTypeInfo*> all = RegisteredEnumTypes();
  EXPECT_TRUE(all.contains(&mood));
  EXPECT_TRUE(all.contains(&anchors));
  EXPECT_TRUE(all.contains(&EnumTypeOf<TAlign>()));
}

TEST_F(PublishedProperties, RelaysAndGenericHandlersReceiveAndWriteBackArguments) {
  auto* edit = new TEdit(Form);
  SetMethodProp(edit, QStringLiteral("OnKeyDown"), Form, QStringLiteral("RelayKey"));
  quint16 key = VK_RETURN;
  edit->OnKeyDown(edit, key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Form->Calls, 1);

  // The script's adapters: arguments as variants, var arguments written back.
  TEventArgs seen;
  SetEventHandler(edit, QStringLiteral("OnKeyPress"), [&](TEventArgs& args) {
    seen = args;
    args[1] = TVariant("Z");
  });
  QChar typed = QLatin1Char('q');
  edit->OnKeyPress(edit, typed);
  EXPECT_EQ(typed, QLatin1Char('Z'));
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0].ToObject(), edit);
  EXPECT_EQ(seen[1], TVariant("q"));
  EXPECT_EQ(GetPropText(edit, QStringLiteral("OnKeyPress")), QString());  // not a named method

  // And the other way: a published method called with variants.
  TEventArgs args{TVariant(static_cast<TObject*>(edit)), TVariant(int(caHide))};
  ASSERT_TRUE(CallPublishedMethod(Form, QStringLiteral("RelayClose"), args));
  EXPECT_EQ(args[1].ToInteger(), int(caNone));
  EXPECT_FALSE(CallPublishedMethod(Form, QStringLiteral("NoSuch"), args));
}

}  // namespace
