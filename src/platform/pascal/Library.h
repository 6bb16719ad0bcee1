// The global unit: built-in types, constants and the standard routines (System, SysUtils,
// DateUtils, StrUtils, Math), made once per process and shared read-only by every engine.
#pragma once

#include "platform/pascal/Program.h"

#include "platform/rtl/Variant.h"

#include <QList>

namespace kelvat::pascal {

struct TLibrary {
  TArena Arena;
  TScope Scope;
  TType *Integer, *Int64, *Cardinal, *Word, *Byte, *SmallInt, *ShortInt, *Boolean, *Char, *String, *Double, *Single,
      *Currency, *DateTime, *Variant, *Void, *Nil, *Object, *ExceptionType, *VariantArray, *Routine, *EmptySet;

  // Declares a native routine by its Pascal heading ("function IntToStr(Value: Int64): string").
  TRoutine* AddFunction(const QString& declaration, TNativeFn fn);
  void AddConst(const QString& name, TType* type, TValue value);
  void AddType(const QString& name, TType* type);
  TType* IntType(const char* name, uint8_t size, bool isSigned, uint8_t sub);

  TLibrary();
};

const TLibrary& StandardLibrary();
// Runs the standard routine of that name (the first of its overloads) with arguments by position,
// converted to its parameter types; a host routine that hides it hands its calls on this way.
// Raises Exception for a name that is no standard routine.
TVariant CallStandardRoutine(const QString& name, const QList<TVariant>& args);
// Registers the standard routines; StdLib*.cpp each add a group.
void AddSystemRoutines(TLibrary& lib);
void AddStringRoutines(TLibrary& lib);
void AddDateRoutines(TLibrary& lib);
void AddMathRoutines(TLibrary& lib);
void AddTextRoutines(TLibrary& lib);
void AddNumberRoutines(TLibrary& lib);
void AddMoreDateRoutines(TLibrary& lib);

// The output of Write/WriteLn for one value, as the reference compiler prints it.
QString WriteText(const TValue& v, const TType* t, int width, int precision);

}  // namespace kelvat::pascal
