// The engine's driving interface; see Engine.h.
#include "platform/pascal/Engine.h"
#include "platform/pascal/Compiler.h"
#include "platform/pascal/Convert.h"
#include "platform/pascal/HostNodes.h"
#include "platform/pascal/ScriptStack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelvat::pascal {

namespace {

// Takes one script from text to results: it compiles into a TProgram, copies the initial globals
// into the runtime, then runs the main blocks, calls routines or evaluates expressions against
// those globals. Program and runtime belong together, so a successful compile also renews the
// runtime's routine lookup and globals, and prepared expressions are dropped because their nodes
// point into the old program. While the runtime's Depth is above zero, compiling is refused and
// Clear does nothing. Compile errors of the program are stored for ErrorMsg and ErrorPos, while
// Execute and Run report failures by throwing TScriptError.
TScriptError RunError(const TRuntime& rt, const QString& cls, const QString& msg) {
  return TScriptError{msg, rt.ErrRow, rt.ErrCol, cls};
}

}  // namespace

TPascalEngine::TPascalEngine() : FRuntime(std::make_unique<TRuntime>()), FHost(std::make_unique<THostInterface>()) {
  // The empty entry makes ReadFile try an include name as written, before directories added later.
  FIncludePath << QString();
}
TPascalEngine::~TPascalEngine() = default;

void TPascalEngine::Clear() {
  if (FRuntime && FRuntime->Depth > 0) return;  // never pull a program out from under itself
  FPrepared.clear();
  FProgram.reset();
  FHost->Clear();
  // The hooks belong to the engine's user, so they are carried over to the new runtime. Replacing
  // the rest also drops FindRoutine, which holds a raw pointer to the program just freed.
  auto write = FRuntime->Write;
  auto read = FRuntime->ReadLine;
  auto show = FRuntime->ShowMessage;
  FRuntime = std::make_unique<TRuntime>();
  FRuntime->Write = write;
  FRuntime->ReadLine = read;
  FRuntime->ShowMessage = show;
  FText.clear();
  FCompiledText.clear();
  FCompiledFiles.clear();
  FLoaded = false;
  FErrorMsg.clear();
  FErrorRow = FErrorCol = 0;
}

void TPascalEngine::SetWriter(std::function<void(const QString&)> write) { FRuntime->Write = std::move(write); }
void TPascalEngine::SetReader(std::function<bool(QString&)> readLine) { FRuntime->ReadLine = std::move(readLine); }
void TPascalEngine::SetMessageHandler(std::function<void(const QString&)> show) {
  FRuntime->ShowMessage = std::move(show);
}

bool TPascalEngine::LoadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  FText = QString::fromUtf8(f.readAll());
  if (FText.startsWith(QChar(0xFEFF))) FText.remove(0, 1);
  return true;
}

QString TPascalEngine::ErrorPos() const {
  if (FErrorMsg.isEmpty()) return QString();
  return QStringLiteral("%1:%2").arg(FErrorRow).arg(FErrorCol);
}

bool TPascalEngine::ReadFile(const QString& name, QString& text, QString& fullPath) {
  // While stored files are set they are the only source: a name missing from them fails at once
  // and the disk is not tried.
  if (FStoredFiles) {
    for (const auto& [stored, content] : *FStoredFiles)
      if (stored.compare(name, Qt::CaseInsensitive) == 0) {
        text = content;
        fullPath = stored;
        FReadFiles.append({name, text});
        return true;
      }
    return false;
  }
  QString native = QString(name).replace(u'\\', u'/');
  QStringList candidates;
  if (QFileInfo(native).isAbsolute()) candidates << native;
  else
    for (const QString& dir : FIncludePath)
      candidates << (dir.isEmpty() ? native : QDir(QString(dir).replace(u'\\', u'/')).filePath(native));
  // The first candidate that opens wins, so the order of the include path decides between files of
  // the same name.
  for (const QString& c : candidates) {
    QFile f(c);
    if (f.open(QIODevice::ReadOnly)) {
      text = QString::fromUtf8(f.readAll());
      fullPath = QFileInfo(c).canonicalFilePath();
      // Recorded under the name the script asked for, not the full path, because the stored-file
      // lookup above compares requested names.
      FReadFiles.append({name, text});
      return true;
    }
  }
  return false;
}

