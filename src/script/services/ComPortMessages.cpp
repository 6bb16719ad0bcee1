// The serial port's own 19 messages, in English and Russian, exactly as applications and their
// users know them (full stops and their absence included).
#include "script/services/ComPort.h"

namespace {

// Holds the serial port's message texts and looks one up by number and language. A row pairs the
// English and Russian wording, and the TComPortMessage value is the row's index in the table.
// ComPortMessage checks that number, picks the column and decodes it into a QString.
struct TText {
  const char* English;
  const char* Russian;
};

// Rows must stand in the order of TComPortMessage, since nothing but position ties them together:
// CError_NoPort is 17 and so reads the eighteenth row. A member added to the enumeration without a
// row here would leave null pointers at the end of the table.
const TText Texts[ComPortMessageCount] = {
    {"You are trying to open a nonexistent COM port.", "Вы пытаетесь открыть несуществующий COM порт."},
    {"Port is allocated to another program.", "Порт занят другой программой"},
    {"Failed writing to COM port.", "Ошибка записи в COM порт"},
    {"Failed reading from COM port.", "Ошибка чтения из COM порта"},
    {"Invalid Async parameter.", "Недопустимый параметр Async"},
    {"Error in function PurgeComm.", "Ошибка функции PurgeComm"},
    {"Failed to retrieve asynchronous operation status.", "Ошибка получения статуса асинхронной операции"},
    {"Error in on SetCommState function.", "Ошибка функции SetCommState"},
    {"Error in SetCommTimeout function.", "Ошибка функции SetCommTimeouts"},
    {"Error in SetupComm function.", "Ошибка функции SetupComm"},
    {"Error in ClearCommError function.", "Ошибка функции ClearCommError"},
    {"Error in GetCommModemStatus function.", "Ошибка функции GetCommModemStatus"},
    {"Error in EscapeCommFunction function.", "Ошибка функции EscapeCommFunction"},
    {"COM port must be closed before changing parameter.", "Вы должны закрыть COM порт перед тем как менять свойство."},
    {"Failed to access system registry.", "Ошибка доступа к системному реестру."},
    {"Invalid COM port speed setting in parameter BaudRate.", "Недопустимая скорость COM порта в свойстве BaudRate."},
    {"Invalid parameter value of ByteSize.\r\nPermitted values: 5, 6, 7, 8.",
     "Недопустимое значение в свойстве ByteSize. \r\nДопустимые значения: 5, 6, 7, 8"},
    {"COM port is not defined in parameter Port.", "Не указан COM порт для подключения в свойстве Port"},
    {"You have already opened the COM port.", "Вы уже открыли COM порт."},
};

}  // namespace

QString ComPortMessage(TComPortMessage message, bool russian) {
  // ComPortMessageCount is the table's size and not a message, so it is turned away along with
  // anything outside 0 to 18, and the result is an empty string.
  if (message < 0 || message >= ComPortMessageCount) return QString();
  return QString::fromUtf8(russian ? Texts[message].Russian : Texts[message].English);
}
