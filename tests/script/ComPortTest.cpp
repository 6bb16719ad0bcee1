// TComPort over a pseudo-terminal pair whose far end is a python3 peer: the settings' validation,
// the messages in both languages, bytes 0 to 255 through WriteString/ReadString and through the
// data event, delivery on the GUI thread during a modal form and to a script procedure through its
// adapter in every synchronisation mode, Close during a burst, and a device that goes away.
#include "script/services/ComPort.h"

#include "platform/pascal/Engine.h"
#include "script/RuntimeHandlers.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptInterface.h"
#include "script/packs/Packs.h"

#include "../platform/vcl/VclTestSupport.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace {

// Tests TComPort against a live far end. A TSerialPeer starts the python3 script in a given mode
// and learns from its first output line which device to open; a test hands that name to the port,
// opens it and exchanges bytes. Incoming data reaches OnRecieveData through the event loop, so
// tests wait in Spin, which runs the loop until a condition holds, or inside a modal form. Raised
// turns an EComPort into its message for comparison. The fixture pins the code page to 1251 and
// LC_ALL to C.UTF-8, because the byte round trip and the message language depend on them.
const QString Peer = QStringLiteral(KELVAT_SOURCE_DIR "/tests/script/serial_peer.py");

// The python3 end of the line; Device is what the port opens.
class TSerialPeer {
public:
  explicit TSerialPeer(const char* mode) {
    FProcess.start(QStringLiteral("python3"), {Peer, QString::fromLatin1(mode)});
    // Device stays empty when the peer prints nothing within ten seconds, which is what a failed
    // start looks like to a test.
    if (FProcess.waitForReadyRead(10000)) Device = QString::fromUtf8(FProcess.readLine()).trimmed();
  }
  ~TSerialPeer() { Stop(); }
  void Go() { FProcess.write("go\n"); }
  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    // Closing the peer's standard input is the request to end; a peer still running after ten
    // seconds is killed. The last wait lets a killed process finish before FProcess is destroyed
    // and returns at once if it already has.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(10000)) FProcess.kill();
    FProcess.waitForFinished(1000);
  }
  QString Device;

private:
  QProcess FProcess;
};

// Runs the event loop until done() holds or the time is up.
bool Spin(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition met in the last pass counts even when the time
  // has run out.
  return done();
}

QString AllBytes() {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  // Decoded with the current ANSI code page, so it must be called after SetUp has chosen 1251; the
  // tests expect one character for each byte, 256 in all.
  return AnsiDecode(bytes);
}

class ComPortTest : public TVclTest {
protected:
  void SetUp() override {
    TVclTest::SetUp();
    FCodePage = AnsiCodePage();
    SetAnsiCodePage(1251);
    FLocale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
  }
  void TearDown() override {
    SetAnsiCodePage(FCodePage);
    qputenv("LC_ALL", FLocale);
    TVclTest::TearDown();
  }
  // What the action raised: the message, or "" when it raised nothing.
  static QString Raised(const std::function<void()>& action) {
    // Only EComPort is turned into text; another kind of exception passes through and fails the
    // test.
    try {
      action();
    } catch (const EComPort& e) {
      return e.Message();
    }
    return QString();
  }
  int FCodePage = 0;
  QByteArray FLocale;
};

