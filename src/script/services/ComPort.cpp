// TComPort on QSerialPort. The QSerialPort stays with the component for its whole life and is only
// opened and closed, so queued events always have a live receiver; each opening counts as a new
// generation and events queued by an earlier one are dropped, which is what makes Close during a
// burst of data safe.
#include "script/services/ComPort.h"

#include "data/Lang.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <climits>

// Each use defines a function with its own static record, built at the first call, so the
// reference it returns stays valid for the rest of the program.
#define KELVAT_ENUM(Function, TypeName, ...)                                             \
  const TEnumTypeInfo& Function() {                                                      \
    static const TEnumTypeInfo info{QStringLiteral(TypeName), QStringList{__VA_ARGS__}}; \
    return info;                                                                         \
  }

// The names stand in the order of the enum's members, since a name's position in the list is what
// ties it to a value.
KELVAT_ENUM(ParityType, "TParity", "paNone", "paOdd", "paEven", "paMark", "paSpace")
KELVAT_ENUM(StopBitsType, "TStopBits", "sb1", "sb1_5", "sb2")
KELVAT_ENUM(SyncMethodType, "TSyncMethod", "smThreadSync", "smWindowSync", "smNone")

namespace {

// A time-out value: negative means no limit.
constexpr qint64 NoLimit = -1;

// Gives the whole time allowed for count bytes in milliseconds. Multiplier 2 and constant 100 for
// 10 bytes give 120. Both zero, or either one negative, mean no limit. The product is taken in 64
// bits, so large settings do not overflow.
qint64 TotalLimit(int multiplier, int constant, qint64 count) {
  if (multiplier < 0 || constant < 0 || (multiplier == 0 && constant == 0)) return NoLimit;
  return qint64(multiplier) * count + constant;
}

// The device a port name stands for; '' for a name that climbs out of /dev.
QString DevicePath(const QString& port) {
  // Compares whole path parts, so "../tmp/x" and "/dev/../x" are refused while a name such as
  // "tty..1" passes. Open treats the empty result as a port that cannot be opened.
  if (port.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return QString();
  // A bare "ttyS0" becomes "/dev/ttyS0"; a full path is used as it stands.
  return port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
}

}  // namespace

// ---- TComTimeouts ----

KELVAT_REGISTER_CLASS(TComTimeouts)
const TClassInfo& TComTimeouts::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComTimeouts>(QStringLiteral("TComTimeouts"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("ReadInterval"), &TComTimeouts::ReadInterval, &TComTimeouts::SetReadInterval)
          .Integer(QStringLiteral("ReadTotalMultiplier"), &TComTimeouts::ReadTotalMultiplier,
                   &TComTimeouts::SetReadTotalMultiplier)
          .Integer(QStringLiteral("ReadTotalConstant"), &TComTimeouts::ReadTotalConstant,
                   &TComTimeouts::SetReadTotalConstant)
          .Integer(QStringLiteral("WriteTotalMultiplier"), &TComTimeouts::WriteTotalMultiplier,
                   &TComTimeouts::SetWriteTotalMultiplier)
          .Integer(QStringLiteral("WriteTotalConstant"), &TComTimeouts::WriteTotalConstant,
                   &TComTimeouts::SetWriteTotalConstant)
          .Build();
  return info;
}

// Copies the five values and nothing else. A source of another class, or null, is left to the base
// class.
void TComTimeouts::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TComTimeouts*>(source);
  if (!other) return TPersistent::Assign(source);
  FReadInterval = other->FReadInterval;
  FReadTotalMultiplier = other->FReadTotalMultiplier;
  FReadTotalConstant = other->FReadTotalConstant;
  FWriteTotalMultiplier = other->FWriteTotalMultiplier;
  FWriteTotalConstant = other->FWriteTotalConstant;
}

// ---- TComPort ----

