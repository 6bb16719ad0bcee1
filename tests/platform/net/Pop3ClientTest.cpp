// TIdPOP3 and TIdMessage against a python3 POP3 peer that offers STLS: the login only after the
// switch to TLS, the listing, a multipart message with a Cyrillic subject, a quoted-printable
// text and a binary attachment, a single-part windows-1251 text, headers only, a refused number,
// and deletions that the server commits when the session ends, not before.
#include "NetTestSupport.h"
#include "platform/net/IdMessage.h"
#include "platform/net/IdPOP3.h"
#include "platform/net/NetErrors.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace {

using kelvat::test::TPeerProcess;

// Runs TIdPOP3 against a peer process that plays the server and reports what happens as JSON
// lines. SetUp starts the peer with the test certificate and a login, then gives the client the
// same login and the peer's port; two tests start a peer in another mode and point the client at
// that one. Results are checked on the client, while the commands sent, the use of TLS and the
// deletions are read from the peer's reports. The last test needs no server and checks copying
// between message parts.
class Pop3ClientTest : public TNetTest {
protected:
  void SetUp() override {
    TNetTest::SetUp();
    Peer = std::make_unique<TPeerProcess>(
        NetPeer("pop3_peer.py"),
        QStringList{Certificates().CertFile(QStringLiteral("good")), Certificates().KeyFile(QStringLiteral("good")),
                    QStringLiteral("ivan"), QStringLiteral("секрет")});
    ASSERT_NE(Peer->Port(), 0) << Peer->Error().toStdString();
    Pop3.SetHost(QStringLiteral("127.0.0.1"));
    Pop3.SetPort(Peer->Port());
    Pop3.SetUsername(QStringLiteral("ivan"));
    Pop3.SetPassword(QStringLiteral("секрет"));
  }
  // Every event the peer reported until it fell silent.
  QList<QJsonObject> Events(int waitMs = 1000) {
    QList<QJsonObject> events;
    // An empty line means nothing came within waitMs, so a call lasts at least that long. Lines
    // read are used up, and the next call returns just what was reported since.
    for (QString line = Peer->ReadLine(waitMs); !line.isEmpty(); line = Peer->ReadLine(waitMs))
      events << QJsonDocument::fromJson(line.toUtf8()).object();
    return events;
  }
  // Declared before Pop3: members are destroyed in reverse order, so the client goes while its
  // peer still exists.
  std::unique_ptr<TPeerProcess> Peer;
  TIdPOP3 Pop3{nullptr};
};

TEST_F(Pop3ClientTest, LogsInOnlyAfterTheSwitchToTls) {
  Pop3.Connect();
  EXPECT_TRUE(Pop3.Connected());
  bool sawTls = false, sawUser = false;
  for (const QJsonObject& event : Events()) {
    const QString command = event[QStringLiteral("command")].toString();
    if (command == QLatin1String("STLS")) sawTls = true;
    if (command.startsWith(QLatin1String("USER")) || command.startsWith(QLatin1String("PASS"))) {
      sawUser = true;
      EXPECT_TRUE(event[QStringLiteral("tls")].toBool()) << command.toStdString();
    }
  }
  EXPECT_TRUE(sawTls);
  // Without this the TLS check in the loop would pass even if no login command had been seen.
  EXPECT_TRUE(sawUser);
  Pop3.Disconnect();
  EXPECT_FALSE(Pop3.Connected());

  Pop3.SetPassword(QStringLiteral("wrong"));
  EXPECT_THROW(Pop3.Connect(), EPOP3Error);
  EXPECT_FALSE(Pop3.Connected());
  EXPECT_THROW(Pop3.CheckMessages(), EPOP3Error);
}

