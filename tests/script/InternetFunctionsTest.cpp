// The script's HTTP functions over the shared client, against the python3 peer: what each shows
// or raises on a failure (an error status, a refused certificate, no server), HTTPGetFile leaving
// the target alone after a failure, and the tables of HTTPEncode and OpenURL.
#include "NetTestSupport.h"
#include "platform/net/IdHTTP.h"
#include "platform/net/NetErrors.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "script/services/InternetFunctions.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

using kelvat::test::TPeerProcess;

// Runs the script's HTTP functions against a TLS peer process that each fixture test starts for
// itself, all through the one client Http. Recorder stands in for the user interface, so a test
// makes a call, checks its result and then reads the box it left through ErrorBox. Boxes pile up
// until Recorder->Clear(), so a test has to clear them before it can check the next failure or
// expect silence. The two table tests at the end need no peer and use no fixture.
class InternetFunctionsTest : public TNetTest {
protected:
  void SetUp() override {
    TNetTest::SetUp();
    Peer = std::make_unique<TPeerProcess>(
        NetPeer("http_peer.py"),
        QStringList{Certificates().CertFile(QStringLiteral("good")), Certificates().KeyFile(QStringLiteral("good"))});
    // GoogleTest skips the test body after a fatal failure in SetUp, so no test goes on to build
    // addresses with port 0.
    ASSERT_NE(Peer->Port(), 0) << Peer->Error().toStdString();
  }
  QString Url(const char* path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(Peer->Port()).arg(QLatin1String(path));
  }
  // The one "Error" box shown, or "" when nothing was shown; fails on anything else.
  QString ErrorBox() {
    // Reading does not clear the recorder: a second call without Clear() returns the same box
    // again.
    const QList<TUICall> calls = Recorder->Calls();
    if (calls.isEmpty()) return QString();
    // ASSERT_EQ needs a function returning void, so a surplus box fails the test here but the
    // first box's text is still returned.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Kind, QStringLiteral("MessageDlg"));
    EXPECT_EQ(calls[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(calls[0].Icon, TMsgDlgType::mtError);
    EXPECT_EQ(calls[0].Buttons, TMsgDlgButtons(mbOK));
    return calls[0].Text;
  }
  std::unique_ptr<TPeerProcess> Peer;
  TScopedRecorder Recorder;
  TIdHTTP Http{nullptr};
};

TEST_F(InternetFunctionsTest, HTTPGetShowsOrRaisesItsFailure) {
  EXPECT_EQ(HTTPGet(Http, Url("/hello")), QStringLiteral("Привет, мир"));
  // The test sets no timeouts itself; these are the values the client holds after the call.
  EXPECT_EQ(Http.ConnectTimeout(), 5000);
  EXPECT_EQ(Http.ReadTimeout(), 5000);
  EXPECT_EQ(ErrorBox(), QString());

  EXPECT_EQ(HTTPGet(Http, Url("/missing")), QString());
  EXPECT_EQ(ErrorBox(), QStringLiteral("HTTP/1.1 404 Not Found"));
  // Without this the 404 box above would still be recorded, and the check that raising shows
  // nothing would fail.
  Recorder->Clear();
  EXPECT_THROW(HTTPGet(Http, Url("/missing"), true), EHTTPProtocolError);
  EXPECT_EQ(ErrorBox(), QString());
}

TEST_F(InternetFunctionsTest, ATlsFailureShowsItsOwnErrorAndNothingElse) {
  // Only the client's side changes. The peer still presents the same certificate, so the request
  // that succeeds in the previous test now fails on verification.
  NetSettings().CAFile.clear();  // the test CA is no longer trusted
  EXPECT_EQ(HTTPGet(Http, Url("/hello")), QString());
  const QString shown = ErrorBox();
  EXPECT_TRUE(shown.contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << shown.toStdString();
}

TEST_F(InternetFunctionsTest, HTTPPostKeepsItsEmptyResultButShowsTheFailure) {
  TStringList fields;
  fields.Add(QStringLiteral("a=1"));
  // The expected text is the content type, a newline and the body, so one comparison covers both
  // the header and the encoded field.
  EXPECT_EQ(HTTPPost(Http, Url("/echo"), fields),
            QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8\na=1"));
  EXPECT_EQ(HTTPPost(Http, Url("/missing"), fields), QString());
  // ErrorBox accepts a single box for both posts so far, which also proves that the successful one
  // showed nothing.
  EXPECT_EQ(ErrorBox(), QStringLiteral("HTTP/1.1 404 Not Found"));
  Recorder->Clear();
  // No server at all: the same.
  EXPECT_EQ(HTTPPost(Http, QStringLiteral("http://127.0.0.1:1/"), fields), QString());
  EXPECT_FALSE(ErrorBox().isEmpty());
}

TEST_F(InternetFunctionsTest, HTTPGetFileWritesOnlyWhatArrived) {
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("download.bin"));
  EXPECT_TRUE(HTTPGetFile(Http, Url("/bytes"), target));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().size(), 256);
  file.close();

  // WriteOnly truncates, so the 256 downloaded bytes go and the file holds exactly "kept". Closing
  // it flushes those bytes before the next download is tried.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("kept");
  file.close();
  EXPECT_FALSE(HTTPGetFile(Http, Url("/missing"), target));
  EXPECT_EQ(ErrorBox(), QStringLiteral("HTTP/1.1 404 Not Found"));
  EXPECT_THROW(HTTPGetFile(Http, Url("/missing"), target, true), EHTTPProtocolError);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read after both failing calls, the one that shows and the one that raises, so neither may have
  // truncated or replaced the file.
  EXPECT_EQ(file.readAll(), QByteArray("kept"));
  file.close();
  // A folder that cannot take the file: the write error reaches the caller.
  EXPECT_THROW(HTTPGetFile(Http, Url("/bytes"), folder.filePath(QStringLiteral("no/such/dir/x.bin"))), EFCreateError);
}

TEST(HTTPEncodeTest, EncodesTheAnsiBytes) {
  const int codePage = AnsiCodePage();
  // The code page outlives this test, so the old one is put back at the end. The loop uses
  // EXPECT_EQ, which does not return early and skip that.
  SetAnsiCodePage(1251);
  struct Case {
    QString text;
    QString encoded;
  };
  // In code page 1251 each Cyrillic letter is one byte, so "П" is CF and gives the single escape
  // %CF; UTF-8 would give two escapes per letter. A space becomes "+", which is why a real "+"
  // must become %2B.
  const Case cases[] = {
      {QStringLiteral("AZaz09*@._-$!'()"), QStringLiteral("AZaz09*@._-$!'()")},
      {QStringLiteral("a b&c=d/e?f+g%"), QStringLiteral("a+b%26c%3Dd%2Fe%3Ff%2Bg%25")},
      {QStringLiteral("Привет"), QStringLiteral("%CF%F0%E8%E2%E5%F2")},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(HTTPEncode(c.text), c.encoded) << c.text.toStdString();
  SetAnsiCodePage(codePage);
}

TEST(OpenURLTest, OpensOnlyWebAndMailAddresses) {
  TScopedRecorder recorder;
  struct Case {
    const char* url;
    bool opens;
  };
  // The upper-case HTTPS row requires the scheme to match in any case. The Windows path also
  // starts with a letter and a colon, as a scheme could, and must still be refused.
  const Case cases[] = {
      {"http://example.org/a?b=c", true},  {"HTTPS://example.org/", true}, {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"/usr/bin/xterm", false},
      {"C:\\Windows\\notepad.exe", false}, {"smb://server/share", false},  {"", false},
  };
  for (const Case& c : cases) {
    // One recorder serves the whole table, so an earlier row's OpenDocument call would otherwise
    // be counted again.
    recorder->Clear();
    EXPECT_EQ(OpenURL(QString::fromLatin1(c.url)), c.opens) << c.url;
    // The answer alone is not enough: a refused address must also leave no OpenDocument call
    // behind.
    EXPECT_EQ(recorder->CallsOf(QStringLiteral("OpenDocument")).size(), c.opens ? 1 : 0) << c.url;
  }
}

}  // namespace