KELVAT_REGISTER_CLASS(TComPort)
const TClassInfo& TComPort::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComPort>(QStringLiteral("TComPort"), &TComponent::StaticClassInfo())
          .Creatable()
          .Integer(QStringLiteral("BaudRate"), &TComPort::BaudRate, &TComPort::SetBaudRate)
          .Integer(QStringLiteral("ByteSize"), &TComPort::ByteSize, &TComPort::SetByteSize)
          .Integer(QStringLiteral("InBufSize"), &TComPort::InBufSize, &TComPort::SetInBufSize)
          .Integer(QStringLiteral("OutBufSize"), &TComPort::OutBufSize, &TComPort::SetOutBufSize)
          .Enumeration(QStringLiteral("Parity"), ParityType(), &TComPort::Parity, &TComPort::SetParity)
          .String(QStringLiteral("Port"), &TComPort::Port, &TComPort::SetPort)
          .Enumeration(QStringLiteral("SyncMethod"), SyncMethodType(), &TComPort::SyncMethod, &TComPort::SetSyncMethod)
          .Enumeration(QStringLiteral("StopBits"), StopBitsType(), &TComPort::StopBits, &TComPort::SetStopBits)
          .Object<TComTimeouts>(QStringLiteral("Timeouts"), &TComPort::Timeouts)
          .Event(QStringLiteral("OnError"), &TComPort::OnError)
          .Event(QStringLiteral("OnRx80Full"), &TComPort::OnRx80Full)
          .Event(QStringLiteral("OnRecieveData"), &TComPort::OnRecieveData)
          .Event(QStringLiteral("OnTxEmpty"), &TComPort::OnTxEmpty)
          .Build();
  return info;
}

// FSerial is the context object of its own connections, so they end with it. The lambdas hold
// this, which is why the destructor cuts them before the members go.
TComPort::TComPort(TComponent* AOwner)
    : TComponent(AOwner),
      FSerial(std::make_unique<QSerialPort>()),
      FTimeouts(std::make_unique<TComTimeouts>(this)),
      FRussian(IsRussianLocale()) {
  QObject::connect(FSerial.get(), &QSerialPort::readyRead, FSerial.get(), [this] { Arrived(); });
  QObject::connect(FSerial.get(), &QSerialPort::bytesWritten, FSerial.get(), [this] { Written(); });
  QObject::connect(FSerial.get(), &QSerialPort::errorOccurred, FSerial.get(),
                   [this](QSerialPort::SerialPortError error) { DeviceError(int(error)); });
}

// Close comes first because it still needs a working FSerial; it does nothing when the port is
// already closed.
TComPort::~TComPort() {
  Close();
  // No queued event may reach a half-destroyed component.
  QObject::disconnect(FSerial.get(), nullptr, nullptr, nullptr);
}

// Throws every time, so callers rely on it to leave the method and write no return after it. The
// text follows the language found at construction.
void TComPort::Raise(TComPortMessage message) const { throw EComPort(ComPortMessage(message, FRussian)); }

QByteArray TComPort::AnsiBytes(const QString& text) { return AnsiEncode(text); }

// Gives true or throws. The checks run from cheap to costly, and a failure at any stage leaves
// FConnected false, except for a port that was open already, which stays open.
bool TComPort::Open() {
  if (FPort.isEmpty()) Raise(CError_NoPort);
  if (FConnected) Raise(CError_AlreadyOpen);
  const QString device = DevicePath(FPort);
  // Asked before QSerialPort takes its lock file, so a missing device never reads as one in use.
  if (device.isEmpty() || !QFileInfo::exists(device)) Raise(CError_OpenFailed);
  if (FSerial->isOpen()) FSerial->close();  // a device that went away and is not closed yet
  FSerial->setPortName(device);
  // Clears what an earlier use left, so the error read after a failed open belongs to this
  // attempt.
  FSerial->clearError();
  if (!FSerial->open(QIODevice::ReadWrite)) {
    // Read before clearError, which would reset it to NoError.
    const QSerialPort::SerialPortError error = FSerial->error();
    FSerial->clearError();
    if (error == QSerialPort::DeviceNotFoundError) Raise(CError_OpenFailed);
    if (error == QSerialPort::PermissionError) Raise(CError_PortInUse);
    Raise(CError_SetupComFailed);
  }
  FConnected = true;
  // From here on, events queued under an earlier opening no longer match and are dropped by
  // Queue's check.
  ++FGeneration;
  // Settings are tried on the open device. If it refuses them the port is closed again and the
  // same exception goes on, so the caller never has a half-configured connection.
  try {
    ApplySettings();
  } catch (...) {
    FSerial->close();
    FSerial->clearError();
    FConnected = false;
    throw;
  }
  return FConnected;
}

// Safe to call twice in a row. After DeviceError it returns at once too, since FConnected is
// already false and the device is closed by the queued action or the next Open.
bool TComPort::Close() {
  if (!FConnected) return true;
  // Lowered before the device is touched, so signals sent by the calls below find the port closed
  // and are ignored by Arrived, Written and DeviceError.
  FConnected = false;
  ++FGeneration;
  // The queued delivery that would reset this flag is dropped with its generation. Left set, it
  // would keep Arrived from queuing data after the next Open.
  FDataQueued = false;
  // A port that cannot drive its modem lines (a pseudo-terminal) closes all the same.
  FSerial->setDataTerminalReady(false);
  FSerial->setRequestToSend(false);
  // Throws away unread and unsent bytes.
  FSerial->clear();
  FSerial->close();
  FSerial->clearError();
  return true;
}

// Turns FUpdate back on and sends the full set of settings to an open port. A closed one gets them
// from Open.
void TComPort::EndUpdate() {
  FUpdate = true;
  if (FConnected) ApplySettings();
}

void TComPort::ApplySettings() {
  if (!Applying()) return;
  ApplyBufferSizes();
  ApplyCommState();
}

// Refuses negative sizes, which the setters let through. Only the input size goes to QSerialPort,
// where 0 means a buffer without limit.
void TComPort::ApplyBufferSizes() {
  if (!Applying()) return;
  if (FInBufSize < 0 || FOutBufSize < 0) Raise(CError_SetupComFailed);
  FSerial->setReadBufferSize(FInBufSize);
}

void TComPort::ApplyCommState() {
  if (!Applying()) return;
  // Indexed by the TParity value, so the order must follow that enum and the range check has to
  // stand before the lookup.
  static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                                 QSerialPort::MarkParity, QSerialPort::SpaceParity};
  // Linux has no one-and-a-half stop bits.
  if (FParity < paNone || FParity > paSpace || (FStopBits != sb1 && FStopBits != sb2)) Raise(CError_SetStateFailed);
  // The chain stops at the first setting the device refuses. The cast of the byte size works
  // because QSerialPort's DataBits values are the numbers 5 to 8 themselves.
  const bool ok = FSerial->setBaudRate(FBaudRate) && FSerial->setDataBits(QSerialPort::DataBits(FByteSize)) &&
                  FSerial->setParity(parities[FParity]) &&
                  FSerial->setStopBits(FStopBits == sb1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
                  FSerial->setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    FSerial->clearError();
    Raise(CError_SetStateFailed);
  }
  // DTR and RTS are raised where the device has them; a pseudo-terminal has none.
  FSerial->setDataTerminalReady(true);
  FSerial->setRequestToSend(true);
  // Failures of the two lines above are forgotten on purpose, so a device without modem lines
  // still opens.
  FSerial->clearError();
}

// ---- settings ----

void TComPort::SetBaudRate(int value) {
  static const int rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};
  // Checked before the comparison with the current rate and also while the port is closed: 9600
  // passes, 9601 raises and changes nothing.
  if (std::find(std::begin(rates), std::end(rates), value) == std::end(rates)) Raise(CError_BaudRate);
  if (value == FBaudRate) return;
  FBaudRate = value;
  ApplyCommState();
}

void TComPort::SetByteSize(int value) {
  // Keeps FByteSize within the values that ApplyCommState casts to DataBits.
  if (value < 5 || value > 8) Raise(CError_ByteSize);
  if (value == FByteSize) return;
  FByteSize = value;
  ApplyCommState();
}

void TComPort::SetParity(TParity value) {
  if (value == FParity) return;
  FParity = value;
  ApplyCommState();
}

// Takes any value while the port is closed. sb1_5 is stored then and refused by ApplyCommState
// when the port is opened.
void TComPort::SetStopBits(TStopBits value) {
  if (value == FStopBits) return;
  FStopBits = value;
  ApplyCommState();
}

void TComPort::SetInBufSize(int value) {
  // Odd sizes go down to the next even number: 1025 becomes 1024, and -3 becomes -4, which
  // ApplyBufferSizes refuses later.
  if (value % 2 != 0) --value;
  if (value == FInBufSize) return;
  FInBufSize = value;
  ApplyBufferSizes();
}

