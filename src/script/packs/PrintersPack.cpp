// The printers pack: the process's printer object, which scripts reach as Printer, with its
// orientations. Its members come with the runtime's interface.
#include "script/packs/Packs.h"

#include "script/services/Printer.h"

namespace kelvat::packs {

void RegisterPrintersPack(pascal::THostInterface& host) {
  host.AddEnum(QStringLiteral("TPrinterOrientation"), QStringLiteral("poPortrait, poLandscape"));
  host.AddClass(QStringLiteral("TPrinter"), QStringLiteral("TObject"));
  host.AddMethod(QStringLiteral("function Printer: TPrinter"),
                 [](TObject*, TVariant*, int) -> TVariant { return TVariant(static_cast<TObject*>(Printer())); });
}

}  // namespace kelvat::packs
