// How the global functions read their arguments: text leniently (null is the empty text) or
// strictly (null is a conversion error reaching the script), and the numbers in their kinds.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

#include <QList>

namespace kelvat::globals {

inline QString LenientText(const TVariant& value) { return value.IsNull() ? QString() : value.ToString(); }

inline QString StrictText(const TVariant& value) {
  if (value.IsNull())
    throw EVariantError(QStringLiteral("Could not convert variant of type (Null) into type (UnicodeString)"));
  return value.ToString();
}

// The argument at index, empty when the engine passed fewer.
inline const TVariant& Arg(const QList<TVariant>& args, int index) {
  static const TVariant none;
  return index < args.size() ? args[index] : none;
}

}  // namespace kelvat::globals