void TComPort::SetOutBufSize(int value) {
  if (value % 2 != 0) --value;
  if (value == FOutBufSize) return;
  FOutBufSize = value;
  ApplyBufferSizes();
}

void TComPort::SetPort(const QString& value) {
  if (FConnected) Raise(CError_ChangeWhileOpen);
  FPort = value;
}

void TComPort::SetSyncMethod(TSyncMethod value) {
  if (FConnected) Raise(CError_ChangeWhileOpen);
  FSyncMethod = value;
}

// Copies the values into the component's own object, so the caller keeps its source. Null changes
// nothing.
void TComPort::SetTimeouts(const TComTimeouts* value) {
  if (value) FTimeouts->Assign(value);
}

// ---- queues and lines ----

int TComPort::InBufCount() {
  if (!FConnected) Raise(CError_ClearComFailed);
  // Take in what the device holds that the event loop has not fetched yet.
  FSerial->waitForReadyRead(0);
  // A wait of zero that finds nothing leaves a time-out error behind, which must not be taken for
  // a failure by a later call.
  FSerial->clearError();
  return int(qMin<qint64>(FSerial->bytesAvailable(), INT_MAX));
}

int TComPort::OutBufCount() {
  if (!FConnected) Raise(CError_ClearComFailed);
  return int(qMin<qint64>(FSerial->bytesToWrite(), INT_MAX));
}

// pinoutSignals has no failure result of its own, so the error is cleared before the call and
// looked at after it.
TComSignals TComPort::Signals() {
  if (!FConnected) Raise(CError_ModemStatFailed);
  FSerial->clearError();
  const QSerialPort::PinoutSignals pins = FSerial->pinoutSignals();
  if (FSerial->error() != QSerialPort::NoError) {
    FSerial->clearError();
    Raise(CError_ModemStatFailed);
  }
  TComSignals result = 0;
  // The cs constants are bit positions, not masks, hence the shift.
  if (pins & QSerialPort::ClearToSendSignal) result |= 1u << csCTS;
  if (pins & QSerialPort::DataSetReadySignal) result |= 1u << csDSR;
  if (pins & QSerialPort::RingIndicatorSignal) result |= 1u << csRing;
  if (pins & QSerialPort::DataCarrierDetectSignal) result |= 1u << csRLSD;
  return result;
}

void TComPort::SetDTR(bool on) {
  // On a closed port the test stops at FConnected and the device is not asked; both cases end in
  // the same exception.
  if (!FConnected || !FSerial->setDataTerminalReady(on)) {
    FSerial->clearError();
    Raise(CError_EscapeComFailed);
  }
}

void TComPort::SetRTS(bool on) {
  if (!FConnected || !FSerial->setRequestToSend(on)) {
    FSerial->clearError();
    Raise(CError_EscapeComFailed);
  }
}

void TComPort::ClearBuffer(bool input, bool output) {
  QSerialPort::Directions directions;
  if (input) directions |= QSerialPort::Input;
  if (output) directions |= QSerialPort::Output;
  // With neither direction chosen, an open port is left untouched and no error is raised.
  if (!FConnected || (directions && !FSerial->clear(directions))) {
    FSerial->clearError();
    Raise(CError_PurgeFailed);
  }
}

// ---- reading and writing ----

int TComPort::WriteStr(const QByteArray& bytes) {
  if (!FConnected) Raise(CError_WriteFailed);
  if (bytes.isEmpty()) return 0;
  // This only puts the bytes in QSerialPort's own buffer. The loop below waits for them to go out.
  if (FSerial->write(bytes) != bytes.size()) {
    FSerial->clearError();
    Raise(CError_WriteFailed);
  }
  const qint64 limit = TotalLimit(FTimeouts->WriteTotalMultiplier(), FTimeouts->WriteTotalConstant(), bytes.size());
  QElapsedTimer clock;
  clock.start();
  while (FConnected && FSerial->bytesToWrite() > 0) {
    // Minus one makes waitForBytesWritten wait without a limit. Otherwise each round gets only
    // what remains of the total, so several partial writes together still keep to it.
    const qint64 wait = limit == NoLimit ? -1 : limit - clock.elapsed();
    if (limit != NoLimit && wait <= 0) break;
    if (!FSerial->waitForBytesWritten(int(qMin<qint64>(wait, INT_MAX)))) {
      const QSerialPort::SerialPortError error = FSerial->error();
      FSerial->clearError();
      // A time-out is no failure here: the loop comes round and the check on the remaining time
      // ends it.
      if (error != QSerialPort::TimeoutError) Raise(CError_WriteFailed);
    }
  }
  // The wait can report a lost device through DeviceError, which lowers FConnected and so ends the
  // loop.
  if (!FConnected) Raise(CError_WriteFailed);
  // What the time-out left unwritten is dropped, as a timed-out write leaves it.
  const qint64 left = FSerial->bytesToWrite();
  if (left > 0) FSerial->clear(QSerialPort::Output);
  // With 100 bytes given and 30 still waiting when the time ran out, the result is 70.
  return int(bytes.size() - left);
}

