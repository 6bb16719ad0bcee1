// TIdPOP3: a POP3 mailbox session. Connect logs in over TLS only: by default the connection
// switches to TLS with STLS before the user name is sent (a server that does not offer it is
// refused), with ImplicitTLS it is TLS from the start; the certificate is checked. The session
// stays open until Disconnect, which commits the deletions, so message numbers keep meaning
// the same messages in between. A number the mailbox does not list gives False without asking
// the server for it, since a refused command ends the session; every failure raises EPOP3Error
// and leaves the client disconnected.
#pragma once

#include "platform/rtl/Component.h"

#include <QList>
#include <QString>
#include <memory>

class TCurlTransfer;
class TIdMessage;

class TIdPOP3 : public TComponent {
  KELVAT_CLASS(TIdPOP3)
public:
  explicit TIdPOP3(TComponent* AOwner);
  ~TIdPOP3() override;

  QString Host() const { return FHost; }
  void SetHost(const QString& value) { FHost = value; }
  int Port() const { return FPort; }
  void SetPort(int value) { FPort = value; }
  QString Username() const { return FUsername; }
  void SetUsername(const QString& value) { FUsername = value; }
  QString Password() const { return FPassword; }
  void SetPassword(const QString& value) { FPassword = value; }
  bool ImplicitTLS() const { return FImplicitTLS; }
  void SetImplicitTLS(bool value) { FImplicitTLS = value; }
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int value) { FConnectTimeout = value; }
  int ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(int value) { FReadTimeout = value; }

  void Connect();
  // Ends the session with QUIT, which makes the server delete what Delete marked.
  void Disconnect();
  bool Connected() const { return FConnected; }

  // The number of messages in the mailbox.
  int CheckMessages();
  // The whole message number msgNum (counted from 1) into message.
  bool Retrieve(int msgNum, TIdMessage* message);
  // Only its headers.
  bool RetrieveHeader(int msgNum, TIdMessage* message);
  // Marks it for deletion when the session ends.
  bool Delete(int msgNum);
  // Its size in bytes; -1 when there is no such message.
  int RetrieveMsgSize(int msgNum);

private:
  struct TListing {
    int Number;
    int Size;
  };
  QList<TListing> List();
  // One command of the session; raises EPOP3Error, with the server's reason when it gave one.
  void Command(const QString& path, const QByteArray& request, bool hasBody, QByteArray* body);
  bool Listed(int msgNum);
  void RequireConnected() const;

  std::unique_ptr<TCurlTransfer> FTransfer;
  QString FHost;
  int FPort = 110;
  QString FUsername;
  QString FPassword;
  bool FImplicitTLS = false;
  int FConnectTimeout = 5000;
  int FReadTimeout = 10000;
  bool FConnected = false;
};
