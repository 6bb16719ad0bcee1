// The script engine's standard library of classes: the class library's classes as application
// scripts use them (string lists, streams, INI files, components, controls and forms, graphics,
// menus, dialogs, data sets), each pack registering its classes with their members in the global
// unit that every application engine takes as its parent. The members are bound to the project's
// own classes, most of them where those classes are defined (their type information's script
// members); a pack names the classes in their order and adds what has no type information.
#pragma once

#include "platform/pascal/Engine.h"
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

// The process-wide global unit, made with every pack on first use. It has no dispatchers: each
// of its members runs its own code.
pascal::TPascalEngine& GlobalUnit();

}  // namespace kelvat::packs
