// The class library's exception hierarchy. The class name travels as data beside the message, so
// the default handler, the script engine and later layers (which derive their own classes, such as
// a MySQL error) can all report "ClassName: Message" without RTTI of their own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(const QString& message);
  Exception(const QString& className, const QString& message);

  QString ClassName() const { return FClassName; }
  QString Message() const { return FMessage; }
  void SetMessage(const QString& message);
  // Every class name from this one up to Exception, most derived first; InheritsFrom walks it so a
  // script's "on E: EConvertError do" matches a class it only knows by name.
  const QStringList& Ancestry() const;
  bool InheritsFrom(const QString& className) const;
  const char* what() const noexcept override;

protected:
  // Derived classes append their own name so Ancestry() lists the chain.
  Exception(const QString& className, const QString& message, const QStringList& ancestry);

private:
  QString FClassName;
  QString FMessage;
  QStringList FAncestry;
  QByteArray FWhat;
};

// Declares an exception class that derives from Parent and names itself, with the constructors
// every class in the hierarchy needs (plain message; and a class name for further derivation).
#define KELVAT_DECLARE_EXCEPTION(Name, Parent)                                            \
  class Name : public Parent {                                                            \
  public:                                                                                 \
    explicit Name(const QString& message) : Parent(QStringLiteral(#Name), message, {}) {} \
    Name(const QString& className, const QString& message)                                \
        : Parent(className, message, QStringList{QStringLiteral(#Name)}) {}               \
                                                                                          \
  protected:                                                                              \
    Name(const QString& className, const QString& message, const QStringList& ancestry)   \
        : Parent(className, message, QStringList(ancestry) << QStringLiteral(#Name)) {}   \
  };

KELVAT_DECLARE_EXCEPTION(EAbort, Exception)  // silent: the default handler shows nothing
KELVAT_DECLARE_EXCEPTION(EConvertError, Exception)
KELVAT_DECLARE_EXCEPTION(EVariantError, Exception)
KELVAT_DECLARE_EXCEPTION(EDatabaseError, Exception)
KELVAT_DECLARE_EXCEPTION(EListError, Exception)
KELVAT_DECLARE_EXCEPTION(EStringListError, Exception)
KELVAT_DECLARE_EXCEPTION(EInOutError, Exception)
KELVAT_DECLARE_EXCEPTION(EStreamError, Exception)
KELVAT_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
KELVAT_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
KELVAT_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
KELVAT_DECLARE_EXCEPTION(EReadError, EStreamError)
KELVAT_DECLARE_EXCEPTION(EWriteError, EStreamError)
KELVAT_DECLARE_EXCEPTION(EIniFileException, Exception)
KELVAT_DECLARE_EXCEPTION(ERegistryException, Exception)
KELVAT_DECLARE_EXCEPTION(EOSError, Exception)
KELVAT_DECLARE_EXCEPTION(EArgumentException, Exception)
KELVAT_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
KELVAT_DECLARE_EXCEPTION(EInvalidCast, Exception)
KELVAT_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KELVAT_DECLARE_EXCEPTION(EAccessViolation, Exception)
KELVAT_DECLARE_EXCEPTION(EExternal, Exception)
KELVAT_DECLARE_EXCEPTION(EIntError, EExternal)
KELVAT_DECLARE_EXCEPTION(EDivByZero, EIntError)
KELVAT_DECLARE_EXCEPTION(ERangeError, EIntError)
KELVAT_DECLARE_EXCEPTION(EIntOverflow, EIntError)
KELVAT_DECLARE_EXCEPTION(EMathError, EExternal)
KELVAT_DECLARE_EXCEPTION(EInvalidOp, EMathError)
KELVAT_DECLARE_EXCEPTION(EZeroDivide, EMathError)
KELVAT_DECLARE_EXCEPTION(EOverflow, EMathError)

// Raises the silent EAbort ("Operation aborted").
[[noreturn]] void Abort();
