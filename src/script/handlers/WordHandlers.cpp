// The script's TWord members over platform/office's TWord: Create starts the word processor,
// Free and Destroy end it (and its office program) unless it was made visible; the others forward.
#include "script/handlers/WordHandlers.h"

#include "platform/office/Word.h"
#include "script/ScriptDispatcher.h"
#include "script/handlers/BoundCalls.h"

namespace kelvat {

// Fills the dispatcher with the TWord members, all under the one class name held in cls. Create
// makes a new object and hands it back to the script; the later calls come in with that object as
// self. Free and Destroy share one handler that ends it, and the other names go through BoundCall
// to the TWord method of the same name.
void AddWordHandlers(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TWord");
  // Holds d and cls by reference, which is sound only because the helper is used within this
  // function; the lambdas stored in the dispatcher capture nothing.
  auto method = [&d, &cls](const char* name, TScriptDispatcher::TCall call) {
    d.AddMethod(cls, QString::fromLatin1(name), std::move(call));
  };
  method("Create", [](TObject*, QList<TVariant>&) { return TVariant(static_cast<TObject*>(new TWord)); });
  for (const char* name : {"Free", "Destroy"})
    method(name, [](TObject* self, QList<TVariant>&) {
      TWord& word = Self<TWord>(self);
      // Must come before the delete: references are let go while the object is still whole, so
      // none is left pointing at freed memory.
      word.ReleaseReferences();
      delete &word;
      return TVariant();
    });
  method("Open", BoundCall<&TWord::Open>());
  method("AddDocument", BoundCall<&TWord::AddDocument>());
  method("AddTemplate", BoundCall<&TWord::AddTemplate>());
  method("DocumentsCount", BoundCall<&TWord::DocumentsCount>());
  method("GetDocumentName", BoundCall<&TWord::GetDocumentName>());
  method("ActivateDocument", BoundCall<&TWord::ActivateDocument>());
  method("ActiveDocumentText", BoundCall<&TWord::ActiveDocumentText>());
  method("FindAndReplace", BoundCall<&TWord::FindAndReplace>());
  method("Insert", BoundCall<&TWord::Insert>());
  method("InsertBefore", BoundCall<&TWord::InsertBefore>());
  method("InsertAfter", BoundCall<&TWord::InsertAfter>());
  method("InsertFile", BoundCall<&TWord::InsertFile>());
  method("SetRange", BoundCall<&TWord::SetRange>());
  method("RangeInsertBefore", BoundCall<&TWord::RangeInsertBefore>());
  method("RangeInsertAfter", BoundCall<&TWord::RangeInsertAfter>());
  method("SaveAs", BoundCall<&TWord::SaveAs>());
  method("ActiveDocumentClose", BoundCall<&TWord::ActiveDocumentClose>());
  method("Quit", BoundCall<&TWord::Quit>());
}

}  // namespace kelvat
