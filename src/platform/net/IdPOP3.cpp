// The POP3 session on libcurl: one easy handle keeps the one connection for the session.
#include "platform/net/IdPOP3.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/IdMessage.h"
#include "platform/net/NetErrors.h"
#include "platform/rtl/TypeInfo.h"

#include "platform/net/CurlLibrary.h"

// Runs a POP3 mailbox session as a series of single libcurl transfers over one kept connection,
// and describes the properties for the runtime. Connect creates the transfer and logs in; after
// that the public operations go through List, which insists on a connection, and then through
// Command. The operations on a message number look it up in a fresh listing first. FConnected is
// the shared state: Command clears it on failure, and Connect must then be called again.
const TClassInfo& TIdPOP3::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIdPOP3>(QStringLiteral("TIdPOP3"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("Host"), &TIdPOP3::Host, &TIdPOP3::SetHost)
          .Integer(QStringLiteral("Port"), &TIdPOP3::Port, &TIdPOP3::SetPort)
          .String(QStringLiteral("Username"), &TIdPOP3::Username, &TIdPOP3::SetUsername)
          .String(QStringLiteral("Password"), &TIdPOP3::Password, &TIdPOP3::SetPassword)
          .Boolean(QStringLiteral("ImplicitTLS"), &TIdPOP3::ImplicitTLS, &TIdPOP3::SetImplicitTLS)
          .Integer(QStringLiteral("ConnectTimeout"), &TIdPOP3::ConnectTimeout, &TIdPOP3::SetConnectTimeout)
          .Integer(QStringLiteral("ReadTimeout"), &TIdPOP3::ReadTimeout, &TIdPOP3::SetReadTimeout)
          .Build();
  return info;
}

TIdPOP3::TIdPOP3(TComponent* AOwner) : TComponent(AOwner) {}

// Goes through Disconnect, so destroying the object ends the session like an explicit call, and
// messages marked by Delete are removed then too.
TIdPOP3::~TIdPOP3() { Disconnect(); }

void TIdPOP3::RequireConnected() const {
  if (!FConnected) throw EPOP3Error(QStringLiteral("Not connected."));
}

// The path and request together form the command libcurl sends. Both empty gives LIST, path "5"
// alone gives RETR 5, and path "5" with "DELE" gives DELE 5. FTransfer must exist: Connect creates
// it, and the other callers have passed RequireConnected.
void TIdPOP3::Command(const QString& path, const QByteArray& request, bool hasBody, QByteArray* body) {
  TCurlTransfer& transfer = *FTransfer;
  transfer.Reset(FConnectTimeout, FReadTimeout);
  CURL* curl = transfer.Handle();
  const QByteArray url = ServerUrl(FImplicitTLS ? "pop3s" : "pop3", FHost, FPort) + "/" + path.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  const QByteArray userName = FUsername.toUtf8();
  const QByteArray password = FPassword.toUtf8();
  curl_easy_setopt(curl, CURLOPT_USERNAME, userName.constData());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  // The session is the connection: it must not be closed for being idle between commands.
  curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, 24L * 3600);
  if (!request.isEmpty()) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.constData());
  // DELE and NOOP are answered with a single line; without this libcurl would wait for a body that
  // does not come.
  if (!hasBody) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  long connects = 0;
  QString error;
  const bool ok = transfer.TryPerform(error);
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
  // The count covers this transfer alone. Connect opens its connection while FConnected is still
  // false and so passes this test.
  if (connects > 0 && FConnected) {
    // The session was lost and a new one began: what it had marked for deletion is gone with it,
    // and the numbers may mean other messages now.
    FConnected = false;
    throw EPOP3Error(QStringLiteral("The connection to the mail server was lost."));
  }
  if (ok) {
    if (body) *body = std::move(transfer.Body);
    return;
  }
  // libcurl ends the session after any refusal, so the session is over now.
  FConnected = false;
  // "-ERR no such message" becomes "no such message". Without such a line, the text from
  // TryPerform stays.
  for (const QByteArray& line : transfer.HeaderLines)
    if (line.startsWith("-ERR")) error = QString::fromUtf8(line.mid(4).trimmed());
  throw EPOP3Error(error);
}

void TIdPOP3::Connect() {
  if (FConnected) return;
  FTransfer = std::make_unique<TCurlTransfer>();
  try {
    // libcurl logs in before it sends a command, so the harmless NOOP is enough to open the
    // connection and check the account.
    Command(QString(), "NOOP", false, nullptr);
  } catch (...) {
    FTransfer.reset();
    throw;
  }
  // Set only after the command succeeded, since Command takes a new connection with FConnected set
  // for a lost session.
  FConnected = true;
}

void TIdPOP3::Disconnect() {
  FConnected = false;
  FTransfer.reset();  // closing the handle ends the session with QUIT
}

QList<TIdPOP3::TListing> TIdPOP3::List() {
  RequireConnected();
  QByteArray body;
  Command(QString(), QByteArray(), true, &body);
  QList<TListing> listing;
  for (const QByteArray& line : body.split('\n')) {
    // "2 1200" becomes number 2, size 1200. trimmed() removes the carriage return, and an empty
    // line has a single word and is skipped.
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() >= 2) listing.append({words[0].toInt(), words[1].toInt()});
  }
  return listing;
}

int TIdPOP3::CheckMessages() { return int(List().size()); }

// Asks the server for a new listing on each call. A message already marked for deletion is left
// out of it by the server, so its size is -1.
int TIdPOP3::RetrieveMsgSize(int msgNum) {
  for (const TListing& entry : List())
    if (entry.Number == msgNum) return entry.Size;
  return -1;
}

bool TIdPOP3::Listed(int msgNum) { return RetrieveMsgSize(msgNum) >= 0; }

// Takes two commands, the listing and the message itself. When the number is not listed, message
// stays as it was.
bool TIdPOP3::Retrieve(int msgNum, TIdMessage* message) {
  if (!Listed(msgNum)) return false;
  QByteArray body;
  Command(QString::number(msgNum), QByteArray(), true, &body);
  message->LoadFromBytes(body);
  return true;
}

bool TIdPOP3::RetrieveHeader(int msgNum, TIdMessage* message) {
  if (!Listed(msgNum)) return false;
  QByteArray body;
  // The whole command goes into the request, because a number in the path would be appended after
  // it. For message 3 it is "TOP 3 0": the headers and zero lines of the body.
  Command(QString(), "TOP " + QByteArray::number(msgNum) + " 0", true, &body);
  message->LoadFromBytes(body, true);
  return true;
}

// A second call for the same number gives false, because the server no longer lists the marked
// message.
bool TIdPOP3::Delete(int msgNum) {
  if (!Listed(msgNum)) return false;
  Command(QString::number(msgNum), "DELE", false, nullptr);
  return true;
}
