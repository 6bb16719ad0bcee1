// Exception bodies: the ancestry list and the UTF-8 text that std::exception::what() hands out.
#include "platform/rtl/Exceptions.h"

// Builds an exception's class name, message, ancestry list and UTF-8 text in the protected
// constructor, to which both public ones delegate. The ancestry is fixed from then on, while
// SetMessage can still change the text.
Exception::Exception(const QString& message) : Exception(QStringLiteral("Exception"), message, {}) {}

Exception::Exception(const QString& className, const QString& message) : Exception(className, message, {}) {}

Exception::Exception(const QString& className, const QString& message, const QStringList& ancestry)
    : FClassName(className), FMessage(message) {
  FAncestry << className;
  // An EFOpenError passes EFileStreamError, then EStreamError, giving EFOpenError,
  // EFileStreamError, EStreamError, Exception. A name already listed is skipped.
  for (const QString& name : ancestry)
    if (!FAncestry.contains(name)) FAncestry << name;
  if (!FAncestry.contains(QStringLiteral("Exception"))) FAncestry << QStringLiteral("Exception");
  FWhat = message.toUtf8();
}

void Exception::SetMessage(const QString& message) {
  FMessage = message;
  // Replaces the buffer behind what(), so a pointer taken from it earlier must not be used
  // afterwards.
  FWhat = message.toUtf8();
}

const QStringList& Exception::Ancestry() const { return FAncestry; }

bool Exception::InheritsFrom(const QString& className) const {
  for (const QString& name : FAncestry)
    if (name.compare(className, Qt::CaseInsensitive) == 0) return true;
  return false;
}

const char* Exception::what() const noexcept { return FWhat.constData(); }

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }
