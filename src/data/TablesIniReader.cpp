// tables.ini through the in-memory INI reader, without the lines the file's format does not know.
#include "data/TablesIniReader.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsSectionOrKeyLine(const QString& line) {
  const QString text = Trim(line);
  if (text.startsWith(QLatin1Char('['))) return text.endsWith(QLatin1Char(']'));
  return text.contains(QLatin1Char('='));
}

}  // namespace

std::unique_ptr<TMemIniFile> OpenTablesIni(const QString& fileName) {
  auto ini = std::make_unique<TMemIniFile>(fileName);
  TStringList lines;
  ini->GetStrings(lines);
  TStringList kept;
  for (int i = 0; i < lines.Count(); ++i)
    if (IsSectionOrKeyLine(lines[i])) kept.Add(lines[i]);
  if (kept.Count() != lines.Count()) ini->SetStrings(kept);
  return ini;
}