TEST_F(ComPortTest, SettingsAreValidatedAsTheyAreSet) {
  struct TCase {
    const char* Property;
    const char* Value;
    TComPortMessage Message;  // ComPortMessageCount: accepted
    const char* Stored;
  };
  // A refused value leaves the default in place: 9601 raises and BaudRate still reads 9600. An
  // accepted one may still be changed: the odd buffer sizes 1025 and 7 are stored as 1024 and 6.
  // Values are set and read as text, so enumerations appear by name.
  const TCase cases[] = {
      {"BaudRate", "9601", CError_BaudRate, "9600"},
      {"BaudRate", "0", CError_BaudRate, "9600"},
      {"BaudRate", "14400", ComPortMessageCount, "14400"},
      {"BaudRate", "256000", ComPortMessageCount, "256000"},
      {"ByteSize", "9", CError_ByteSize, "8"},
      {"ByteSize", "4", CError_ByteSize, "8"},
      {"ByteSize", "5", ComPortMessageCount, "5"},
      {"InBufSize", "1025", ComPortMessageCount, "1024"},
      {"OutBufSize", "7", ComPortMessageCount, "6"},
      {"Parity", "paMark", ComPortMessageCount, "paMark"},
      {"StopBits", "sb1_5", ComPortMessageCount, "sb1_5"},
      {"Timeouts.ReadInterval", "-5", ComPortMessageCount, "-5"},
  };
  for (const TCase& c : cases) {
    TComPort port(nullptr);
    const QString expected = c.Message == ComPortMessageCount ? QString() : ComPortMessage(c.Message, false);
    EXPECT_EQ(Raised([&] { SetPropText(&port, c.Property, c.Value); }), expected) << c.Property << "=" << c.Value;
    EXPECT_EQ(GetPropText(&port, c.Property), QString::fromLatin1(c.Stored)) << c.Property << "=" << c.Value;
  }
  TComPort defaults(nullptr);
  EXPECT_EQ(defaults.Port(), QStringLiteral("COM2"));
  EXPECT_EQ(defaults.Timeouts()->WriteTotalConstant(), 1000);
}

TEST_F(ComPortTest, MessagesInBothLanguages) {
  struct TText {
    TComPortMessage Message;
    const char* English;
    const char* Russian;
  };
  const TText texts[] = {
      {CError_OpenFailed, "You are trying to open a nonexistent COM port.",
       "Вы пытаетесь открыть несуществующий COM порт."},
      {CError_PortInUse, "Port is allocated to another program.", "Порт занят другой программой"},
      {CError_WriteFailed, "Failed writing to COM port.", "Ошибка записи в COM порт"},
      {CError_ReadFailed, "Failed reading from COM port.", "Ошибка чтения из COM порта"},
      {CError_SetStateFailed, "Error in on SetCommState function.", "Ошибка функции SetCommState"},
      {CError_ChangeWhileOpen, "COM port must be closed before changing parameter.",
       "Вы должны закрыть COM порт перед тем как менять свойство."},
      {CError_BaudRate, "Invalid COM port speed setting in parameter BaudRate.",
       "Недопустимая скорость COM порта в свойстве BaudRate."},
      {CError_ByteSize, "Invalid parameter value of ByteSize.\r\nPermitted values: 5, 6, 7, 8.",
       "Недопустимое значение в свойстве ByteSize. \r\nДопустимые значения: 5, 6, 7, 8"},
      {CError_NoPort, "COM port is not defined in parameter Port.",
       "Не указан COM порт для подключения в свойстве Port"},
      {CError_AlreadyOpen, "You have already opened the COM port.", "Вы уже открыли COM порт."},
  };
  TSerialPeer peer("echo");
  ASSERT_FALSE(peer.Device.isEmpty());
  for (const char* locale : {"en_US.UTF-8", "ru_RU.UTF-8"}) {
    qputenv("LC_ALL", locale);
    TComPort port(nullptr);
    TComPort other(nullptr);
    qputenv("LC_ALL", "C.UTF-8");  // the language stays the one the port was made with
    const bool russian = QByteArray(locale).startsWith("ru");
    EXPECT_EQ(port.RussianMessages(), russian);
    // The messages are collected as each failure is provoked and compared with the table at the
    // end; one that was never raised reads as an empty string there and fails.
    QMap<TComPortMessage, QString> raised;
    port.SetPort(QString());
    raised[CError_NoPort] = Raised([&] { port.Open(); });
    port.SetPort(QStringLiteral("COM99"));
    raised[CError_OpenFailed] = Raised([&] { port.Open(); });
    raised[CError_WriteFailed] = Raised([&] { port.WriteString(QStringLiteral("x")); });
    raised[CError_ReadFailed] = Raised([&] {
      QString s;
      port.ReadString(s, 1);
    });
    raised[CError_BaudRate] = Raised([&] { port.SetBaudRate(9601); });
    raised[CError_ByteSize] = Raised([&] { port.SetByteSize(9); });
    port.SetPort(peer.Device);
    ASSERT_TRUE(port.Open()) << peer.Device.toStdString();
    raised[CError_AlreadyOpen] = Raised([&] { port.Open(); });
    // The device name and the sync method are refused while the port is open, and the old name
    // stays. Stop bits are different: SetStopBits on the open port gets as far as applying the
    // setting and fails with CError_SetStateFailed.
    raised[CError_ChangeWhileOpen] = Raised([&] { port.SetPort(QStringLiteral("ttyS0")); });
    EXPECT_EQ(Raised([&] { port.SetSyncMethod(smNone); }), raised[CError_ChangeWhileOpen]);
    EXPECT_EQ(port.Port(), peer.Device);
    // Linux cannot send one and a half stop bits.
    raised[CError_SetStateFailed] = Raised([&] { port.SetStopBits(sb1_5); });
    other.SetPort(peer.Device);
    raised[CError_PortInUse] = Raised([&] { other.Open(); });
    EXPECT_FALSE(other.Connected());
    for (const TText& t : texts)
      EXPECT_EQ(raised.value(t.Message).toStdString(), russian ? t.Russian : t.English) << locale << " " << t.Message;
    // Closed first, or the next Open would raise CError_AlreadyOpen. The port still holds the
    // refused sb1_5, so opening it again fails on the settings.
    EXPECT_TRUE(port.Close());
    // A port whose settings cannot be applied does not stay open.
    EXPECT_EQ(Raised([&] { port.Open(); }), raised[CError_SetStateFailed]);
    EXPECT_FALSE(port.Connected());
  }
}

