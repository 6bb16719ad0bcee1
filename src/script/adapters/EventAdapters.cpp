// Each adapter is the list of its event's native arguments, each with the form the script
// procedure takes it in; the two directions are read off that list, so an adapter is one row.
#include "script/adapters/EventAdapters.h"

#include "platform/vcl/Controls.h"

#include <QHash>
#include <vector>

namespace kelvat {

namespace {

enum class TArg {
  Object,    // the sender, a tree node
  Integer,   // a signed 32-bit integer
  Cardinal,  // an unsigned 32-bit integer, an Integer to the script
  Boolean,
  Text,
  Char,        // a one-character string
  ShiftBits,   // a shift state as the Integer of its bits
  ShiftSplit,  // a shift state as three Booleans: Shift, Alt, Ctrl
  PointSplit,  // a point as two Integers: X, Y
};

struct TNative {
  TArg Kind;
  bool Var = false;  // read back from the procedure's parameter after it ran
};

qint32 Signed32(const TVariant& v) { return qint32(quint32(v.ToInt64())); }

void ToScript(const TNative& n, const TVariant& v, QList<TVariant>& out) {
  switch (n.Kind) {
    case TArg::Object:
    case TArg::Char: out << v; break;
    case TArg::Integer:
    case TArg::Cardinal:
    case TArg::ShiftBits: out << TVariant(Signed32(v)); break;
    case TArg::Boolean: out << TVariant(v.ToBoolean()); break;
    case TArg::Text: out << TVariant(v.ToString()); break;
    case TArg::ShiftSplit: {
      const qint64 bits = v.ToInt64();
      out << TVariant(bool(bits & ssShift)) << TVariant(bool(bits & ssAlt)) << TVariant(bool(bits & ssCtrl));
      break;
    }
    case TArg::PointSplit: {
      // The event's point arrives as the address of the event's own argument.
      const auto* p = v.VarType() == varObject ? static_cast<const TPoint*>(v.ToPointer()) : nullptr;
      out << TVariant(p ? p->X : 0) << TVariant(p ? p->Y : 0);
      break;
    }
  }
}

int ScriptWidth(TArg kind) {
  switch (kind) {
    case TArg::ShiftSplit: return 3;
    case TArg::PointSplit: return 2;
    default: return 1;
  }
}

TVariant FromScript(TArg kind, const TVariant& v) {
  switch (kind) {
    case TArg::Boolean: return TVariant(v.ToBoolean());
    case TArg::Integer:
    case TArg::ShiftBits: return TVariant(Signed32(v));
    case TArg::Cardinal: return TVariant(qint64(quint32(v.ToInt64())));
    default: return v;
  }
}

TScriptEventAdapter Make(const char* parameters, std::vector<TNative> natives) {
  TScriptEventAdapter a;
  a.Parameters = QString::fromLatin1(parameters);
  a.Adapter.ToScript = [natives](const QList<TVariant>& native) {
    QList<TVariant> script;
    for (size_t i = 0; i < natives.size(); ++i) ToScript(natives[i], native.value(qsizetype(i)), script);
    return script;
  };
  a.Adapter.FromScript = [natives](const QList<TVariant>& script, QList<TVariant>& native) {
    qsizetype at = 0;
    for (size_t i = 0; i < natives.size(); ++i) {
      if (natives[i].Var && qsizetype(i) < native.size() && at < script.size())
        native[qsizetype(i)] = FromScript(natives[i].Kind, script[at]);
      at += ScriptWidth(natives[i].Kind);
    }
  };
  return a;
}

const QHash<QString, TScriptEventAdapter>& Adapters() {
  using A = TArg;
  static const QHash<QString, TScriptEventAdapter> adapters = {
      // The engine's standard shapes.
      {QStringLiteral("TfsNotifyEvent"), Make("Sender: TObject", {{A::Object}})},
      {QStringLiteral("TfsKeyEvent"),
       Make("Sender: TObject; var Key: Integer; Shift: Integer", {{A::Object}, {A::Integer, true}, {A::ShiftBits}})},
      {QStringLiteral("TfsKeyPressEvent"), Make("Sender: TObject; var Key: Char", {{A::Object}, {A::Char, true}})},
      // The runtime's own.
      {QStringLiteral("TfsMouseWheelEvent"),
       Make("Sender: TObject; Shift, Alt, Ctrl: Boolean; WheelDelta, X, Y: Integer; var Handled: Boolean",
            {{A::Object}, {A::ShiftSplit}, {A::Integer}, {A::PointSplit}, {A::Boolean, true}})},
      {QStringLiteral("TfsCellClickEvent"),
       Make("Sender: TObject; ACol, ARow: Integer", {{A::Object}, {A::Integer}, {A::Integer}})},
      {QStringLiteral("TfsAfterEditEvent"), Make("Sender: TObject; ACol, ARow: Integer; Value: string",
                                                 {{A::Object}, {A::Integer}, {A::Integer}, {A::Text}})},
      {QStringLiteral("TfsRowMoveEvent"), Make("Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean",
                                               {{A::Object}, {A::Integer}, {A::Integer}, {A::Boolean, true}})},
      {QStringLiteral("TfsAfterRowMoveEvent"),
       Make("Sender: TObject; FromPos, ToPos: Integer", {{A::Object}, {A::Integer}, {A::Integer}})},
      {QStringLiteral("TfsTreeViewExpandingEvent"), Make("Sender: TObject; Node: TObject; var AllowExpansion: Boolean",
                                                         {{A::Object}, {A::Object}, {A::Boolean, true}})},
      {QStringLiteral("TfsMonthCalendarGetMonthInfo"),
       Make("Sender: TObject; Month: Integer; var MonthBoldInfo: Integer",
            {{A::Object}, {A::Cardinal}, {A::Cardinal, true}})},
      {QStringLiteral("TfsOnRecieveDataEvent"), Make("Sender: TObject; Data: string", {{A::Object}, {A::Text}})},
      {QStringLiteral("TfsWebBrowserOnStatusTextChange"),
       Make("Sender: TObject; Text: string", {{A::Object}, {A::Text}})},
      {QStringLiteral("TfsWebBrowserOnProgressChange"),
       Make("Sender: TObject; Progress, ProgressMax: Integer", {{A::Object}, {A::Integer}, {A::Integer}})},
  };
  return adapters;
}

}  // namespace

const TScriptEventAdapter* FindEventAdapter(const QString& adapterClass) {
  auto it = Adapters().constFind(adapterClass);
  return it == Adapters().constEnd() ? nullptr : &*it;
}

}  // namespace kelvat
