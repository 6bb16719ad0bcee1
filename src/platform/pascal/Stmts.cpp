// Exception statements: try/except with typed handlers, try/finally, raise and re-raise.
#include "platform/pascal/Stmts.h"
#include "platform/pascal/Classes.h"

namespace kelvat::pascal {

namespace {

// Keeps the exception being handled visible to a bare raise and ExceptionMessage.
struct TCurrentException {
  // Living only while a handler body or else part runs, one instance puts back what an enclosing
  // handler had set, so after an inner try statement a bare raise again refers to the outer
  // exception.
  TRuntime& RT;
  QString OldClass, OldMessage;
  TCurrentException(TRuntime& rt, const QString& cls, const QString& msg)
      : RT(rt), OldClass(rt.ExcClass), OldMessage(rt.ExcMessage) {
    RT.ExcClass = cls;
    RT.ExcMessage = msg;
  }
  ~TCurrentException() {
    RT.ExcClass = OldClass;
    RT.ExcMessage = OldMessage;
  }
};

}  // namespace

TFlow TTryExcept::Exec(TFrame& f) {
  QString cls, msg;
  // Stays null for the two standard-library catches below, which are matched with the class name
  // in cls alone.
  const Exception* libError = nullptr;
  auto handle = [&]() -> const THandler* {
    // The first match in source order wins, so a handler for a base class hides a later one for
    // its descendant.
    for (const THandler& h : Handlers)
      if (ExceptionMatches(cls, libError, h.Class)) return &h;
    return nullptr;
  };
  auto run = [&](const THandler* h) -> TFlow {
    f.RT->ErrRow = f.RT->ErrCol = 0;
    TCurrentException current(*f.RT, cls, msg);
    if (h) {
      if (h->Var) h->Var->Store(f, ExceptionObject(cls, msg));
      return h->Body ? h->Body->Exec(f) : flNormal;
    }
    return Else ? Else->Exec(f) : flNormal;
  };
  try {
    return Body->Exec(f);
  } catch (const Exception& e) {
    cls = e.ClassName();
    msg = e.Message();
    libError = &e;
    const THandler* h = handle();
    // Rethrown only when typed handlers exist, none matched and there is no else part; an empty
    // except block therefore swallows the exception, and run(nullptr) returns flNormal.
    if (!h && !Else && !Handlers.empty()) throw;
    return run(h);
  } catch (const std::bad_alloc&) {
    // Running out of memory anywhere is the script's EOutOfMemory, which a handler may catch.
    cls = QStringLiteral("EOutOfMemory");
    msg = QStringLiteral("Out of memory");
    const THandler* h = handle();
    if (!h && !Else && !Handlers.empty()) throw;
    return run(h);
  } catch (const std::exception& e) {
    cls = QStringLiteral("Exception");
    msg = QString::fromLocal8Bit(e.what());
    const THandler* h = handle();
    if (!h && !Else && !Handlers.empty()) throw;
    return run(h);
  }
}

TFlow TTryFinally::Exec(TFrame& f) {
  TFlow fl;
  try {
    fl = Body->Exec(f);
  } catch (...) {
    // The finally part runs with the error's position kept for the caller.
    int row = f.RT->ErrRow, col = f.RT->ErrCol;
    // The flow result is dropped here, so an exit inside the finally part does not stop the
    // exception. If that part throws, its own exception replaces this one.
    if (Finally) Finally->Exec(f);
    f.RT->ErrRow = row;
    f.RT->ErrCol = col;
    throw;
  }
  // A non-normal flow from the finally part overrides the body's: flExit followed by flBreak gives
  // flBreak.
  if (Finally)
    if (TFlow f2 = Finally->Exec(f)) return f2;
  return fl;
}

TFlow TRaise::Exec(TFrame& f) {
  if (!E) {
    if (f.RT->ExcClass.isEmpty()) RaiseAt(f, this, Exception(QStringLiteral("Re-raise outside an exception handler")));
    // Builds a new exception from the saved class name and message; the C++ object first caught is
    // not thrown again.
    RaiseAt(f, this, Exception(f.RT->ExcClass, f.RT->ExcMessage));
  }
  TValue v = E->Eval(f);
  if (v.K != vkObject || !v.B) RaiseAt(f, this, EAccessViolation(QStringLiteral("Access violation: raise of nil")));
  TObjectBox* o = v.Obj();
  RaiseAt(f, this, Exception(o->Name.isEmpty() ? o->Class->Name : o->Name, o->Message));
}

}  // namespace kelvat::pascal