bool TPascalEngine::Compile() {
  // The stub compiled after a load keeps the loaded program.
  if (FLoaded && FProgram &&
      QString(FText).remove(QRegularExpression(QStringLiteral("\\s"))).compare(u"beginend.", Qt::CaseInsensitive) ==
          0) {
    FErrorMsg.clear();
    FErrorRow = FErrorCol = 0;
    return true;
  }
  FLoaded = false;
  return CompileText(FText);
}

bool TPascalEngine::CompileText(const QString& text) {
  if (FRuntime->Depth > 0) {
    FErrorMsg = QStringLiteral("Cannot compile while the script is running");
    return false;
  }
  FErrorMsg.clear();
  FErrorRow = FErrorCol = 0;
  FPrepared.clear();  // their nodes point into the program being replaced
  auto prog = std::make_unique<TProgram>();
  FReadFiles.clear();
  try {
    TCompiler c(StandardLibrary(), prog->Arena,
                [this](const QString& n, QString& t, QString& p) { return ReadFile(n, t, p); });
    c.SetHost(FHost.get());
    c.CompileProgram(text, *prog);
  } catch (const TScriptError& e) {
    FErrorMsg = e.Message;
    FErrorRow = e.Row;
    FErrorCol = e.Col;
    // A failed compile leaves no program, not even the previous one, so Execute then does nothing
    // and CallFunction returns Null.
    FProgram.reset();
    return false;
  }
  // Handlers given to host objects by the old program must not run its freed routines.
  FRuntime->Alive = std::make_shared<bool>(true);
  FProgram = std::move(prog);
  FRuntime->FindRoutine = [program = FProgram.get()](const QString& name) -> TRoutine* {
    // Routines without a body are passed over, and the first name that matches is taken.
    for (TRoutine* c : program->ScriptRoutines)
      if (c->Body && c->Name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
  };
  FCompiledText = text;
  FCompiledFiles = FReadFiles;
  InitGlobals();
  return true;
}

// Called at the end of a successful compile and not by Execute, so a second Execute starts from
// the globals the first one left. The values are cloned to keep the program's initial ones apart
// from what the script changes.
void TPascalEngine::InitGlobals() {
  FRuntime->Globals.clear();
  FRuntime->Globals.reserve(FProgram->GlobalInit.size());
  for (const TValue& v : FProgram->GlobalInit) FRuntime->Globals.push_back(CloneValue(v));
}

void TPascalEngine::Execute() {
  if (!FProgram) return;
  TRuntime& rt = *FRuntime;
  // Cleared so that an error raised before any position is recorded does not report an older one.
  rt.ErrRow = rt.ErrCol = 0;
  TFrame main{rt.Globals.data(), nullptr, &rt};
  try {
    RunOnScriptStack([&] {
      for (TStmt* s : FProgram->Mains) s->Exec(main);
    });
  } catch (const Exception& e) {
    throw RunError(rt, e.ClassName(), e.Message());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler must stay ahead of the general
    // one to keep its own class name.
    throw RunError(rt, QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
  } catch (const std::exception& e) {
    throw RunError(rt, QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
  }
}

TVariant TPascalEngine::CallFunction(const QString& name, const QList<TVariant>& args) {
  QList<TVariant> copy = args;
  return Call(name, copy, false);
}

TVariant TPascalEngine::CallFunction1(const QString& name, QList<TVariant>& args) { return Call(name, args, true); }

TVariant TPascalEngine::Call(const QString& name, QList<TVariant>& args, bool writeBack) {
  // Must come before the lookup: after a failed compile FindRoutine still holds a pointer to the
  // freed program.
  if (!FProgram) return TVariant::Null();
  TRoutine* r = FRuntime->FindRoutine ? FRuntime->FindRoutine(name) : nullptr;
  if (!r) return TVariant::Null();
  TValue result = RunRoutine(*FRuntime, r, args, writeBack, false);
  // A procedure gives an empty Variant, which differs from the Null returned for a missing program
  // or routine.
  return r->Result ? ToVariant(result) : TVariant();
}

TExpr* TPascalEngine::CompileExpression(const QString& expression, TArena& arena) {
  if (!FProgram) throw TScriptError{QStringLiteral("No program is loaded"), 0, 0};
  // No file reader is passed, and the nodes go into the caller's arena, which must outlive every
  // use of the returned pointer.
  TCompiler c(StandardLibrary(), arena, nullptr);
  c.SetHost(FHost.get());
  return c.CompileExpression(expression, *FProgram);  // a compile error leaves as TScriptError
}

TVariant TPascalEngine::Evaluate(const QString& expression) {
  // The expression's nodes live only for this evaluation, so repeated evaluations do not grow
  // the program.
  TArena scratch;
  return Run(CompileExpression(expression, scratch));
}

TExpressionHandle TPascalEngine::Prepare(const QString& expression) {
  TPrepared p;
  p.Arena = std::make_shared<TArena>();
  // Compiled before an id is taken, so an error leaves the table unchanged. Ids start at 1, since
  // 0 means no handle.
  p.Expr = CompileExpression(expression, *p.Arena);
  const quint64 id = ++FLastPrepared;
  FPrepared.insert(id, std::move(p));
  return TExpressionHandle{id};
}

TVariant TPascalEngine::Evaluate(TExpressionHandle expression) {
  auto it = FPrepared.constFind(expression.Id);
  if (it == FPrepared.constEnd())
    throw TScriptError{QStringLiteral("The expression is not prepared for the current program"), 0, 0};
  // Released from inside its own evaluation (by the host), its nodes last until it returns.
  std::shared_ptr<TArena> keep = it->Arena;
  // The iterator is read before Run starts and must not be used afterwards, as the evaluation may
  // release or add handles.
  return Run(it->Expr);
}

void TPascalEngine::Release(TExpressionHandle expression) { FPrepared.remove(expression.Id); }

TVariant TPascalEngine::Run(TExpr* e) {
  TRuntime& rt = *FRuntime;
  // Counted as running, so that the host cannot compile or clear the program under it.
  ++rt.Depth;
  // The destructor lowers Depth on every way out, including the throws below; a count left too
  // high would block Compile and Clear from then on.
  struct TDepth {
    TRuntime& RT;
    ~TDepth() { --RT.Depth; }
  } depth{rt};
  // An evaluation can take place while a script is running, so the outer position is put back
  // afterwards and the outer script's own errors keep their place.
  int outerRow = rt.ErrRow, outerCol = rt.ErrCol;
  rt.ErrRow = rt.ErrCol = 0;
  TFrame main{rt.Globals.data(), nullptr, &rt};
  try {
    TValue v;
    RunOnScriptStack([&] { v = e->Eval(main); });
    rt.ErrRow = outerRow;
    rt.ErrCol = outerCol;
    // The static type decides here, so a char result becomes text even if its value lacks the char
    // subtype: 65 gives "A".
    if (e->Type->Kind == tkChar) return TVariant(QString(QChar(char16_t(v.I))));
    return ToVariant(v);
  } catch (const std::bad_alloc&) {
    rt.ErrRow = outerRow;
    rt.ErrCol = outerCol;
    throw TScriptError{QStringLiteral("Out of memory"), e->Row, e->Col, QStringLiteral("EOutOfMemory")};
  } catch (const Exception& ex) {
    // The position must be copied before the outer one is restored below. Row 0 means none was
    // recorded, and the expression's own position is used instead.
    TScriptError err = RunError(rt, ex.ClassName(), ex.Message());
    if (err.Row == 0) {
      err.Row = e->Row;
      err.Col = e->Col;
    }
    rt.ErrRow = outerRow;
    rt.ErrCol = outerCol;
    throw err;
  }
}

}  // namespace kelvat::pascal
