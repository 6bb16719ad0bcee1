// Handlers of the mail classes: the POP3 session forwards to the client, a retrieved message
// is read through its parts (texts and attachments), and a part is taken only as one of its kind.
#include "platform/net/IdMessage.h"
#include "platform/net/IdPOP3.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "script/ScriptDispatcher.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/DataHandlers.h"
#include "script/handlers/ObjectLifetime.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

// Binds the mail session. A script sets Host, Port, Username and Password, connects, asks
// CheckMessages, and then retrieves messages by number into a TIdMessage that it has created
// itself.
void AddPOP3(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TIdPOP3");
  using P = TIdPOP3;
  auto call = [&](const char* name, TScriptDispatcher::TCall code) {
    d.AddMethod(cls, QString::fromLatin1(name), std::move(code));
  };
  // The first argument becomes the component's owner and is accepted only as a TComponent.
  call("Create", [](TObject*, TArgs& a) {
    return TVariant(static_cast<TObject*>(new TIdPOP3(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<P>(d, cls, {"Free"});
  call("Connect", BoundCall<&P::Connect>());
  call("Disconnect", BoundCall<&P::Disconnect>());
  call("Connected", BoundCall<&P::Connected>());
  call("CheckMessages", BoundCall<&P::CheckMessages>());
  call("Delete", BoundCall<&P::Delete>());
  call("RetrieveMsgSize", BoundCall<&P::RetrieveMsgSize>());
  // The message to fill must be there.
  call("Retrieve", [](TObject* self, TArgs& a) {
    // The message argument is resolved to a reference first, so a call without one fails before
    // Retrieve is entered. The result tells the script how the retrieval went.
    return TVariant(Self<P>(self).Retrieve(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessage>(a.value(1))));
  });
  call("RetrieveHeader", [](TObject* self, TArgs& a) {
    // Takes the same arguments as Retrieve, and makes the same demand for an existing message, but
    // calls the header-only member.
    return TVariant(Self<P>(self).RetrieveHeader(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessage>(a.value(1))));
  });
  d.AddProperty(cls, QStringLiteral("Host"), BoundGet<&P::Host>(), BoundSet<&P::SetHost>());
  d.AddProperty(cls, QStringLiteral("Port"), BoundGet<&P::Port>(), BoundSet<&P::SetPort>());
  d.AddProperty(cls, QStringLiteral("Username"), BoundGet<&P::Username>(), BoundSet<&P::SetUsername>());
  d.AddProperty(cls, QStringLiteral("Password"), BoundGet<&P::Password>(), BoundSet<&P::SetPassword>());
}

// Binds the message and its parts. The path is from the message to MessageParts, from there by
// Count and Items to one part, and then to Body for a text or SaveToFile for an attachment.
void AddMessage(TScriptDispatcher& d) {
  const QString msg = QStringLiteral("TIdMessage"), parts = QStringLiteral("TIdMessageParts");
  d.AddMethod(msg, QStringLiteral("Create"), [](TObject*, TArgs& a) {
    return TVariant(static_cast<TObject*>(new TIdMessage(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<TIdMessage>(d, msg, {"Free"});
  d.AddMethod(msg, QStringLiteral("Clear"), BoundCall<&TIdMessage::Clear>());
  // The parts object can be read but not replaced; scripts change it through its own rows.
  d.AddProperty(msg, QStringLiteral("MessageParts"), BoundGet<&TIdMessage::MessageParts>());
  d.AddProperty(parts, QStringLiteral("Count"), BoundGet<&TIdMessageParts::Count>());
  d.AddMethod(parts, QStringLiteral("Items.Get"), BoundCall<&TIdMessageParts::Items>());
  d.AddMethod(parts, QStringLiteral("Items.Set"), [](TObject* self, TArgs& a) {
    // The new part must be a TIdMessagePart, so another object or a missing one stops the call
    // before the list is touched.
    Self<TIdMessageParts>(self).SetItems(a.value(0).ToInteger(), &RequiredObjectArg<TIdMessagePart>(a.value(1)));
    return TVariant();
  });
  // A script's file name is a stored path: its backslashes are mapped at the file system.
  d.AddMethod(QStringLiteral("TIdAttachment"), QStringLiteral("SaveToFile"), [](TObject* self, TArgs& a) {
    // The path is converted here and not in SaveToFile, so code that calls the member directly has
    // to pass a native path.
    Self<TIdAttachment>(self).SaveToFile(StoredPathToNative(a.value(0).ToString(), QString()));
    return TVariant();
  });
  d.AddProperty(QStringLiteral("TIdText"), QStringLiteral("Body"), BoundGet<&TIdText::Body>(),
                BoundSet<&TIdText::SetBody>());
}

}  // namespace

// Called separately from AddDataHandlers; both are declared in the same header.
void AddMailHandlers(TScriptDispatcher& d) {
  AddPOP3(d);
  AddMessage(d);
}

}  // namespace kelvat
