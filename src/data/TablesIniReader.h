// Opens tables.ini for the loader, the schema builder and the option look-ups alike, so all three
// see the same sections and keys. The file holds section lines and key lines only: a line that is
// neither (no equals sign, or a bracket that is never closed) is no key and no section, and is
// left out before the INI reader sees it.
#pragma once

#include "platform/rtl/IniFile.h"

#include <QString>
#include <memory>

// A missing file gives an empty reader.
std::unique_ptr<TMemIniFile> OpenTablesIni(const QString& fileName);
