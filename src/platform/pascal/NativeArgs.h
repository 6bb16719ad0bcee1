// Short readers of a native routine's arguments and makers of its answers, shared by the files
// that register the standard routines.
#pragma once

#include "platform/pascal/Library.h"

namespace kelvat::pascal::native {

using C = TNativeCall;

inline qint64 I(C& c, int i) { return c.Args[i].I; }
inline double D(C& c, int i) { return c.Args[i].D; }
inline const QString& S(C& c, int i) { return c.Args[i].S(); }
inline bool B(C& c, int i) { return c.Args[i].I != 0; }
inline TValue Str(QString s) { return TValue::Str(std::move(s)); }
inline TValue Int(qint64 v) { return TValue::Int(v); }
inline TValue Int64(qint64 v) { return TValue::Int(v, vtInt64); }
inline TValue Dbl(double v) { return TValue::Float(v); }
inline TValue Date(double v) { return TValue::Float(v, vtDate); }
inline TValue Bool(bool v) { return TValue::Bool(v); }

// The elements of an open-array argument.
inline const std::vector<TValue>* Values(C& c, int i) {
  const TValue& a = c.Args[i];
  return a.K == vkArray && a.B && !a.Arr()->Raw ? &a.Arr()->V : nullptr;
}
inline const std::vector<int64_t>* Raw(C& c, int i) {
  const TValue& a = c.Args[i];
  return a.K == vkArray && a.B && a.Arr()->Raw ? &a.Arr()->R : nullptr;
}

}  // namespace kelvat::pascal::native
