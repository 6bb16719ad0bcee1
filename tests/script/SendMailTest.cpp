// SendMail against python3 SMTP peers: an aiosmtpd server that requires STARTTLS and AUTH gets a
// mail with a Cyrillic subject and attachments; a server without STARTTLS is left before any
// login is sent; header fields with line breaks and missing attachment files are refused before
// anything is sent.
#include "NetTestSupport.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/services/InternetFunctions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace {

using kelvat::test::TPeerProcess;

const QString User = QStringLiteral("sender@kelvat.test");
// Cyrillic letters and a space, so the login succeeds only if the password reaches the server with
// its encoding intact.
const QString Password = QStringLiteral("пароль 1");

// Each test has its own server process, temporary folder and recorder, so neither mails nor error
// boxes carry over from one test to the next.
class SendMailTest : public TNetTest {
protected:
  void SetUp() override {
    TNetTest::SetUp();
    Peer = std::make_unique<TPeerProcess>(
        NetPeer("smtp_peer.py"),
        QStringList{QStringLiteral("starttls"), Certificates().CertFile(QStringLiteral("good")),
                    Certificates().KeyFile(QStringLiteral("good")), User, Password});
    // Port 0 means that the peer did not start. A fatal failure in SetUp keeps the test body from
    // running against nothing.
    ASSERT_NE(Peer->Port(), 0) << Peer->Error().toStdString();
  }
  // Returns the full path, while the mail is expected to name an attachment by its file name
  // alone. The file is closed when the method returns, so its data is on disk before SendMail
  // reads it.
  QString WriteFile(const QString& name, const QByteArray& data) {
    const QString path = Folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
  }
  // Host and sender carry blanks at both ends on purpose: the connection must still work and the
  // mail must show the address without them. The default recipient has a display name, which the
  // envelope and the header treat differently.
  bool Send(const QString& subject, const QString& fileName = QString(), const QString& password = Password,
            const QString& recipient = QStringLiteral("Иван Петров <ivan@kelvat.test>")) {
    return SendMail(QStringLiteral(" 127.0.0.1 "), User, password, Peer->Port(), QStringLiteral(" sender@kelvat.test "),
                    recipient, subject, QStringLiteral("Добрый день!\r\nСтрока два."), fileName);
  }
  // The next mail the peer received, or an empty object.
  QJsonObject ReceivedMail(int waitMs = 5000) {
    // If nothing comes within the wait, the line is empty, parsing gives a null document and the
    // result is an empty object. Comparing with QJsonObject() thus means that no mail arrived in
    // that time.
    const QString line = Peer->ReadLine(waitMs);
    return QJsonDocument::fromJson(line.toUtf8()).object();
  }
  // Gives the text of the last box, or an empty text when none was shown. Caption and icon are
  // checked on the way, so each test that reads an error also checks how it was presented.
  QString ShownError() {
    const QList<TUICall> boxes = Recorder->CallsOf(QStringLiteral("MessageDlg"));
    if (boxes.isEmpty()) return QString();
    EXPECT_EQ(boxes.last().Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.last().Icon, TMsgDlgType::mtError);
    return boxes.last().Text;
  }
  std::unique_ptr<TPeerProcess> Peer;
  QTemporaryDir Folder;
  TScopedRecorder Recorder;
};