TEST_F(ComPortTest, BytesEchoThroughWriteStringAndReadString) {
  TSerialPeer peer("echo");
  TComPort port(nullptr);
  port.SetPort(peer.Device);
  ASSERT_TRUE(port.Open());
  // Rates that termios has no constant for go through as custom rates.
  for (int rate : {14400, 56000, 128000, 256000, 115200}) EXPECT_NO_THROW(port.SetBaudRate(rate)) << rate;
  // With no interval limit and a total of five seconds, ReadString waits until all 256 bytes have
  // come back or the time is up.
  port.Timeouts()->SetReadInterval(0);
  port.Timeouts()->SetReadTotalConstant(5000);
  const QString bytes = AllBytes();
  EXPECT_EQ(port.WriteString(bytes), 256);
  QString back;
  EXPECT_EQ(port.ReadString(back, 256), 256);
  EXPECT_EQ(back, bytes);

  // A huge count reads what is there and allocates nothing for the rest.
  port.Timeouts()->SetReadInterval(-1);
  port.Timeouts()->SetReadTotalConstant(0);
  EXPECT_EQ(port.WriteString(QStringLiteral("abc")), 3);
  // With these timeouts a read does not wait, so all three bytes must be in the input buffer
  // before it is called; the second read finds the buffer empty and returns 0.
  ASSERT_TRUE(Spin([&] { return port.InBufCount() == 3; }));
  EXPECT_EQ(port.ReadString(back, INT_MAX), 3);
  EXPECT_EQ(back, QStringLiteral("abc"));
  EXPECT_EQ(port.ReadString(back, INT_MAX), 0);
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.Connected());
}

