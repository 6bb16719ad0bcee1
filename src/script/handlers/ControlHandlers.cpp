// The form controls' rows. Plain forwards are bound from their members; the rest are written out
// where more happens than the member does. Rows on a base class (TWinControl, TEdit, TMemo) serve
// every data-bound control below it that registers the member; a control whose member differs
// (the masked edit's Clear) has its own row, found first.
#include "script/handlers/ControlHandlers.h"

#include "forms/TdbButton.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbFileToDatabase.h"
#include "forms/TdbGroupBox.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbPanel.h"
#include "forms/TdbTabSheet.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ComCtrls.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/ObjectLifetime.h"
#include "script/packs/PackSupport.h"

#include <QScopeGuard>

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

// How deep Click may run inside the click procedures it starts: a button that clicks itself from
// its own procedure ends in a script error here instead of exhausting the stack.
constexpr int MaxClickDepth = 32;

template <class T>
void AddCreate(TScriptDispatcher& d, const QString& cls) {
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) -> TVariant {
    return TVariant(static_cast<TObject*>(new T(ObjectArg<TComponent>(a.value(0)))));
  });
}

void AddFocus(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TWinControl");
  d.AddMethod(cls, QStringLiteral("SetFocus"), BoundCall<&TWinControl::SetFocus>());
  d.AddMethod(cls, QStringLiteral("CanFocus"), BoundCall<&TWinControl::CanFocus>());
  d.AddMethod(cls, QStringLiteral("Focused"), BoundCall<&TWinControl::Focused>());
}

// The text, caret and clipboard members every edit-like control has, for the edit (T = TEdit)
// and the memo (T = TMemo).
template <class T>
void AddEditing(TScriptDispatcher& d, const QString& cls) {
  d.AddMethod(cls, QStringLiteral("Clear"), BoundCall<&T::Clear>());
  d.AddMethod(cls, QStringLiteral("CopyToClipboard"), BoundCall<&T::CopyToClipboard>());
  d.AddMethod(cls, QStringLiteral("CutToClipboard"), BoundCall<&T::CutToClipboard>());
  d.AddMethod(cls, QStringLiteral("PasteFromClipboard"), BoundCall<&T::PasteFromClipboard>());
  d.AddMethod(cls, QStringLiteral("SelectAll"), BoundCall<&T::SelectAll>());
  d.AddMethod(cls, QStringLiteral("GetTextLen"), BoundCall<&T::GetTextLen>());
  d.AddProperty(cls, QStringLiteral("SelStart"), BoundGet<&T::SelStart>(), BoundSet<&T::SetSelStart>());
  d.AddProperty(cls, QStringLiteral("SelLength"), BoundGet<&T::SelLength>(), BoundSet<&T::SetSelLength>());
  d.AddProperty(cls, QStringLiteral("SelText"), BoundGet<&T::SelText>(), BoundSet<&T::SetSelText>());
}

void AddButton(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TdbButton");
  // As the user's click: the wired click handler runs the procedures and the action.
  d.AddMethod(cls, QStringLiteral("Click"), [](TObject* self, TArgs&) -> TVariant {
    static int depth = 0;
    TdbButton& button = Self<TdbButton>(self);
    if (depth >= MaxClickDepth)
      throw EInvalidOperation(QStringLiteral("Click of %1 runs inside its own click too deeply").arg(button.Name()));
    ++depth;
    const auto leave = qScopeGuard([] { --depth; });
    button.Click();
    return TVariant();
  });
  d.AddProperty(cls, QStringLiteral("dbGetSqlStatement"), BoundGet<&TdbButton::dbGetSqlStatement>());
}

void AddEdits(TScriptDispatcher& d) {
  AddEditing<TEdit>(d, QStringLiteral("TEdit"));
  AddEditing<TMemo>(d, QStringLiteral("TMemo"));

  const QString edit = QStringLiteral("TdbEdit");
  AddCreate<TdbEdit>(d, edit);
  AddFree<TdbEdit>(d, edit, {"Free"});
  d.AddMethod(edit, QStringLiteral("Clear"), BoundCall<&TMaskEdit::Clear>());
  d.AddProperty(edit, QStringLiteral("Parent"), BoundGet<&TControl::Parent>(), BoundSet<&TControl::SetParent>());

  d.AddProperty(QStringLiteral("TdbEditCount"), QStringLiteral("BiDiMode"), BoundGet<&TControl::BiDiMode>(),
                BoundSet<&TControl::SetBiDiMode>());

  const QString memo = QStringLiteral("TdbMemo");
  d.AddProperty(memo, QStringLiteral("Text"), BoundGet<&TMemo::Text>(), BoundSet<&TMemo::SetText>());
  d.AddMethod(memo, QStringLiteral("SaveToFileUTF8"), [](TObject* self, TArgs& a) -> TVariant {
    packs::SaveToFileUTF8(*Self<TdbMemo>(self).Lines(), a.value(0).ToString());
    return TVariant();
  });

  // Clear empties the text only; ClearEx is the field's own clearing.
  d.AddMethod(QStringLiteral("TdbFileToDatabase"), QStringLiteral("ClearEx"), BoundCall<&TdbFileToDatabase::ClearEx>());
}