TEST_F(Pop3ClientTest, RetrievesMultipartAndSinglePartMessages) {
  Pop3.Connect();
  EXPECT_EQ(Pop3.CheckMessages(), 2);
  EXPECT_GT(Pop3.RetrieveMsgSize(1), 256);
  // The mailbox holds two messages; a number past them gives -1 and no exception.
  EXPECT_EQ(Pop3.RetrieveMsgSize(3), -1);

  TIdMessage message(nullptr);
  ASSERT_TRUE(Pop3.Retrieve(1, &message));
  EXPECT_EQ(message.Subject(), QStringLiteral("Счёт за март"));
  EXPECT_EQ(message.From(), QStringLiteral("Бухгалтерия <buh@kelvat.test>"));
  ASSERT_EQ(message.MessageParts()->Count(), 2);
  auto* text = dynamic_cast<TIdText*>(message.MessageParts()->Items(0));
  ASSERT_NE(text, nullptr);
  // POP3 sends a line that begins with a dot with one more dot in front, so the single dot here
  // shows the extra one was removed.
  EXPECT_EQ(text->Body()->Text(), QStringLiteral("Здравствуйте!\r\n.точка в начале строки\r\nКонец.\r\n"));
  auto* attachment = dynamic_cast<TIdAttachment*>(message.MessageParts()->Items(1));
  ASSERT_NE(attachment, nullptr);
  EXPECT_EQ(attachment->FileName(), QStringLiteral("счёт.pdf"));
  EXPECT_EQ(attachment->ContentType(), QStringLiteral("application/pdf"));
  QTemporaryDir folder;
  const QString saved = folder.filePath(QStringLiteral("saved.pdf"));
  attachment->SaveToFile(saved);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(char(i));
  // The attachment holds all 256 byte values, so a charset or line-end conversion on the way would
  // show.
  EXPECT_EQ(file.readAll(), all);
  EXPECT_THROW(message.MessageParts()->Items(2), EListError);

  // The same message object takes the next one, and a single text part is its only entry.
  ASSERT_TRUE(Pop3.Retrieve(2, &message));
  EXPECT_EQ(message.Subject(), QStringLiteral("plain"));
  ASSERT_EQ(message.MessageParts()->Count(), 1);
  text = dynamic_cast<TIdText*>(message.MessageParts()->Items(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Body()->Text(), QStringLiteral("Привет\r\nвторая строка\r\n"));

  ASSERT_TRUE(Pop3.RetrieveHeader(1, &message));
  EXPECT_EQ(message.Subject(), QStringLiteral("Счёт за март"));
  // The text part left from message 2 is gone: reading headers empties the parts as well.
  EXPECT_EQ(message.MessageParts()->Count(), 0);

  EXPECT_FALSE(Pop3.Retrieve(7, &message));
  EXPECT_FALSE(Pop3.RetrieveHeader(7, &message));
  EXPECT_TRUE(Pop3.Connected());  // a refused number does not end the session
  EXPECT_EQ(Pop3.CheckMessages(), 2);
}

TEST_F(Pop3ClientTest, DeletionsAreCommittedWhenTheSessionEnds) {
  Pop3.Connect();
  EXPECT_TRUE(Pop3.Delete(2));
  EXPECT_FALSE(Pop3.Delete(9));
  // The server leaves a marked message out of its count at once, 2 - 1 = 1, though the deletion is
  // not yet committed.
  EXPECT_EQ(Pop3.CheckMessages(), 1);
  QList<QJsonObject> events = Events();
  int connects = 0;
  for (const QJsonObject& event : events) {
    EXPECT_FALSE(event.contains(QStringLiteral("deleted")));
    connects += event.contains(QStringLiteral("connect"));
  }
  EXPECT_EQ(connects, 1);  // every command went over the one session
  Pop3.Disconnect();
  // The earlier call used up the reports of the open session, so these come from its end.
  events = Events();
  ASSERT_FALSE(events.isEmpty());
  EXPECT_EQ(events.last()[QStringLiteral("deleted")].toVariant().toList(), QVariantList{2});
}

TEST_F(Pop3ClientTest, AServerWithoutStlsIsLeftBeforeTheLogin) {
  TPeerProcess plain(NetPeer("pop3_peer.py"),
                     {Certificates().CertFile(QStringLiteral("good")), Certificates().KeyFile(QStringLiteral("good")),
                      QStringLiteral("ivan"), QStringLiteral("секрет"), QStringLiteral("nostls")});
  ASSERT_NE(plain.Port(), 0) << plain.Error().toStdString();
  Pop3.SetPort(plain.Port());
  EXPECT_THROW(Pop3.Connect(), EPOP3Error);
  EXPECT_FALSE(Pop3.Connected());
  // Reads from the local peer directly, since Events() listens to the fixture's own.
  for (QString line = plain.ReadLine(1000); !line.isEmpty(); line = plain.ReadLine(1000)) {
    const QString command = QJsonDocument::fromJson(line.toUtf8()).object()[QStringLiteral("command")].toString();
    EXPECT_FALSE(command.startsWith(QLatin1String("USER")) || command.startsWith(QLatin1String("PASS")))
        << command.toStdString();
  }
}

TEST_F(Pop3ClientTest, ImplicitTlsSpeaksTlsFromTheStart) {
  TPeerProcess implicit(
      NetPeer("pop3_peer.py"),
      {Certificates().CertFile(QStringLiteral("good")), Certificates().KeyFile(QStringLiteral("good")),
       QStringLiteral("ivan"), QStringLiteral("секрет"), QStringLiteral("implicit")});
  ASSERT_NE(implicit.Port(), 0) << implicit.Error().toStdString();
  Pop3.SetPort(implicit.Port());
  // Has to be set before Connect, as this peer expects TLS from the first byte.
  Pop3.SetImplicitTLS(true);
  Pop3.Connect();
  EXPECT_EQ(Pop3.CheckMessages(), 2);
}

TEST(MessagePartsTest, PartsAreCopiedOnlyIntoPartsOfTheirKind) {
  TIdMessageParts parts;
  parts.Add(std::make_unique<TIdText>());
  TIdText text;
  text.Body()->Add(QStringLiteral("строка"));
  parts.SetItems(0, &text);
  // The part was added empty, so the line can only have come from the copy. The cast holds because
  // a TIdText was put at index 0.
  EXPECT_EQ(static_cast<TIdText*>(parts.Items(0))->Body()->Text(), QStringLiteral("строка\r\n"));
  TIdAttachment attachment;
  EXPECT_THROW(parts.SetItems(0, &attachment), EConvertError);
  EXPECT_THROW(parts.Items(-1), EListError);
}

}  // namespace
