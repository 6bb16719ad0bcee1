// Feeds arbitrary bytes as settings.ini to the settings store, as start-up, the Options dialog
// and shut-down use it: every reader, then the MySQL fields and a record grid's column layout
// saved and read back. Nothing may crash, hang or leak, and what was read and saved must read
// back the same, except where the file's own rules change a value on the way (a value between a
// pair of quotes loses them, and only plain ASCII is sure to mean the same in either encoding).
#include "InputFile.h"
#include "data/SettingsStore.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class TFakeGrid : public IGridLayout {
public:
  QString GridName() const override { return QStringLiteral("grid"); }
  bool IfUsed() const override { return true; }
  int ColCount() const override { return int(Widths.size()); }
  int ColWidth(int index) const override { return Widths.at(index); }
  void SetColWidth(int index, int width) override { Widths[index] = width; }
  void AddTextColumns(int count) override { Widths.append(QList<int>(count, 64)); }
  QList<int> Widths;
};

TGridLayoutForms FormsOf(TFakeGrid& grid) { return {{QStringLiteral("frmMain"), {&grid}}}; }

bool KeepsItsMeaning(const QString& value) {
  if (value != value.trimmed()) return false;
  for (const QChar c : value)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return value.size() < 2 || !((value.front() == u'"' || value.front() == u'\'') && value.back() == value.front());
}

bool SameFields(const TMySQLLoginSettings& a, const TMySQLLoginSettings& b) {
  for (const auto& [x, y] : {std::pair{a.Server, b.Server}, std::pair{a.User, b.User},
                             std::pair{a.Database, b.Database}, std::pair{a.Password, b.Password}})
    if (KeepsItsMeaning(x) && x != y) return false;
  return a.Port == b.Port && a.SavePassword == b.SavePassword;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The per-user store and the saved password stay inside the run's own folder.
  qputenv("KELVAT_REGISTRY_FILE", FuzzFolder().filePath(QStringLiteral("registry.ini")).toUtf8());
  qputenv("XDG_CONFIG_HOME", FuzzFolder().filePath(QStringLiteral("config")).toUtf8());
  SetUserInterface(std::make_unique<TRecorderUserInterface>());
  SetSettingsExeName(QStringLiteral("kelvat"));
  SetSettingsDir(FuzzFolder().path() + QLatin1Char('/'));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  if (WriteInputFile(QStringLiteral("settings.ini"), data, size).isEmpty()) return 0;

  ReadOptionsSettings([](const QString&, bool) {});
  TMySQLLoginSettings login;
  ReadMySQLSettings(login);
  const TMySQLLoginSettings fields = ReadMySQLLoginFields();
  TFakeGrid grid;
  LoadGridsSettings(FormsOf(grid));

  SaveMySQLSettings(fields);
  if (!SameFields(fields, ReadMySQLLoginFields())) __builtin_trap();
  if (!SaveGridsSettings(FormsOf(grid), nullptr)) __builtin_trap();
  TFakeGrid again;
  LoadGridsSettings(FormsOf(again));
  if (again.Widths != grid.Widths) __builtin_trap();
  return 0;
}
