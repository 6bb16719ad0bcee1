// The script's TWord members over platform/office's TWord: Create starts the word processor,
// Free and Destroy end it (and its office program) unless it was made visible.
#include "script/handlers/WordHandlers.h"

#include "platform/office/Word.h"
#include "script/ScriptDispatcher.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

// A text-only operation: its one argument is the text or file name.
using TTextOperation = void (TWord::*)(const QString&);

}  // namespace

void AddWordHandlers(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TWord");
  auto method = [&d, &cls](const char* name, TScriptDispatcher::TCall call) {
    d.AddMethod(cls, QString::fromLatin1(name), std::move(call));
  };
  method("Create", [](TObject*, TArgs&) { return TVariant(static_cast<TObject*>(new TWord)); });
  for (const char* name : {"Free", "Destroy"})
    method(name, [](TObject* self, TArgs&) {
      TWord& word = Self<TWord>(self);
      word.ReleaseReferences();
      delete &word;
      return TVariant();
    });
  for (auto [name, operation] : {std::pair<const char*, TTextOperation>{"AddTemplate", &TWord::AddTemplate},
                                 {"InsertBefore", &TWord::InsertBefore},
                                 {"InsertAfter", &TWord::InsertAfter},
                                 {"InsertFile", &TWord::InsertFile},
                                 {"RangeInsertBefore", &TWord::RangeInsertBefore},
                                 {"RangeInsertAfter", &TWord::RangeInsertAfter},
                                 {"SaveAs", &TWord::SaveAs}})
    method(name, [operation = operation](TObject* self, TArgs& a) {
      (Self<TWord>(self).*operation)(a.value(0).ToString());
      return TVariant();
    });
  for (auto [name, operation] : {std::pair<const char*, void (TWord::*)()>{"AddDocument", &TWord::AddDocument},
                                 {"ActiveDocumentClose", &TWord::ActiveDocumentClose},
                                 {"Quit", &TWord::Quit}})
    method(name, [operation = operation](TObject* self, TArgs&) {
      (Self<TWord>(self).*operation)();
      return TVariant();
    });
  method("Open", [](TObject* self, TArgs& a) {
    Self<TWord>(self).Open(a.value(0).ToString(), a.size() > 1 && a[1].ToBoolean());
    return TVariant();
  });
  method("FindAndReplace", [](TObject* self, TArgs& a) {
    return TVariant(Self<TWord>(self).FindAndReplace(a.value(0).ToString(), a.value(1).ToString(),
                                                     a.size() < 3 || a[2].ToBoolean()));
  });
  method("DocumentsCount", [](TObject* self, TArgs&) { return TVariant(Self<TWord>(self).DocumentsCount()); });
  method("GetDocumentName",
         [](TObject* self, TArgs& a) { return TVariant(Self<TWord>(self).GetDocumentName(a.value(0).ToInteger())); });
  method("ActivateDocument", [](TObject* self, TArgs& a) {
    Self<TWord>(self).ActivateDocument(a.value(0).ToInteger());
    return TVariant();
  });
  method("ActiveDocumentText", [](TObject* self, TArgs&) { return TVariant(Self<TWord>(self).ActiveDocumentText()); });
  method("Insert", [](TObject* self, TArgs& a) {
    Self<TWord>(self).Insert(a.value(0).ToString(), a.value(1).ToInteger());
    return TVariant();
  });
  method("SetRange", [](TObject* self, TArgs& a) {
    Self<TWord>(self).SetRange(a.value(0).ToInteger(), a.value(1).ToInteger());
    return TVariant();
  });
}

}  // namespace kelvat
