// TComPort: a serial port for scripts. It opens a device by name, applies its line settings,
// buffer sizes and time-outs, reads and writes bytes or 8-bit strings, and raises its events.
//
// The port lives on the GUI thread. Arrivals are noticed by the event loop and every event is
// handed on as a queued call, whatever SyncMethod says, so no reader ever waits on the GUI and
// Close can never deadlock with one; a handler runs only from the event loop, never inside a read
// or a write. Every failure raises EComPort with one of the port's 19 texts, in Russian or English
// as the user's locale was when the port was made.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TStringList;
class QSerialPort;

KELVAT_DECLARE_EXCEPTION(EComPort, Exception)

enum TParity { paNone, paOdd, paEven, paMark, paSpace };
enum TStopBits { sb1, sb1_5, sb2 };
enum TSyncMethod { smThreadSync, smWindowSync, smNone };
enum TComEvent { evRxChar, evTxEmpty, evRing, evCTS, evDSR, evRLSD, evError, evRx80Full };
enum TComSignal { csCTS, csDSR, csRing, csRLSD };
enum TComError { ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull };
// Sets of the enumerations above: bit (1 << member).
using TComEvents = unsigned;
using TComSignals = unsigned;
using TComErrors = unsigned;

const TEnumTypeInfo& ParityType();
const TEnumTypeInfo& StopBitsType();
const TEnumTypeInfo& SyncMethodType();

// The port's messages by number.
enum TComPortMessage {
  CError_OpenFailed,  // the port does not exist
  CError_PortInUse,
  CError_WriteFailed,
  CError_ReadFailed,
  CError_InvalidAsync,
  CError_PurgeFailed,
  CError_AsyncCheck,
  CError_SetStateFailed,
  CError_TimeoutsFailed,
  CError_SetupComFailed,
  CError_ClearComFailed,
  CError_ModemStatFailed,
  CError_EscapeComFailed,
  CError_ChangeWhileOpen,
  CError_RegFailed,
  CError_BaudRate,
  CError_ByteSize,
  CError_NoPort,
  CError_AlreadyOpen,
  ComPortMessageCount
};
QString ComPortMessage(TComPortMessage message, bool russian);

using TRxCharEvent = std::function<void(TObject* Sender, const QString& Data)>;
using TComErrorEvent = std::function<void(TObject* Sender, TComErrors Errors)>;

class TComPort;

// The port's time-outs in milliseconds; a negative value stands for "no limit" as the all-ones
// value of the Windows record did. Reads return at once with what is queued under the defaults.
class TComTimeouts : public TPersistent {
  KELVAT_CLASS(TComTimeouts)
public:
  explicit TComTimeouts(TComPort* port = nullptr) : FComPort(port) {}
  void Assign(const TPersistent* source) override;

  int ReadInterval() const { return FReadInterval; }
  void SetReadInterval(int value) { FReadInterval = value; }
  int ReadTotalMultiplier() const { return FReadTotalMultiplier; }
  void SetReadTotalMultiplier(int value) { FReadTotalMultiplier = value; }
  int ReadTotalConstant() const { return FReadTotalConstant; }
  void SetReadTotalConstant(int value) { FReadTotalConstant = value; }
  int WriteTotalMultiplier() const { return FWriteTotalMultiplier; }
  void SetWriteTotalMultiplier(int value) { FWriteTotalMultiplier = value; }
  int WriteTotalConstant() const { return FWriteTotalConstant; }
  void SetWriteTotalConstant(int value) { FWriteTotalConstant = value; }

private:
  TComPort* FComPort;
  int FReadInterval = -1;
  int FReadTotalMultiplier = 0;
  int FReadTotalConstant = 0;
  int FWriteTotalMultiplier = 100;
  int FWriteTotalConstant = 1000;
};

class TComPort : public TComponent {
  KELVAT_CLASS(TComPort)
public:
  explicit TComPort(TComponent* AOwner);
  ~TComPort() override;

