// The form controls' rows. Plain forwards are bound from their members; the rest are written out
// where more happens than the member does.
#include "script/handlers/ControlHandlers.h"

#include "forms/TdbEdit.h"
#include "script/handlers/BoundCalls.h"

namespace kelvat {

namespace {

// The caret and selection members every edit-like control has.
template <class T>
void AddEditSelection(TScriptDispatcher& d, const QString& cls) {
  d.AddMethod(cls, QStringLiteral("SelectAll"), BoundCall<&T::SelectAll>());
  d.AddProperty(cls, QStringLiteral("SelStart"), BoundGet<&T::SelStart>(), BoundSet<&T::SetSelStart>());
  d.AddProperty(cls, QStringLiteral("SelLength"), BoundGet<&T::SelLength>(), BoundSet<&T::SetSelLength>());
}

}  // namespace

void AddControlHandlers(TScriptDispatcher& d) {
  AddEditSelection<TdbEdit>(d, QStringLiteral("TdbEdit"));
}

}  // namespace kelvat