int TComPort::ReadStr(QByteArray& str, int count) {
  str.clear();
  if (!FConnected) Raise(CError_ReadFailed);
  if (count <= 0) return 0;
  FSerial->waitForReadyRead(0);
  FSerial->clearError();
  // Never more than is there or fits the input buffer, so a huge count allocates nothing.
  const qint64 buffer = FInBufSize > 0 ? FInBufSize : count;
  // A count of 1000000 with a 1024-byte buffer and 300 bytes present gives 1024; with 5000 present
  // it gives 5000. With a buffer size of 0 the count alone decides.
  const qint64 wanted = qMin<qint64>(count, qMax<qint64>(FSerial->bytesAvailable(), buffer));
  const TComTimeouts& t = *FTimeouts;
  // A negative interval with both totals at zero returns at once with whatever has arrived, even
  // nothing.
  const bool immediate = t.ReadInterval() < 0 && t.ReadTotalMultiplier() == 0 && t.ReadTotalConstant() == 0;
  // Interval and multiplier at "no limit" with a constant: wait that long for the first byte only.
  const bool firstByte = t.ReadInterval() < 0 && t.ReadTotalMultiplier() < 0 && t.ReadTotalConstant() > 0;
  // In the first-byte case the multiplier is negative, so TotalLimit would answer "no limit"; the
  // constant is therefore taken directly.
  const qint64 total =
      firstByte ? t.ReadTotalConstant() : TotalLimit(t.ReadTotalMultiplier(), t.ReadTotalConstant(), wanted);
  const qint64 interval = t.ReadInterval() > 0 ? t.ReadInterval() : NoLimit;
  QElapsedTimer clock, gap;
  clock.start();
  gap.start();
  for (;;) {
    const QByteArray part = FSerial->read(wanted - str.size());
    if (!part.isEmpty()) {
      str += part;
      // Restarted only when bytes come, so gap measures the silence since the last of them.
      gap.restart();
    }
    if (str.size() >= wanted || immediate || (firstByte && !str.isEmpty())) break;
    qint64 wait = total == NoLimit ? NoLimit : total - clock.elapsed();
    if (total != NoLimit && wait <= 0) break;
    // The interval counts only after the first byte; before that the total limit alone applies.
    // With an interval of 50 ms, 20 ms of silence and 200 ms of total time left, the next wait is
    // 30 ms.
    if (interval != NoLimit && !str.isEmpty()) {
      const qint64 left = interval - gap.elapsed();
      if (left <= 0) break;
      wait = wait == NoLimit ? left : qMin(wait, left);
    }
    if (!FSerial->waitForReadyRead(int(qMin<qint64>(wait, INT_MAX)))) {
      const QSerialPort::SerialPortError error = FSerial->error();
      FSerial->clearError();
      // After a plain time-out the loop goes round, reads once more and lets the limits decide.
      // Any other error, or a connection lost during the wait, raises.
      if (error != QSerialPort::TimeoutError || !FConnected) Raise(CError_ReadFailed);
    }
  }
  return int(str.size());
}

// The result counts bytes as read from the port, which need not equal the number of characters in
// the decoded text.
int TComPort::ReadString(QString& text, int count) {
  QByteArray bytes;
  const int read = ReadStr(bytes, count);
  text = AnsiDecode(bytes);
  return read;
}

