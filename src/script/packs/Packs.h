// The script engine's standard library of classes: the class library's classes as application
// scripts use them (string lists, streams, INI files, components, controls and forms, graphics,
// menus, dialogs, data sets, the printer, charts), each pack registering its classes with their members. The members
// are bound to the project's own classes, most of them where those classes are defined (their
// type information's script members); a pack names the classes in their order and adds what has
// no type information.
#pragma once

#include "platform/pascal/Host.h"

#include <QString>

namespace kelvat::packs {

// The packs, in the order the global unit registers them: a pack's classes may name the
// classes of the packs before it.
void RegisterClassesPack(pascal::THostInterface& host);
void RegisterGraphicsPack(pascal::THostInterface& host);
void RegisterControlsPack(pascal::THostInterface& host);
void RegisterExtControlsPack(pascal::THostInterface& host);
void RegisterMenusPack(pascal::THostInterface& host);
void RegisterDialogsPack(pascal::THostInterface& host);
void RegisterIniFilesPack(pascal::THostInterface& host);
void RegisterDataSetsPack(pascal::THostInterface& host);
void RegisterPrintersPack(pascal::THostInterface& host);
void RegisterChartsPack(pascal::THostInterface& host);

// Every pack, in order, into an engine emptied by Clear. The application's engine registers them
// first, so the runtime's own interface finds their classes to extend; the engine keeps them as
// its own, so whatever the runtime adds to them lives and goes with that engine.
void RegisterStandardPacks(pascal::THostInterface& host);

}  // namespace kelvat::packs