TEST_F(ComPortTest, DataEventsArriveQueuedOnTheGuiThreadInEveryMode) {
  TSerialPeer peer("echo");
  for (TSyncMethod mode : {smThreadSync, smWindowSync, smNone}) {
    TComPort port(nullptr);
    port.SetPort(peer.Device);
    // Set before Open, since an open port refuses a change of sync method. The port goes out of
    // scope at the end of each pass, which frees the device for the next mode.
    port.SetSyncMethod(mode);
    QString received;
    bool inWrite = false;
    port.OnRecieveData = [&](TObject* sender, const QString& data) {
      EXPECT_EQ(sender, &port);
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      EXPECT_FALSE(inWrite);  // never inside a read or a write
      received += data;
    };
    ASSERT_TRUE(port.Open());
    inWrite = true;
    port.WriteString(AllBytes());
    inWrite = false;
    EXPECT_TRUE(Spin([&] { return received.size() >= 256; })) << mode;
    EXPECT_EQ(received, AllBytes()) << mode;
  }
}

TEST_F(ComPortTest, AScriptProcedureGetsTheDataOnTheGuiThreadInEveryMode) {
  TSerialPeer peer("echo");
  kelvat::pascal::TPascalEngine engine;
  kelvat::TScriptDispatcher dispatcher(engine.Host());
  dispatcher.Install();
  kelvat::AddRuntimeHandlers(dispatcher, {});
  kelvat::packs::RegisterStandardPacks(engine.Host());
  kelvat::RegisterScriptInterface(engine.Host(), {});
  QList<QThread*> threads;
  // Mark is how the script's handler reports its thread: it runs on whatever thread the script
  // procedure was called on.
  engine.Host().AddMethod(QStringLiteral("procedure Mark"), [&threads](TObject*, TVariant*, int) {
    threads << QThread::currentThread();
    return TVariant();
  });
  engine.SetText(
      QStringLiteral("var P: TComPort; Got: string;\n"
                     "procedure Data(Sender: TObject; Data: string); begin Got := Got + Data; Mark; end;\n"
                     "procedure Start(const Device: string; Mode: Integer);\n"
                     "begin Got := ''; P := TComPort.Create(nil); P.Port := Device; P.SyncMethod := Mode;\n"
                     "  P.OnRecieveData := @Data; P.Open; P.WriteString('hello'); end;\n"
                     "procedure Stop; begin P.Free; end;\n"
                     "begin end."));
  ASSERT_TRUE(engine.Compile()) << engine.ErrorMsg().toStdString();
  engine.Execute();
  for (TSyncMethod mode : {smThreadSync, smWindowSync, smNone}) {
    threads.clear();
    engine.CallFunction(QStringLiteral("Start"), {TVariant(peer.Device), TVariant(int(mode))});
    EXPECT_TRUE(Spin([&] { return engine.Evaluate(QStringLiteral("Got")).ToString() == QStringLiteral("hello"); }))
        << mode;
    engine.CallFunction(QStringLiteral("Stop"), {});
    // Without this check the loop below would pass even when no thread had been recorded.
    ASSERT_FALSE(threads.isEmpty()) << mode;
    for (QThread* t : threads) EXPECT_EQ(t, QCoreApplication::instance()->thread()) << mode;
  }
}

TEST_F(ComPortTest, AFailingDataEventIsReportedAndThePortGoesOn) {
  TSerialPeer peer("echo");
  TComPort port(nullptr);
  port.SetPort(peer.Device);
  int calls = 0;
  QString received;
  port.OnRecieveData = [&](TObject*, const QString& data) {
    received += data;
    // The data is added before the throw, so 'one' is kept and the final text is 'onetwo'. The
    // exception is reported as a message, with a full stop added to 'bad data', and the port stays
    // open for the second write.
    if (++calls == 1) throw EConvertError(QStringLiteral("bad data"));
  };
  ASSERT_TRUE(port.Open());
  port.WriteString(QStringLiteral("one"));
  ASSERT_TRUE(Spin([&] { return calls == 1; }));
  port.WriteString(QStringLiteral("two"));
  EXPECT_TRUE(Spin([&] { return received == QStringLiteral("onetwo"); }));
  EXPECT_EQ(Recorder->Messages(), QStringList{QStringLiteral("bad data.")});
  EXPECT_TRUE(port.Connected());
}