void TComPort::GetComPorts(TStringList& ports) {
  TStringList names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names.Add(info.portName());
  names.Sort();
  // Emptied only after the names have been gathered and sorted in a list of their own.
  ports.Clear();
  ports.AddStrings(names);
}

// ---- events ----

void TComPort::Queue(const std::function<void()>& action) {
  // Copied into the action, so the check compares the opening that queued it with the one current
  // when it runs. An event queued at generation 3 is dropped once Close has moved on to 4.
  const unsigned generation = FGeneration;
  QMetaObject::invokeMethod(
      FSerial.get(),
      [this, generation, action] {
        if (generation == FGeneration && FConnected) CallSafely(this, action);
      },
      Qt::QueuedConnection);
}

// Can run inside a waiting read or write as well as from the event loop, so it never calls a
// handler itself and only queues the calls.
void TComPort::Arrived() {
  if (!FConnected) return;
  // True from 80 per cent of the input buffer: with a size of 1000, 800 bytes give 8000 >= 8000.
  // An unlimited buffer of size 0 has no such mark.
  if ((FEvents & (1u << evRx80Full)) && OnRx80Full && FInBufSize > 0 &&
      FSerial->bytesAvailable() * 10 >= qint64(FInBufSize) * 8)
    Queue([this] {
      if (OnRx80Full) OnRx80Full(this);
    });
  // A burst of signals makes one delivery, which takes all the data there is by the time it runs.
  if (FDataQueued) return;
  FDataQueued = true;
  Queue([this] {
    // Reset before delivering, so bytes that come while the handler runs can queue a delivery of
    // their own.
    FDataQueued = false;
    DeliverData();
  });
}

void TComPort::DeliverData() {
  // Without a handler or with the event switched off, the bytes stay in the buffer for ReadStr to
  // fetch.
  if (!(FEvents & (1u << evRxChar)) || !OnRecieveData) return;
  // A handler that runs a modal loop gets the data that came meanwhile once it returns, not
  // nested inside itself.
  if (FDelivering) {
    FDeliverAgain = true;
    return;
  }
  FDelivering = true;
  do {
    FDeliverAgain = false;
    const int available = int(qMin<qint64>(FSerial->bytesAvailable(), INT_MAX));
    // The script may have read the data itself between the signal and this call; the handler is
    // then not called with an empty text.
    if (available <= 0) break;
    QString data;
    // Asks for no more than is present, so the first read inside ReadStr is enough and no time-out
    // is waited for.
    ReadString(data, available);
    // A failing handler is reported; the port goes on delivering.
    CallSafely(this, [&] {
      if (OnRecieveData) OnRecieveData(this, data);
    });
  } while (FConnected && OnRecieveData && (FDeliverAgain || FSerial->bytesAvailable() > 0));
  FDelivering = false;
}

void TComPort::Written() {
  // The signal comes for each part written; only the one that leaves nothing waiting counts as
  // empty.
  if (!FConnected || FSerial->bytesToWrite() > 0 || !(FEvents & (1u << evTxEmpty)) || !OnTxEmpty) return;
  Queue([this] {
    // Asked again because the handler may have been taken away after the action was queued.
    if (OnTxEmpty) OnTxEmpty(this);
  });
}

void TComPort::DeviceError(int error) {
  // A read that finds nothing where the device said there was data means the device is gone
  // (unplugged, or the far end of a pseudo-terminal closed).
  if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !FConnected) return;
  // Lowered at once, so a read or write that is waiting sees the loss when its wait returns and
  // raises.
  FConnected = false;
  ++FGeneration;
  FDataQueued = false;
  // Closed from the event loop, not from inside the QSerialPort call that reported the error.
  const bool report = (FEvents & (1u << evError)) && OnError;
  // Posted directly and not through Queue, whose check needs a connected port of the same
  // generation and would drop this action.
  QMetaObject::invokeMethod(
      FSerial.get(),
      [this, report] {
        // If the port was opened again before this runs, FConnected is true and the new connection
        // is left open.
        if (!FConnected && FSerial->isOpen()) FSerial->close();
        FSerial->clearError();
        if (report)
          CallSafely(this, [this] {
            // The handler gets a set of errors as bits, here with the single member ceIO.
            if (OnError) OnError(this, 1u << ceIO);
          });
      },
      Qt::QueuedConnection);
}
