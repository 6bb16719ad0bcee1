// Handlers of the mail classes: the POP3 session forwards to the client, a retrieved message
// is read through its parts (texts and attachments), and a part is taken only as one of its kind.
#include "platform/net/IdMessage.h"
#include "platform/net/IdPOP3.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "script/ScriptDispatcher.h"
#include "script/handlers/DataHandlers.h"
#include "script/handlers/ObjectLifetime.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

void AddPOP3(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TIdPOP3");
  auto method = [&](const char* name, TVariant (*call)(TIdPOP3&, TArgs&)) {
    d.AddMethod(cls, QString::fromLatin1(name),
                [call](TObject* self, TArgs& a) { return call(Self<TIdPOP3>(self), a); });
  };
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) {
    return TVariant(static_cast<TObject*>(new TIdPOP3(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<TIdPOP3>(d, cls, {"Free"});
  method("Connect", [](TIdPOP3& p, TArgs&) { p.Connect(); return TVariant(); });
  method("Disconnect", [](TIdPOP3& p, TArgs&) { p.Disconnect(); return TVariant(); });
  method("Connected", [](TIdPOP3& p, TArgs&) { return TVariant(p.Connected()); });
  method("CheckMessages", [](TIdPOP3& p, TArgs&) { return TVariant(p.CheckMessages()); });
  method("Retrieve", [](TIdPOP3& p, TArgs& a) {
    return TVariant(p.Retrieve(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessage>(a.value(1))));
  });
  method("RetrieveHeader", [](TIdPOP3& p, TArgs& a) {
    return TVariant(p.RetrieveHeader(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessage>(a.value(1))));
  });
  method("Delete", [](TIdPOP3& p, TArgs& a) { return TVariant(p.Delete(a.value(0).ToInteger())); });
  method("RetrieveMsgSize", [](TIdPOP3& p, TArgs& a) { return TVariant(p.RetrieveMsgSize(a.value(0).ToInteger())); });
}

void AddMessage(TScriptDispatcher& d) {
  const QString msg = QStringLiteral("TIdMessage"), parts = QStringLiteral("TIdMessageParts");
  d.AddMethod(msg, QStringLiteral("Create"), [](TObject*, TArgs& a) {
    return TVariant(static_cast<TObject*>(new TIdMessage(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<TIdMessage>(d, msg, {"Free"});
  d.AddMethod(msg, QStringLiteral("Clear"), [](TObject* self, TArgs&) {
    Self<TIdMessage>(self).Clear();
    return TVariant();
  });
  d.AddProperty(msg, QStringLiteral("MessageParts"), [](TObject* self) {
    return TVariant(static_cast<TObject*>(Self<TIdMessage>(self).MessageParts()));
  });
  d.AddProperty(parts, QStringLiteral("Count"),
                [](TObject* self) { return TVariant(Self<TIdMessageParts>(self).Count()); });
  d.AddMethod(parts, QStringLiteral("Items.Get"), [](TObject* self, TArgs& a) {
    return TVariant(static_cast<TObject*>(Self<TIdMessageParts>(self).Items(a.value(0).ToInteger())));
  });
  d.AddMethod(parts, QStringLiteral("Items.Set"), [](TObject* self, TArgs& a) {
    Self<TIdMessageParts>(self).SetItems(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessagePart>(a.value(1)));
    return TVariant();
  });
  d.AddMethod(QStringLiteral("TIdAttachment"), QStringLiteral("SaveToFile"), [](TObject* self, TArgs& a) {
    Self<TIdAttachment>(self).SaveToFile(StoredPathToNative(a.value(0).ToString(), QString()));
    return TVariant();
  });
  d.AddProperty(
      QStringLiteral("TIdText"), QStringLiteral("Body"),
      [](TObject* self) { return TVariant(static_cast<TObject*>(Self<TIdText>(self).Body())); },
      [](TObject* self, const TVariant& v) { Self<TIdText>(self).SetBody(RequiredObjectArg<TStringList>(v)); });
}

}  // namespace

void AddMailHandlers(TScriptDispatcher& d) {
  AddPOP3(d);
  AddMessage(d);
}

}  // namespace kelvat
