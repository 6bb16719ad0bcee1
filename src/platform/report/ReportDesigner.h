// TfrxDesigner: the report designer's settings on the main form (folders to open and save
// templates in, what a new report starts with). The designer itself attaches to a report through
// TfrxReport::OnDesignReport; this component only carries what it is to start from.
#pragma once

#include "platform/rtl/Component.h"

class TfrxDesigner : public TComponent {
  KELVAT_CLASS(TfrxDesigner)
public:
  explicit TfrxDesigner(TComponent* AOwner);
  QString OpenDir() const { return FOpenDir; }
  void SetOpenDir(const QString& v) { FOpenDir = v; }
  QString SaveDir() const { return FSaveDir; }
  void SetSaveDir(const QString& v) { FSaveDir = v; }
  QString DefaultScriptLanguage() const { return FDefaultScriptLanguage; }
  void SetDefaultScriptLanguage(const QString& v) { FDefaultScriptLanguage = v; }
  QString DefaultFontName() const { return FDefaultFontName; }
  void SetDefaultFontName(const QString& v) { FDefaultFontName = v; }
  int DefaultFontSize() const { return FDefaultFontSize; }
  void SetDefaultFontSize(int v) { FDefaultFontSize = v; }
  // Paper size code (9: A4) and orientation of a new report's page.
  int DefaultPaperSize() const { return FDefaultPaperSize; }
  void SetDefaultPaperSize(int v) { FDefaultPaperSize = v; }
  bool DefaultLandscape() const { return FDefaultLandscape; }
  void SetDefaultLandscape(bool v) { FDefaultLandscape = v; }
  QString TemplateExt() const { return FTemplateExt; }
  void SetTemplateExt(const QString& v) { FTemplateExt = v; }

private:
  QString FOpenDir, FSaveDir;
  QString FDefaultScriptLanguage = QStringLiteral("PascalScript");
  QString FDefaultFontName = QStringLiteral("Arial");
  int FDefaultFontSize = 10;
  int FDefaultPaperSize = 9;
  bool FDefaultLandscape = false;
  QString FTemplateExt = QStringLiteral("fr3");
};