TEST_F(ComPortTest, DataArrivesWhileAModalFormRuns) {
  TSerialPeer peer("echo");
  TComPort port(nullptr);
  port.SetPort(peer.Device);
  auto* form = new TForm(Application);
  QString received;
  int modalLevel = -1;
  port.OnRecieveData = [&](TObject*, const QString& data) {
    received += data;
    modalLevel = Application->ModalLevel();
    if (received.size() >= 256) form->SetModalResult(mrOk);
  };
  ASSERT_TRUE(port.Open());
  // ShowModal blocks, so the write is queued to run inside the modal loop. The handler ends the
  // form with mrOk once 256 characters are in; the guard ends it with mrCancel after ten seconds,
  // so lost data fails the test instead of hanging it.
  QTimer::singleShot(0, [&] { port.WriteString(AllBytes()); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { form->SetModalResult(mrCancel); });
  guard.start(10000);
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(modalLevel, 1);
  EXPECT_EQ(received, AllBytes());
}

TEST_F(ComPortTest, CloseDuringABurstEndsDeliveryAtOnce) {
  TSerialPeer peer("burst");
  TComPort port(nullptr);
  port.SetPort(peer.Device);
  // A small input buffer is full at every arrival: delivery must go on all the same.
  port.SetInBufSize(64);
  qint64 received = 0;
  int calls = 0;
  port.OnRecieveData = [&](TObject*, const QString& data) {
    received += data.size();
    ++calls;
    // The second time round, close from inside the handler.
    if (calls == 40) {
      EXPECT_TRUE(port.Close());
    }
  };
  for (int round = 0; round < 2; ++round) {
    // Only calls starts again; received carries over, so in round 1 it is already past 2000 and
    // the wait is for the 40th event, in which the handler closes the port. In round 0 the test
    // closes it from outside after at least 10 events.
    calls = 0;
    ASSERT_TRUE(port.Open());
    peer.Go();
    ASSERT_TRUE(Spin([&] { return received > 2000 && calls >= (round == 0 ? 10 : 40); }, 20000))
        << "round " << round << ": " << calls << " events, " << received << " bytes";
    if (round == 0) {
      EXPECT_TRUE(port.Close());
    }
    EXPECT_FALSE(port.Connected());
    const int after = calls;
    // The condition never holds, so this runs the event loop for the full 300 ms and gives an
    // event queued before Close the chance to show itself.
    Spin([] { return false; }, 300);
    EXPECT_EQ(calls, after) << "an event after Close in round " << round;
  }
}

TEST_F(ComPortTest, ADeviceThatGoesAwayClosesThePort) {
  auto peer = std::make_unique<TSerialPeer>("echo");
  TComPort port(nullptr);
  port.SetPort(peer->Device);
  unsigned errors = 0;
  port.OnError = [&](TObject*, TComErrors set) { errors = set; };
  ASSERT_TRUE(port.Open());
  // Ends the python3 process, and with it the far end of the line, while the port is still open.
  peer.reset();
  EXPECT_TRUE(Spin([&] { return !port.Connected(); }));
  EXPECT_TRUE(Spin([&] { return errors != 0; }));
  // The error set is a bit mask indexed by error kind; ceIO must be the only bit in it.
  EXPECT_EQ(errors, 1u << ceIO);
}

TEST_F(ComPortTest, PortListHoldsDeviceNamesSortedAsText) {
  TComPort port(nullptr);
  TStringList ports;
  // An entry from before must be gone afterwards: GetComPorts replaces the list and does not add
  // to it.
  ports.Add(QStringLiteral("stale"));
  port.GetComPorts(ports);
  TStringList sorted(ports);
  sorted.Sort();
  EXPECT_EQ(ports.ToQStringList(), sorted.ToQStringList());
  for (const QString& name : ports.ToQStringList())
    EXPECT_TRUE(QFileInfo::exists("/dev/" + name)) << name.toStdString();
  EXPECT_FALSE(ports.ToQStringList().contains(QStringLiteral("stale")));
}

}  // namespace
