// A compiled program and the scopes its names were resolved in. The program owns its nodes,
// types and routines; the library scope (standard routines) is shared by every program.
#pragma once

#include "platform/pascal/Stmts.h"

#include <QHash>
#include <memory>

namespace kelvat::pascal {

enum TSymbolKind : uint8_t { skVar, skConst, skType, skRoutine, skSpecial, skField };

// Built-in routines the compiler expands itself (they take types, var arguments of any type or
// formatting suffixes).
enum TSpecial : uint8_t {
  spWrite,
  spWriteLn,
  spReadLn,
  spInc,
  spDec,
  spSetLength,
  spLength,
  spHigh,
  spLow,
  spOrd,
  spChr,
  spSucc,
  spPred,
  spCopy,
  spAssigned,
  spExit,
  spBreak,
  spContinue,
  spInclude,
  spExclude,
  spDelete,
  spInsert,
  spMin,
  spMax,
  spAbs,
  spSqr,
  spRandom,
  spSizeOf,
  spFreeAndNil,
  spStr,
  spVal,
};

struct TSymbol {
  TSymbolKind Kind = skVar;
  TType* Type = nullptr;
  int Level = 0, Slot = 0;  // variables: the routine level (0 global) and slot
  TValue Value;             // constants
  TRoutine* Routine = nullptr;
  TSpecial Special = spWrite;
  TLValue* WithBase = nullptr;  // fields opened by "with"
  TExpr* WithObject = nullptr;  // members of a host object opened by "with"
  int FieldIndex = 0;
};

struct TScope {
  QHash<QString, TSymbol> Names;  // upper-case names
  TScope* Parent = nullptr;
  int Level = 0;
  TRoutine* Routine = nullptr;  // the routine whose frame holds this scope's variables
  const TSymbol* Find(const QString& upper) const {
    for (const TScope* s = this; s; s = s->Parent) {
      auto it = s->Names.constFind(upper);
      if (it != s->Names.constEnd()) return &*it;
    }
    return nullptr;
  }
};

// Storage shared by the library and by programs: whoever builds a node, type or routine owns it.
struct TArena {
  std::vector<std::unique_ptr<TNode>> Nodes;
  std::vector<std::unique_ptr<TType>> Types;
  std::vector<std::unique_ptr<TRoutine>> Routines;
  template <class T>
  T* New() {
    auto p = std::make_unique<T>();
    T* raw = p.get();
    Nodes.push_back(std::move(p));
    return raw;
  }
  TType* NewType(TScriptTypeKind k) {
    Types.push_back(std::make_unique<TType>());
    Types.back()->Kind = k;
    return Types.back().get();
  }
  TRoutine* NewRoutine() {
    Routines.push_back(std::make_unique<TRoutine>());
    return Routines.back().get();
  }
};

struct TProgram {
  TArena Arena;
  TScope Globals;  // parent: the library scope
  std::vector<TValue> GlobalInit;
  std::vector<TStmt*> Mains;              // units' main blocks first, then the program's
  std::vector<TRoutine*> ScriptRoutines;  // the script's own top-level routines, for calls by name
};

}  // namespace kelvat::pascal
