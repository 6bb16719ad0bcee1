// The engine's one error type and its single way back into the class library's exceptions.
#pragma once

#include <QString>

class Exception;

namespace kelvat::pascal {

// Thrown by lexer, compiler and executor alike: one message and where it happened.
struct TScriptError {
  QString Message;
  int Row = 0, Col = 0;
  QString ClassName = QStringLiteral("Exception");

  // The class library's exception of this error's class and message, as a script error continues
  // wherever the caller handles exceptions (the host, or a script that ran another procedure).
  Exception ToException() const;
};

}  // namespace kelvat::pascal
