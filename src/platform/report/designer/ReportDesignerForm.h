// The report designer: a modal window over a report's template with its pages on tabs (bands
// stacked as they print, views placed and sized by mouse), the report script on a tab of its
// own, the objects in a tree, the selected object's properties in a list to edit by numbers and
// texts, the data sets' fields to drag onto a band as memos, preview, and load and save of the
// template in the folders the designer settings name.
#pragma once

#include "platform/report/designer/ReportDesign.h"

#include <QDialog>
#include <memory>

class QGraphicsView;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TDesignScene;

class TReportDesignerForm : public QDialog {
public:
  TReportDesignerForm(TfrxReport& report, const TfrxDesigner* settings, QWidget* parent = nullptr);
  ~TReportDesignerForm() override;

  TReportDesign& Design() { return FDesign; }
  TfrxComponent* Selected() const { return FSelected; }
  void Select(TfrxComponent* object);
  // The class the next drag on a band makes (an element name); empty: select and move.
  void SetTool(const QString& elementName);
  QString Tool() const { return FTool; }
  // The view of a page's tab (0-based), for the mouse.
  QGraphicsView* PageView(int index) const;
  // Shows the template again after a change made behind the window's back.
  void Refresh();
  // The window's commands, also on its tool bar.
  void NewReport();
  void OpenReport();
  bool SaveReport(bool askName);
  void Preview();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  TReportDesign FDesign;
  const TfrxDesigner* FSettings;
  TfrxComponent* FSelected = nullptr;
  QString FTool;
  QToolBar* FBar = nullptr;
  QTabWidget* FTabs = nullptr;
  QPlainTextEdit* FScript = nullptr;
  QTreeWidget* FObjects = nullptr;
  QTreeWidget* FFields = nullptr;
  QTableWidget* FProperties = nullptr;
  QList<TDesignScene*> FScenes;
  QList<QGraphicsView*> FViews;
  bool FFilling = false;

  void BuildToolBar();
  void FillPages();
  void FillTree();
  void FillFields();
  void FillProperties();
  void PropertyEdited(int row);
  TfrxBand* SelectedBand() const;
  TfrxReportPage* CurrentPage() const;
  bool CanClose();
};

// Opens the designer modally on the report (an empty report gets a page first).
void ShowReportDesigner(TfrxReport& report, const TfrxDesigner* settings);
