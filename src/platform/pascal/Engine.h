// The script engine as its users see it: set the text and include path, compile, execute,
// call the script's routines by name and evaluate expressions in the running program.
// Each engine has its own runtime, so engines never share state.
#pragma once

#include "platform/pascal/Host.h"
#include "platform/pascal/Lexer.h"

#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kelvat::pascal {

struct TArena;
struct TExpr;
struct TProgram;
struct TRuntime;

// An expression prepared by TPascalEngine::Prepare; the default one is none.
struct TExpressionHandle {
  quint64 Id = 0;
  explicit operator bool() const { return Id != 0; }
};

class TPascalEngine {
public:
  TPascalEngine();
  ~TPascalEngine();
  TPascalEngine(const TPascalEngine&) = delete;
  TPascalEngine& operator=(const TPascalEngine&) = delete;

  // Forgets the program, its globals, the host's registrations and the last error.
  void Clear();
  // What the host registers for scripts (classes, objects, functions ...) and its dispatchers.
  THostInterface& Host() { return *FHost; }
  // A form as a global object under its name, its components as members of it.
  void AddForm(TComponent* form) { FHost->AddForm(form); }
  // The engine whose registrations (the global unit) scripts see after this one's; null for none.
  void SetParent(TPascalEngine* parent) { FHost->SetParent(parent ? parent->FHost.get() : nullptr); }
  QStringList& IncludePath() { return FIncludePath; }
  void SetText(const QString& text) { FText = text; }
  const QString& Text() const { return FText; }
  // Reads a UTF-8 file; a byte-order mark is skipped. False when it cannot be read.
  bool LoadFromFile(const QString& path);

  bool Compile();
  QString ErrorMsg() const { return FErrorMsg; }
  QString ErrorPos() const;  // "ROW:COL", 1-based; empty when there is no error
  int ErrorRow() const { return FErrorRow; }
  int ErrorCol() const { return FErrorCol; }

  // Runs the main block. A run-time error leaves as TScriptError with message and position.
  void Execute();
  // Calls one of the script's own routines by name (letter case ignored); Null when there is none.
  TVariant CallFunction(const QString& name, const QList<TVariant>& args);
  // The same, writing every parameter's final value back into args.
  TVariant CallFunction1(const QString& name, QList<TVariant>& args);
  // Evaluates an expression against the program's globals and routines.
  TVariant Evaluate(const QString& expression);
  // The same in two steps, for an expression evaluated many times (a report field per row): the
  // text is compiled once; a compile error leaves as TScriptError with its position in the text.
  // A handle serves until the program is compiled again, loaded or cleared; evaluating it after
  // that raises TScriptError instead of running code of the program that is gone.
  TExpressionHandle Prepare(const QString& expression);
  TVariant Evaluate(TExpressionHandle expression);
  void Release(TExpressionHandle expression);

  // The compiled form, in a versioned and checked format of the engine's own (ILCode.cpp).
  // GetILCode is false when no program is compiled. SetILCode loads nothing and is false for
  // bytes that are damaged, foreign or of another version; after a load, compiling the stub
  // "begin end." keeps the loaded program.
  bool GetILCode(QByteArray& code) const;
  bool SetILCode(const QByteArray& code);

  // Console and message hooks; the runner and tests install them.
  void SetWriter(std::function<void(const QString&)> write);
  void SetReader(std::function<bool(QString&)> readLine);
  void SetMessageHandler(std::function<void(const QString&)> show);

private:
  QString FText;
  QStringList FIncludePath;
  QString FErrorMsg;
  int FErrorRow = 0, FErrorCol = 0;
  std::unique_ptr<TProgram> FProgram;
  std::unique_ptr<TRuntime> FRuntime;
  std::unique_ptr<THostInterface> FHost;
  // What the current program was compiled from: its text and every included file's text.
  QString FCompiledText;
  QList<QPair<QString, QString>> FCompiledFiles;
  QList<QPair<QString, QString>> FReadFiles;                     // filled while compiling
  const QList<QPair<QString, QString>>* FStoredFiles = nullptr;  // served first while loading
  bool FLoaded = false;                                          // the program came from SetILCode
  struct TPrepared {
    std::shared_ptr<TArena> Arena;  // the expression's nodes, kept by an evaluation in progress
    TExpr* Expr = nullptr;
  };
  QHash<quint64, TPrepared> FPrepared;  // for the current program only
  quint64 FLastPrepared = 0;            // handles are never reused

  bool ReadFile(const QString& name, QString& text, QString& fullPath);
  bool CompileText(const QString& text);
  void InitGlobals();
  TVariant Call(const QString& name, QList<TVariant>& args, bool writeBack);
  TExpr* CompileExpression(const QString& expression, TArena& arena);
  TVariant Run(TExpr* e);
};

}  // namespace kelvat::pascal