TEST_F(SendMailTest, AMailWithACyrillicSubjectAndAttachmentsArrivesOverStartTls) {
  // Holds each byte value once, including zero, CR and LF, so any text conversion of the
  // attachment would change it.
  QByteArray binary;
  for (int i = 0; i < 256; ++i) binary.append(char(i));
  // Several files are passed as one text with a path on each line. The second file contains a line
  // with a single dot, which would end the message in SMTP if it were sent unescaped.
  const QString files = WriteFile(QStringLiteral("отчёт.bin"), binary) + QStringLiteral("\r\n") +
                        WriteFile(QStringLiteral("notes.txt"), "line 1\r\n.\r\nline 3\r\n");
  ASSERT_TRUE(Send(QStringLiteral("  Отчёт за март  "), files)) << ShownError().toStdString();
  EXPECT_EQ(ShownError(), QString());

  const QJsonObject event = ReceivedMail();
  EXPECT_EQ(event[QStringLiteral("login")].toString(), User);
  const QJsonObject mail = event[QStringLiteral("mail")].toObject();
  EXPECT_EQ(mail[QStringLiteral("from")].toString(), User);
  // The envelope gets the bare address, while the header checked below keeps the display name.
  EXPECT_EQ(mail[QStringLiteral("to")].toArray(), QJsonArray{QStringLiteral("ivan@kelvat.test")});
  EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Отчёт за март"));
  // A header may hold only ASCII here, so the Cyrillic subject must travel as an encoded word; the
  // decoded subject is compared separately above.
  EXPECT_TRUE(mail[QStringLiteral("raw_subject")].toString().startsWith(QLatin1String("=?utf-8?"), Qt::CaseInsensitive))
      << mail[QStringLiteral("raw_subject")].toString().toStdString();
  EXPECT_TRUE(mail[QStringLiteral("ascii_headers")].toBool());
  EXPECT_EQ(mail[QStringLiteral("header_to")].toString(), QStringLiteral("Иван Петров <ivan@kelvat.test>"));
  const QJsonObject text = mail[QStringLiteral("text")].toObject();
  EXPECT_EQ(text[QStringLiteral("body")].toString(), QStringLiteral("Добрый день!\r\nСтрока два."));
  EXPECT_EQ(text[QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
  EXPECT_EQ(text[QStringLiteral("encoding")].toString(), QStringLiteral("8bit"));
  const QJsonArray attachments = mail[QStringLiteral("attachments")].toArray();
  // Asserted because the lines below index both attachments. Their data arrives as base64, since
  // JSON text cannot carry arbitrary bytes.
  ASSERT_EQ(attachments.size(), 2);
  EXPECT_EQ(attachments[0][QStringLiteral("name")].toString(), QStringLiteral("отчёт.bin"));
  EXPECT_EQ(QByteArray::fromBase64(attachments[0][QStringLiteral("data")].toString().toLatin1()), binary);
  EXPECT_EQ(attachments[1][QStringLiteral("name")].toString(), QStringLiteral("notes.txt"));
  EXPECT_EQ(QByteArray::fromBase64(attachments[1][QStringLiteral("data")].toString().toLatin1()),
            QByteArray("line 1\r\n.\r\nline 3\r\n"));
}

TEST_F(SendMailTest, AWrongPasswordIsShownAndGivesFalse) {
  EXPECT_FALSE(Send(QStringLiteral("Тема"), QString(), QStringLiteral("wrong")));
  EXPECT_EQ(ShownError(), QStringLiteral("Login denied"));
  // A second without an event is taken as proof that no mail was accepted after the refused login.
  EXPECT_EQ(ReceivedMail(1000), QJsonObject());
}

TEST_F(SendMailTest, BadHeadersAndMissingFilesAreRefusedBeforeSending) {
  struct Case {
    QString subject;
    QString recipient;
    QString files;
    const char* shown;
  };
  // Nothing is written to this path, so the attachment cannot be opened.
  const QString missing = Folder.filePath(QStringLiteral("missing.pdf"));
  // The first two cases try to add a Bcc field through a line break, one with CRLF and one with a
  // bare LF. The third gives two addresses where one is allowed. The last text stops before the
  // file's path, which differs from run to run, so messages are compared by their beginning.
  const Case cases[] = {
      {QStringLiteral("Тема\r\nBcc: victim@kelvat.test"), QStringLiteral("ivan@kelvat.test"), QString(),
       "The subject must not hold a line break."},
      {QStringLiteral("Тема"), QStringLiteral("ivan@kelvat.test\nBcc: victim@kelvat.test"), QString(),
       "The recipient must not hold a line break."},
      {QStringLiteral("Тема"), QStringLiteral("a@kelvat.test, b@kelvat.test"), QString(),
       "The recipient is not one e-mail address: a@kelvat.test, b@kelvat.test"},
      {QStringLiteral("Тема"), QStringLiteral("ivan@kelvat.test"), missing, "The file to attach cannot be read: "},
  };
  for (const Case& c : cases) {
    // Without this, a case that showed nothing would be judged by the box of the case before it.
    Recorder->Clear();
    EXPECT_FALSE(Send(c.subject, c.files, Password, c.recipient)) << c.shown;
    EXPECT_TRUE(ShownError().startsWith(QString::fromUtf8(c.shown))) << ShownError().toStdString();
  }
  // Checked once after the loop: the cases share one peer, so a mail from any of them would be
  // waiting here.
  EXPECT_EQ(ReceivedMail(1000), QJsonObject());
}

TEST(SendMailWithoutStartTlsTest, IsRefusedBeforeAnyLogin) {
  TScopedRecorder recorder;
  // Started without certificate and key, and told to play a server without STARTTLS; it reports
  // the commands it receives, one JSON line each.
  TPeerProcess peer(NetPeer("smtp_peer.py"), {QStringLiteral("plain")});
  ASSERT_NE(peer.Port(), 0) << peer.Error().toStdString();
  EXPECT_FALSE(SendMail(QStringLiteral("127.0.0.1"), User, Password, peer.Port(), User,
                        QStringLiteral("ivan@kelvat.test"), QStringLiteral("Тема"), QStringLiteral("text")));
  const QList<TUICall> boxes = recorder->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Text, QStringLiteral("STARTTLS not supported."));
  QStringList commands;
  // Reads until a wait passes without a line. The first wait is longer, to give the peer time to
  // report its first command.
  for (QString line = peer.ReadLine(2000); !line.isEmpty(); line = peer.ReadLine(1000))
    commands << QJsonDocument::fromJson(line.toUtf8()).object()[QStringLiteral("command")].toString();
  // An empty list would let the loop below pass without checking anything, so at least the
  // greeting must have been seen.
  ASSERT_FALSE(commands.isEmpty());
  EXPECT_TRUE(commands[0].startsWith(QLatin1String("EHLO"))) << commands.join(QLatin1Char('|')).toStdString();
  for (const QString& command : commands) {
    // AUTH would reveal the login and MAIL would start a mail over the unencrypted connection.
    // Case is ignored because SMTP commands may be written either way.
    EXPECT_FALSE(command.startsWith(QLatin1String("AUTH"), Qt::CaseInsensitive)) << command.toStdString();
    EXPECT_FALSE(command.startsWith(QLatin1String("MAIL"), Qt::CaseInsensitive)) << command.toStdString();
  }
}

}  // namespace