void AddPickers(TScriptDispatcher& d) {
  d.AddMethod(QStringLiteral("TdbDateTimePicker"), QStringLiteral("OpenCalendar"),
              BoundCall<&TDateTimePicker::DropDown>());
  // Days: an array of day numbers; their bits go into MonthBoldInfo, which goes back.
  d.AddMethod(QStringLiteral("TdbMonthCalendar"), QStringLiteral("BoldDays"), [](TObject* self, TArgs& a) -> TVariant {
    Self<TdbMonthCalendar>(self);
    QList<quint32> days;
    const TVariant list = a.value(0);
    if (list.IsArray())
      for (const TVariant& day : list.ArrayItems()) days << quint32(day.ToInt64());
    else if (!list.IsEmpty() && !list.IsNull()) days << quint32(list.ToInt64());
    quint32 info = quint32(a.value(1).ToInt64());
    TMonthCalendar::BoldDays(days, info);
    if (a.size() > 1) a[1] = TVariant(qint64(info));
    return TVariant();
  });
}

void AddComboBox(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TdbComboBox");
  using C = TdbComboBox;
  d.AddMethod(cls, QStringLiteral("DoOnChange"), BoundCall<&C::DoOnChange>());
  d.AddMethod(cls, QStringLiteral("Clear"), BoundCall<&C::Clear>());
  d.AddMethod(cls, QStringLiteral("dbUpdate"), BoundCall<&C::dbUpdate>());
  d.AddMethod(cls, QStringLiteral("GetCount"),
              [](TObject* self, TArgs&) { return TVariant(Self<C>(self).Items()->Count()); });
  d.AddMethod(cls, QStringLiteral("SetAllCheckBoxes"), BoundCall<&TCheckComboBox::SetAllCheckBoxes>());
  d.AddMethod(cls, QStringLiteral("dbAddRecord"), BoundCall<&C::dbAddRecord>());
  d.AddMethod(cls, QStringLiteral("dbEditRecord"), BoundCall<&C::dbEditRecord>());
  d.AddMethod(cls, QStringLiteral("dbDeleteRecord"), BoundCall<&C::dbDeleteRecord>());
  d.AddMethod(cls, QStringLiteral("dbSQLExecute"), BoundCall<&C::dbSQLExecute>());
  d.AddMethod(cls, QStringLiteral("dbIndexToID"), BoundCall<&C::dbIndexToID>());
  d.AddMethod(cls, QStringLiteral("ItemsChecked.GET"), BoundCall<&TCheckComboBox::GetChecked>());
  d.AddMethod(cls, QStringLiteral("ItemsChecked.SET"), BoundCall<&TCheckComboBox::SetChecked>());
  d.AddProperty(cls, QStringLiteral("SelStart"), BoundGet<&TComboBox::SelStart>(), BoundSet<&TComboBox::SetSelStart>());
}

void AddContainers(TScriptDispatcher& d) {
  const QString image = QStringLiteral("TdbImageDataBase");
  d.AddMethod(image, QStringLiteral("Clear"), BoundCall<&TdbImageDataBase::Clear>());
  d.AddMethod(image, QStringLiteral("LoadFromDatabase"), BoundCall<&TdbImageDataBase::LoadFromDatabase>());
  d.AddMethod(image, QStringLiteral("LoadPicture"), BoundCall<&TdbImageDataBase::LoadPicture>());

  d.AddMethod(QStringLiteral("TdbGroupBox"), QStringLiteral("FindComponent"), BoundCall<&TComponent::FindComponent>());
  d.AddProperty(QStringLiteral("TdbTabSheet"), QStringLiteral("TabIndex"), BoundGet<&TTabSheet::TabIndex>());
  d.AddProperty(QStringLiteral("TdbPanel"), QStringLiteral("Canvas"), BoundGet<&TPanel::Canvas>());
}

}  // namespace

void AddControlHandlers(TScriptDispatcher& d) {
  AddFocus(d);
  AddButton(d);
  AddEdits(d);
  AddPickers(d);
  AddComboBox(d);
  AddContainers(d);
}

}  // namespace kelvat