  // Opens Port (a device path, or a name under /dev) and applies every setting; the result is
  // Connected. A setting that fails closes the port again and raises.
  bool Open();
  // Clears DTR and RTS, drops what is queued both ways and closes; the result is !Connected.
  bool Close();
  // True while the port is open; a device that goes away closes the port.
  bool Connected() const { return FConnected; }

  // Settings are stored but not applied between BeginUpdate and EndUpdate.
  void BeginUpdate() { FUpdate = false; }
  void EndUpdate();

  int InBufCount();
  int OutBufCount();
  TComSignals Signals();
  void SetDTR(bool on);
  void SetRTS(bool on);
  void ClearBuffer(bool input, bool output);

  // Writes the bytes, waiting as the write time-outs allow; the result is the bytes written.
  int WriteStr(const QByteArray& bytes);
  // Reads up to count bytes, waiting as the read time-outs allow, but never more than are queued
  // or fit the input buffer; str gets the bytes read, the result is their number.
  int ReadStr(QByteArray& str, int count);
  // The same on text, each character one byte of the ANSI code page.
  int WriteString(const QString& text) { return WriteStr(AnsiBytes(text)); }
  int ReadString(QString& text, int count);

  // The serial devices of the machine by name ("ttyS0", "ttyUSB0"), sorted as text, in place of
  // the list's contents.
  void GetComPorts(TStringList& ports);

  int BaudRate() const { return FBaudRate; }
  void SetBaudRate(int value);
  int ByteSize() const { return FByteSize; }
  void SetByteSize(int value);
  int InBufSize() const { return FInBufSize; }
  void SetInBufSize(int value);
  int OutBufSize() const { return FOutBufSize; }
  void SetOutBufSize(int value);
  TParity Parity() const { return FParity; }
  void SetParity(TParity value);
  QString Port() const { return FPort; }
  void SetPort(const QString& value);
  TStopBits StopBits() const { return FStopBits; }
  void SetStopBits(TStopBits value);
  TSyncMethod SyncMethod() const { return FSyncMethod; }
  void SetSyncMethod(TSyncMethod value);
  TComTimeouts* Timeouts() const { return FTimeouts.get(); }
  void SetTimeouts(const TComTimeouts* value);
  TComEvents Events() const { return FEvents; }
  void SetEvents(TComEvents value) { FEvents = value; }

  // The language of the port's messages, fixed when it was made.
  bool RussianMessages() const { return FRussian; }

  TRxCharEvent OnRecieveData;
  TNotifyEvent OnTxEmpty;
  TNotifyEvent OnRx80Full;
  TComErrorEvent OnError;

private:
  [[noreturn]] void Raise(TComPortMessage message) const;
  static QByteArray AnsiBytes(const QString& text);
  void ApplySettings();
  void ApplyBufferSizes();
  void ApplyCommState();
  bool Applying() const { return FConnected && FUpdate; }
  void Queue(const std::function<void()>& action);
  void Arrived();
  void DeliverData();
  void Written();
  void DeviceError(int error);

  std::unique_ptr<QSerialPort> FSerial;
  std::unique_ptr<TComTimeouts> FTimeouts;
  int FBaudRate = 9600;
  int FByteSize = 8;
  bool FConnected = false;
  TComEvents FEvents = 0xFF;
  int FInBufSize = 2048;
  int FOutBufSize = 2048;
  TParity FParity = paNone;
  QString FPort = QStringLiteral("COM2");
  TStopBits FStopBits = sb1;
  TSyncMethod FSyncMethod = smThreadSync;
  bool FUpdate = true;
  bool FRussian = false;
  // Each opening is a new generation; a queued event of an earlier one is dropped.
  unsigned FGeneration = 0;
  bool FDataQueued = false;
  bool FDelivering = false;
  bool FDeliverAgain = false;
};

KELVAT_EVENT_TYPE(TRxCharEvent, "Sender", "Data")
KELVAT_EVENT_TYPE(TComErrorEvent, "Sender", "Errors")
