// TReportPreparer: one preparation of a report. It links the bands of each page (headers and
// footers to their data bands, groups, details, children), compiles every expression of the
// template once on the script engine (the report script is the program, each expression a prepared
// handle evaluated per row), then runs the data through the bands into prepared pages: page headers and
// footers, repeated headers, group breaks, stretched and split bands, aggregates. When an
// expression reads the total page count it runs twice, the second time knowing it.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportExpr.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <map>
#include <memory>

#include "platform/pascal/Engine.h"

class TReportPreparer {
public:
  explicit TReportPreparer(TfrxReport& report);
  ~TReportPreparer();
  // Fills the report's prepared pages; false with the reason in ErrorText.
  bool Run();
  QString ErrorText() const { return FError; }

private:
  struct TGroup {
    TfrxBand* Header = nullptr;
    TfrxBand* Footer = nullptr;
    int Condition = -1;
    QString Last;
  };
  struct TDataNode {
    TfrxBand* Band = nullptr;
    TfrxBand* Header = nullptr;
    TfrxBand* Footer = nullptr;
    QList<TGroup> Groups;
    QList<TDataNode*> Details;
    TDataNode* Parent = nullptr;
    TfrxDataSet* DataSet = nullptr;
    int Filter = -1;
    int Line = 0, LineAbs = 0;
    bool Running = false;
  };
  struct TPageModel {
    TfrxReportPage* Page = nullptr;
    TfrxBand* Title = nullptr;
    TfrxBand* Summary = nullptr;
    TfrxBand* PageHeader = nullptr;
    TfrxBand* PageFooter = nullptr;
    TfrxBand* ColumnHeader = nullptr;
    TfrxBand* ColumnFooter = nullptr;
    TfrxBand* Overlay = nullptr;
    QList<TDataNode*> Masters;
    QList<TDataNode*> Nodes;  // every data node, masters first
    bool IsSubreport = false;
  };
  struct TPart {
    QString Literal;
    int Expression = -1;
  };
  struct TViewPlan {
    QList<TPart> Parts;  // memo text, picture file link
    QList<int> Highlights;
    int Field = -1;  // the field a view is bound to
    QString Source;  // the memo text the parts were planned from
  };
  struct TFieldRef {
    TfrxDataSet* DataSet = nullptr;
    QString Name;
    int Column = -1;
  };
  struct TAggregate {
    QString Function;
    int Expression = -1;  // -1: COUNT of rows
    TfrxBand* DataBand = nullptr;
    TfrxBand* ResetBand = nullptr;
    bool PageScope = false;  // reset with each page: counts the rows placed on it
    double Sum = 0;
    int Count = 0;
    TVariant Min, Max;
  };

  TfrxReport& R;
  std::unique_ptr<kelvat::pascal::TPascalEngine> FEngine;
  QString FError;
  QList<TPageModel> FModels;
  std::vector<std::unique_ptr<TDataNode>> FNodes;
  QHash<TfrxComponent*, TViewPlan> FPlans;
  QHash<TfrxBand*, TDataNode*> FFooterOf;                           // a footer or group footer -> its data node
  QHash<TfrxBand*, TDataNode*> FNodeOf;                             // a data band -> its node
  QSet<TfrxBand*> FPageBands;                                       // bands whose views read the page number
  QStringList FExpressions;                                         // Pascal text per expression
  QList<kelvat::pascal::TExpressionHandle> FHandles;                // each expression prepared on the engine
  QHash<QString, kelvat::pascal::TExpressionHandle> FChangedTexts;  // expressions of texts a script set
  QStringList FExpressionOwners;                                    // the object each came from, for error texts
  QList<TFieldRef> FFields;
  QList<TAggregate> FAggregates;
  TExpressionRefs FRefs;
  TfrxBand* FPlanBand = nullptr;
  TPageModel* FPlanModel = nullptr;
  QString FPlanOwner;

  // Printing state.
  TPageModel* FModel = nullptr;
  int FPageIndex = -1;
  int FPageNo = 0;
  int FTotalPages = 0;
  int FFirstPage = 0;  // pages of earlier preparations kept before this one's
  double FCurY = 0, FBottom = 0, FDataTop = 0;
  bool FTitleDone = false;
  TDataNode* FCurrentNode = nullptr;
  TVariant FCurrentValue;
  QList<TDataNode*> FRunning;  // data nodes in progress, outer first
  QList<QFont> FFonts;         // the fonts of the prepared items, one each
  struct TFontKey {
    QString Name;
    int Size = 0;
    TFontStyles Style = 0;
    bool operator==(const TFontKey& o) const { return Name == o.Name && Size == o.Size && Style == o.Style; }
  };
  std::map<const TfrxMemoView*, std::pair<TFontKey, QFont>> FMemoFonts;

  // Planning.
  bool Plan();
  void LinkPage(TfrxReportPage* page, TPageModel& model);
  void PlanBand(TfrxBand* band);
  QList<TPart> PlanText(const QString& text, const QString& open, const QString& close);
  int AddExpression(const QString& text, bool valueName = false);
  int AddField(const QString& dataSet, const QString& field);
  int AddAggregate(const QString& function, const QStringList& args);
  QString GenerateProgram();
  void RegisterHost();
  TVariant Dispatch(const QString& name, QList<TVariant>& args);

  // Running.
  void Pass();
  TVariant Evaluate(int expression);
  void CallEvent(const QString& procedure, TfrxComponent* sender);
  TVariant FieldValue(int field);
  TVariant AggregateValue(int index) const;
  void Accumulate(TfrxBand* dataBand, bool pageScope);
  void ResetAggregates(TfrxBand* resetBand);
  void StartPage();
  void EndPage(bool last);
  void NewPage();
  TPreparedPage& Page();
  bool PrintBand(TfrxBand* band, double fixedY = -1);
  void RunNode(TDataNode* node);
  void KeepGroupTogether(TDataNode* node, int level, const QList<int>& rest, const QStringList& values);
  TPreparedItem MakeItem(TfrxView* view, bool& ok);
  // The band's views as prepared items, running the hooks and events first unless rebuilding.
  QFont InternFont(const QFont& font);
  QFont MemoFont(const TfrxMemoView* memo, TFontStyles style);
  QList<TPreparedItem> BuildItems(TfrxBand* band, QList<TfrxSubreport*>* subreports, bool events);
  // Every expression prepared once on the compiled program.
  void PrepareExpressions();
  QString ExpandText(const QList<TPart>& parts, const TfrxMemoView* memo);
  QString ExpandChangedText(const TfrxMemoView* memo);
  void Place(QList<TPreparedItem>& items, double y);
  TDataNode* FindNode(const QString& bandName) const;
};
